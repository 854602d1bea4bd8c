#ifndef XGUISCRIPTBUTTON_H
#define XGUISCRIPTBUTTON_H
//------------------------------------------------------------------------------
//  xGuiScriptButton (class "xguiscriptbutton"): a construction-menu button
//  that runs a script line on a click (a road, the wrecking ball, ...).
//  Without a building it is always enabled and never blinks. With the line
//  "/game/game.startbuildrena" it becomes the button of the level's
//  renaturation area: its building is the level's area template, with the
//  tech tree, blinking, tooltip and notice of a building button. A level
//  that names no area leaves that button disabled.
//------------------------------------------------------------------------------
#include "scholixgui/xguibuildingbutton.h"

class xGuiScriptButton : public xGuiBuildingButton {
public:
    // The game's command that starts placing the renaturation area.
    static const char* const ReNaScript;

    xGuiScriptButton();
    virtual ~xGuiScriptButton();

    virtual void UpdateEnabled();
    virtual void Execute();

    void SetScript(const char* s) { this->script = s; }
    const xString& GetScript() const { return this->script; }

private:
    xString script;
};

#endif
