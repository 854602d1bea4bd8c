//------------------------------------------------------------------------------
//  xScholixCommunicationWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcommunicationwidget.h"
#include "pdapixels.h"
#include "guitext.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholixgui/xscholixcommunicationcategoriewidget.h"

// Builds the PDA's communication start screen each time the widget is shown, and tears it down on
// hiding. OnShow adds a heading line and, for each communication category, a hidden full-size
// category page, an image button and a label with the category's name and message counts. All of
// these are held in three reference arrays. A ButtonUp on an enabled button goes through OnEvent
// to SelectCategorie, which hides every button and label and shows that category's page. Outside a
// game with loaded communications the widget stays empty, but it is still registered as an event
// listener so that OnHide can unregister it.
X_IMPLEMENT_CLASS_NOCMDS(xScholixCommunicationWidget, "xguiwidget");

using scholixgui::Text;

namespace {

// One brush base per category, indexed by category number; Brush appends the state suffixes _n,
// _d, _p and _h to it.
const char* const CategorieBrushBases[GameMaster::NumCommunicationCategories] = {
    "pda_com_cat_rena", "pda_com_cat_agrar", "pda_com_cat_mikro", "pda_com_cat_genetik", "pda_com_cat_human",
};

// Dark text on the PDA's light screen; a category without messages greyed.
const vector4 TextColor(0.1f, 0.1f, 0.1f, 1.0f);
const vector4 EmptyColor(0.3f, 0.3f, 0.3f, 1.0f);

// Creates a left-aligned, word-wrapping label with no text inset; asserts if the kernel cannot
// create it.
xGuiTextLabel* NewLabel(const char* name, const char* font, const xString& text, const vector4& color,
                        const xGuiRect& rect)
{
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->NewTyped("xguitextlabel", name));
    x_assert2(label, "label");
    label->SetFont(font);
    label->SetText(text.Get());
    label->SetColor(color);
    label->SetAlignment(xGuiTextLabel::AlignLeft);
    label->SetTextBorder(vector2(0.0f, 0.0f));
    label->SetWordBreak(true);
    label->SetRect(rect);
    return label;
}

}  // namespace

// The widgets only have something to show during a game. Outside one (a
// script creating the class, a PDA over no game) they stay empty instead
// of ending the program.
bool xScholixCommunicationsReady(const char* who)
{
    // Both checks are needed: GameMaster::Instance is only reached once HasInstance has confirmed
    // there is one. The caller's name goes into the printed reason.
    if (GameMaster::HasInstance() && GameMaster::Instance()->CommunicationsLoaded()) return true;
    x_printf("%s: no communications loaded, nothing to show\n", who);
    return false;
}

namespace {

// For example, Brush("pda_com_cat_rena", "_n") gives "pda_com_cat_rena_n".
xString Brush(const char* base, const char* suffix)
{
    xString s(base);
    s.Append(suffix);
    return s;
}

}  // namespace

xScholixCommunicationWidget::xScholixCommunicationWidget() : categorieWidgets(0, 16), categorieButtons(0, 16), startLabels(0, 16)
{
}

xScholixCommunicationWidget::~xScholixCommunicationWidget()
{
}

