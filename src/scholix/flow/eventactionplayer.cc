//------------------------------------------------------------------------------
//  EventActionPlayer
//------------------------------------------------------------------------------
#include "scholix/flow/eventactionplayer.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/ticker.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/flow/gamehost.h"
#include "scholix/flow/narratorview.h"
#include "gui/xguiserver.h"
#include "gui/xguiwidget.h"
#include "video/xvideoserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "base/xtypes.h"
#include "kernel/xkernelserver.h"
#include <cstdlib>
#include <vector>

namespace {

// A game has five levels, 0..4.
const int NumLevels = 5;
// A composed message becomes due this many seconds after the time it is played for, because
// ComposeMessage adds it to showTime.
const double MessageDelay = 2.0;
// An interrupted narration opens again only after this many seconds have passed since
// StopNarration set closeTime.
const double ResumeDelay = 3.0;
// While a narration plays, every queued message is moved to this many seconds after the current
// call. The next one therefore comes at least this long after the last call in which the current
// one still played.
const double NarrationSpacing = 30.0;
const float BlinkSeconds = 15.0f;

// Needs a GameTime instance, unlike ClockOrZero.
double Now()
{
    return GameTime::Instance()->GetSystemTime();
}

// Tools that read the event tables without a running game have no clock.
double ClockOrZero()
{
    return GameTime::HasInstance() ? Now() : 0.0;
}

// The game date passed to each building that is set on fire, struck or blacked out.
const GameTimeStamp& Today()
{
    return GameTime::Instance()->GetTimeStamp();
}

}  // namespace

// Returns a zero-based index in [0, n) and records the one-based face in value. For example, n = 6
// and x_rand() % 6 == 2 gives index 2 and value 3.
int EventActionPlayer::Die::Roll(int n)
{
    x_assert(n > 0);
    int index = x_rand() % n;
    this->sides = n;
    this->value = index + 1;
    return index;
}

// Starts closed, with no message being composed and no narration playing.
EventActionPlayer::EventActionPlayer()
    : isOpen(false), messageComposed(false), messageFirst(false), queue(16, 16), playing(false), closeTime(0.0)
{
}

// Closing here also releases a narrator window that is still held.
EventActionPlayer::~EventActionPlayer()
{
    if (this->isOpen) this->Close();
}

// Seeds the generator that Die::Roll draws from. Without a game clock, the seed is always 0.
void EventActionPlayer::Open()
{
    x_assert(!this->isOpen);
    // The milliseconds of the clock, wrapped to 32 bits: a long game's
    // clock does not fit an int, and converting it would be undefined.
    x_srand((uint)(unsigned long long)(long long)(ClockOrZero() * 1000.0));
    this->isOpen = true;
}

// Only the window is released. The queue and the current narration stay as they are.
void EventActionPlayer::Close()
{
    x_assert(this->isOpen);
    this->ReleaseNarratorWindow();
    this->isOpen = false;
}

// Null when no window is held.
NarratorView* EventActionPlayer::Narrator() const
{
    return dynamic_cast<NarratorView*>(this->narratorWindow.get_unsafe());
}

// Maps a token to a zero-based knowledge type, so FirstKnowledgeToken + 3 gives 3. A token outside
// the knowledge range raises x_error.
int EventActionPlayer::TokenToKnowledgeType(int token)
{
    if ((token < Event::Action::FirstKnowledgeToken) || (token > Event::Action::LastKnowledgeToken)) {
        x_error("EventActionPlayer::TokenToKnowledgeType() invalid token!");
    }
    return token - Event::Action::FirstKnowledgeToken;
}

// Maps a token to a zero-based product type, so FirstProductToken + 2 gives 2. A token outside the
// product range raises x_error.
int EventActionPlayer::TokenToProductType(int token)
{
    if ((token < Event::Action::FirstProductToken) || (token > Event::Action::LastProductToken)) {
        x_error("EventActionPlayer::TokenToProductType() invalid token!");
    }
    return token - Event::Action::FirstProductToken;
}

//------------------------------------------------------------------------------
//  playing a list

void EventActionPlayer::Play(const xArray<Event::Action>& list, int kind)
{
    // Without a time, the message becomes due relative to Now() at the moment it is composed.
    this->PlayList(list, kind, nullptr, xString());
}

void EventActionPlayer::Play(const xArray<Event::Action>& list, int kind, double since)
{
    this->PlayList(list, kind, &since, xString());
}

// Always plays as PreActions. It tags the message with the task so that DropTaskNarration can
// remove it later.
void EventActionPlayer::PlayTask(const xArray<Event::Action>& list, double since, const xString& task)
{
    this->PlayList(list, PreActions, &since, task);
}

