#ifndef XSCHOLIXGRAPHWIDGET_H
#define XSCHOLIXGRAPHWIDGET_H
//------------------------------------------------------------------------------
//  xScholixGraphWidget (class "xscholixgraphwidget"): the PDA's history
//  page. A legend band of six columns ("valueLabel<r>" over "maxLabel<r>":
//  the headings, then population, investment, profit, buildings and
//  workplaces in their curve colours with each curve's maximum) above the
//  diagram "diagramm" (an xScholixCanvas over the last 24 snapshots).
//
//  Every showing builds the labels and the diagram anew; hiding releases
//  them. Needs at least one snapshot. No script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xref.h"

class xGuiTextLabel;
class xScholixCanvas;

class xScholixGraphWidget : public xGuiWidget {
public:
    enum { NumRows = 6, MaxSnapshots = 24 };

    xScholixGraphWidget();
    virtual ~xScholixGraphWidget();
    virtual void OnShow();
    virtual void OnHide();
    // Not outside a game with prices and a statistic snapshot.
    virtual bool CanShow(xString& why) const;

    xScholixCanvas* GetCanvas() const { return this->refCanvas.get_unsafe(); }
    xGuiTextLabel* GetValueLabel(int row) const { return this->refTextLabels[2 * row].get_unsafe(); }
    xGuiTextLabel* GetMaxLabel(int row) const { return this->refTextLabels[2 * row + 1].get_unsafe(); }

private:
    xRef<xScholixCanvas> refCanvas;
    xRef<xGuiTextLabel> refTextLabels[13];
};

#endif
