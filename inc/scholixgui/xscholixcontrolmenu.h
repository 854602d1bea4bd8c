#ifndef XSCHOLIXCONTROLMENU_H
#define XSCHOLIXCONTROLMENU_H
//------------------------------------------------------------------------------
//  xScholixControlMenu (class "xscholixcontrolmenu"): the game's control
//  bar, a full-height bar at the right screen edge that the application
//  server opens when a game runs and that removes itself on the first frame
//  in any other state. It holds the construction menu ("BuildingTab", made
//  by the script "guitabview2.tcl"), the ticker's text view along the
//  bottom of the screen, the speed, menu, PDA and debug buttons, the five
//  knowledge buttons and the readouts of date, population, workers, power,
//  water, money and renaturation, refreshed every frame.
//
//  Keys: Escape opens the in-game menu, "h" looks at the home building,
//  "p" pauses; a hidden sequence of five keys (docs/cheats.md) switches
//  cheat mode, which marks the game as cheated for good and enables the
//  keys "m" (money), "plus" and "minus" (game clock speed). In the frame in
//  which the bar is shown and while the game is paused only Escape acts,
//  and only to resume.
//
//  It also hands content pages over to the PDA: a page that closes with the
//  variables "nKovalOrigin", "nKovalTarget" and "nKovalShowPDA" set opens
//  the PDA on the target page; the PDA asks for the origin page back
//  (RequestKovalPage), which opens on the third frame after the request.
//
//  Without a skin (econsim, headless tests) there is nothing to measure the
//  widgets by: the bar shows without them (its own rectangle is then its
//  click area), and its states, keys and page hand-over work as with them.
//
//  A knowledge button looks at the home building when the home building's
//  first task asks for that area, else at the area's own building; a level
//  without a home building, a task without its event or an event without
//  actions all take the second way.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"
#include "scholix/flow/controlmenuview.h"
#include "util/xfixedarray.h"

class Building;
class xGuiLabel;
class xGuiTextLabel;
class xGuiTextView;

class xScholixControlMenu : public xGuiClientWindow, public ControlMenuView {
public:
    enum { NumKnowledgeAreas = 5 };
    // How long a knowledge button blinks, in seconds.
    static constexpr double BlinkTime = 10.0;
    // Slots of refButtons and refTextLabels.
    enum ButtonSlot { MenuButton = 0, DebugButton, SpeedIncButton, SpeedDecButton, PdaButton, NumButtons = 10 };
    enum TextSlot {
        DateLabel = 0,
        PeopleLabel,
        WorkersLabel,
        PowerLabel,
        WaterLabel,
        MoneyLabel,
        ReNaLabel,
        SpeedLabel,
        NumTextLabels
    };
    enum { NumTooltipLabels = 6 };
    // The engine key codes the bar reacts to.
    enum Key {
        KeyEsc = 12,
        KeyH = 46,
        KeyM = 51,
        KeyP = 54,
        KeyPlus = 79,
        KeyMinus = 81,
        KeyF1 = 84,
    };
    // The hidden sequence that switches cheat mode: "k", "l", "q", "x", "z"
    // (no key that the bar or the input mappings use).
    static const int CheatSequence[5];
    // The label colour that says "all is well" (also the dates and texts).
    static const vector4 LabelTextColor;

    xScholixControlMenu();
    virtual ~xScholixControlMenu();

    virtual bool OnButtonDown(const vector2& pos) override;
    virtual bool OnKeyDown(int keyCode) override;
    virtual bool OnKeyUp(int keyCode) override;
    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnFrame() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Only inside clickRect: the rest of the bar lets the mouse through.
    virtual bool Inside(const vector2& pos) const override;

    // Text colour (1 - level, 0.15, 0.15, 1) of a text label, level clamped
    // to 0..1: 1 is the normal dark colour, 0 full red.
    void SetLabelWarning(float level, int index);

