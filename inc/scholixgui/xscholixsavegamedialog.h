#ifndef XSCHOLIXSAVEGAMEDIALOG_H
#define XSCHOLIXSAVEGAMEDIALOG_H
//------------------------------------------------------------------------------
//  xScholixSaveGameDialog (class "xscholixsavegamedialog"): the file dialog
//  in save mode over the saved games in "save:" ("*.scholixflorantis",
//  listed without the extension, the quick save under its German name,
//  which stands for the quick save's file). OK saves the running game under the
//  chosen name through the application server, asking first when a saved
//  game of that name exists; the ticker then says "savegame written.". A
//  save that fails says "savegame failed." in a box and the dialog stays
//  open. The delete button deletes a saved game after asking.
//
//  Shown at its position when one is set (the in-game menu sets
//  (0.285, 0.25)), else at (0.3, 0.3). Escape closes it, return acts as OK.
//
//  A line above the name entry says why a typed character was not taken
//  (one a file name cannot hold, a blank at the start, a full name) and
//  why OK saved nothing without a name; it clears when the name changes.
//  Blanks around the name are cut before saving, and the entry shows the
//  name as it is saved.
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "gui/xguitextlabel.h"
#include "util/xstring.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include <functional>

class Ticker;

class xScholixSaveGameDialog : public xGuiFileDialog {
public:
    xScholixSaveGameDialog();
    virtual ~xScholixSaveGameDialog();
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual bool OnOk();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);
    virtual void HandleOk();

    // (-1, -1): no position set.
    void SetPosition(const vector2& p) { this->position = p; }
    const vector2& GetPosition() const { return this->position; }
    // The box that said the save failed, while it exists.
    xGuiMessageBox* GetFailureBox() const { return this->refFailureBox.get_unsafe(); }
    // The line that says why a name or a character was not taken.
    xGuiTextLabel* GetHintLabel() const { return this->refHint.get_unsafe(); }
    // The hint's text now, empty for none.
    const char* GetHint() const;

private:
    // Runs `step` with the entry holding the quick save's name on disk in
    // place of its German name.
    void WithDiskName(const std::function<void()>& step);
    // The hint line between the list and the entry.
    void BuildHint();
    void ShowHint(const char* text);
    // Blanks cut from both ends.
    static xString Trimmed(const char* name);

    xAutoRef<Ticker> refTicker;
    vector2 position;
    xRef<xGuiMessageBox> refFailureBox;
    xRef<xGuiTextLabel> refHint;
    // The entry's refusals already told, and its text when the hint came.
    uint refusalsSeen = 0;
    xString hintName;
};

#endif
