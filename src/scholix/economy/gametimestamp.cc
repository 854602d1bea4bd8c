//------------------------------------------------------------------------------
//  GameTimeStamp
//------------------------------------------------------------------------------
#include "scholix/economy/gametimestamp.h"
#include "base/xtypes.h"
#include <cstdint>

// A default stamp has month 0; it counts like month 1.
static int MonthsBefore(int month)
{
    return X_MAX(month - 1, 0);
}

int GameTimeStamp::GetDayCount() const
{
    // Counts days from year 0, month 1, day 0: whole years and the months before this one in
    // DaysPerMonth units, plus the day itself.
    return (MonthsBefore(this->month) + this->year * MonthsPerYear) * DaysPerMonth + this->day;
}

void GameTimeStamp::SetDayCount(int v)
{
    x_assert(v >= 0);
    this->systemTime = 0.0;
    // The inverse of GetDayCount for counts of 0 and up, giving a 1-based month and a day from 0
    // to DaysPerMonth-1; 0 gives year 0, month 1, day 0. The clock time is reset to 0.
    this->year = v / DaysPerYear;
    this->month = (v % DaysPerYear) / DaysPerMonth + 1;
    this->day = (v % DaysPerYear) % DaysPerMonth;
}

int GameTimeStamp::DaysSince(const GameTimeStamp& other) const
{
    return ((this->year - other.year) * MonthsPerYear + MonthsBefore(this->month) - MonthsBefore(other.month)) *
               DaysPerMonth +
           this->day - other.day;
}

GameTimeStamp GameTimeStamp::AddDays(int n) const
{
    // The count is worked in 64 bits and clamped between day 0 and the last day of MaxYear, so a
    // large n neither wraps nor leaves the calendar.
    const int64_t last = (int64_t)(MaxYear + 1) * DaysPerYear - 1;
    int64_t c = (int64_t)this->GetDayCount() + n;
    if (c < 0) {
        c = 0;
    } else if (c > last) {
        c = last;
    }
    GameTimeStamp result;
    result.SetDayCount((int)c);
    return result;
}

bool GameTimeStamp::operator<(const GameTimeStamp& rhs) const
{
    // Orders by year, month and day only; the clock time plays no part.
    if (this->year != rhs.year) return this->year < rhs.year;
    if (this->month != rhs.month) return this->month < rhs.month;
    return this->day < rhs.day;
}
