#ifndef SCHOLIX_TICKER_H
#define SCHOLIX_TICKER_H
//------------------------------------------------------------------------------
//  Ticker (class "ticker", one instance, "/game/game/ticker"): the game's
//  message line. Messages come in three types, each with its colour: 0
//  good news (green), 1 neutral (white), 2 warnings (red). Callers localize
//  their texts; the ticker shows them as they come.
//
//  A message becomes one line per piece of its text and each line stays
//  for 30 seconds of game clock, so lines stand still while the game is
//  paused. When more lines are queued than the view shows, those that
//  expire first are dropped. Each time the shown list changes and lines
//  remain, the sound "Message" is requested.
//
//  The view is the control bar's message view, which the control bar
//  attaches when it opens. Messages posted without a view (while a game
//  loads, headless, with the control bar closed) wait with their expiry
//  time and are laid out when a view is attached; until then Trigger only
//  lets lines expire, and plays nothing.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class xGuiTextView;

class Ticker : public xRoot {
public:
    enum {
        NumMessageTypes = 3,
    };

    // A shown line, or a message waiting for a view.
    struct Line {
        Line() : expiry(0.0), type(0) {}
        xString text;
        double expiry;
        int type;
    };

    Ticker();
    virtual ~Ticker();
    static Ticker* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Posts a message (type 0..2), already localized.
    void AddMessage(const xString& text, int type);
    // Per frame, while the game runs.
    void Trigger();

    // The view that shows the lines; null detaches it.
    void SetTextView(xGuiTextView* view);
    xGuiTextView* GetTextView() const;

    const vector4& GetColor(int type) const { return this->colors[type]; }
    double GetDisplayTime() const { return this->displayTime; }
    int GetNumLines() const { return this->lines.Size(); }
    const Line& GetLine(int i) const { return this->lines[i]; }
    int GetNumWaitingMessages() const { return this->waiting.Size(); }
    const Line& GetWaitingMessage(int i) const { return this->waiting[i]; }

private:
    static Ticker* Singleton;

    void LayOut(const Line& message);
    static double Now();
    static void RemoveExpired(xArray<Line>& list, double now, bool& changed);

    xRef<xGuiTextView> refTextView;
    xFixedArray<vector4> colors;
    bool changed;
    double displayTime;
    xArray<Line> lines;
    // Messages posted while no view was attached, unbroken.
    xArray<Line> waiting;
};

#endif
