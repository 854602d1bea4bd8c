//------------------------------------------------------------------------------
//  FeedbackManager: task pages of the learning-content system and the page
//  handler that turns a closed page into the task's result.
//------------------------------------------------------------------------------
#include "scholix/flow/feedbackmanager.h"
#include "scholix/economy/saturate.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalserver.h"
#include "scholix/buildings/building.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/controlmenuview.h"
#include "scholix/flow/eventview.h"

//------------------------------------------------------------------------------
//  FeedbackKovalPageHandler
//------------------------------------------------------------------------------
void FeedbackKovalPageHandler::ReleaseEvent()
{
    if (!this->GetEvent()) return;
    this->SetLinkedObject(0);
    this->SetTarget(0);
}

void FeedbackKovalPageHandler::TakeTask(const Event& e, Building* b)
{
    // A building demolished while its page was open has left the
    // reference empty, or holds the task no longer: the task was handed to
    // another building meanwhile, and the answer decides it there too.
    const char* name = e.GetName().Get();
    if ((!b || !b->HasTask(name)) && EventManager::HasInstance()) b = EventManager::Instance()->FindTaskHolder(e);
    if (b) b->RemoveTask(name);
}

bool FeedbackKovalPageHandler::Answer(Event& e, bool right)
{
    // An event is decided once: a page of a task that was decided
    // meanwhile (or that a building held although decided) pays nothing
    // and tells nothing. The frame's hand-over takes such a task from its
    // building.
    if (Event::InvalidResult != e.GetResult()) {
        x_printf("FeedbackManager: the task '%s' is decided already, the answer changes nothing\n",
                 e.GetName().Get());
        return false;
    }
    if (right) {
        e.SetPositiveResult();
        return true;
    }
    e.SetAttempts(x_satadd(e.GetAttempts(), 1, Event::MaxAttempts));
    if (e.GetAttempts() < e.GetRetries()) return false;
    e.SetNegativeResult();
    return true;
}

void FeedbackKovalPageHandler::OnPageResult2()
{
    Event* e = this->GetEvent();
    if (!e) return;
    if (Answer(*e, true)) TakeTask(*e, static_cast<Building*>(this->GetTarget()));
    this->ReleaseEvent();
}

void FeedbackKovalPageHandler::OnPageResult3()
{
    Event* e = this->GetEvent();
    if (!e) return;
    if (Answer(*e, false)) TakeTask(*e, static_cast<Building*>(this->GetTarget()));
    this->ReleaseEvent();
}

//------------------------------------------------------------------------------
//  Opening pages
//------------------------------------------------------------------------------
Building* FeedbackManager::GetActiveKovalBuilding() const
{
    return this->currentActiveKovalBuilding.get_unsafe();
}

void FeedbackManager::OpenTaskPage(Building* building, bool eventWindow)
{
    x_assert(building);
    x_assert(building->GetNumTasks() > 0);
    // The name is copied: the page's result may change the task list.
    const xString taskName = building->GetTask(0);
    Event* e = this->refEventManager->FindEvent(taskName);
    x_assert2(e, taskName.Get());

    xKovalServer* koval = this->refKovalServer.IsValid() ? this->refKovalServer.Get() : 0;
    if (!eventWindow && (-1 != e->GetKovalPage()) && koval) {
        this->pageHandler.SetLinkedObject(e);
        this->pageHandler.SetTarget(building);
        this->currentActiveKovalEvent = taskName;
        this->currentActiveKovalBuilding.Set(building);
        if (!koval->OpenPage(e->GetKovalPage())) {
            x_error("FeedbackManager: Failed to open KOVAL page '%d'!", e->GetKovalPage());
        }
        if (koval->IsPageOpen()) {
            // Headless runs have no control menu: nobody waits then.
            if (ControlMenuView* menu = ControlMenuView::Find()) menu->SetAwaitingKovalPage(true);
            return;
        }
        // No content library showed the page: the task could never be
        // solved there, so it goes to the event window instead.
        this->pageHandler.ReleaseEvent();
    }
    static const char* const kEventWindow = "xeventwindow";
    if (!xGuiServer::HasInstance() || !xKernelServer::Instance()->FindClass(kEventWindow)) {
        x_printf("FeedbackManager: no event window to show the task '%s'.\n", taskName.Get());
        return;
    }
    xGuiWidget* w = xGuiServer::Instance()->NewWindow(kEventWindow, false);
    EventView* view = dynamic_cast<EventView*>(w);
    x_assert(view);
    view->SetEvent(*e);
    view->SetBuilding(building);
    w->Show();
}

void FeedbackManager::OpenKovalPage(int page)
{
    x_assert(page >= 0);
    x_assert(this->currentActiveKovalBuilding.isvalid());
    x_assert(!this->currentActiveKovalEvent.IsEmpty());
    Event* e = this->refEventManager->FindEvent(this->currentActiveKovalEvent);
    x_assert2(e, this->currentActiveKovalEvent.Get());
    this->pageHandler.SetLinkedObject(e);
    this->pageHandler.SetTarget(this->currentActiveKovalBuilding.Get());
    if (!this->refKovalServer->OpenPage(e->GetKovalPage())) {
        x_error("FeedbackManager: Failed to open KOVAL page '%d'!", e->GetKovalPage());
    }
}
