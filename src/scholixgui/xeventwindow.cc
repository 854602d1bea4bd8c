//------------------------------------------------------------------------------
//  xEventWindow
//------------------------------------------------------------------------------
#include "scholixgui/xeventwindow.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/buildings/building.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xEventWindow, "xguiclientwindow");

xEventWindow::xEventWindow()
{
}

xEventWindow::~xEventWindow()
{
}

void xEventWindow::SetBuilding(Building* building)
{
    this->refBuilding.Set(building);
}

Building* xEventWindow::GetBuilding() const
{
    return static_cast<Building*>(this->refBuilding.get_unsafe());
}

void xEventWindow::OnShow()
{
    // Scripts can show any window: one without its event has nothing to
    // decide and closes again.
    if (Event::InvalidType == this->event.GetType()) {
        x_printf("xEventWindow: shown without an event, closed\n");
        xGuiClientWindow::OnShow();
        this->Close();
        return;
    }
    this->SetDefaultBrush("bg300x150");
    this->SetRect(xGuiRect(0.3f, 0.3f, 0.6f, 0.45f));
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    xGuiClientWindow::OnShow();
    xString title("Event: ");
    title.Append(this->event.GetName());
    this->SetTitle(title.Get());
    this->UpdateLayout(this->GetRect());
}

void xEventWindow::Solve(bool right)
{
    x_assert((Event::InvalidType != this->event.GetType()) && (Event::Direkt != this->event.GetType()));
    this->Close();
    Event* e = EventManager::Instance()->FindEvent(this->event.GetName());
    x_assert(e);
    e->SetState(Event::Fired);
    if (right) e->SetPositiveResult();
    else e->SetNegativeResult();
    if (Building* b = this->GetBuilding()) b->RemoveTask(this->event.GetName().Get());
}

void xEventWindow::SolveRight()
{
    this->Solve(true);
}

void xEventWindow::SolveWrong()
{
    this->Solve(false);
}

void xEventWindow::Cancel()
{
    this->Close();
}
