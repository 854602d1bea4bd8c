#ifndef SCHOLIX_GAMETIME_H
#define SCHOLIX_GAMETIME_H
//------------------------------------------------------------------------------
//  GameTime (class "gametime", one instance, "/game/game/time"): the game
//  clock and calendar. Each frame the clock advances by the kernel's frame
//  time (clamped to 0.0001..0.1 s) times the time factor, and stands while
//  paused; whenever a day's length has elapsed the date moves on by one day
//  and the observer announces it: at a year end new year, new month (1),
//  new day (1); at a month end new month, new day.
//
//  The running date counts the day of the month 1..28.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xstring.h"
#include "scholix/economy/gametimestamp.h"

class GameTime : public xRoot {
public:
    // Year 0 of the clock; the game master adds the level's start year to
    // the dates it shows.
    static const int InternalGameStartYear = 0;
    // The shortest day a setting or a command may ask for: a shorter one
    // makes a frame run thousands of days.
    static constexpr float MinDayInReal = 0.01f;
    // The latest clock, in seconds, the game runs to and a saved game may
    // carry: a billion seconds are over thirty years of play, and a double
    // clock still moves by a millisecond frame there. A clock that reached
    // it stands, so that the game saved then loads again.
    static constexpr double MaxClock = 1e9;

    GameTime();
    virtual ~GameTime();
    // Asked by every building several times a day: inline.
    static GameTime* Instance()
    {
        x_assert(Singleton);
        return Singleton;
    }
    static bool HasInstance() { return 0 != Singleton; }

    // The per-frame update.
    virtual void Trigger();

    void SetYear(int v) { this->timeStamp.SetYear(v); }
    int GetYear() const { return this->timeStamp.GetYear(); }
    static bool ValidMonth(int v) { return (v >= 1) && (v <= 12); }
    void SetMonth(int v);
    int GetMonth() const;
    // 1..30 passes, beyond the 28 days of a month: the next day change then
    // goes to the first of the next month.
    static bool ValidDay(int v) { return (v >= 1) && (v <= 30); }
    void SetDay(int v);
    int GetDay() const;
    // Sets the clock and the start of the current day.
    void SetSystemTime(double v);
    double GetSystemTime() const;
    void SetDayStartTime(double v);
    double GetDayStartTime() const { return this->dayStartTime; }
    const GameTimeStamp& GetTimeStamp() const { return this->timeStamp; }

    void SetDayInReal(float v);
    double GetDayInReal() const { return this->dayInReal; }
    static bool ValidFactor(float f) { return (f >= 0.25f) && (f <= 4.0f); }
    void SetFactor(float v);
    float GetFactor() const;

    void Pause();
    // The paused interval never counts as frame time.
    void Unpause();
    bool Paused() const { return this->paused; }

    const xString& AsString() const { return this->timeString; }
    // Day + 1, the month's name, the year. A month outside 1..12 leaves the
    // name out (and is logged): a default stamp has month 0.
    static xString TimeStampToString(const GameTimeStamp& t);

private:
    static GameTime* Singleton;

    static double KernelTime();
    void AdvanceDate();

    GameTimeStamp timeStamp;
    double dayInReal;
    double dayStartTime;
    double lastTime;
    xString timeString;
    // What timeString was made from: the date, and the locale server and
    // its number of texts (a table added later may name a month that was
    // missing). A frame that changes none of them keeps the string.
    int shownDay = -1;
    int shownMonth = -1;
    int shownYear = -1;
    const void* shownLocale = nullptr;
    int shownLocaleTexts = -1;
    bool paused;
    float factor;
    bool firstFrame;
};

#endif
