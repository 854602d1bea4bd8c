#ifndef XSCHOLIXNEWGAMEWINDOW_H
#define XSCHOLIXNEWGAMEWINDOW_H
//------------------------------------------------------------------------------
//  xScholixNewGameWindow (class "xscholixnewgamewindow"): the full-screen
//  window of the application state SinglePlayer. The player types a name
//  (at most 23 characters; a character more is refused, and a line above
//  the info text says how long a name may be until the name changes),
//  picks one of the five levels on the map, sees
//  its pictures (the slide show that "levelslideshow.tcl" fills) and its
//  description, and starts it; back (or Escape) returns to the main menu.
//
//  The map buttons follow the application server's enabled levels: the
//  others are disabled with the tooltip "Level not enabled!", and the next
//  level to play blinks (level 4 only until the outro was seen, the
//  preference "kee"). Back, Escape, start and a double click on the map
//  need a name: an empty entry gets the stored "PlayerName" back and a
//  notice. A level starts through the application server's LevelLoad with
//  "testlevel_<i>", and the name becomes the stored "PlayerName".
//------------------------------------------------------------------------------
#include "gui/xguicheckbutton.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguislideshow.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"

class xScholixNewGameWindow : public xGuiClientWindow {
public:
    enum { NumLevels = 5, MaxNameLength = 23 };

    xScholixNewGameWindow();
    virtual ~xScholixNewGameWindow();

    virtual bool OnKeyUp(int keyCode) override;
    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Says so when the name entry refused a character.
    virtual void OnFrame() override;
    // Not without an open GUI server.
    virtual bool CanShow(xString& why) const override;

    // Enables the map buttons by the enabled levels, sets their tooltips
    // and lets the next level to play blink.
    void UpdateLevelButtons();
    // True when the name entry holds text; else the stored name goes back
    // into it and a box says that a name is required.
    bool CheckPlayerName();
    // Starts level 0..4 from its file below "levels:"; true when it was
    // started. A missing or damaged file shows the load's box.
    bool StartLevel(int levelIndex);

    int GetSelectedLevel() const { return this->selectedLevel; }
    // The widgets while shown (null otherwise).
    xGuiTextLabel* GetNameLabel() const { return this->refNameLabel.get_unsafe(); }
    xGuiTextEntry* GetNameEntry() const { return this->refNameEntry.get_unsafe(); }
    xGuiTextButton* GetStartButton() const { return this->refStartButton.get_unsafe(); }
    xGuiTextButton* GetBackButton() const { return this->refBackButton.get_unsafe(); }
    xGuiTextView* GetInfoView() const { return this->refInfoView.get_unsafe(); }
    xGuiLabel* GetInfoBackground() const { return this->refInfoBg.get_unsafe(); }
    xGuiCheckButton* GetMapButton(int i) const { return this->refMapButtons[i].get_unsafe(); }
    xGuiSlideShow* GetSlideShow() const { return this->refSlideShow.get_unsafe(); }
    // The line above the info text ("" while there is none).
    const char* GetHint() const { return this->hint.Get(); }

private:
    // The back button's action: to the main menu with the name kept.
    void Back();
    // Puts a text into the info view, broken into lines for its width.
    void ShowInfoText(const char* text);
    // The info view anew: the hint (when there is one), then the info text.
    void FillInfoView();
    // The slide show's pictures of a level.
    void ShowLevelPictures(int level);

    xRef<xGuiTextLabel> refNameLabel;
    xRef<xGuiTextEntry> refNameEntry;
    xRef<xGuiTextButton> refStartButton;
    xRef<xGuiTextButton> refBackButton;
    xRef<xGuiTextView> refInfoView;
    xRef<xGuiLabel> refInfoBg;
    xRef<xGuiCheckButton> refMapButtons[NumLevels];
    xRef<xGuiSlideShow> refSlideShow;
    int selectedLevel;
    // The info text shown, the hint above it and the name it was given for.
    xString infoText;
    xString hint;
    xString hintName;
    uint refusalsSeen = 0;
};

#endif
