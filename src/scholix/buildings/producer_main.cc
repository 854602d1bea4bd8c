//------------------------------------------------------------------------------
//  Producer
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "locale/percenttext.h"
#include "scholix/buildings/producer.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(Producer, "building");

int Producer::ProduceProducts()
{
    // Callers must call this only in the producing state, with no fire, strike or power outage
    // running.
    x_assert(Producing());
    x_assert(!Burning());
    x_assert(!StrikeActive());
    x_assert(!PowerOutActive());
    // A producer that is not operating returns nothing and keeps its progress.
    if (!this->Operating()) return 0;
    const int batch = this->GetOutgoingProduct().GetQuantity();
    // A full output stock of StockOutBatches batches stops production and drops the progress to 0.
    if (this->GetStockOut().GetQuantity() >= StockOutBatches * batch) {
        this->SetProductionRunning(false);
        this->SetProductionAmount(0.0f);
        return 0;
    }
    this->SetProductionRunning(true);
    float amount = this->GetProductionAmount() + this->GetProductionRate();
    // Example: at rate 0.4 the progress goes 0.4, 0.8, 1.2; the third call makes a batch and
    // carries 0.2 over.
    if (amount > MaxProductionAmount) amount = MaxProductionAmount;
    this->SetProductionAmount(amount);
    if (amount < 1.0f) return 0;
    // The batch is made, but its goods are not all there (a saved game
    // said so): it waits for them.
    if (!this->StockHoldsBatch()) return 0;
    this->SetProductionAmount(amount - 1.0f);
    // The output stock saturates at Product::MaxStock instead of overflowing.
    this->SetStockOutQuantity(x_satadd(this->GetStockOut().GetQuantity(), batch, Product::MaxStock));
    this->SetProductionRunning(false);
    this->ConsumeBatch();
    return batch;
}

xString Producer::GetTitleLine()
{
    return this->KindTitleLine();
}

xString Producer::GetInputInfoLine()
{
    return this->KindInputInfoLine();
}

xString Producer::GetProductivityInfoLine()
{
    return this->KindProductivityInfoLine();
}

xString Producer::GetOutputInfoLine()
{
    xLocaleServer* locale = xLocaleServer::Instance();
    xString line("* ");
    line.Append(locale->GetLocaleText("produces"));
    line.Append(" ");
    line.Append(this->GetOutgoingProduct().GetDisplayName());
    line.Append("\n* ");
    // A progress of 0.8 is shown as 80.
    line.Append(PercentText((int)std::floor(this->GetProductionAmount() * 100.0 + 0.5)));
    line.Append(" ");
    line.Append(locale->GetLocaleText("produced"));
    line.Append("\n");
    return line;
}
