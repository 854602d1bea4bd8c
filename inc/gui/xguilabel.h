#ifndef X_GUILABEL_H
#define X_GUILABEL_H
//------------------------------------------------------------------------------
//  xGuiLabel (class "xguilabel"): shows one of its state brushes over its
//  rectangle: the default brush, the highlight brush in the lit half of a
//  blink period, the disabled brush while disabled. It draws no children.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"

class xGuiLabel : public xGuiWidget {
public:
    xGuiLabel();
    virtual ~xGuiLabel();
    virtual bool Render();
};

#endif
