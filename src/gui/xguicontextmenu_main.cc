//------------------------------------------------------------------------------
//  xGuiContextMenu
//------------------------------------------------------------------------------
#include "gui/xguicontextmenu.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiContextMenu, "xguiclientwindow");

// Entries and button references start empty and grow in steps of 16. A selectedIndex of -1 means
// no entry has been chosen.
xGuiContextMenu::xGuiContextMenu() : entries(0, 16), refButtons(0, 16), selectedIndex(-1)
{
}

xGuiContextMenu::~xGuiContextMenu()
{
}

void xGuiContextMenu::AddEntry(const char* text)
{
    x_assert2(text, "entry");
    this->entries.Append(xString(text));
}

xGuiTextButton* xGuiContextMenu::GetEntryButton(int i) const
{
    // An index outside the built buttons gives null instead of asserting.
    if (i < 0 || i >= this->refButtons.Size()) return nullptr;
    return this->refButtons[i].get_unsafe();
}

void xGuiContextMenu::OnShow()
{
    // Each show starts with no window flags, no selection and modal input.
    this->SetWindowFlags(0);
    this->selectedIndex = -1;
    this->SetModal(true);
    // Cleared so that the client window draws the menu with "window".
    this->SetDefaultBrush("");
    xGuiClientWindow::OnShow();

    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    // Without a skin or form no buttons are built, and the menu keeps the size the base window
    // gave it.
    if (!skin || !form) return;

    xKernelServer* ks = xKernelServer::Instance();
    const vector2 entrySize = gui->ComputeScreenSpaceBrushSize("menu_n");
    float widest = 0.0f;
    ks->PushCwd(form);
    xGuiTextButton* previous = nullptr;
    for (int i = 0; i < this->entries.Size(); i++) {
        xString name;
        // Buttons are named Entry0, Entry1 and so on, matching their entry index and position in
        // refButtons.
        name.Format("Entry%d", i);
        auto* btn = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", name.Get()));
        x_assert2(btn, "btn");
        btn->SetText(this->entries[i].Get());
        btn->SetColor(skin->GetColor(xGuiSkin::MenuTextColor));
        btn->SetFont("GuiSmall");
        btn->SetAlignment(xGuiTextLabel::AlignLeft);
        btn->SetDefaultBrush("menu_n");
        btn->SetPressedBrush("menu_h");
        btn->SetHighlightBrush("menu_h");
        form->AttachForm(btn, xGuiFormLayout::Left, 0.0f);
        form->AttachForm(btn, xGuiFormLayout::Right, 0.0f);
        // Each button hangs under the previous one, so the entries stack from the form's top in
        // the order they were added.
        if (previous) {
            form->AttachWidget(btn, xGuiFormLayout::Top, previous, 0.0f);
        } else {
            form->AttachForm(btn, xGuiFormLayout::Top, 0.0f);
        }
        this->refButtons.Append(xRef<xGuiTextButton>(btn));
        btn->OnShow();
        // The text extent is read after OnShow, and the widest text width decides the menu's
        // width.
        const float tw = btn->GetTextExtent().x;
        if (tw > widest) widest = tw;
        previous = btn;
    }
    ks->PopCwd();

    // Every button gets the same fixed size: the widest text plus 0.01, by the height of the
    // "menu_n" brush. For example, a widest text of 0.2 gives a width of 0.21.
    const vector2 size(widest + 0.01f, entrySize.y);
    for (int i = 0; i < this->refButtons.Size(); i++) {
        xGuiTextButton* btn = this->refButtons[i].get_unsafe();
        btn->SetMinSize(size);
        btn->SetMaxSize(size);
    }
    const vector2& m = gui->GetMousePos();
    const vector2 px = gui->GetPixelSize();
    // The menu opens one pixel right of and below the mouse, and is the entry count times the
    // entry height tall; for example, 3 entries of 0.03 give 0.09. MoveRectIntoScreen then shifts
    // it to stay on screen.
    xGuiRect rect(m.x + px.x, m.y + px.y, m.x + px.x + size.x, m.y + px.y + this->entries.Size() * size.y);
    xGuiServer::MoveRectIntoScreen(rect);
    this->SetRect(rect);
    this->UpdateLayout(this->GetRect());
}

void xGuiContextMenu::OnHide()
{
    for (int i = 0; i < this->refButtons.Size(); i++) {
        xGuiTextButton* btn = this->refButtons[i].get_unsafe();
        if (btn && !btn->Release()) {
            // Still held by a call in progress: it leaves the menu now.
            btn->Remove();
        }
    }
    // Clearing the list makes the next show build a fresh set of buttons, instead of appending to
    // buttons that were already released.
    this->refButtons.Clear();
    xGuiClientWindow::OnHide();
}

void xGuiContextMenu::OnEvent(const xGuiEvent& event)
{
    // Any right button release closes the open menu. An entry is selected only when the event came
    // from one of its buttons and the mouse is still over that button.
    if (xGuiEvent::RButtonUp == event.GetType() && this->IsShown()) {
        const vector2 m = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetMousePos() : vector2(-1.0f, -1.0f);
        for (int i = 0; i < this->refButtons.Size(); i++) {
            xGuiTextButton* btn = this->refButtons[i].get_unsafe();
            if (btn && btn == event.GetWidget() && btn->Inside(m)) {
                this->selectedIndex = i;
                // The event names the menu itself; the chosen entry is held in selectedIndex.
                xGuiServer::Instance()->PutEvent(xGuiEvent(this, xGuiEvent::MenuEntrySelected));
                break;
            }
        }
        this->Close();
    }
    // The base window receives every event, including the one that closed the menu.
    xGuiClientWindow::OnEvent(event);
}
