#ifndef SCHOLIX_EVENTACTIONPLAYER_H
#define SCHOLIX_EVENTACTIONPLAYER_H
//------------------------------------------------------------------------------
//  EventActionPlayer: carries out the actions of events for the event
//  manager, which owns it as a plain member. It changes the economy, money
//  and knowledge, sets buildings on fire, on strike or without power, posts
//  ticker messages, plays videos, opens content pages, ends the game or the
//  level, and shows narrator messages (portrait, text, speech) one after
//  another in the narrator window.
//
//  Narration runs on the game clock: it waits while the game is paused,
//  steps aside while a content page or the PDA is open and shows the
//  interrupted message again from its start 3 s after they closed.
//  The narration of a building's task sends the pupil to that building:
//  once the task is decided it is dropped, whether it waits, shows or
//  stands aside.
//------------------------------------------------------------------------------
#include "scholix/flow/event.h"
#include "kernel/xref.h"
#include "gui/xguiwidget.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xRoot;
class NarratorView;
class GameHost;

class EventActionPlayer {
public:
    // One narration: the speech is a full file name ("sound:<name>.wav") or
    // empty; it is not shown before its show time (game clock). The task
    // is the name of the event whose building task it announces, or empty.
    struct NarratorMessage {
        NarratorMessage() : showTime(0.0) {}
        xString portrait;
        xString text;
        xString speech;
        xString task;
        double showTime;
    };

    // Random choices among buildings: a roll with n sides takes the
    // engine generator's next number modulo n.
    struct Die {
        Die() : sides(6), value(1) {}
        // The index rolled, 0..n-1; the value is the index plus 1.
        int Roll(int n);
        int sides;
        int value;
    };

    enum Kind {
        PreActions = 0,
        PositiveActions = 1,
        NegativeActions = 2,
    };

    EventActionPlayer();
    ~EventActionPlayer();

    // Seeds the engine's generator from the game clock.
    void Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }
    // The application that takes the ends of the game and of the level,
    // the enabled levels, and whose current state decides whether
    // narration runs (not owned; null: there is none, and those actions
    // go nowhere).
    void SetHost(GameHost* h) { this->host = h; }

    // Carries out a list of actions; kind 0 pre-actions, 1 positive, 2
    // negative. A narration among them is shown 2 s after the time given
    // (game clock; now without one) at the earliest.
    void Play(const xArray<Event::Action>& list, int kind);
    void Play(const xArray<Event::Action>& list, int kind, double since);
    // The pre-actions of a building task's event as its task is handed
    // over: the narration among them belongs to that task.
    void PlayTask(const xArray<Event::Action>& list, double since, const xString& task);
    // The task is decided: its narration leaves the queue, and closes if
    // it shows or waits to be shown again; the others keep their places.
    void DropTaskNarration(const xString& task);
    // Per frame: narration, or its interruption.
    void Trigger();
    // A narration is shown or waits to be shown again.
    bool IsPlaying() const { return this->playing; }

    // Tokens 1..5 give knowledge areas 0..4, tokens 6..18 product types
    // 0..12; anything else is a fault of the event table.
    static int TokenToKnowledgeType(int token);
    static int TokenToProductType(int token);
    // The first object of that name in the tree below root, root itself
    // first, depth first with the children in order; null when none.
    static xRoot* FindWidget(xRoot* root, const xString& name);

    void StopNarration();
    void UpdateNarration();

    int GetNumQueuedMessages() const { return this->queue.Size(); }
    const NarratorMessage& GetQueuedMessage(int i) const { return this->queue[i]; }
    const NarratorMessage& GetCurrentMessage() const { return this->current; }
    double GetCloseTime() const { return this->closeTime; }
    bool IsMessageFirst() const { return this->messageFirst; }
    // The open narrator window, or null.
    xGuiWidget* GetNarratorWindow() const { return this->narratorWindow.get_unsafe(); }
    const Die& GetDie() const { return this->die; }

private:
    void PlayAction(const Event::Action& a, int kind);
    void PlayerMoney(int value);
    void Video(const xString& file);
    void Fire(const xString& specialization);
    void Strike(const xString& specialization, bool blackout);
    void GuiBlink(const xString& argument);
    void ShowKovalPage(int page);
    void EndLevel();
    // Since: the time the narration's delay counts from; null for now.
    // Task: the building task the narration announces, or empty.
    void PlayList(const xArray<Event::Action>& list, int kind, const double* since, const xString& task);
    void ComposeMessage(double since, const xString& task);
    void OpenNarratorWindow(const NarratorMessage& m);
    void ReleaseNarratorWindow();
    NarratorView* Narrator() const;

    bool isOpen;
    bool messageComposed;
    bool messageFirst;
    xString picture;
    xString text;
    xString audio;
    xArray<NarratorMessage> queue;
    xRef<xGuiWidget> narratorWindow;
    Die die;
    NarratorMessage current;
    bool playing;
    double closeTime;
    GameHost* host = nullptr;
};

#endif
