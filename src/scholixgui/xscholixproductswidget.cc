//------------------------------------------------------------------------------
//  xScholixProductsWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixproductswidget.h"
#include "guitext.h"
#include "pdapagecheck.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include "util/xarray.h"
#include <algorithm>

// Shows a table of per-product market figures in five text-view columns with a legend below. The
// table is rebuilt from the game master's prices and the latest statistic snapshot on every OnShow
// and released on OnHide. Each product type that has a price gets one row, coloured by RowColor
// according to how far its selling price has fallen below its current base price. The legend text
// is wrapped to the legend view's width and appended one line at a time.
X_IMPLEMENT_CLASS_NOCMDS(xScholixProductsWidget, "xguiwidget");

using scholixgui::Text;

namespace {

const vector4 Black(0.0f, 0.0f, 0.0f, 1.0f);
const char* const Headings[xScholixProductsWidget::NumColumns] = {"product", "produced", "sold", "revenue", "price"};
// The product types in their order.
const int NumProductTypes = 13;

xGuiTextView* NewView(const char* name)
{
    auto* view = static_cast<xGuiTextView*>(xKernelServer::Instance()->NewTyped("xguitextview", name));
    x_assert2(view, "textView");
    view->SetFont("GuiDefault");
    view->SetTextColor(Black);
    return view;
}

}  // namespace

xScholixProductsWidget::xScholixProductsWidget()
{
}

xScholixProductsWidget::~xScholixProductsWidget()
{
}

vector4 xScholixProductsWidget::RowColor(int sellingPrice, int basePrice)
{
    // A base price of zero or less gives black and avoids dividing by zero.
    if (basePrice <= 0) return Black;
    // Clamped before it is squared: a selling price below 0 is the worst
    // there is, not a full one.
    float r = std::min(1.0f, std::max(0.0f, (float)sellingPrice / (float)basePrice));
    // Selling 50 with base 100 gives r = 0.5, then 0.25, so red = 0.8 * 0.75 = 0.6. Selling at or
    // above base gives black, and selling at 0 or below gives red 0.8.
    r = r * r;
    // From black to a deep red that still reads on the light screen.
    return vector4(0.8f * (1.0f - r), 0.0f, 0.0f, 1.0f);
}

bool xScholixProductsWidget::CanShow(xString& why) const
{
    // The answer and the reason come from xPdaPageCanShow alone.
    if (!xPdaPageCanShow("xScholixProductsWidget", why)) return false;
    return true;
}

void xScholixProductsWidget::OnShow()
{
    x_assert(!this->IsShown());
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    const xGuiRect& rect = this->GetRect();
    const float W = rect.right - rect.left;
    const float H = rect.bottom - rect.top;
    // The width splits into six units. For W = 600, c = 100: the product column gets 200 and the
    // four others get 100 each, totalling 600.
    const float c = W / 6.0f;
    float x = 0.0f;
    for (int i = 0; i < NumColumns; i++) {
        xString name;
        name.Format("TextView%i", i);
        xGuiTextView* view = NewView(name.Get());
        const float w = (0 == i) ? 2.0f * c : c;
        // The table takes the top 65% of the height, and the legend takes the rest.
        view->SetRect(xGuiRect(x, 0.0f, x + w, 0.65f * H));
        x += w;
        this->refTextViews[i] = view;
        view->OnShow();
    }
    for (int i = 0; i < NumColumns; i++) {
        // Each column starts with its heading before any product rows.
        this->refTextViews[i]->BeginAppend();
        this->refTextViews[i]->AppendLine(Text(Headings[i]));
    }

    // At least one snapshot must exist before the widget is shown.
    x_assert(StatisticManager::Instance()->GetNumSnapshots() > 0);
    const StatisticSnapshot& s = StatisticManager::Instance()->GetLastSnapshot();
    GameMaster* gm = GameMaster::Instance();
    for (int t = 0; t < NumProductTypes; t++) {
        // A type without a price is skipped in every column at once, so the rows stay aligned
        // across the views.
        if (!gm->HasPriceFor(t)) continue;
        const int selling = gm->GetSellingPrice(t);
        const int base = gm->GetCurrentPrice(t);
        const vector4 color = RowColor(selling, base);
        xString cells[NumColumns];
        cells[0] = Product::TypeToLocalizedName(t);
        // A product not produced in the last snapshot shows 0.
        cells[1].Format("%d", s.HasProductBeenProduced(t) ? s.GetProducedProduct(t).GetQuantity() : 0);
        const bool sold = s.HasProductBeenSold(t);
        // Sold quantity over current demand, e.g. "12 / 40". A product that was not sold shows 0
        // sold.
        cells[2].Format("%d / %d", sold ? s.GetSoldProduct(t).GetQuantity() : 0, gm->GetCurrentDemand(t));
        cells[3].Format("%d", sold ? s.GetSoldProduct(t).GetValue() : 0);
        // Selling price over base price, the same pair that sets the row colour.
        cells[4].Format("%d/%d", selling, base);
        // Each cell goes to its own column in the row's colour, so line n of every view belongs to
        // the same product.
        for (int i = 0; i < NumColumns; i++) this->refTextViews[i]->AppendColoredLine(cells[i].Get(), color);
    }
    // Sliders are updated once all lines are in.
    for (auto& ref : this->refTextViews) ref->UpdateSlider();

    xGuiTextView* legend = NewView("LegendTextView");
    // The legend fills the remaining 35% of the height across the full width.
    legend->SetRect(xGuiRect(0.0f, 0.65f * H, W, H));
    legend->OnShow();
    legend->SetRect(legend->GetRect());
    this->refLegend = legend;

    // The text view breaks to its own width less its border on both sides.
    xString broken;
    legend->BreakText(xString(Text("products legend text")), broken);
    legend->BeginAppend();
    // Tokenize drops the empty pieces between two breaks.
    xArray<xString> pieces;
    broken.Tokenize("\n", pieces);
    // Each wrapped line is appended in black.
    for (int i = 0; i < pieces.Size(); i++) legend->AppendColoredLine(pieces[i].Get(), Black);
    legend->UpdateSlider();
    ks->PopCwd();
}

void xScholixProductsWidget::OnHide()
{
    // Releasing the views makes the next OnShow create them fresh with current figures.
    for (auto& ref : this->refTextViews) xGuiReleasePart(ref);
    xGuiReleasePart(this->refLegend);
    xGuiWidget::OnHide();
}
