#ifndef XSCHOLIXLOADGAMEDIALOG_H
#define XSCHOLIXLOADGAMEDIALOG_H
//------------------------------------------------------------------------------
//  xScholixLoadGameDialog (class "xscholixloadgamedialog"): the file dialog
//  in load mode over the saved games in "save:" ("*.scholixflorantis",
//  listed without the extension, the quick save under its German name).
//  OK (or a double click) loads the
//  selected saved game through the application server; without a
//  selected line it stays open.
//
//  Shown at its position when one is set, else at (0.3, 0.3). Escape
//  closes it, return acts as OK.
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"


class xScholixLoadGameDialog : public xGuiFileDialog {
public:
    xScholixLoadGameDialog();
    virtual ~xScholixLoadGameDialog();
    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnFrame();
    virtual bool OnOk();

    // (-1, -1): no position set.
    void SetPosition(const vector2& p) { this->position = p; }
    const vector2& GetPosition() const { return this->position; }

private:
    vector2 position;
};

#endif
