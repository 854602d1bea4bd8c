#ifndef TOOLS_PROGRAMS_ECONSIM_H
#define TOOLS_PROGRAMS_ECONSIM_H
//------------------------------------------------------------------------------
//  What the modes of econsim share: a level opened headless with a stepped
//  clock, one frame of it, and the text helpers. Each mode lives in its own
//  file econsim_<mode>.cc.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include "base/xloghandler.h"
#include <cstdarg>
#include "kernel/xref.h"
#include "gui/xguiwidget.h"
#include <functional>
#include <string>
#include <vector>

class xKernelServer;
class Game;
class Infrastructure;
class GameTimeStamp;

namespace econsim {

// Engine strings hold Windows-1252; the tool prints UTF-8.
std::string Utf8(const xString& s);
std::string Utf8(const std::string& s);
// The date as the player sees it ("1 Januar 2011").
std::string DisplayDate(const GameTimeStamp& internal);

// The engine's log goes to standard error, so that standard output holds
// the dump only.
class StderrLog : public xLogHandler {
public:
    void Print(const char* fmt, va_list args) override;
    void Message(const char* fmt, va_list args) override;
    void Error(const char* fmt, va_list args) override;
};

// A plain file name: no folder, no assign, nothing that climbs.
bool IsPlainLevelName(const char* name);
// The folder of --levels as the level's path begins: with a closing '/'.
std::string LevelsFolder(const char* dir);
// A whole decimal number from low to high (nothing else in the text).
bool ParseInt(const std::string& s, long low, long high, int& v);
// A select task set number 0..1000 (0: drawn).
bool ParseTaskSet(const char* text, int& n);

// A kernel with the game's packages, servers and headless start-up, the
// levels folder assigned and the forced select task set given to the
// application server; null, with a message on standard error, when the
// folder has no such level.
xKernelServer* NewKernel(xLogHandler* log, const std::string& levelsFolder, const char* level, int forcedTaskSet);

// Reads the ticker's messages as they are posted.
class TickerReader {
public:
    // Calls f with each message posted since the last call, in order.
    void ForEachNew(const std::function<void(int type, const xString& text)>& f);

private:
    double seen = -1.0;
};

// Seeds the draw of a select task set in place of the time of day, so that
// the same run prints the same.
unsigned FixedSeedClock();

// A kernel with the game's packages and a game with its level loaded.
class Sim {
public:
    Sim() = default;
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    // Opens the level of that name in the levels folder. 0 when it runs,
    // 1 when it does not load, 2 when there is no such file (the message
    // is written to standard error).
    int Open(const std::string& levelsFolder, const char* level);
    // The select task set the next Open plays (-1: one is drawn).
    void SetForcedTaskSet(int n) { this->forcedTaskSet = n; }
    // One frame: the clock steps, then the kernel and the game run.
    void Frame();
    // Frames until the game's day count changes, each followed by the
    // call when there is one.
    void RunDay(const std::function<void()>& afterFrame = nullptr);
    void Close();
    // Takes the game the application server now runs (after a load).
    void Reattach();

    // The texts of the warning boxes answered since the last call, each
    // followed by " (OK)", joined by " | "; empty when none came.
    std::string TakeAnsweredBoxes();
    // True once the game says it is over (the last game year has passed or
    // the third loss warning was answered).
    bool IsGameOver() const;

    // True once a day did not end within a million frames (the game stood
    // still); RunDay then returns at once.
    bool IsStalled() const { return this->stalled; }

    xKernelServer* GetKernel() const { return this->ks; }
    Game* GetGame() const { return this->game; }
    Infrastructure* GetInfrastructure() const;

private:
    // A warning box the game opened is answered with OK, as a player
    // would, and its text kept for the day's line.
    void AnswerWarningBox();

    xKernelServer* ks = nullptr;
    Game* game = nullptr;
    std::string answeredBoxes;
    bool stalled = false;
    int forcedTaskSet = -1;
};

// --yearly: a block for each snapshot the statistics store, printed in the
// frame that stored it.
class YearlyDump {
public:
    void PrintNewSnapshots();

private:
    int printed = 0;
};

// --scenario FILE: the player's actions of a run, by day.
class Scenario {
public:
    Scenario();
    ~Scenario();
    // Reads the file; false with a message on standard error when it
    // cannot be read or a line is malformed.
    bool Load(const char* path);
    // Runs the lines of that day (1 = the first day of the run), in file
    // order. A line the game refuses is printed and the run goes on.
    void RunDay(int day);

private:
    struct Impl;
    Impl* impl;
};

// --bench: towns of 100, 500 and 2,000 buildings, or of the sizes given;
// exit status.
int RunBench(const std::vector<int>& sizes);

// --eventlog: every change of the events, narration shown, ticker post and
// changed state text, printed in the frame it happened.
class EventLog {
public:
    void Observe(int day);

private:
    struct Known {
        int state = 0;
        int result = 0;
    };
    void Print(int day, const std::string& what);

    std::vector<Known> known;
    xRef<xGuiWidget> narration;
    TickerReader ticker;
    std::string state;
};

}

// econsim --events and econsim --playthrough, with the whole command line;
// exit status.
int RunEventsMode(int argc, char** argv);
int RunPlaythroughMode(int argc, char** argv);

#endif
