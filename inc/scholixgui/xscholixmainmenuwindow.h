#ifndef XSCHOLIXMAINMENUWINDOW_H
#define XSCHOLIXMAINMENUWINDOW_H
//------------------------------------------------------------------------------
//  xScholixMainMenuWindow (class "xscholixmainmenuwindow"): the full-screen
//  window of the application state MainMenu. A column of large text buttons
//  over the background picture: new game, load game, options, hall of
//  fame, the outro (only once the player has seen it at the end of the
//  game) and quit. New game, hall of fame and the outro close the menu and
//  hand the application its next state; load and options open their modal
//  windows over it; quit asks first in a message box, whose OK ends the
//  program.
//
//  The first frame loads the saved game named on the command line
//  ("-open"), once.
//
//  Shown, it needs the GUI server's current skin. Whether the outro has
//  been seen is the preference "kee", read at every showing; a preference
//  store that does not open reads as not seen.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguimessagebox.h"
#include "kernel/xref.h"

class xScholixMainMenuWindow : public xGuiClientWindow {
public:
    xScholixMainMenuWindow();
    virtual ~xScholixMainMenuWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnFrame() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Not without the GUI server's current skin, which sizes the buttons.
    virtual bool CanShow(xString& why) const override;

    // The preference "kee": true once the player has seen the outro at the
    // end of the game. False when there is no preference store or it does
    // not open (logged), so a config folder that can't be written never
    // stops the menus.
    static bool ReadOutroSeen();

    // The buttons and the quit box while they exist (null otherwise).
    xGuiTextButton* GetNewGameButton() const { return this->refNewGameButton.get_unsafe(); }
    xGuiTextButton* GetLoadGameButton() const { return this->refLoadGameButton.get_unsafe(); }
    xGuiTextButton* GetOptionsButton() const { return this->refOptionsButton.get_unsafe(); }
    xGuiTextButton* GetHiscoreButton() const { return this->refHiscoreButton.get_unsafe(); }
    xGuiTextButton* GetExtroButton() const { return this->refExtroButton.get_unsafe(); }
    xGuiTextButton* GetExitButton() const { return this->refExitButton.get_unsafe(); }
    xGuiMessageBox* GetQuitMsgBox() const { return this->refQuitMsgBox.get_unsafe(); }

private:
    xGuiTextButton* NewButton(const char* name, const char* textId, const vector2& size, xGuiWidget* above);
    // A window of that class over the menu, modal and shown; null (logged)
    // when this program has no such class.
    xGuiWidget* OpenModal(const char* className);
    void RequestState(int state);

    xRef<xGuiTextButton> refNewGameButton;
    xRef<xGuiTextButton> refLoadGameButton;
    xRef<xGuiTextButton> refHiscoreButton;
    xRef<xGuiTextButton> refOptionsButton;
    xRef<xGuiTextButton> refExitButton;
    xRef<xGuiTextButton> refExtroButton;
    xRef<xGuiMessageBox> refQuitMsgBox;
};

#endif
