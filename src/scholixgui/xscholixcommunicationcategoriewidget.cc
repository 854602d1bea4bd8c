//------------------------------------------------------------------------------
//  xScholixCommunicationCategorieWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcommunicationcategoriewidget.h"
#include "pdapixels.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include <algorithm>
#include <vector>

// Shows one communication category on a PDA page. At the top is a header picture with the
// category's localized name beside it. Below it, each message the GameMaster lists as available in
// that category gets an icon button and a word-wrapped title. The buttons are placed on a grid
// from the messages' table cells, compacted per column. A ButtonUp on a button marks its message
// read, stops its blinking and opens its Koval page if no page is open. OnHide releases every part
// and empties commButtons.
X_IMPLEMENT_CLASS_NOCMDS(xScholixCommunicationCategorieWidget, "xguiwidget");

namespace {

// Indexed by category, like CategorieNames.
const char* const HeaderBrushes[GameMaster::NumCommunicationCategories] = {
    "pda_com_cat_header_rena", "pda_com_cat_header_agrar", "pda_com_cat_header_mikro",
    "pda_com_cat_header_genetik", "pda_com_cat_header_human",
};

// Dark text on the PDA's light screen.
const vector4 TitleColor(0.1f, 0.1f, 0.1f, 1.0f);

// No category until the communication widget sets one.
const int NoCategorie = 6;

// The categories' names, locale IDs.
const char* const CategorieNames[GameMaster::NumCommunicationCategories] = {
    "comm categorie UN", "comm categorie agriculture", "comm categorie micro", "comm categorie genetics",
    "comm categorie human",
};

}  // namespace

// Asserts the category is in range before indexing the name table.
const char* xScholixCommunicationCategorieWidget::CategorieNameId(int cat)
{
    x_assert((cat >= 0) && (cat < GameMaster::NumCommunicationCategories));
    return CategorieNames[cat];
}

std::vector<xScholixCommunicationCategorieWidget::Cell>
xScholixCommunicationCategorieWidget::CompactCells(const std::vector<Cell>& cells)
{
    // The table places every message of a category, also the ones a level
    // has not made available yet: taken as they are, the few available
    // ones would stand below empty rows. Each column keeps its messages in
    // the table's order, from its first row down.
    std::vector<Cell> out(cells.size());
    // A cell's new row counts the cells of its column that come before it, by row and then by
    // position. Cells in column 0 at rows 3 and 7 and one in column 1 at row 5 become rows 0, 1
    // and 0. Cells sharing a row keep their input order.
    for (size_t i = 0; i < cells.size(); i++) {
        int row = 0;
        for (size_t k = 0; k < cells.size(); k++) {
            if ((k == i) || (cells[k].column != cells[i].column)) continue;
            if ((cells[k].row < cells[i].row) || ((cells[k].row == cells[i].row) && (k < i))) row++;
        }
        out[i].row = row;
        out[i].column = cells[i].column;
    }
    return out;
}

xScholixCommunicationCategorieWidget::xScholixCommunicationCategorieWidget()
    : commCategorie(NoCategorie), commButtons(0, 16)
{
}

xScholixCommunicationCategorieWidget::~xScholixCommunicationCategorieWidget()
{
}