void EventActionPlayer::PlayList(const xArray<Event::Action>& list, int kind, const double* since, const xString& task)
{
    // Actions run in list order. A later Picture, Text or Audio overwrites an earlier one, so a
    // list yields at most one message, carrying the last of each.
    for (int i = 0; i < list.Size(); i++) this->PlayAction(list[i], kind);
    // Without a message both flags stay: a leveloverlay alone still moves
    // the next composed message to the head.
    if (this->messageComposed) this->ComposeMessage(since ? *since : Now(), task);
}

// Pieces that no action of this list set stay empty, because each compose clears them afterwards.
// With an empty queue, inserting at the head and appending give the same result.
void EventActionPlayer::ComposeMessage(double since, const xString& task)
{
    NarratorMessage m;
    m.portrait = this->picture;
    m.text = this->text;
    m.speech = this->audio;
    m.task = task;
    m.showTime = since + MessageDelay;
    if (this->messageFirst && (this->queue.Size() > 0)) this->queue.Insert(0, m);
    else this->queue.Append(m);
    this->picture.Clear();
    this->text.Clear();
    this->audio.Clear();
    this->messageComposed = false;
    this->messageFirst = false;
}

// Dispatches one action. Only the Ticker case uses kind, and the economy cases need a GameMaster
// instance.
void EventActionPlayer::PlayAction(const Event::Action& a, int kind)
{
    GameMaster* gm = GameMaster::HasInstance() ? GameMaster::Instance() : 0;
    switch (a.type) {
    case Event::Action::Ticker: {
        // Indexed by kind: kind 0 gives 1, kind 1 gives 0 and kind 2 gives 2. Kind must lie in
        // 0..2.
        static const int TickerTypes[] = {1, 0, 2};
        Ticker::Instance()->AddMessage(a.argument, TickerTypes[kind]);
        break;
    }
    case Event::Action::Picture:
        this->picture = a.argument;
        this->messageComposed = true;
        break;
    case Event::Action::Text:
        this->text = a.argument;
        this->messageComposed = true;
        break;
    // An argument "intro" becomes "sound:intro.wav".
    case Event::Action::Audio:
        this->audio = "sound:";
        this->audio.Append(a.argument);
        this->audio.Append(".wav");
        this->messageComposed = true;
        break;
    case Event::Action::Production: gm->AddProductionChange(TokenToProductType(a.token), a.value); break;
    case Event::Action::Residence: gm->AddResidenceQuality(a.value); break;
    case Event::Action::Demand: gm->AddDemandChange(TokenToProductType(a.token), a.value); break;
    case Event::Action::Price: gm->AddPriceChange(TokenToProductType(a.token), a.value); break;
    case Event::Action::PlayerMoney: this->PlayerMoney(a.value); break;
    case Event::Action::Knowledge: gm->AddKnowledge(TokenToKnowledgeType(a.token), a.value); break;
    case Event::Action::Video: this->Video(a.argument); break;
    case Event::Action::Fire: this->Fire(a.argument); break;
    case Event::Action::Strike: this->Strike(a.argument, false); break;
    case Event::Action::Blackout: this->Strike(a.argument, true); break;
    case Event::Action::GuiBlink: this->GuiBlink(a.argument); break;
    case Event::Action::Deliver: gm->ActivateCommunication(a.argument); break;
    // Besides showing the overlay, this sets a flag so that the next composed message goes to the
    // head of the queue.
    case Event::Action::LevelOverlay:
        Terrain::Instance()->ShowLevelOverlay(true);
        this->messageFirst = true;
        break;
    case Event::Action::ShowKovalPage: this->ShowKovalPage(a.value); break;
    case Event::Action::EndGame:
        if (this->host) this->host->ShowAnalysis();
        else x_printf("EventActionPlayer: the game ends, but no application runs it\n");
        break;
    case Event::Action::EndLevel: this->EndLevel(); break;
    case Event::Action::EnableLevel:
        // Levels run from 0 to NumLevels - 1.
        x_assert((a.value >= 0) && (a.value < NumLevels));
        if (this->host) this->host->EnableLevel(a.value);
        else x_printf("EventActionPlayer: level %d enabled, but no application runs the game\n", a.value);
        break;
    default: break;
    }
}

