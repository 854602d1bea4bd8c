//------------------------------------------------------------------------------
//  xScholixCommunicationWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcommunicationwidget.h"
#include "pdapixels.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholixgui/xscholixcommunicationcategoriewidget.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixCommunicationWidget, "xguiwidget");

namespace {

const char* const CategorieBrushBases[GameMaster::NumCommunicationCategories] = {
    "pda_com_cat_rena", "pda_com_cat_agrar", "pda_com_cat_mikro", "pda_com_cat_genetik", "pda_com_cat_human",
};

}  // namespace

// The widgets only have something to show during a game. Outside one (a
// script creating the class, a PDA over no game) they stay empty instead
// of ending the program.
bool xScholixCommunicationsReady(const char* who)
{
    if (GameMaster::HasInstance() && GameMaster::Instance()->CommunicationsLoaded()) return true;
    x_printf("%s: no communications loaded, nothing to show\n", who);
    return false;
}

namespace {

xString Brush(const char* base, const char* suffix)
{
    xString s(base);
    s.Append(suffix);
    return s;
}

}  // namespace

xScholixCommunicationWidget::xScholixCommunicationWidget() : categorieWidgets(0, 16), categorieButtons(0, 16)
{
}

xScholixCommunicationWidget::~xScholixCommunicationWidget()
{
}

void xScholixCommunicationWidget::OnShow()
{
    x_assert2(!this->IsShown(), "!this->IsShown()");
    xGuiPixelLayout pixels;
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWidget::OnShow();
    gui->RegisterEventListener(this);
    if (!xScholixCommunicationsReady("xScholixCommunicationWidget")) return;
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    const xGuiRect r = this->GetRect();
    const float W = r.Width(), H = r.Height();
    const float step = (H - 0.05f - 0.001f) * 0.2f;
    for (int cat = 0; cat < GameMaster::NumCommunicationCategories; cat++) {
        xString name;
        name.Format("CategorieWidget%d", cat);
        auto* page = static_cast<xScholixCommunicationCategorieWidget*>(
            ks->New("xscholixcommunicationcategoriewidget", name.Get()));
        x_assert(page);
        page->SetCategorie(cat);
        page->SetRect(xGuiRect(0.0f, 0.0f, W, H));
        this->categorieWidgets.Append(xRef<xGuiWidget>(page));
        page->Hide();

        name.Format("CategorieButton%d", cat);
        auto* button = static_cast<xGuiWidget*>(ks->New("xguibutton", name.Get()));
        x_assert2(button, "button");
        const char* base = CategorieBrushBases[cat];
        button->SetDefaultBrush(Brush(base, "_n").Get());
        button->SetDisabledBrush(Brush(base, "_d").Get());
        button->SetPressedBrush(Brush(base, "_p").Get());
        button->SetHighlightBrush(Brush(base, "_h").Get());
        const vector2 size = gui->ComputeScreenSpaceBrushSize(Brush(base, "_n").Get());
        const float top = 0.05f + cat * step;
        button->SetRect(xGuiRect(0.0f, top, size.x, top + size.y));
        this->categorieButtons.Append(xRef<xGuiWidget>(button));
        button->Show();
    }
    this->UpdateCategorieButtons();
    ks->PopCwd();
}

void xScholixCommunicationWidget::UpdateCategorieButtons()
{
    if (this->categorieButtons.IsEmpty()) return;
    GameMaster* gm = GameMaster::Instance();
    for (int i = 0; i < this->categorieButtons.Size(); i++) {
        x_assert(i < GameMaster::NumCommunicationCategories);
        xGuiWidget* button = this->categorieButtons[i].get_unsafe();
        if (!button) continue;
        if (gm->GetNumAvailableCommunications(i) <= 0) {
            button->Disable();
        } else {
            button->Enable();
            button->SetBlinking(gm->HasUnreadCommunications(i), 0.0);
        }
    }
}

void xScholixCommunicationWidget::SelectCategorie(int cat)
{
    x_assert2(cat >= 0 && cat < GameMaster::NumCommunicationCategories && cat < this->categorieWidgets.Size(),
              "cat >= 0 && cat < GameMaster::NumCommunicationCategories && cat < this->categorieWidgets.Size()");
    for (int i = 0; i < this->categorieButtons.Size(); i++) {
        xGuiWidget* button = this->categorieButtons[i].get_unsafe();
        if (button && button->IsShown()) button->Hide();
    }
    xGuiWidget* page = this->categorieWidgets[cat].get_unsafe();
    if (page && !page->IsShown()) page->Show();
}

void xScholixCommunicationWidget::OnEvent(const xGuiEvent& event)
{
    xGuiHold hold(this);
    if (xGuiEvent::ButtonUp == event.GetType()) {
        const xGuiWidget* w = event.GetWidget();
        for (int i = 0; i < this->categorieButtons.Size(); i++) {
            // A disabled category cannot be chosen.
            if (w && (w == this->categorieButtons[i].get_unsafe()) && w->IsEnabled()) {
                this->SelectCategorie(i);
                break;
            }
        }
    }
    xGuiWidget::OnEvent(event);
}

void xScholixCommunicationWidget::OnHide()
{
    xGuiHold hold(this);
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    for (int i = 0; i < this->categorieButtons.Size(); i++) xGuiReleasePart(this->categorieButtons[i]);
    this->categorieButtons.Clear();
    for (int i = 0; i < this->categorieWidgets.Size(); i++) {
        xGuiWidget* page = this->categorieWidgets[i].get_unsafe();
        if (page && page->IsShown()) page->Hide();
        xGuiReleasePart(this->categorieWidgets[i]);
    }
    this->categorieWidgets.Clear();
    xGuiWidget::OnHide();
}
