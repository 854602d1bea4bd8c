#ifndef SCHOLIX_PRODUCER_H
#define SCHOLIX_PRODUCER_H
//------------------------------------------------------------------------------
//  Producer (class "producer"): turns its incoming products into batches of
//  its outgoing product over the days. Each working day adds the production
//  rate to the fraction of a batch under way; a whole batch goes to the
//  stock-out and uses up one batch of every incoming good (the basic supply
//  ends with the day anyway). At most one batch a day: a rate above 1
//  carries over. A full store (twice the batch) discards the partial batch.
//------------------------------------------------------------------------------
#include "scholix/buildings/building.h"

class Producer : public Building {
public:
    // A full store holds this many batches.
    static const int StockOutBatches = 2;

    virtual xString GetExtraInfoLine() override { return xString(); }
    virtual xString GetInputInfoLine() override;
    virtual xString GetOutputInfoLine() override;
    virtual xString GetProductivityInfoLine() override;
    virtual xString GetTitleLine() override;
    virtual int ProduceProducts() override;
    virtual bool Producing() override { return true; }
};

#endif
