//------------------------------------------------------------------------------
//  xEventWindow
//------------------------------------------------------------------------------
#include "scholixgui/xeventwindow.h"
#include "plaintitle.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/building.h"
#include "kernel/xkernelserver.h"
#include <algorithm>

X_IMPLEMENT_CLASS_NOCMDS(xEventWindow, "xguiclientwindow");

namespace {

// Gap between the buttons and to the form's edges, in screen units.
const float ButtonGap = 0.005f;
// Where the window opens, and the least room it leaves to the screen's
// edges when its title widens it.
const float WindowLeft = 0.3f;
const float WindowTop = 0.3f;
const float ScreenMargin = 0.02f;

}  // namespace

xEventWindow::xEventWindow() : forBuilding(false)
{
}

xEventWindow::~xEventWindow()
{
}

void xEventWindow::SetBuilding(Building* building)
{
    this->refBuilding.Set(building);
    this->forBuilding = (nullptr != building);
}

Building* xEventWindow::GetBuilding() const
{
    return static_cast<Building*>(this->refBuilding.get_unsafe());
}

bool xEventWindow::IsTaskWindow() const
{
    return this->forBuilding && this->event.IsTaskEvent() && (Event::InvalidType != this->event.GetType());
}

xGuiTextButton* xEventWindow::NewButton(const char* name, const char* text)
{
    auto* btn = xGuiNewDialogButton(name, text, "GuiDefault",
                                    xGuiServer::Instance()->ComputeScreenSpaceBrushSize("button_n"));
    x_assert2(btn, name);
    return btn;
}

void xEventWindow::OnShow()
{
    x_assert(!this->refTaskRight.isvalid());
    x_assert(!this->refTaskWrong.isvalid());
    x_assert(!this->refTaskCancel.isvalid());
    x_assert(!this->refClose.isvalid());
    // Scripts can show any window: one without its event has nothing to
    // decide and closes again.
    if (Event::InvalidType == this->event.GetType()) {
        x_printf("xEventWindow: shown without an event, closed\n");
        xGuiClientWindow::OnShow();
        this->Close();
        return;
    }
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    this->SetDefaultBrush("bg300x150");
    // Headless there is no brush to measure: the size the brush has on
    // the reference display.
    vector2 size = skin ? gui->ComputeScreenSpaceBrushSize("bg300x150") : vector2(0.3f, 0.15f);
    this->SetRect(xGuiRect(WindowLeft, WindowTop, WindowLeft + size.x, WindowTop + size.y));
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    xGuiClientWindow::OnShow();
    scholixgui::ClearTitleBarBrushes(this);
    xString title("Event: ");
    title.Append(this->event.GetName());
    this->SetTitle(title.Get());
    // The title names the event, and some names are longer than the
    // brush is wide: the window widens to its title (as far as the screen
    // lets it), the buttons keep their places at its left.
    if (xGuiTextButton* bar = this->GetTitleBar()) {
        const vector4 border = this->GetClientBorder();
        const float needed = bar->GetTextExtent().x + 2.0f * bar->GetTextBorder().x + bar->GetPressedOffset().x +
                             border.x + border.z;
        size.x = std::max(size.x, std::min(needed, 1.0f - 2.0f * ScreenMargin));
    }
    // The client window sets a minimum of its own from the title height.
    this->SetMinSize(size);
    this->SetMaxSize(size);
    const float left = std::min(WindowLeft, 1.0f - ScreenMargin - size.x);
    this->SetRect(xGuiRect(left, WindowTop, left + size.x, WindowTop + size.y));

    xGuiFormLayout* form = this->GetFormLayout();
    if (skin && form) {
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        if (!this->IsTaskWindow()) {
            xGuiTextButton* close = this->NewButton("CloseButton", "Close");
            form->AttachForm(close, xGuiFormLayout::Bottom, ButtonGap);
            form->AttachForm(close, xGuiFormLayout::Left, ButtonGap);
            close->OnShow();
            this->refClose = close;
        } else {
            xGuiTextButton* right = this->NewButton("RightButton", "Solve Right");
            form->AttachForm(right, xGuiFormLayout::Left, ButtonGap);
            form->AttachForm(right, xGuiFormLayout::Bottom, ButtonGap);
            right->OnShow();
            this->refTaskRight = right;
            xGuiTextButton* wrong = this->NewButton("WrongButton", "Solve Wrong");
            form->AttachWidget(wrong, xGuiFormLayout::Bottom, right, ButtonGap);
            form->AttachForm(wrong, xGuiFormLayout::Left, ButtonGap);
            wrong->OnShow();
            this->refTaskWrong = wrong;
            xGuiTextButton* cancel = this->NewButton("CancelButton", "Cancel");
            form->AttachForm(cancel, xGuiFormLayout::Bottom, ButtonGap);
            form->AttachWidget(cancel, xGuiFormLayout::Left, right, ButtonGap);
            cancel->OnShow();
            this->refTaskCancel = cancel;
        }
        ks->PopCwd();
    }
    this->UpdateLayout(this->GetRect());
}

void xEventWindow::ReleaseButtons()
{
    xGuiReleasePart(this->refTaskRight);
    xGuiReleasePart(this->refTaskWrong);
    xGuiReleasePart(this->refTaskCancel);
    xGuiReleasePart(this->refClose);
}

void xEventWindow::OnHide()
{
    this->ReleaseButtons();
    xGuiClientWindow::OnHide();
}

void xEventWindow::OnEvent(const xGuiEvent& e)
{
    if (xGuiEvent::ButtonUp == e.GetType()) {
        xGuiWidget* w = e.GetWidget();
        if (this->refTaskRight.isvalid() && (w == this->refTaskRight.get_unsafe())) {
            this->SolveRight();
        } else if (this->refTaskWrong.isvalid() && (w == this->refTaskWrong.get_unsafe())) {
            this->SolveWrong();
        } else if (this->refTaskCancel.isvalid() && (w == this->refTaskCancel.get_unsafe())) {
            this->Cancel();
        } else if (this->refClose.isvalid() && (w == this->refClose.get_unsafe())) {
            this->Cancel();
        }
    }
    xGuiClientWindow::OnEvent(e);
}

void xEventWindow::Solve(bool right)
{
    this->Close();
    const char* name = this->event.GetName().Get();
    // A result plays once, for the task it decides: not from a message read
    // again, not from a second window of a task that is already decided,
    // not after its building was torn down.
    if (!this->IsTaskWindow()) {
        x_printf("xEventWindow: '%s' is no task of a building here, nothing decided\n", name);
        return;
    }
    Building* b = this->GetBuilding();
    if (!b || !b->HasTask(name)) {
        x_printf("xEventWindow: the task '%s' is no longer open, nothing decided\n", name);
        return;
    }
    Event* e = EventManager::HasInstance() ? EventManager::Instance()->FindEvent(this->event.GetName()) : nullptr;
    if (!e) {
        x_printf("xEventWindow: no event '%s' in the event table, nothing decided\n", name);
        return;
    }
    if (Event::InvalidResult != e->GetResult()) {
        x_printf("xEventWindow: '%s' is decided already, nothing decided\n", name);
        return;
    }
    // As the page's answer: the event's state stays where its schedule has
    // it (a looping task's next round may be pending already), and a wrong
    // answer counts an attempt. The result's actions may have removed the
    // building: the task leaves the one that holds it.
    if (FeedbackKovalPageHandler::Answer(*e, right)) FeedbackKovalPageHandler::TakeTask(*e, this->GetBuilding());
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
