#ifndef XSCHOLIXHIGHSCOREWINDOW_H
#define XSCHOLIXHIGHSCOREWINDOW_H
//------------------------------------------------------------------------------
//  xScholixHighscoreWindow (class "xscholixhighscorewindow"): the hall of
//  fame, opened by the application state HighscoreList. One block of four
//  lines with the rank picture for each used entry of the application's
//  highscore table, best first; an entry not yet uploaded has a button
//  that opens the upload window for it. A button leads back to the main
//  menu.
//
//  The rows are built once when the window shows. An entry uploaded while
//  the window is open loses its button at the next frame.
//
//  Shown, it needs the GUI server's current skin; without a highscore
//  table (the headless game) it shows no rows.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class Highscore;
class xGuiLabel;
class xGuiTextButton;
class xGuiTextLabel;

class xScholixHighscoreWindow : public xGuiClientWindow {
public:
    enum { MaxRows = 5 };

    xScholixHighscoreWindow();
    virtual ~xScholixHighscoreWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnFrame() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Not without the GUI server's current skin.
    virtual bool CanShow(xString& why) const override;

    xGuiTextButton* GetBackButton() const { return this->refBackButton.get_unsafe(); }
    // Row i's upload button while it exists (null otherwise).
    xGuiTextButton* GetUploadButton(int i) const;

private:
    struct Row {
        xRef<xGuiLabel> icon;
        xRef<xGuiTextLabel> name;
        xRef<xGuiTextLabel> renaturation;
        xRef<xGuiTextLabel> economy;
        xRef<xGuiTextLabel> knowledge;
        xRef<xGuiTextButton> upload;
    };
    // The application's table, null when there is none.
    static Highscore* Table();
    xGuiTextLabel* NewLine(const char* name, const char* text, const char* font = "GuiDefault");

    xRef<xGuiTextButton> refBackButton;
    xRef<xGuiTextLabel> refHeader;
    xRef<xGuiLabel> refHighscoreBG;
    Row rows[MaxRows];
};

#endif
