#ifndef SCHOLIXGUI_GAMEBOX_H
#define SCHOLIXGUI_GAMEBOX_H
//------------------------------------------------------------------------------
//  What the game's yes/no boxes share (private to the module): their texts
//  looked up by ID, their look, and their place at (0.33, 0.392) at the
//  size of their brush.
//------------------------------------------------------------------------------
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "guitext.h"

namespace scholixgui {

// Sets a game box up and shows its content: message and captions by
// locale ID, no title bar, Ok and Cancel, the brush, modal; then placed.
inline void ShowGameBox(xGuiMessageBox* box, const char* message, const char* ok, const char* cancel,
                        const char* brush)
{
    box->SetMessageText(Text(message));
    box->SetOkText(Text(ok));
    box->SetCancelText(Text(cancel));
    box->SetTitleBar(false);
    box->SetButtons(xGuiMessageBox::OkCancel);
    box->SetDefaultBrush(brush);
    box->SetModal(true);
    box->xGuiMessageBox::OnShow();
    // Headless there is no skin to measure the brush: the box keeps its size.
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    vector2 size(box->GetRect().Width(), box->GetRect().Height());
    if (gui && gui->GetSkin()) {
        size = gui->ComputeScreenSpaceBrushSize(brush);
        box->SetMinSize(size);
        box->SetMaxSize(size);
    }
    box->SetRect(xGuiRect(0.33f, 0.392f, 0.33f + size.x, 0.392f + size.y));
    // Not shown yet, so SetRect alone does not lay the parts out.
    if (box->GetFormLayout()) box->UpdateLayout(box->GetRect());
}

// Creates a dialog of the class hidden, sets its position, and shows it
// modal; the dialog is returned.
template <class T> T* OpenDialogAt(const char* className, float x, float y)
{
    T* dialog = static_cast<T*>(xGuiServer::Instance()->NewWindow(className, false));
    dialog->SetPosition(vector2(x, y));
    dialog->SetModal(true);
    dialog->Show();
    return dialog;
}

} // namespace scholixgui

#endif
