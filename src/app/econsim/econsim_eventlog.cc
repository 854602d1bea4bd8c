//------------------------------------------------------------------------------
//  econsim --eventlog: the life of the level's events, frame by frame. Each
//  line starts with the day of the run and the game's month (counted from
//  1 at the start of year 0), then one of
//
//      event NAME: OLD -> NEW [| result RESULT]
//      narration: PORTRAIT | TEXT | SPEECH
//      ticker TYPE: TEXT
//      state: STATE TEXT
//
//  An event line for every change of an event's state or result, a
//  narration line for every narrator window that opens, a ticker line for
//  every message posted, and the state text of the saved game whenever it
//  changed.
//------------------------------------------------------------------------------
#include "econsim.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/narratorview.h"
#include "gui/xguiwidget.h"
#include <cstdio>

namespace {

const char* StateName(int state)
{
    static const char* const names[] = {"inactive", "waiting", "pending", "fired"};
    return names[state];
}

}  // namespace

void econsim::EventLog::Print(int day, const std::string& what)
{
    const GameTimeStamp& today = GameTime::Instance()->GetTimeStamp();
    int month = today.GetYear() * GameTimeStamp::MonthsPerYear + today.GetMonth();
    printf("day %d | month %d | %s\n", day, month, what.c_str());
}

void econsim::EventLog::Observe(int day)
{
    if (!EventManager::HasInstance()) return;
    EventManager* em = EventManager::Instance();
    if (this->known.size() != size_t(em->GetNumEvents())) {
        this->known.assign(em->GetNumEvents(), Known());
    }
    for (int i = 0; i < em->GetNumEvents(); i++) {
        const Event& e = em->GetEvent(i);
        Known& k = this->known[i];
        if ((k.state == e.GetState()) && (k.result == e.GetResult())) continue;
        std::string line = "event " + Utf8(e.GetName()) + ": " + StateName(k.state) + " -> " + StateName(e.GetState());
        if (Event::InvalidResult != e.GetResult()) line += std::string(" | result ") + Event::ResultToString(e.GetResult());
        this->Print(day, line);
        k.state = e.GetState();
        k.result = e.GetResult();
    }

    // A window released and a new one made count as a new narration even
    // at the same address: the reference clears with the old window.
    xGuiWidget* window = em->GetPlayer().GetNarratorWindow();
    if (window && (this->narration.get_unsafe() != window)) {
        this->narration = window;
        const EventActionPlayer::NarratorMessage& m = em->GetPlayer().GetCurrentMessage();
        this->Print(day, "narration: " + Utf8(m.portrait) + " | " + Utf8(m.text) + " | " + Utf8(m.speech));
    }

    this->ticker.ForEachNew([this, day](int type, const xString& text) {
        this->Print(day, "ticker " + std::to_string(type) + ": " + Utf8(text));
    });

    std::string state = Utf8(em->StateToString());
    if (state != this->state) {
        this->state = state;
        this->Print(day, "state: " + state);
    }
}
