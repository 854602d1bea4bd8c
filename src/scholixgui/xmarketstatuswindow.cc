//------------------------------------------------------------------------------
//  xMarketStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xmarketstatuswindow.h"
#include "gameutil/preferences.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/market.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/economy/product.h"
#include "scholix/economy/saturate.h"
#include "scholixgui/xscholixpdawindow.h"
#include <algorithm>
#include <cstdint>

// Status window for markets. Besides the base rows, it lists each stock product that markets do
// not sell, comparing this market's fill with the summed fill of every market of the class. A
// products button in the OK button's row closes the window and opens the handheld window on its
// products page. The constructor looks up the market class once, and both the counting and the
// fetching of markets rely on it.
X_IMPLEMENT_CLASS_NOCMDS(xMarketStatusWindow, "xbuildingstatuswindow");

xMarketStatusWindow::xMarketStatusWindow()
{
    this->marketClass = xKernelServer::Instance()->FindClass("market");
    x_assert2(this->marketClass, "this->marketClass");
}

xMarketStatusWindow::~xMarketStatusWindow()
{
    // Only the reference is dropped; the button is released in ReleaseExtraWidgets.
    this->refProductsButton.Invalidate();
}

void xMarketStatusWindow::CreateExtraWidgets(const vector2& /*size*/, const vector2& button)
{
    x_assert2(xGuiServer::Instance()->GetSkin(), "skin");
    xGuiTextButton* b = xGuiNewDialogButton("ProductsButton", Text("products").Get(), "GuiDefault", button);
    x_assert2(b, "button");
    // The left end of the OK button's row.
    const float left = 10.0f / 1024.0f, top = 326.0f / 768.0f;
    b->SetRect(xGuiRect(left, top, left + button.x, top + button.y));
    b->Show();
    this->refProductsButton = b;
}

void xMarketStatusWindow::ReleaseExtraWidgets()
{
    if (this->refProductsButton.isvalid()) xGuiReleasePart(this->refProductsButton);
}

void xMarketStatusWindow::OnEvent(const xGuiEvent& event)
{
    // The validity check comes first, so the raw pointer is compared only while the reference is
    // live.
    if ((xGuiEvent::ButtonUp == event.GetType()) && this->refProductsButton.isvalid() &&
        (event.GetWidget() == this->refProductsButton.get_unsafe())) {
        this->OpenProductsPage();
        // The window closes after the products page opens, so the handheld window takes its place.
        this->Close();
    }
    // Every event, the products click included, still reaches the base handler.
    xBuildingStatusWindow::OnEvent(event);
}

void xMarketStatusWindow::OpenProductsPage()
{
    auto* pda = static_cast<xScholixPdaWindow*>(xGuiServer::Instance()->NewWindow("xscholixpdawindow", false));
    x_assert(pda);
    // Without preferences the graphics set counts as 0 and the first position is used.
    const int graphicsSet = Preferences::HasInstance() ? Preferences::Instance()->GetInt("GraphicsSet") : 0;
    // A set below 1 takes the first position; any other value takes the second.
    pda->SetPosition(graphicsSet < 1 ? vector2(0.0125f, 0.0866667f) : vector2(79.0f / 1024.0f, 72.0f / 768.0f));
    pda->SetInitialWidget(xScholixPdaWindow::ProductsWidget);
    pda->Show();
}

void xMarketStatusWindow::UpdateStatusInfo()
{
    xBuildingStatusWindow::UpdateStatusInfo();
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    Market* market = static_cast<Market*>(building);
    StructureRegistry* registry = StructureRegistry::Instance();
    // The count is taken once per update, and the inner loop fetches markets by index from 0 up to
    // the count minus one.
    const int markets = registry->CountBuildingsByClass(this->marketClass);
    // Each product may fill half the stock.
    const int capacity = market->GetStockSize() / 2;
    bool header = false;
    for (int type = Market::FirstStockType; type <= Market::LastStockType; type++) {
        const Product& entry = market->GetStockProduct(type);
        const int quantity = entry.GetQuantity();
        x_assert(quantity >= 0);
        // The rows show what markets do not sell: renaturation points and
        // the marketable products are left out.
        if ((Product::ReNa == type) || entry.IsMarketable()) continue;
        // The header is written only when at least one product qualifies. With none, the window
        // shows no stock rows at all.
        if (!header) {
            header = true;
            this->AppendRow(Caption("stock").Get(), (Text("local") + xString("\t") + Text("global")).Get());
        }
        // Summed wide and shown saturated: each market's stock may be
        // anything up to the int limit.
        int64_t capacitySum = 0, quantitySum = 0;
        for (int i = 0; i < markets; i++) {
            Market* other = static_cast<Market*>(registry->GetBuildingByClass(this->marketClass, i));
            x_assert2(other, "market");
            // Each market's share is halved in the same way as this market's capacity.
            capacitySum += other->GetStockSize() / 2;
            quantitySum += other->GetStockProduct(type).GetQuantity();
        }
        const int globalCapacity = x_satclamp(capacitySum), globalQuantity = x_satclamp(quantitySum);
        // An empty capacity has nothing to fill and counts as full.
        const float local = (0 == capacity) ? 1.0f : static_cast<float>(quantity) / capacity;
        const float global = (0 == globalCapacity) ? 1.0f : static_cast<float>(globalQuantity) / globalCapacity;
        xString value;
        value.Format("%d/%d\t%d/%d", quantity, capacity, globalQuantity, globalCapacity);
        // Blend receives the smaller ratio, 0.6 in the example above, so the colour follows the
        // emptier of the two fills.
        this->AppendRow((entry.GetDisplayName() + xString(":")).Get(), value.Get(), Blend(std::min(local, global)));
    }
}
