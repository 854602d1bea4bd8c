//------------------------------------------------------------------------------
//  Provider
//------------------------------------------------------------------------------
#include "scholix/buildings/provider.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(Provider, "building");

int Provider::ComputeProvidedAmount()
{
    // The day's amount becomes the stock: it stops at the largest stock.
    const float amount = std::floor(this->GetProductivity() * (float)this->GetOutgoingProduct().GetQuantity() + 0.5f);
    // The cap is checked on the float, before the conversion to int.
    this->providedAmount = (amount >= (float)Product::MaxStock) ? (int)Product::MaxStock : (int)amount;
    return this->providedAmount;
}

int Provider::ProduceProducts()
{
    x_assert(Producing());
    x_assert(!Burning());
    x_assert(!StrikeActive());
    x_assert(!PowerOutActive());
    // The day's amount replaces the output stock rather than adding to it.
    int n = this->ComputeProvidedAmount();
    // Nothing without the goods it uses up (a saved game may call it
    // working with an empty stock).
    if ((n > 0) && !this->StockHoldsBatch()) n = 0;
    // The stock never goes below 0, and it is cleared on a day without production.
    this->SetStockOutQuantity(n > 0 ? n : 0);
    if (n <= 0) return n;
    this->ConsumeBatch();
    return n;
}

xString Provider::GetTitleLine()
{
    return this->KindTitleLine();
}

xString Provider::GetInputInfoLine()
{
    return this->KindInputInfoLine();
}

xString Provider::GetProductivityInfoLine()
{
    return this->KindProductivityInfoLine();
}

xString Provider::GetOutputInfoLine()
{
    xString line;
    // A provider without an outgoing product shows no line.
    if (!this->HasOutgoingProduct()) return line;
    line.Append("* ");
    line.Append(xLocaleServer::Instance()->GetLocaleText("provides"));
    line.Append(" ");
    // The amount shown is the one last computed, not a fresh one.
    line.AppendInt(this->providedAmount);
    line.Append(" ");
    line.Append(this->GetOutgoingProduct().GetDisplayName());
    line.Append("\n");
    return line;
}
