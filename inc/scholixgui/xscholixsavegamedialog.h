#ifndef XSCHOLIXSAVEGAMEDIALOG_H
#define XSCHOLIXSAVEGAMEDIALOG_H
//------------------------------------------------------------------------------
//  xScholixSaveGameDialog (class "xscholixsavegamedialog"): the file dialog
//  in save mode over the saved games in "save:" ("*.scholixflorantis",
//  listed without the extension). OK saves the running game under the
//  chosen name through the application server, asking first when a saved
//  game of that name exists; the ticker then says "savegame written.". A
//  save that fails says "savegame failed." in a box and the dialog stays
//  open. The delete button deletes a saved game after asking.
//
//  Shown at its position when one is set (the in-game menu sets
//  (0.285, 0.25)), else at (0.3, 0.3). Escape closes it, return acts as OK.
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class Ticker;

class xScholixSaveGameDialog : public xGuiFileDialog {
public:
    xScholixSaveGameDialog();
    virtual ~xScholixSaveGameDialog();
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual bool OnOk();

    // (-1, -1): no position set.
    void SetPosition(const vector2& p) { this->position = p; }
    const vector2& GetPosition() const { return this->position; }
    // The box that said the save failed, while it exists.
    xGuiMessageBox* GetFailureBox() const { return this->refFailureBox.get_unsafe(); }

private:
    xAutoRef<Ticker> refTicker;
    vector2 position;
    xRef<xGuiMessageBox> refFailureBox;
};

#endif
