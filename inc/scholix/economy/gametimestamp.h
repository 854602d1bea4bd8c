#ifndef SCHOLIX_GAMETIMESTAMP_H
#define SCHOLIX_GAMETIMESTAMP_H
//------------------------------------------------------------------------------
//  GameTimeStamp: a game date with the game clock time it was taken at.
//  Months have 28 days, years 12 months, so a year has 336 days.
//
//  Two day conventions meet here: the running clock counts the day of the
//  month 1..28, stamps made from a day count carry 0..27. Day 28 of month m
//  counts the same as day 0 of month m + 1, so differences, additions and
//  orderings by day count agree. Month 0 (a default stamp) counts like 1.
//------------------------------------------------------------------------------

class GameTimeStamp {
public:
    enum {
        DaysPerMonth = 28,
        MonthsPerYear = 12,
        DaysPerYear = DaysPerMonth * MonthsPerYear,
        // The last year the calendar counts and a saved game may carry;
        // the day counts of all years up to it fit in an int.
        MaxYear = 1000000,
    };

    GameTimeStamp() : systemTime(0.0), year(0), month(0), day(0) {}
    GameTimeStamp(double systemTime, int year, int month, int day)
        : systemTime(systemTime), year(year), month(month), day(day) {}
    GameTimeStamp(const GameTimeStamp& rhs) = default;
    GameTimeStamp& operator=(const GameTimeStamp& rhs) = default;
    virtual ~GameTimeStamp() {}

    double GetSystemTime() const { return this->systemTime; }
    void SetSystemTime(double t) { this->systemTime = t; }
    int GetYear() const { return this->year; }
    void SetYear(int y) { this->year = y; }
    int GetMonth() const { return this->month; }
    void SetMonth(int m) { this->month = m; }
    int GetDay() const { return this->day; }
    void SetDay(int d) { this->day = d; }

    int GetDayCount() const;
    // Sets the date (day 0..27, month 1..12) and a system time of 0.
    void SetDayCount(int v);
    // This date's day count minus the other's.
    int DaysSince(const GameTimeStamp& other) const;
    // The stamp n days later; a count below 0 gives day count 0, one
    // past the last day of MaxYear that day (the calendar repeats its last
    // year, and a saved game carries no later date).
    GameTimeStamp AddDays(int n) const;
    // By year, month and day; the system time is not compared.
    bool operator<(const GameTimeStamp& rhs) const;

private:
    double systemTime;
    int year;
    int month;
    int day;
};

#endif
