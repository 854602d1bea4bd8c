//------------------------------------------------------------------------------
//  GameTime
//------------------------------------------------------------------------------
#include "scholix/economy/gametime.h"
#include "scholix/economy/observer.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "locale/xlocaleserver.h"

X_IMPLEMENT_SINGLETON_CLASS(GameTime, "xroot");

GameTime* GameTime::Singleton = 0;

static const char* const kMonthIds[12] = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december",
};

// By default a game day lasts 0.25 units of the internal clock and the clock runs at factor 1, so
// with steady frames a day passes once more than 0.25 s of kernel time has run.
GameTime::GameTime()
    : timeStamp(0.0, 0, 1, 1), dayInReal(0.25), dayStartTime(0.0), lastTime(0.0), paused(false), factor(1.0f),
      firstFrame(true)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->lastTime = KernelTime();
}

GameTime::~GameTime()
{
    x_assert(Singleton);
    Singleton = 0;
}

double GameTime::KernelTime()
{
    return xTimeServer::Instance()->GetTime();
}

void GameTime::SetMonth(int v)
{
    x_assert(ValidMonth(v));
    this->timeStamp.SetMonth(v);
}

int GameTime::GetMonth() const
{
    x_assert(ValidMonth(timeStamp.GetMonth()));
    return this->timeStamp.GetMonth();
}

void GameTime::SetDay(int v)
{
    x_assert(ValidDay(v));
    this->timeStamp.SetDay(v);
}

int GameTime::GetDay() const
{
    x_assert(ValidDay(timeStamp.GetDay()));
    return this->timeStamp.GetDay();
}

void GameTime::SetSystemTime(double v)
{
    // Setting the clock also starts a new day at that point, so a jump of the clock never counts
    // as elapsed days.
    x_assert(v >= 0.0f);
    this->timeStamp.SetSystemTime(v);
    this->dayStartTime = v;
}

double GameTime::GetSystemTime() const
{
    x_assert(timeStamp.GetSystemTime() >= 0.0f);
    return this->timeStamp.GetSystemTime();
}

void GameTime::SetDayStartTime(double v)
{
    // The day start may not lie ahead of the clock, else AdvanceDate would see a negative time
    // into the day.
    x_assert(0.0f <= v && v <= GetSystemTime());
    this->dayStartTime = v;
}

void GameTime::SetDayInReal(float v)
{
    x_assert(v > 0.0f);
    this->dayInReal = v;
}

void GameTime::SetFactor(float v)
{
    x_assert(ValidFactor(v));
    this->factor = v;
}

float GameTime::GetFactor() const
{
    x_assert(ValidFactor(factor));
    return this->factor;
}

void GameTime::Pause()
{
    x_assert(!Paused());
    this->paused = true;
}

void GameTime::Unpause()
{
    x_assert(Paused());
    this->paused = false;
    // lastTime is refreshed so the first frame after unpausing does not measure the pause itself
    // as its delta.
    this->lastTime = KernelTime();
}

xString GameTime::TimeStampToString(const GameTimeStamp& t)
{
    xString s;
    // The stored day is shown one higher, so day 0 reads as 1: day 0, month 3, year 2 gives 1, the
    // locale text for march, then 2.
    s.SetInt(t.GetDay() + 1);
    s.Append(" ");
    int month = t.GetMonth();
    // An out-of-range month is logged and left out of the text, which then has two spaces between
    // day and year.
    if (ValidMonth(month)) {
        s.Append(xLocaleServer::Instance()->GetLocaleText(kMonthIds[month - 1]));
    } else {
        x_printf("GameTime::TimeStampToString(): invalid month %d!\n", month);
    }
    s.Append(" ");
    s.AppendInt(t.GetYear());
    return s;
}

void GameTime::Trigger()
{
    // Re-reading the kernel time on the first frame keeps the time between construction and that
    // frame out of the first delta.
    if (this->firstFrame) {
        this->firstFrame = false;
        this->lastTime = KernelTime();
    }
    this->AdvanceDate();
}

void GameTime::AdvanceDate()
{
    double now = KernelTime();
    double delta = now - this->lastTime;
    // A stall of the program never jumps the calendar; the bound is the
    // single-precision 0.1 and is also the value used.
    if (delta <= 0.0001) {
        delta = 0.0001;
    } else if (delta > 0.1f) {
        delta = 0.1f;
    }
    // While paused the clock stands still, but lastTime still moves on below, so each frame
    // measures only its own span.
    if (!this->paused) {
        // The clock advances by factor times the clamped delta, so at factor 2 a 0.05 s frame adds
        // 0.1; it never exceeds MaxClock.
        const double clock = this->timeStamp.GetSystemTime() + this->factor * delta;
        this->timeStamp.SetSystemTime((clock > MaxClock) ? MaxClock : clock);
    }
    this->lastTime = now;

    x_assert(timeStamp.GetSystemTime() >= 0.0f);
    double deltaTime = this->timeStamp.GetSystemTime() - this->dayStartTime;
    x_assert(deltaTime >= 0.0f);
    Observer* observer = 0;
    // One pass per full day length past the day start: with dayInReal 0.25 and 0.6 past the start,
    // two days pass and the loop stops with 0.1 left.
    while (deltaTime > this->dayInReal) {
        // The observer is fetched only when a day actually passes, so frames without a date change
        // do not need one.
        if (!observer) observer = Observer::Instance();
        deltaTime -= this->dayInReal;
        this->timeStamp.SetDay(this->timeStamp.GetDay() + 1);
        // The part of the day that ran beyond the boundary is dropped.
        this->dayStartTime = this->timeStamp.GetSystemTime();
        // A day beyond DaysPerMonth rolls to day 1 of the next month, and a month beyond
        // MonthsPerYear to month 1; notifications go out year first, then month, then day.
        if (this->timeStamp.GetDay() > GameTimeStamp::DaysPerMonth) {
            this->timeStamp.SetMonth(this->timeStamp.GetMonth() + 1);
            this->timeStamp.SetDay(1);
            if (this->timeStamp.GetMonth() > GameTimeStamp::MonthsPerYear) {
                // The last year repeats: a game saved then loads again.
                if (this->timeStamp.GetYear() < GameTimeStamp::MaxYear) {
                    this->timeStamp.SetYear(this->timeStamp.GetYear() + 1);
                }
                this->timeStamp.SetMonth(1);
                observer->NotifyNewYear();
            }
            observer->NotifyNewMonth(this->timeStamp.GetMonth());
        }
        observer->NotifyNewDay(this->timeStamp.GetDay());
    }
    // Most frames leave the date as it was; the string is made anew only
    // when something it is made of changed.
    const xLocaleServer* locale = xLocaleServer::HasInstance() ? xLocaleServer::Instance() : nullptr;
    // -1 stands for no locale server, so gaining or losing one counts as a change; a changed text
    // count forces a rebuild as well.
    const int localeTexts = locale ? locale->NumTexts() : -1;
    const GameTimeStamp& t = this->timeStamp;
    if ((t.GetDay() != this->shownDay) || (t.GetMonth() != this->shownMonth) || (t.GetYear() != this->shownYear) ||
        (locale != this->shownLocale) || (localeTexts != this->shownLocaleTexts)) {
        this->timeString = TimeStampToString(t);
        this->shownDay = t.GetDay();
        this->shownMonth = t.GetMonth();
        this->shownYear = t.GetYear();
        this->shownLocale = locale;
        this->shownLocaleTexts = localeTexts;
    }
}
