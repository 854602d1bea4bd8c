#ifndef SCHOLIXGUI_PLAINTITLE_H
#define SCHOLIXGUI_PLAINTITLE_H
//------------------------------------------------------------------------------
//  A game window whose title bar draws no brush of its own (private to the
//  module): the title stands on the window's own background, and the bar
//  still drags the window. Called after the client window built its parts;
//  returns the title bar, or null when there is none (no skin).
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextlabel.h"

namespace scholixgui {

inline xGuiTextButton* ClearTitleBarBrushes(xGuiClientWindow* w)
{
    xGuiTextButton* title = w->GetTitleBar();
    if (title) {
        title->SetDefaultBrush("");
        title->SetHighlightBrush("");
        title->SetPressedBrush("");
    }
    return title;
}

} // namespace scholixgui

#endif
