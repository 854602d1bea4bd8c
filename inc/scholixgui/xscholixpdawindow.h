#ifndef XSCHOLIXPDAWINDOW_H
#define XSCHOLIXPDAWINDOW_H
//------------------------------------------------------------------------------
//  xScholixPdaWindow (class "xscholixpdawindow"): the player's hand-held
//  computer over the game, a modal picture with a column of five buttons
//  (close, communication, balance, products, graph) and one content area
//  showing one of four widgets. The game is paused while it is open.
//
//  Openers set the screen position and either the widget to show first or
//  the archive mode, in which the PDA first opens a content page
//  (archiveTargetPage) and, when it closes, hands the page it came from
//  (originPage) back to the control bar. After any content page closes,
//  the page variables "nShowBilanz", "nShowProdukte", "nShowGraph",
//  "nPDAClose" and "nShowCommunication" choose what happens next.
//  Everything is laid out in pixels of the display mode.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "mathlib/vector2.h"

class xScholixPdaWindow : public xGuiClientWindow {
public:
    enum {
        BalanceWidget = 0,
        ProductsWidget = 1,
        GraphWidget = 2,
        CommunicationWidget = 3,
        NumWidgets = 4,
    };
    enum {
        CloseButton = 0,
        CommunicationButton = 1,
        BalanceButton = 2,
        ProductsButton = 3,
        GraphButton = 4,
        NumButtons = 5,
    };

    xScholixPdaWindow();
    virtual ~xScholixPdaWindow();

    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);

    // Hides the others and shows widget i; a widget whose class is not
    // registered was never created, and then nothing is shown.
    void ShowWidget(int i);
    void HideWidgets();
    // Closes the PDA once: the game runs again unless it was paused before.
    void ClosePda();
    // Whether this PDA still owes the game a resume: it paused the game and
    // has neither closed nor handed the pause to a PDA that replaced it.
    bool HoldsPause() const { return this->holdsPause; }

    void SetPosition(const vector2& p) { this->position = p; }
    const vector2& GetPosition() const { return this->position; }
    void SetFadeInTime(double t) { this->fadeInTime = t; }
    double GetFadeInTime() const { return this->fadeInTime; }
    void SetOriginPage(int p) { this->originPage = p; }
    int GetOriginPage() const { return this->originPage; }
    void SetArchiveTargetPage(int p) { this->archiveTargetPage = p; }
    int GetArchiveTargetPage() const { return this->archiveTargetPage; }
    void SetArchiveMode(bool b) { this->archiveMode = b; }
    bool GetArchiveMode() const { return this->archiveMode; }
    void SetInitialWidget(int i) { this->initialWidget = i; }
    int GetInitialWidget() const { return this->initialWidget; }

    // The parts while shown (null otherwise, or for a widget class that is
    // not registered).
    xGuiWidget* GetButton(int i) const { return this->refButtons[i].get_unsafe(); }
    xGuiWidget* GetWidget(int i) const { return this->refWidgets[i].get_unsafe(); }
    bool GetGameWasPaused() const { return this->gameWasPaused; }

private:
    void StartArchive();
    void ReadPageVariables();
    bool TakePauseFromOthers();
    void ReleasePause();

    xRef<xGuiWidget> refButtons[NumButtons];
    xRef<xGuiWidget> refWidgets[NumWidgets];
    bool gameWasPaused = false;
    bool holdsPause = false;
    vector2 position;
    bool pageWasOpen = false;
    int initialWidget = CommunicationWidget;
    int originPage = 0;
    int archiveTargetPage = 0;
    bool archiveMode = false;
    bool skipFrame = false;
    bool archivePageOpened = false;
    // A widget has been shown since the PDA was (the archive page's close
    // falls back to the messages only while none has).
    bool widgetChosen = false;
};

#endif
