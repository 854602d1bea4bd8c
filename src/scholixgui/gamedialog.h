#ifndef SCHOLIXGUI_GAMEDIALOG_H
#define SCHOLIXGUI_GAMEDIALOG_H
//------------------------------------------------------------------------------
//  What the game's save and load dialogs share (private to the module): the
//  saved games of "save:" listed without their extension, in white, on
//  "bg400x400" at (0.3, 0.3) unless the opener set a position, and a title
//  bar without brushes.
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "plaintitle.h"
#include "gui/xguiserver.h"

namespace scholixgui {

// Before the file dialog builds its parts. A position of (-1, -1) is unset.
inline void PrepareGameFileDialog(xGuiFileDialog* d, const vector2& position)
{
    const vector2 size =
        xGuiServer::HasInstance() ? xGuiServer::Instance()->ComputeScreenSpaceBrushSize("bg400x400") : vector2();
    vector2 at(0.3f, 0.3f);
    if ((position.x != -1.0f) && (position.y != -1.0f)) at = position;
    d->SetRect(xGuiRect(at.x, at.y, at.x + size.x, at.y + size.y));
    d->SetMinSize(size);
    d->SetMaxSize(size);
    d->SetModal(true);
    d->SetMovable(false);
    d->SetResizable(false);
    d->SetCloseButton(false);
    d->SetTitleBar(true);
    d->SetDefaultBrush("bg400x400");
    d->SetDirectory("save:");
    d->SetPattern("*.scholixflorantis");
    d->SetExtension("scholixflorantis");
    d->SetSelectFirst(false);
    d->SetStripExtension(true);
    d->SetListerTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    d->SetEntryTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
}

} // namespace scholixgui

#endif
