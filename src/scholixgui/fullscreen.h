#ifndef SCHOLIXGUI_FULLSCREEN_H
#define SCHOLIXGUI_FULLSCREEN_H
//------------------------------------------------------------------------------
//  The game's full-screen windows (main menu, analysis, hall of fame;
//  private to the module): the whole screen on one brush, without title
//  bar, close button, moving or sizing.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"

namespace scholixgui {

// Sets the window up; the caller then runs the client window's OnShow.
inline void MakeFullScreen(xGuiClientWindow* w, const char* brush)
{
    w->SetDefaultBrush(brush);
    w->SetMovable(false);
    w->SetResizable(false);
    w->SetCloseButton(false);
    w->SetTitleBar(false);
    w->SetMinSize(vector2(1.0f, 1.0f));
    w->SetMaxSize(vector2(1.0f, 1.0f));
    w->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
}

} // namespace scholixgui

#endif