void xScholixCommunicationWidget::OnShow()
{
    // Precondition: the widget is not already shown.
    x_assert2(!this->IsShown(), "!this->IsShown()");
    xGuiPixelLayout pixels;
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWidget::OnShow();
    // Registered before the readiness check, so the unregister in OnHide also has something to
    // undo for an empty widget.
    gui->RegisterEventListener(this);
    if (!xScholixCommunicationsReady("xScholixCommunicationWidget")) return;
    xKernelServer* ks = xKernelServer::Instance();
    // Makes this widget the kernel's current object while the children are created with New;
    // PopCwd at the end restores the previous one.
    ks->PushCwd(this);

    const xGuiRect r = this->GetRect();
    const float W = r.Width(), H = r.Height();
    // The height below the 0.05 heading band, less 0.001, is split into five rows, one per brush
    // base. For H = 1, step = 0.949 * 0.2 = 0.1898, so category 2's button starts at 0.05 + 2 *
    // 0.1898 = 0.4296.
    const float step = (H - 0.05f - 0.001f) * 0.2f;
    const vector2 px = pixels.PixelSize();
    GameMaster* gm = GameMaster::Instance();

    // What the PDA holds, on the band above the buttons.
    xGuiTextLabel* line =
        NewLabel("StartLabel", "GuiSmall", xString(Text("pda start line")), TextColor,
                 xGuiRect(4.0f * px.x, 2.0f * px.y, W - 4.0f * px.x, 0.05f - 2.0f * px.y));
    this->startLabels.Append(xRef<xGuiWidget>(line));
    line->Show();
    for (int cat = 0; cat < GameMaster::NumCommunicationCategories; cat++) {
        xString name;
        name.Format("CategorieWidget%d", cat);
        auto* page = static_cast<xScholixCommunicationCategorieWidget*>(
            ks->New("xscholixcommunicationcategoriewidget", name.Get()));
        x_assert(page);
        page->SetCategorie(cat);
        // The page covers the whole widget and stays hidden until SelectCategorie shows it.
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
        // The button takes its normal brush's size, and its top edge is set by its row.
        button->SetRect(xGuiRect(0.0f, top, size.x, top + size.y));
        this->categorieButtons.Append(xRef<xGuiWidget>(button));
        button->Show();

        // Beside the button: its category's name and what it holds.
        int unread = 0;
        // Unread messages are counted only among the category's available communications, using
        // each one's index.
        const int available = gm->GetNumAvailableCommunications(cat);
        for (int i = 0; i < available; i++) {
            if (gm->IsCommunicationUnread(gm->GetAvailableCommunication(cat, i).index)) unread++;
        }
        xString text(Text(xScholixCommunicationCategorieWidget::CategorieNameId(cat)));
        text.Append("\n");
        text.Append(CountLine(available, unread).Get());
        name.Format("CategorieLabel%d", cat);
        const float left = size.x + 12.0f * px.x;
        // The label starts after the button plus a 12-pixel gap and reaches to 4 pixels before the
        // right edge. It is greyed when the category holds nothing.
        xGuiTextLabel* label = NewLabel(name.Get(), "GuiSmall", text, available > 0 ? TextColor : EmptyColor,
                                        xGuiRect(left, top, W - 4.0f * px.x, top + size.y));
        this->startLabels.Append(xRef<xGuiWidget>(label));
        label->Show();
    }
    // Sets each button's enabled and blinking state only once all buttons exist.
    this->UpdateCategorieButtons();
    ks->PopCwd();
}

// For example, (0, 0) gives the "comm no messages" text, (1, 0) gives "1 " plus the singular word,
// and (3, 2) gives "3 <messages>, 2 <unread>".
xString xScholixCommunicationWidget::CountLine(int available, int unread)
{
    xString line;
    if (available <= 0) return xString(Text("comm no messages"));
    line.AppendInt(available);
    line.Append(" ");
    line.Append(Text(1 == available ? "comm message" : "comm messages"));
    if (unread > 0) {
        line.Append(", ");
        line.AppendInt(unread);
        line.Append(" ");
        line.Append(Text("comm unread"));
    }
    return line;
}

void xScholixCommunicationWidget::UpdateCategorieButtons()
{
    // Nothing was built when communications were not ready; returning here also keeps
    // GameMaster::Instance from being called.
    if (this->categorieButtons.IsEmpty()) return;
    GameMaster* gm = GameMaster::Instance();
    for (int i = 0; i < this->categorieButtons.Size(); i++) {
        // A button's index doubles as its category number.
        x_assert(i < GameMaster::NumCommunicationCategories);
        xGuiWidget* button = this->categorieButtons[i].get_unsafe();
        if (!button) continue;
        // A category with no available communications gets a disabled button; blinking is only
        // updated on enabled buttons.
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
    // Precondition: cat names a category whose page was created.
    x_assert2(cat >= 0 && cat < GameMaster::NumCommunicationCategories && cat < this->categorieWidgets.Size(),
              "cat >= 0 && cat < GameMaster::NumCommunicationCategories && cat < this->categorieWidgets.Size()");
    // Only the chosen page stays visible. Nothing in this class shows the buttons and labels again
    // until OnHide releases them and OnShow rebuilds them.
    for (int i = 0; i < this->categorieButtons.Size(); i++) {
        xGuiWidget* button = this->categorieButtons[i].get_unsafe();
        if (button && button->IsShown()) button->Hide();
    }
    for (int i = 0; i < this->startLabels.Size(); i++) {
        xGuiWidget* label = this->startLabels[i].get_unsafe();
        if (label && label->IsShown()) label->Hide();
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
    // The base class still receives every event, whether or not a category was chosen.
    xGuiWidget::OnEvent(event);
}

void xScholixCommunicationWidget::OnHide()
{
    xGuiHold hold(this);
    // The GUI server may already be gone, so the unregister is guarded.
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    for (int i = 0; i < this->categorieButtons.Size(); i++) xGuiReleasePart(this->categorieButtons[i]);
    this->categorieButtons.Clear();
    for (int i = 0; i < this->startLabels.Size(); i++) xGuiReleasePart(this->startLabels[i]);
    this->startLabels.Clear();
    // Each page is hidden before its reference is released.
    for (int i = 0; i < this->categorieWidgets.Size(); i++) {
        xGuiWidget* page = this->categorieWidgets[i].get_unsafe();
        if (page && page->IsShown()) page->Hide();
        xGuiReleasePart(this->categorieWidgets[i]);
    }
    this->categorieWidgets.Clear();
    xGuiWidget::OnHide();
}
