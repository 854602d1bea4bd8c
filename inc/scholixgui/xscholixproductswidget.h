#ifndef XSCHOLIXPRODUCTSWIDGET_H
#define XSCHOLIXPRODUCTSWIDGET_H
//------------------------------------------------------------------------------
//  xScholixProductsWidget (class "xscholixproductswidget"): the PDA's
//  market page. Five text views side by side ("TextView0".."TextView4":
//  product, produced, sold / demand, revenue, selling / base price) hold
//  one row per product type that has a price, from the newest statistic
//  snapshot; a row is the redder the further its selling price fell below
//  the base price. "LegendTextView" below explains the columns.
//
//  Every showing builds the views anew; hiding releases them. Needs at
//  least one snapshot. No script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class xGuiTextView;

class xScholixProductsWidget : public xGuiWidget {
public:
    enum { NumColumns = 5 };

    xScholixProductsWidget();
    virtual ~xScholixProductsWidget();
    virtual void OnShow();
    virtual void OnHide();
    // Not outside a game with prices and a statistic snapshot.
    virtual bool CanShow(xString& why) const;

    // (1 - r, 0, 0, 1) with r = (selling / base)^2, the ratio clamped to
    // 0..1 first; black for a base price of 0 or below, which gives no
    // ratio.
    static vector4 RowColor(int sellingPrice, int basePrice);

    xGuiTextView* GetColumn(int i) const { return this->refTextViews[i].get_unsafe(); }
    xGuiTextView* GetLegend() const { return this->refLegend.get_unsafe(); }

private:
    xRef<xGuiTextView> refTextViews[NumColumns];
    xRef<xGuiTextView> refLegend;
};

#endif
