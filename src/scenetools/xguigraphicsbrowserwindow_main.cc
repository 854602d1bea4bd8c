//------------------------------------------------------------------------------
//  xGuiGraphicsBrowserWindow
//------------------------------------------------------------------------------
#include "scenetools/xguigraphicsbrowserwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "tools/xnodelist.h"

// The window has no script commands.
X_IMPLEMENT_CLASS_NOCMDS(xGuiGraphicsBrowserWindow, "xguiclientwindow");

xGuiGraphicsBrowserWindow::xGuiGraphicsBrowserWindow()
{
}

xGuiGraphicsBrowserWindow::~xGuiGraphicsBrowserWindow()
{
}

// OnShow makes the form the current directory before calling this, so each named button is created
// under the form.
xGuiTextButton* xGuiGraphicsBrowserWindow::NewButton(const char* name, const char* text)
{
    xGuiServer* gui = xGuiServer::Instance();
    auto* b = static_cast<xGuiTextButton*>(xKernelServer::Instance()->NewTyped("xguitextbutton", name));
    if (!b) return nullptr;
    // The minimum and maximum sizes are the same, so the button keeps the brush size whatever the
    // layout.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("button_n");
    b->SetText(text);
    b->SetFont("GuiSmall");
    b->SetAlignment(xGuiTextLabel::AlignCenter);
    b->SetDefaultBrush("button_n");
    b->SetPressedBrush("button_p");
    b->SetHighlightBrush("button_h");
    b->SetMinSize(size);
    b->SetMaxSize(size);
    // Without a skin the button keeps its default text color.
    if (xGuiSkin* skin = gui->GetSkin()) b->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
    return b;
}

void xGuiGraphicsBrowserWindow::OnShow()
{
    // Headless (no skin) the client window builds no form, and this window
    // then shows empty.
    xGuiClientWindow::OnShow();
    this->SetTitle("Graphics Object Browser");
    xGuiFormLayout* form = this->GetFormLayout();
    if (!form) return;
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(form);
    xGuiTextButton* load = this->NewButton("LoadButton", "Load");
    x_assert2(load, "loadButton");
    // Load sits at the bottom right; Append is attached to its left, and Reset Time to the left of
    // Append.
    form->AttachForm(load, xGuiFormLayout::Right, 0.005f);
    form->AttachForm(load, xGuiFormLayout::Bottom, 0.005f);
    load->OnShow();
    this->refLoadButton = load;

    xGuiTextButton* add = this->NewButton("addButton", "Append");
    x_assert2(add, "addButton");
    form->AttachWidget(add, xGuiFormLayout::Right, load, 0.005f);
    form->AttachForm(add, xGuiFormLayout::Bottom, 0.005f);
    add->OnShow();
    this->refAddButton = add;

    xGuiTextButton* time = this->NewButton("TimeButton", "Reset Time");
    x_assert2(time, "timeButton");
    form->AttachWidget(time, xGuiFormLayout::Right, add, 0.005f);
    form->AttachForm(time, xGuiFormLayout::Bottom, 0.005f);
    time->OnShow();
    this->refTimeButton = time;

    auto* browser = static_cast<xGuiCategoryBrowser*>(ks->NewTyped("xguicategorybrowser", "CatBrowser"));
    x_assert2(browser, "catBrowser");
    browser->SetDirectory("proj:export/gfxlib");
    browser->SetSelectByLetter(true);
    form->AttachForm(browser, xGuiFormLayout::Top, 0.005f);
    form->AttachForm(browser, xGuiFormLayout::Left, 0.005f);
    form->AttachForm(browser, xGuiFormLayout::Right, 0.005f);
    // The browser ends above both the Load and Append buttons, so it fills the space over the
    // button row.
    form->AttachWidget(browser, xGuiFormLayout::Bottom, load, 0.005f);
    form->AttachWidget(browser, xGuiFormLayout::Bottom, add, 0.005f);
    browser->OnShow();
    this->refCatBrowser = browser;
    // This restores the directory pushed above; no early return comes between the push and the
    // pop.
    ks->PopCwd();
    // The layout is run again with the current rectangle, so the new widgets get positions right
    // away.
    this->UpdateLayout(this->GetRect());
}

void xGuiGraphicsBrowserWindow::OnHide()
{
    // The widgets are released here and rebuilt in every OnShow, so showing the window twice does
    // not stack copies.
    xGuiReleasePart(this->refCatBrowser);
    xGuiReleasePart(this->refLoadButton);
    xGuiReleasePart(this->refAddButton);
    xGuiReleasePart(this->refTimeButton);
    xGuiClientWindow::OnHide();
}

static void ResetClock()
{
    // Without a time server the reset is skipped.
    if (xTimeServer* ts = xKernelServer::Instance()->GetTimeServer()) ts->ResetTime();
}

bool xGuiGraphicsBrowserWindow::LoadObject(const char* objPath)
{
    // A null or empty path loads nothing and returns false.
    if (!objPath || !*objPath) return false;
    if (!xNodeList::HasInstance()) {
        x_printf("Graphics Object Browser: no node list to load '%s' into\n", objPath);
        return false;
    }
    xNodeList* nodeList = xNodeList::Instance();
    // Loading replaces the scene and adds a default light; AppendObject keeps what is already
    // there.
    nodeList->Clear();
    nodeList->AddDefaultLight();
    nodeList->LoadObject(objPath);
    // The clock restarts so the new object's animation begins from time zero.
    ResetClock();
    return true;
}

bool xGuiGraphicsBrowserWindow::AppendObject(const char* objPath)
{
    if (!objPath || !*objPath) return false;
    if (!xNodeList::HasInstance()) {
        x_printf("Graphics Object Browser: no node list to load '%s' into\n", objPath);
        return false;
    }
    xNodeList::Instance()->LoadObject(objPath);
    ResetClock();
    return true;
}

void xGuiGraphicsBrowserWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    xGuiCategoryBrowser* browser = this->refCatBrowser.get_unsafe();
    // Until OnShow has built the browser, events go only to the base window.
    if (from && browser) {
        if (event.GetType() == xGuiEvent::ButtonUp) {
            // The sending widget is matched by pointer against each stored button.
            if (from == this->refLoadButton.get_unsafe()) LoadObject(browser->GetSelectedPath().Get());
            else if (from == this->refAddButton.get_unsafe()) AppendObject(browser->GetSelectedPath().Get());
            else if (from == this->refTimeButton.get_unsafe()) ResetClock();
        } else if (event.GetType() == xGuiEvent::SelectionDblClicked && from == browser) {
            // A double click on a browser entry loads it just like the Load button.
            LoadObject(browser->GetSelectedPath().Get());
        }
    }
    // The base window receives every event, whether or not one was handled above.
    xGuiClientWindow::OnEvent(event);
}