    virtual void SetAwaitingKovalPage(bool b) override { this->awaitingKovalPage = b; }
    bool GetAwaitingKovalPage() const { return this->awaitingKovalPage; }
    // The PDA asks for the content page it was opened from (above 0); it
    // opens on the third frame from now.
    bool RequestKovalPage(int kovalPage);
    bool IsKovalPageRequested() const { return this->kovalPageRequested; }
    // Opens the PDA: on content page `target` handing `origin` back when
    // both are above 0, else on the newest unread communication, else on
    // its first page.
    void OpenPdaWindow(int origin, int target);

    // Feeds a released key to the cheat sequence.
    void TrackCheatKey(int keyCode);
    int GetCheatState() const { return this->cheatState; }
    // Switches cheat mode (the end of the hidden key sequence).
    void ToggleCheats();
    bool GetCheatsEnabled() const { return this->cheatsEnabled; }

    // Lets the knowledge button of area 0..4 blink; another area is logged
    // and changes nothing.
    virtual void BlinkKnowledgeButton(int area) override;
    // Seconds the button of that area still blinks (0: not blinking).
    double GetKnowledgeBlinkTime(int area) const;

    // The knowledge percent shown for `points` of `total`
    // (Knowledge::Percent).
    static int KnowledgePercent(int points, int total);
    // The warning levels of the labels: (workers / slots)^2, 0 without
    // slots; (produced / (needed * 1.2))^2, 1 without a need.
    static float WorkerLevel(int workers, int slots);
    static float SupplyLevel(int produced, int needed);
    // The speed label's text for the option "GameSpeed".
    static xString SpeedText(float gameSpeed);
    // What the level's end still waits for besides the gauge and the
    // patches, in the player's words: the task to answer and the building
    // whose page asks it, or the first date of the end; empty when
    // nothing is missing. The renaturation tooltip shows it under the
    // level's goal.
    static xString LevelEndLine();

    Building* GetHomeBuilding() const;
    const xGuiRect& GetClickRect() const { return this->clickRect; }
    bool IsJustShown() const { return this->justShown; }
    const xString& GetMissionTooltip() const { return this->missionTooltip; }
    // The widgets while shown with a skin (null otherwise).
    xGuiWidget* GetButton(int slot) const { return this->refButtons[slot].get_unsafe(); }
    xGuiTextLabel* GetTextLabel(int slot) const { return this->refTextLabels[slot].get_unsafe(); }
    xGuiTextLabel* GetKnowledgeButton(int area) const;

private:
    xGuiTextLabel* NewTextLabel(const char* cls, const char* name, const char* font, const vector4& color);
    void PlaceShown(xGuiWidget* w, float x, float y, const vector2& size);
    void BuildWidgets();
    void BuildTab();
    void SetLabelText(int slot, const char* text);
    void RefreshDisplay();
    void RunPageSteps();
    // The task page that the feedback manager opened last is `page`, and
    // its task still waits on its building.
    bool ActiveTaskHasPage(int page) const;
    void OnKnowledgeButton(int area);
    void OpenIngameMenu();
    static bool GamePaused();

    xRef<xGuiWidget> refButtons[NumButtons];
    xRef<xGuiTextLabel> refTextLabels[NumTextLabels];
    xRef<xGuiLabel> refLabels[NumTooltipLabels];
    xRef<xGuiTextView> refTickerText;
    xFixedArray<xRef<xGuiTextLabel>> refKnowledgeButtons;
    xRef<Building> refHomeBuilding;
    xGuiRect clickRect;
    int cheatState;
    bool cheatsEnabled;
    bool justShown;
    bool awaitingKovalPage;
    bool kovalPageRequested;
    bool kovalPageDelay;
    int requestedKovalPage;
    vector4 labelTextColor;
    xString missionTooltip;
    double blinkTimes[NumKnowledgeAreas];
    double lastFrameTime;
    bool skinReported;
    bool clickRectMeasured;

    // Shared by every control menu: the page request's second delay frame.
    static bool kovalPageSecondDelay;
};

#endif
