#ifndef XSCHOLIXCONTROLMENU_H
#define XSCHOLIXCONTROLMENU_H
//------------------------------------------------------------------------------
//  xScholixControlMenu (class "xscholixcontrolmenu"): the game's control
//  bar. What the game flow uses of it:
//  - the hand-over of content pages: the feedback manager says that it
//    opened a page (SetAwaitingKovalPage), so the menu reads the page's
//    variables once the page closes;
//  - the cheat mode, which it switches with a hidden key sequence; turning
//    it on marks the game as cheated and tells the ticker, and the
//    feedback manager's cheat switch follows it;
//  - the knowledge buttons, which blink when a building asks for them.
//  Cheat mode is off whenever a control menu is created.
//
//  This version keeps these states; the buttons as widgets, the keys and
//  the PDA hand-over come with the game windows.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "scholix/flow/controlmenuview.h"

class xScholixControlMenu : public xGuiClientWindow, public ControlMenuView {
public:
    enum { NumKnowledgeAreas = 5 };
    // How long a knowledge button blinks, in seconds.
    static constexpr double BlinkTime = 10.0;

    xScholixControlMenu();
    virtual ~xScholixControlMenu();

    virtual void SetAwaitingKovalPage(bool b) override { this->awaitingKovalPage = b; }
    bool GetAwaitingKovalPage() const { return this->awaitingKovalPage; }

    // Switches cheat mode (the end of the hidden key sequence).
    void ToggleCheats();
    bool GetCheatsEnabled() const { return this->cheatsEnabled; }

    // Lets the knowledge button of area 0..4 blink; another area is logged
    // and changes nothing.
    virtual void BlinkKnowledgeButton(int area) override;
    // Seconds the button of that area still blinks (0: not blinking).
    double GetKnowledgeBlinkTime(int area) const;

private:
    bool awaitingKovalPage;
    bool cheatsEnabled;
    double blinkTimes[NumKnowledgeAreas];
};

#endif