void xScholixCommunicationCategorieWidget::OnShow()
{
    x_assert2(!this->IsShown(), "!this->IsShown()");
    // A valid category must have been set before the widget is shown.
    x_assert2(this->commCategorie >= 0 && this->commCategorie < GameMaster::NumCommunicationCategories,
              "this->commCategorie >= 0 && this->commCategorie < GameMaster::NumCommunicationCategories");
    xGuiPixelLayout pixels;
    xGuiServer* gui = xGuiServer::Instance();
    xGuiWidget::OnShow();
    // The listener is registered before the readiness check, so after an early return OnHide still
    // unregisters it.
    gui->RegisterEventListener(this);
    if (!xScholixCommunicationsReady("xScholixCommunicationCategorieWidget")) return;
    GameMaster* gm = GameMaster::Instance();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    auto* header = static_cast<xGuiWidget*>(ks->New("xguibutton", "header"));
    x_assert2(header, "button");
    const char* resName = HeaderBrushes[this->commCategorie];
    header->SetDisabledBrush(resName);
    header->Disable();
    const vector2 headerSize = gui->ComputeScreenSpaceBrushSize(resName);
    header->SetRect(xGuiRect(0.0f, 0.0f, headerSize.x, headerSize.y));
    this->refHeader = header;
    header->OnShow();

    const xGuiRect r = this->GetRect();
    const float W = r.Width(), H = r.Height();
    const vector2 px = pixels.PixelSize();
    // Without a locale server the locale IDs are shown as they are.
    xLocaleServer* locale = xLocaleServer::HasInstance() ? xLocaleServer::Instance() : nullptr;

    // The header's picture shows only the category's symbol: its name
    // stands beside it, on the page's light screen.
    auto* headerTitle = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", "HeaderTitle"));
    x_assert2(headerTitle, "label");
    const char* nameId = CategorieNameId(this->commCategorie);
    headerTitle->SetFont("GuiDefault");
    headerTitle->SetText(locale ? locale->GetLocaleText(nameId) : nameId);
    headerTitle->SetColor(TitleColor);
    headerTitle->SetAlignment(xGuiTextLabel::AlignLeft);
    headerTitle->SetTextBorder(vector2(0.0f, 0.0f));
    headerTitle->SetRect(xGuiRect(headerSize.x + 8.0f * px.x, 0.0f, W - 4.0f * px.x, headerSize.y));
    headerTitle->Show();
    this->refHeaderTitle = headerTitle;

    const float top0 = headerSize.y + 0.02f, left0 = 0.016f;
    // The grid has five row steps below the header and ten column steps across the page.
    const float rowStep = (H - top0) * 0.2f, colStep = (W - left0) * 0.1f;
    const char* readMessage = locale ? locale->GetLocaleText("read message") : "read message";

    const int num = gm->GetNumAvailableCommunications(this->commCategorie);
    std::vector<Cell> cells;
    for (int i = 0; i < num; i++) {
        const GameMaster::Communication& c = gm->GetAvailableCommunication(this->commCategorie, i);
        cells.push_back(Cell{c.row, c.column});
    }
    // CompactCells keeps the input order, so cells[i] still belongs to the i-th available message.
    cells = CompactCells(cells);
    for (int i = 0; i < num; i++) {
        const GameMaster::Communication& c = gm->GetAvailableCommunication(this->commCategorie, i);
        const Cell& cell = cells[i];
        xString name;
        name.Format("CommButton%d", i);
        auto* button = static_cast<xGuiWidget*>(ks->New("xguibutton", name.Get()));
        x_assert2(button, "button");
        xString normal(c.iconBrush), highlight(c.iconBrush);
        normal.Append("_n");
        highlight.Append("_h");
        button->SetDefaultBrush(normal.Get());
        button->SetDisabledBrush(normal.Get());
        button->SetPressedBrush(normal.Get());
        button->SetHighlightBrush(highlight.Get());
        xString tooltip(readMessage);
        tooltip.Append(" ");
        tooltip.Append(c.tooltip.Get());
        button->SetTooltip(tooltip.Get());
        // Unread messages blink until they are clicked.
        if (gm->IsCommunicationUnread(c.index)) button->SetBlinking(true, 0.0);
        const vector2 size = gui->ComputeScreenSpaceBrushSize(normal.Get());
        // The steps are fractions of this page, which keeps its pixel size
        // on every display: taken as they are, the grid keeps its pixels
        // too and its last row and column stay on the page.
        const float left = left0 + cell.column * colStep;
        const float top = top0 + cell.row * rowStep;
        button->SetRect(xGuiRect(left, top, left + size.x, top + size.y));
        button->Show();

        // The title beside the icon, up to the next icon of its row (or the
        // page's edge), on up to two lines centred on the icon.
        float right = W - 4.0f * px.x;
        // The title's right edge stops 6 pixels before the nearest icon to its right in the same
        // row.
        for (const Cell& o : cells) {
            if ((o.row != cell.row) || (o.column <= cell.column)) continue;
            right = std::min(right, left0 + o.column * colStep - 6.0f * px.x);
        }
        name.Format("CommTitle%d", i);
        auto* title = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", name.Get()));
        x_assert2(title, "label");
        title->SetFont("GuiSmall");
        title->SetText(c.tooltip.Get());
        title->SetColor(TitleColor);
        title->SetAlignment(xGuiTextLabel::AlignLeft);
        title->SetTextBorder(vector2(0.0f, 0.0f));
        title->SetWordBreak(true);
        // The title is centred on the icon and is at most twice the icon's height, and never
        // taller than one row step.
        const float middle = top + 0.5f * size.y, half = 0.5f * std::min(rowStep, 2.0f * size.y);
        title->SetRect(xGuiRect(left + size.x + 6.0f * px.x, middle - half, right, middle + half));
        title->Show();

        CommButton record;
        // position is the message's index among the available ones; OnEvent uses it to look the
        // message up again.
        record.position = i;
        record.button = button;
        record.title = title;
        this->commButtons.Append(record);
    }
    ks->PopCwd();
}

void xScholixCommunicationCategorieWidget::OnEvent(const xGuiEvent& event)
{
    xGuiHold hold(this);
    // Only button releases are handled here; the base class still receives every event.
    if ((xGuiEvent::ButtonUp == event.GetType()) && !this->commButtons.IsEmpty() && GameMaster::HasInstance()) {
        GameMaster* gm = GameMaster::Instance();
        const xGuiWidget* w = event.GetWidget();
        for (int i = 0; i < this->commButtons.Size(); i++) {
            xGuiWidget* button = this->commButtons[i].button.get_unsafe();
            if (!w || (w != button)) continue;
            const int position = this->commButtons[i].position;
            // Reading removes it from the unread lists, not from the list of
            // available ones, so the position still names it.
            if (position >= gm->GetNumAvailableCommunications(this->commCategorie)) continue;
            const GameMaster::Communication& c = gm->GetAvailableCommunication(this->commCategorie, position);
            const int page = c.kovalPage;
            gm->NotifyReadCommunication(c.index);
            button->SetBlinking(false, 0.0);
            // If a page is already open it is left as it is, and the message is still marked read.
            if (xKovalServer::HasInstance() && !xKovalServer::Instance()->IsPageOpen()) {
                xKovalServer::Instance()->OpenPage(page);
            }
        }
    }
    xGuiWidget::OnEvent(event);
}

void xScholixCommunicationCategorieWidget::OnHide()
{
    xGuiHold hold(this);
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    xGuiReleasePart(this->refHeader);
    xGuiReleasePart(this->refHeaderTitle);
    for (int i = 0; i < this->commButtons.Size(); i++) {
        xGuiReleasePart(this->commButtons[i].button);
        xGuiReleasePart(this->commButtons[i].title);
    }
    // Emptied so the next show numbers its buttons and titles from 0 again.
    this->commButtons.Clear();
    xGuiWidget::OnHide();
}
