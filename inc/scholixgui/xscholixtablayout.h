#ifndef XSCHOLIXTABLAYOUT_H
#define XSCHOLIXTABLAYOUT_H
//------------------------------------------------------------------------------
//  xScholixTabLayout (class "xscholixtablayout"): a tabbed layout of three
//  tabs for the GUI scripts, its tab buttons drawn from per-tab brushes and
//  standing right to left from tab 2 (0.15 from the left edge), each
//  overlapping its right neighbour by 0.015 and all ending on one line.
//  Every tab form is as wide as the three buttons and as high as the
//  highest. SetNumTabs gives every tab the skin's tab-button brushes;
//  SetTabBrushes changes them. Showing needs at least three tabs.
//------------------------------------------------------------------------------
#include "gui/xguitabbedlayout.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xScholixTabLayout : public xGuiTabbedLayout {
public:
    xScholixTabLayout();
    virtual ~xScholixTabLayout();
    virtual void OnShow();
    virtual void OnHide();
    virtual bool CanShow(xString& why) const;
    virtual void SetNumTabs(int n);

    void SetTabBrushes(int tab, const char* defaultBrush, const char* highlightBrush, const char* pressedBrush);
    const xString& GetDefaultBrush(int tab) const { return this->buttonDefaultBrushes[tab]; }

private:
    xArray<xString> buttonDefaultBrushes;
    xArray<xString> buttonHighlightBrushes;
    xArray<xString> buttonPressedBrushes;
};

#endif