// The score gets the signed amount, and the statistics get its magnitude. For example, -250 gives
// AddMoney(-250), the line "250 <lost text>.", AddMoneyLost(250) and ticker type 2. A zero amount
// takes the lost branch.
void EventActionPlayer::PlayerMoney(int value)
{
    GameScore::Instance()->AddMoney(value);
    const char* id = (value > 0) ? "received" : "lost";
    // The game names no currency: the amount, then "Geld erhalten" or
    // "Geld verloren"; a loss is said once, by the words, not also by a
    // minus sign.
    xString line;
    line.Format("%d %s.", (value < 0) ? -value : value, xLocaleServer::Instance()->GetLocaleText(id));
    if (value > 0) {
        StatisticManager::Instance()->AddMoneyReceived(value);
        Ticker::Instance()->AddMessage(line, 0);
    } else {
        StatisticManager::Instance()->AddMoneyLost(-value);
        Ticker::Instance()->AddMessage(line, 2);
    }
}

// Unless another video is already playing, the host is told to show its finish extro, whether or
// not the file played.
void EventActionPlayer::Video(const xString& file)
{
    xVideoServer* video = xVideoServer::Instance();
    // Two videos in one pass come from the table, not from a programming
    // error: the second is skipped.
    if (video->IsPlaying()) {
        x_printf("EventActionPlayer: video '%s' skipped, another video plays\n", file.Get());
        return;
    }
    video->SetEnableScaling(false);
    xString name("video:");
    name.Append(file);
    // The name comes from the level's event table: a missing or broken
    // file is noted and the level goes on to its end as without a video.
    if (!video->PlayFileFromLine(name.Get())) x_printf("EventActionPlayer: video '%s' could not be played\n", name.Get());
    if (this->host) this->host->ShowFinishExtro();
}

// Opens the content page only when no other page is open. Otherwise the request is logged and
// dropped.
void EventActionPlayer::ShowKovalPage(int page)
{
    xKovalServer* koval = xKovalServer::Instance();
    if (koval->IsPageOpen()) {
        x_printf("EventActionPlayer: content page %d skipped, another page is open\n", page);
        return;
    }
    koval->OpenPage(page);
}

// Draws one building with equal chance from those of the specialization that are not home
// buildings. If there are none, nothing happens.
void EventActionPlayer::Fire(const xString& specialization)
{
    StructureRegistry* registry = StructureRegistry::Instance();
    int spec = StructureSpecialization::FromString(specialization);
    // A permanent structure cannot burn.
    std::vector<Building*> candidates;
    for (int i = 0; i < registry->CountBuildingsBySpecialization(spec); i++) {
        Building* b = registry->GetBuildingBySpecialization(spec, i);
        if (!b->IsHomeBuilding()) candidates.push_back(b);
    }
    if (candidates.empty()) return;
    Building* b = candidates[this->die.Roll(int(candidates.size()))];
    b->SetFirePoints(1000, true, Today());
}

// Unlike Fire, this draws from every building of the specialization, home buildings included. The
// flag chooses a power cut over a strike.
void EventActionPlayer::Strike(const xString& specialization, bool blackout)
{
    StructureRegistry* registry = StructureRegistry::Instance();
    int spec = StructureSpecialization::FromString(specialization);
    int n = registry->CountBuildingsBySpecialization(spec);
    if (n <= 0) return;
    Building* b = registry->GetBuildingBySpecialization(spec, this->die.Roll(n));
    if (blackout) b->SetPowerOutActive(true, Today());
    else b->SetStrikeActive(true, Today());
}

// Searches depth first, the root before its children. It returns the first object whose name
// matches, or null.
xRoot* EventActionPlayer::FindWidget(xRoot* root, const xString& name)
{
    if (name == root->GetName()) return root;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        xRoot* found = FindWidget(c, name);
        if (found) return found;
    }
    return 0;
}

// The argument must split on "/" into exactly two pieces: a window class, then a widget name
// within that window, as in "a/b".
void EventActionPlayer::GuiBlink(const xString& argument)
{
    xArray<xString> pieces;
    argument.Tokenize("/", pieces);
    // The class must be known to the kernel before FindWindowByClass is asked.
    x_assert(2 == pieces.Size());
    // An unknown class, or no GUI at all, finds no window.
    if (!xKernelServer::Instance()->FindClass(pieces[0].Get()) || !xGuiServer::HasInstance()) return;
    xGuiWidget* window = xGuiServer::Instance()->FindWindowByClass(pieces[0].Get(), 0);
    if (!window) return;
    xRoot* found = FindWidget(window, pieces[1]);
    // Only a match that is an xguiwidget blinks.
    if (found && found->IsA("xguiwidget")) static_cast<xGuiWidget*>(found)->SetBlinking(true, BlinkSeconds);
}

// The score is frozen at the current year and the level end recorded before the end-level message
// box opens.
void EventActionPlayer::EndLevel()
{
    GameScore* score = GameScore::Instance();
    score->SetYearOfScoreFreeze(GameTime::Instance()->GetYear());
    // The analysis and the hall of fame show this day, also to a player who
    // plays on and leaves later.
    score->SetLevelEnd(StatisticManager::Instance()->GetLevelNow());
    xGuiServer::Instance()->NewWindow("xendlevelmessagebox", true);
}

//------------------------------------------------------------------------------
//  narration

void EventActionPlayer::Trigger()
{
    // Each call either stops or advances the narration. The PDA class is checked with the kernel
    // before the window search, as in GuiBlink.
    bool pageOpen = xKovalServer::HasInstance() && xKovalServer::Instance()->IsPageOpen();
    bool pdaOpen = xGuiServer::HasInstance() && xKernelServer::Instance()->FindClass("xscholixpdawindow") &&
                   xGuiServer::Instance()->FindWindowByClass("xscholixpdawindow", 0);
    // Away from the game (the menu, the analysis, the end of the level) the
    // narrator window would close itself every frame and be shown again:
    // the narration waits as it does for a page.
    bool away = this->host && !this->host->IsInGameView();
    if (pageOpen || pdaOpen || away) this->StopNarration();
    else this->UpdateNarration();
}

void EventActionPlayer::ReleaseNarratorWindow()
{
    // The reference is invalidated first, then the window is hidden if shown and released. Without
    // a window, this does nothing.
    xGuiWidget* w = this->narratorWindow.get_unsafe();
    if (!w) return;
    this->narratorWindow.Invalidate();
    if (w->IsShown()) w->Hide();
    w->Release();
}

void EventActionPlayer::StopNarration()
{
    // Leaves playing set. UpdateNarration therefore reopens the current message from its start
    // once ResumeDelay has passed after the closeTime set here.
    if (!this->narratorWindow.isvalid()) return;
    this->Narrator()->Finish();
    this->closeTime = Now();
    this->ReleaseNarratorWindow();
}

void EventActionPlayer::DropTaskNarration(const xString& task)
{
    // An empty task does nothing, so untagged messages are never dropped. The backward loop keeps
    // each erase from skipping the next entry.
    if (task.IsEmpty()) return;
    for (int i = this->queue.Size() - 1; i >= 0; i--) {
        if (task == this->queue[i].task) this->queue.Erase(i);
    }
    // The current message counts only while it is playing.
    if (!this->playing || (task != this->current.task)) return;
    // Showing, or hidden by a page or the PDA and due to come back: either
    // way it ends here, as a narration that has run its time does.
    this->playing = false;
    if (this->narratorWindow.isvalid()) {
        this->Narrator()->Finish();
        this->ReleaseNarratorWindow();
    }
}

void EventActionPlayer::UpdateNarration()
{
    // Handles three states. An open window closes once finished; an interrupted narration reopens
    // after the delay; an idle player opens the queue head once it is due. For example, with
    // closeTime 100.0 the first call with now above 103.0 reopens it.
    double now = Now();
    if (this->narratorWindow.isvalid()) {
        NarratorView* w = this->Narrator();
        if (w->IsFinished()) {
            this->playing = false;
            w->Finish();
            this->ReleaseNarratorWindow();
        }
    } else if (this->playing) {
        // Shown again from its start once the interruption is 3 s over.
        if (now > this->closeTime + ResumeDelay) this->OpenNarratorWindow(this->current);
    } else if ((this->queue.Size() > 0) && (this->queue[0].showTime <= now)) {
        // The head is copied into current before the erase, which would otherwise remove the only
        // copy.
        this->OpenNarratorWindow(this->queue[0]);
        this->playing = true;
        this->current = this->queue[0];
        this->queue.Erase(0);
    }
    if (this->playing) {
        // For example, a call at now = 50 makes every queued message due at 80. This repeats on
        // each call while playing.
        for (int i = 0; i < this->queue.Size(); i++) this->queue[i].showTime = now + NarrationSpacing;
    }
}

void EventActionPlayer::OpenNarratorWindow(const NarratorMessage& m)
{
    // Used both for a first showing and for a resume, which starts the message over.
    xGuiWidget* widget = xGuiServer::Instance()->NewWindow("xnarratorwindow", false);
    x_assert(widget);
    NarratorView* w = dynamic_cast<NarratorView*>(widget);
    x_assert(w);
    w->SetPortrait(m.portrait);
    w->SetText(m.text);
    w->SetSpeech(m.speech);
    widget->Show();
    this->narratorWindow = widget;
}
