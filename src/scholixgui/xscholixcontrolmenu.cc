//------------------------------------------------------------------------------
//  xScholixControlMenu
//------------------------------------------------------------------------------
#include "scholixgui/xscholixcontrolmenu.h"
#include "locale/percenttext.h"
#include <algorithm>
#include "gamebox.h"
#include "gameutil/cameracontroller.h"
#include "gameutil/preferences.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "input/xinputserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structureregistry.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/knowledge.h"
#include "scholix/buildings/population.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/flow/game.h"
#include "scholixgui/scholixapplication.h"
#include "scholix/tools/infrastructure.h"
#include "scholixgui/xscholixpdawindow.h"
#include <cmath>

// Implements the game's control bar along the right screen edge. OnShow fits the bar to the skin's
// "bgcontrols" brush, builds the construction tab from its script, and creates the ticker, labels
// and buttons as children. OnHide releases them. Each frame OnFrame counts down the
// knowledge-button blink timers, refreshes every label from the game singletons, and runs a
// delayed request to open a content page. Once that page closes, its variables can open a PDA
// window. Key and button handlers cover pause, the in-game menu, game speed, the PDA, the
// knowledge buttons, a debug window and a key sequence that toggles cheats. Without a skin the bar
// shows no widgets.
X_IMPLEMENT_CLASS_NOCMDS(xScholixControlMenu, "xguiclientwindow");

// Key codes that TrackCheatKey must see in this order to toggle cheats.
const int xScholixControlMenu::CheatSequence[5] = {49, 50, 55, 62, 64};
const vector4 xScholixControlMenu::LabelTextColor(0.15f, 0.15f, 0.15f, 1.0f);
// Static, so shared by every menu; it carries the second frame of the page-request delay in
// RunPageSteps.
bool xScholixControlMenu::kovalPageSecondDelay = false;

namespace {

// The home building's specialization, and the product types of power and
// water.
const int HomeSpecialization = 8;
const int PowerType = 1;
const int WaterType = 2;

// Target codes of the knowledge actions, by area.
const int KnowledgeCodes[xScholixControlMenu::NumKnowledgeAreas] = {9, 2, 3, 4, 5};

// Indexed by the current level, 0 to 4; any other level uses a generic tooltip.
const char* const MissionTooltips[] = {
    "levelmission_tooltip_savannah", "levelmission_tooltip_mediterranean", "levelmission_tooltip_tundra",
    "levelmission_tooltip_tropes",   "levelmission_tooltip_europe",
};

// Returns null unless a game exists and is open.
Game* OpenGame()
{
    return (Game::HasInstance() && Game::Instance()->IsOpen()) ? Game::Instance() : nullptr;
}

// Convert 1024 by 768 reference pixels into screen fractions; for example, Px(62) = 0.0605 and
// Py(300) = 0.3906.
float Px(float x) { return x / 1024.0f; }
float Py(float y) { return y / 768.0f; }

// For example, Pair(3, 5) gives "3 / 5".
xString Pair(int a, int b)
{
    xString s;
    s.Format("%d / %d", a, b);
    return s;
}

} // namespace

// Until OnShow measures the click brush, clickRect covers the whole screen and Inside uses the
// window's own rectangle.
xScholixControlMenu::xScholixControlMenu()
    : refKnowledgeButtons(NumKnowledgeAreas), clickRect(0.0f, 0.0f, 1.0f, 1.0f), cheatState(0),
      cheatsEnabled(false), justShown(false), awaitingKovalPage(false), kovalPageRequested(false),
      kovalPageDelay(false), requestedKovalPage(0), labelTextColor(LabelTextColor), lastFrameTime(-1.0),
      skinReported(false), clickRectMeasured(false)
{
    // The bar appears and disappears without fading.
    this->SetFadeTimes(0.0, 0.0);
    for (double& t : this->blinkTimes) t = 0.0;
    // A new menu starts without cheats, and so does the feedback manager.
    if (FeedbackManager::HasInstance()) FeedbackManager::Instance()->SetCheatsActive(false);
    // The home building is the first building with the home specialization whose IsHomeBuilding is
    // true. If there is none, refHomeBuilding stays invalid and the callers handle null.
    if (StructureRegistry::HasInstance()) {
        StructureRegistry* reg = StructureRegistry::Instance();
        const int n = reg->CountBuildingsBySpecialization(HomeSpecialization);
        for (int i = 0; i < n; i++) {
            Building* building = reg->GetBuildingBySpecialization(HomeSpecialization, i);
            x_assert2(building != 0, "building != 0");
            if (building->IsHomeBuilding()) {
                this->refHomeBuilding = building;
                break;
            }
        }
    }
}

xScholixControlMenu::~xScholixControlMenu()
{
    // The ticker must not write into a view that goes with this window.
    if (Ticker::HasInstance() && this->refTickerText.isvalid() &&
        Ticker::Instance()->GetTextView() == this->refTickerText.get_unsafe()) {
        // Detaches the ticker only if it still writes into this menu's view.
        Ticker::Instance()->SetTextView(nullptr);
    }
}

//------------------------------------------------------------------------------
//  Layout

Building* xScholixControlMenu::GetHomeBuilding() const
{
    // May be null: no home building was found, or OnHide has invalidated it.
    return this->refHomeBuilding.get_unsafe();
}

xGuiTextLabel* xScholixControlMenu::GetKnowledgeButton(int area) const
{
    x_assert((area >= 0) && (area < NumKnowledgeAreas));
    // Null until BuildWidgets has run, and again after OnHide.
    return this->refKnowledgeButtons[area].get_unsafe();
}

xGuiTextLabel* xScholixControlMenu::NewTextLabel(const char* cls, const char* name, const char* font,
                                                 const vector4& color)
{
    // cls lets the same helper build text buttons ("xguitextbutton") as well as labels. Both are
    // used through xGuiTextLabel.
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->New(cls, name));
    x_assert2(label, name);
    label->SetFont(font);
    label->SetColor(color);
    // The rectangles are measured to the text: the label's usual inset
    // would clip it at both ends.
    label->SetTextBorder(vector2(0.0f, 0.0f));
    return label;
}

void xScholixControlMenu::PlaceShown(xGuiWidget* w, float x, float y, const vector2& size)
{
    // The rectangle runs from the top-left corner (x, y) by the given size, and the widget is
    // shown.
    w->SetRect(xGuiRect(x, y, x + size.x, y + size.y));
    w->Show();
}

void xScholixControlMenu::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    // OnKeyUp ignores keys while this is set; the next OnFrame clears it.
    this->justShown = true;
    // The baseline from which OnFrame measures the first blink countdown step.
    this->lastFrameTime = gui->GetTime();
    const bool skin = (nullptr != gui->GetSkin());
    this->SetMovable(false);
    this->SetTitleBar(false);
    this->SetCloseButton(false);
    this->SetResizable(false);
    // The skin's bar is opaque from edge to edge: the scene need not be
    // drawn below it.
    this->SetOpaque(skin);
    if (skin) {
        this->SetDefaultBrush("bgcontrols");
        const vector2 size = gui->ComputeScreenSpaceBrushSize("bgcontrols");
        // Width is fixed to the brush width at full height, and the bar is anchored to the right
        // edge. For a brush 0.25 wide the bar spans x from 0.75 to 1.
        this->SetMinSize(vector2(size.x, 1.0f));
        this->SetMaxSize(vector2(size.x, 1.0f));
        this->SetRect(xGuiRect(1.0f - size.x, 0.0f, 1.0f, 1.0f));
        const vector2 click = gui->ComputeScreenSpaceBrushSize("bgcontrolsclick");
        // The clickable area comes from a separate brush and is used by Inside.
        this->clickRect = xGuiRect(1.0f - click.x, 0.0f, 1.0f, 1.0f);
        this->clickRectMeasured = true;
        // The bar hides the view below it: the camera may scroll the map's
        // last tiles out from under it.
        CameraController* camera = Game::HasInstance() ? Game::Instance()->GetCamera() : nullptr;
        if (camera) camera->SetViewRight(1.0f - size.x);
    } else if (!this->skinReported) {
        this->skinReported = true;
        x_printf("xScholixControlMenu: no skin, the control bar shows without its widgets\n");
    }
    xGuiClientWindow::OnShow();
    if (!skin) return;
    // The client window's showing sets sizes of its own.
    const vector2 size = gui->ComputeScreenSpaceBrushSize("bgcontrols");
    this->SetMinSize(vector2(size.x, 1.0f));
    this->SetMaxSize(vector2(size.x, 1.0f));
    xKernelServer* ks = xKernelServer::Instance();
    // The construction tab and the widgets are created as children of this window.
    ks->PushCwd(this);
    this->BuildTab();
    this->BuildWidgets();
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
}

void xScholixControlMenu::BuildTab()
{
    // The construction menu is made by its script; until both the tab's
    // class and the script are there the bar goes without it.
    static const char* const script = "home:data/scripts/guitabview2.tcl";
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* server = ks->Lookup("/sys/servers/script");
    // All three must be present: the tab class, a script server and the script file.
    if (!ks->FindClass("xguibuildingtab") || !server || !ks->GetFileServer()->FileExists(script)) {
        x_printf("xScholixControlMenu: no construction menu (class xguibuildingtab or %s missing)\n", script);
        return;
    }
    auto* tab = static_cast<xGuiWidget*>(ks->New("xguibuildingtab", "BuildingTab"));
    x_assert2(tab, "BuildingTab");
    auto* scriptServer = static_cast<xScriptServer*>(server);
    xString result;
    // The script runs with the tab as current object. A failure of either call is only logged, and
    // the tab is still placed and shown.
    ks->PushCwd(tab);
    if (!scriptServer->RunScript(script, result) || !scriptServer->Run("GuiTabView", result)) {
        x_printf("xScholixControlMenu: the construction menu script failed: %s\n", result.Get());
    }
    ks->PopCwd();
    const xGuiRect r = tab->GetRect();
    // Moves the tab to reference pixel (62, 300) while keeping the size the script gave it.
    tab->SetRect(xGuiRect(Px(62), Py(300), Px(62) + r.Width(), Py(300) + r.Height()));
    tab->Show();
}

void xScholixControlMenu::BuildWidgets()
{
    xGuiServer* gui = xGuiServer::Instance();
    xKernelServer* ks = xKernelServer::Instance();
    const xGuiRect bar = this->GetRect();
    const float barWidth = bar.Width();

    // The ticker along the bottom tenth of the screen, left of the bar.
    auto* ticker = static_cast<xGuiTextView*>(ks->New("xguitextview", "tickertext"));
    x_assert2(ticker, "tickertext");
    ticker->SetFont("FontSmall");
    ticker->SetTextColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
    // The ticker's green and red lines lie straight on the world's grass
    // and fields: a dark outline keeps them readable.
    ticker->SetTextOutline(vector4(0.0f, 0.0f, 0.0f, 1.0f));
    ticker->SetBorder(0.005f);
    ticker->Show();
    // Child rectangles are relative to the bar, so -bar.left reaches the screen's left edge. With
    // the bar at 0.75 and 0.25 wide, the ticker spans -0.75 to 0 in bar space, which is 0 to 0.75
    // on screen.
    ticker->SetRect(xGuiRect(-bar.left, 0.9f, 1.0f - barWidth - bar.left, 1.0f));
    this->refTickerText = ticker;
    // From here the ticker writes into this view; the destructor detaches it again.
    if (Ticker::HasInstance()) Ticker::Instance()->SetTextView(ticker);

    const vector4 dark(0.1f, 0.1f, 0.1f, 1.0f);
    const vector4 black(0.0f, 0.0f, 0.0f, 1.0f);

    xGuiTextLabel* speed = this->NewTextLabel("xguitextlabel", "TimeFactorLabel", "FontVeryTiny", dark);
    // Placeholder text, used only to measure the label; RefreshDisplay replaces it with SpeedText.
    speed->SetText("0.25x");
    speed->SetAlignment(xGuiTextLabel::AlignCenter);
    this->PlaceShown(speed, Px(219), Py(365), speed->GetTextExtent());
    this->refTextLabels[SpeedLabel] = speed;

    struct ButtonRow {
        const char* name;
        const char* cls;
        const char* brushes[3];
        float x, y;
        const char* tooltip;
        int slot;
    };
    // Brushes are normal, pressed and highlight, and slot is the index into refButtons. The menu
    // button alone is placed from the bar's width, 0.0381 in from its right edge.
    const ButtonRow buttons[] = {
        {"TimeFactorIncButton",
         "xguibutton",
         {"timefactor_inc_n", "timefactor_inc_p", "timefactor_inc_h"},
         Px(214),
         Py(337),
         "increase gamespeed",
         SpeedIncButton},
        {"TimeFactorDecButton",
         "xguibutton",
         {"timefactor_dec_n", "timefactor_dec_p", "timefactor_dec_h"},
         Px(214),
         Py(380),
         "decrease gamespeed",
         SpeedDecButton},
        {"MenuButton", "xguibutton", {"btn_menu_n", "btn_menu_p", "btn_menu_h"}, barWidth - 0.0381f, 0.0279f,
         nullptr, MenuButton},
        {"PDAButton",
         "xguitextbutton",
         {"btn_pda_n", "btn_pda_p", "btn_pda_h"},
         Px(188),
         Py(695),
         "pda button tooltip",
         PdaButton},
    };
    for (const ButtonRow& row : buttons) {
        auto* b = static_cast<xGuiWidget*>(ks->New(row.cls, row.name));
        x_assert2(b, row.name);
        b->SetDefaultBrush(row.brushes[0]);
        b->SetPressedBrush(row.brushes[1]);
        b->SetHighlightBrush(row.brushes[2]);
        if (row.tooltip) b->SetTooltip(scholixgui::Text(row.tooltip));
        this->PlaceShown(b, row.x, row.y, gui->ComputeScreenSpaceBrushSize(row.brushes[0]));
        this->refButtons[row.slot] = b;
    }

    // The knowledge buttons, measured with "100".
    for (int area = 0; area < NumKnowledgeAreas; area++) {
        xString name("knowledge");
        name.Append(Knowledge::TypeToString(area));
        xGuiTextLabel* k = this->NewTextLabel("xguitextbutton", name.Get(), "FontTinyBold", this->labelTextColor);
        x_assert2(k->IsA("xguitextbutton"), "textbutton");
        k->SetText("100");
        const vector2 t = k->GetTextExtent();
        k->SetMinSize(t);
        k->SetMaxSize(t);
        xString tip;
        tip.Format("%s\n%s\n%s\n%s", scholixgui::Text("Knowledge status"), scholixgui::Text("for category"),
                   Knowledge::TypeToLocalizedName(area), scholixgui::Text("in percent"));
        k->SetTooltip(tip.Get());
        // Buttons step right by the text width plus 12 reference pixels, and each rectangle is 2
        // pixels wider than its text.
        this->PlaceShown(k, Px(76) + area * (t.x + Px(12)), Py(158), vector2(t.x + Px(2), t.y));
        this->refKnowledgeButtons[area] = k;
    }

    xGuiTextLabel* date = this->NewTextLabel("xguitextlabel", "DateLabel", "FontTinyBold", this->labelTextColor);
    date->SetText("01. Dezember 2010");
    date->SetAlignment(xGuiTextLabel::AlignRight);
    // The small display's font is wider against the bar: the date would
    // reach the menu button. It keeps its right alignment and ends a few
    // pixels before the button instead.
    const vector2 dateSize = date->GetTextExtent();
    // For example, if Px(90) + width reaches past the menu button less 6 pixels, the right end is
    // pulled back to that limit and the date keeps its full width to the left of it.
    const float dateRight = std::min(Px(90) + dateSize.x, barWidth - 0.0381f - Px(6));
    this->PlaceShown(date, dateRight - dateSize.x, Py(24), dateSize);
    this->refTextLabels[DateLabel] = date;

    // The four status labels with invisible labels on top for the tooltips.
    const char* const tooltips[4][2] = {{"population", "livingspace"},
                                        {"workers", "workerslots"},
                                        {"power produced", "power needed"},
                                        {"water produced", "water needed"}};
    // Each label is measured with "10000/10000" and then reset to "0/0". Rows step by the text
    // height plus 5 pixels. The code relies on the four label slots following PeopleLabel in this
    // order: people, workers, power, water.
    for (int i = 0; i < 4; i++) {
        xString name;
        name.Format("TextLabel%d", i);
        xGuiTextLabel* t = this->NewTextLabel("xguitextlabel", name.Get(), "FontTinyBold", this->labelTextColor);
        t->SetText("10000/10000");
        const vector2 size = t->GetTextExtent();
        t->SetText("0/0");
        t->SetAlignment(xGuiTextLabel::AlignRight);
        const float y = Py(56) + i * (size.y + Py(5));
        this->PlaceShown(t, Px(130), y, size);
        this->refTextLabels[PeopleLabel + i] = t;
        name.Format("TooltipLabel%d", i);
        auto* tip = static_cast<xGuiLabel*>(ks->New("xguilabel", name.Get()));
        x_assert2(tip, "label");
        xString text;
        text.Format("%s / %s", scholixgui::Text(tooltips[i][0]), scholixgui::Text(tooltips[i][1]));
        tip->SetTooltip(text.Get());
        // The tooltip label covers exactly the same rectangle as its text label.
        this->PlaceShown(tip, Px(130), y, size);
        this->refLabels[i] = tip;
    }

    xGuiTextLabel* money = this->NewTextLabel("xguitextlabel", "MoneyLabel", "FontSmall", black);
    // Measured with sixteen digits so that large sums fit the right-aligned label.
    money->SetText("1000000000000000");
    const vector2 moneySize = money->GetTextExtent();
    money->SetText("0");
    money->SetAlignment(xGuiTextLabel::AlignRight);
    this->PlaceShown(money, Px(75), Py(225), moneySize);
    this->refTextLabels[MoneyLabel] = money;
    auto* moneyTip = static_cast<xGuiLabel*>(ks->New("xguilabel", "MoneyTooltipLabel"));
    x_assert2(moneyTip && moneyTip->IsA("xguilabel"), "label");
    moneyTip->SetTooltip(scholixgui::Text("money"));
    this->PlaceShown(moneyTip, Px(75), Py(225), moneySize);
    this->refLabels[4] = moneyTip;

    xGuiTextLabel* rena = this->NewTextLabel("xguitextlabel", "ReNaLabel", "FontSmall", black);
    // Measured as the gauge shows its widest figure: without the blank,
    // the right-aligned "100 %" lost the top of its "1" to the left edge.
    rena->SetText("100 %");
    rena->SetAlignment(xGuiTextLabel::AlignRight);
    const vector2 renaSize = rena->GetTextExtent();
    this->PlaceShown(rena, Px(105), Py(710), renaSize);
    this->refTextLabels[ReNaLabel] = rena;
    // Without a GameMaster the level is -1 and the generic tooltip is used.
    const int level = GameMaster::HasInstance() ? GameMaster::Instance()->GetCurrentLevel() : -1;
    this->missionTooltip =
        scholixgui::Text(((level >= 0) && (level < 5)) ? MissionTooltips[level] : "percent of level renaturated");
    auto* renaTip = static_cast<xGuiLabel*>(ks->New("xguilabel", "ReNaTooltipLabel"));
    x_assert2(renaTip && renaTip->IsA("xguilabel"), "label");
    renaTip->SetTooltip(this->missionTooltip.Get());
    this->PlaceShown(renaTip, Px(105), Py(710), renaSize);
    this->refLabels[5] = renaTip;

    // One brush for every state. OnEvent opens the debug window only with ctrl and shift held in a
    // game marked as cheated.
    auto* debug = static_cast<xGuiWidget*>(ks->New("xguibutton", "DebugButton"));
    x_assert2(debug, "DebugButton");
    debug->SetDefaultBrush("debugbtn_n");
    debug->SetHighlightBrush("debugbtn_n");
    debug->SetPressedBrush("debugbtn_n");
    this->PlaceShown(debug, Px(209), Py(221), gui->ComputeScreenSpaceBrushSize("debugbtn_n"));
    this->refButtons[DebugButton] = debug;
}

void xScholixControlMenu::OnHide()
{
    // After each release the reference is asserted to be invalid.
    for (auto& ref : this->refButtons) {
        xGuiReleasePart(ref);
        x_assert2(!ref.isvalid(), "!this->refButtons[i].isvalid()");
    }
    for (auto& ref : this->refTextLabels) {
        xGuiReleasePart(ref);
        x_assert2(!ref.isvalid(), "!this->refTextLabels[i].isvalid()");
    }
    for (auto& ref : this->refLabels) {
        xGuiReleasePart(ref);
        x_assert2(!ref.isvalid(), "!this->refLabels[i].isvalid()");
    }
    this->refHomeBuilding.Invalidate();
    xGuiClientWindow::OnHide();
}

bool xScholixControlMenu::Inside(const vector2& pos) const
{
    // A hidden bar takes no clicks.
    if (!this->shown) return false;
    // Without a skin there is no click brush to measure: the window's own
    // rectangle counts, as for any window.
    if (!this->clickRectMeasured) return xGuiClientWindow::Inside(pos);
    // clickRect is in the space of the bar's parent.
    float dx = 0.0f, dy = 0.0f;
    // Adds up the offsets of every widget ancestor to move clickRect into screen space. For a
    // parent at left 0.5 and a clickRect left of 0.2, the test starts at x = 0.7.
    for (const xRoot* p = this->GetParent(); p && IsWidget(p); p = p->GetParent()) {
        const xGuiRect& r = static_cast<const xGuiWidget*>(p)->GetRect();
        dx += r.left;
        dy += r.top;
    }
    const xGuiRect& c = this->clickRect;
    // Edges count as inside.
    return (c.left + dx <= pos.x) && (pos.x <= c.right + dx) && (c.top + dy <= pos.y) && (pos.y <= c.bottom + dy);
}

void xScholixControlMenu::SetLabelWarning(float level, int index)
{
    x_assert((index >= 0) && (index < NumTextLabels));
    // Clamped to 0 to 1. Red runs from 0.8 at level 0 down to 0 at level 1, so a low level shows
    // the strongest red; for example, level 0.25 gives red 0.6.
    if (level < 0.0f) level = 0.0f;
    if (level > 1.0f) level = 1.0f;
    if (xGuiTextLabel* label = this->refTextLabels[index].get_unsafe()) {
        // Up to a deep red: a brighter one would not read on the bar.
        label->SetColor(vector4(0.8f * (1.0f - level), 0.15f, 0.15f, 1.0f));
    }
}

//------------------------------------------------------------------------------
//  Per frame

int xScholixControlMenu::KnowledgePercent(int points, int total)
{
    // The figure the analysis and the hall of fame show at the level's end.
    return Knowledge::Percent(points, total);
}

float xScholixControlMenu::WorkerLevel(int workers, int slots)
{
    // No workplaces gives 0, the strongest warning. For 6 workers and 10 slots the level is 0.6
    // squared = 0.36.
    if (slots <= 0) return 0.0f;
    const float r = (float)workers / (float)slots;
    return r * r;
}

float xScholixControlMenu::SupplyLevel(int produced, int needed)
{
    // No demand means no warning. The target is a 20 percent surplus: 120 produced for 100 needed
    // gives 1.0, and 60 gives 0.25. Values above 1 are clamped by SetLabelWarning.
    if (needed <= 0) return 1.0f;
    const float r = (float)produced / ((float)needed * 1.2f);
    return r * r;
}

xString xScholixControlMenu::SpeedText(float f)
{
    // Out-of-range values and NaN fall back to 1. For example, 2 gives "2x", 0.5 gives "x1/2" and
    // 0.25 gives "x1/4".
    if (!(f >= 0.25f && f <= 4.0f)) f = 1.0f;
    xString s;
    if (f >= 1.0f) s.Format("%.0fx", f);
    else s.Format("x1/%.0f", 1.0f / f);
    return s;
}

void xScholixControlMenu::SetLabelText(int slot, const char* text)
{
    // A slot whose label is absent is skipped.
    if (xGuiTextLabel* label = this->refTextLabels[slot].get_unsafe()) label->SetText(text);
}

bool xScholixControlMenu::GamePaused()
{
    Game* game = OpenGame();
    return game && game->IsPaused();
}

void xScholixControlMenu::OnFrame()
{
    this->justShown = false;
    // Outside the game state the bar dismisses itself and does no further work this frame.
    if (ScholixApplication::Get() && ScholixApplication::GameState != ScholixApplication::Get()->GetState()) {
        this->SetDismissed(true);
        return;
    }
    // The knowledge buttons' blinking runs down in GUI time.
    const double now = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetTime() : 0.0;
    // dt is zero on the first frame and whenever the GUI time does not advance.
    const double dt = (this->lastFrameTime >= 0.0 && now > this->lastFrameTime) ? now - this->lastFrameTime : 0.0;
    this->lastFrameTime = now;
    // Each timer counts down and stops at zero.
    for (double& t : this->blinkTimes) t = (t > dt) ? t - dt : 0.0;

    this->RefreshDisplay();
    this->RunPageSteps();
    xGuiWindow::OnFrame();
}

xString xScholixControlMenu::LevelEndLine()
{
    // Empty when any of the needed singletons is missing.
    if (!EventManager::HasInstance() || !GameTime::HasInstance() || !GameMaster::HasInstance()) return xString();
    EventManager* events = EventManager::Instance();
    const EventManager::LevelEndGap gap = events->FindLevelEndGap();
    if (gap.task) {
        // The answer line only while a building holds the task, naming
        // that building's kind: a click there opens its page (tasks wait
        // only on buildings that stand). Until then (a delay, the month's
        // check, a task before it, a building still being built) the line
        // says where it will come, or that a building of its kind is
        // missing.
        const char* key = nullptr;
        int spec = 0;
        if (const Building* holder = events->FindTaskHolder(*gap.task)) {
            key = "level end needs the task";
            spec = holder->GetSpecialization();
        } else if (const Building* next = events->FindTaskBuilding(*gap.task)) {
            key = "level end awaits the task";
            spec = next->GetSpecialization();
        } else if (const Building* coming = events->FindTaskBuildingToCome(*gap.task)) {
            key = "level end awaits the task";
            spec = coming->GetSpecialization();
        } else if (const Structure* t = events->FindTaskTemplate(*gap.task)) {
            key = "level end needs the building";
            spec = t->GetSpecialization();
        } else {
            return xString();
        }
        // The "%s" in the localized text is replaced by the localized name of the building kind.
        return xString(scholixgui::Text(key)).ReplaceAll("%s", StructureSpecialization::ToLocalizedName(spec));
    }
    if (gap.waitsForDate) {
        // The gap's date is converted to the displayed calendar before it is formatted.
        const xString date = GameTime::TimeStampToString(GameMaster::Instance()->InternalToDisplayDate(gap.date));
        return xString(scholixgui::Text("level end needs the date")).ReplaceAll("%s", date.Get());
    }
    return xString();
}

void xScholixControlMenu::RefreshDisplay()
{
    // A missing preference gives 0, which SpeedText shows as "1x".
    const float speed = Preferences::HasInstance() ? Preferences::Instance()->GetFloat("GameSpeed") : 0.0f;
    this->SetLabelText(SpeedLabel, SpeedText(speed).Get());

    if (Population::HasInstance()) {
        Population* pop = Population::Instance();
        const int workers = pop->GetNumWorkersInTown(), slots = pop->GetNumWorkplacesInTown();
        this->SetLabelText(WorkersLabel, Pair(workers, slots).Get());
        this->SetLabelText(PeopleLabel, Pair(pop->GetNumPeopleInResidences(), pop->GetNumLivingSpaceInTown()).Get());
        // The worker level colours both the people label and the workers label.
        const float v = WorkerLevel(workers, slots);
        this->SetLabelWarning(v, WorkersLabel);
        this->SetLabelWarning(v, PeopleLabel);
    }

    if (GameScore::HasInstance()) {
        const int money = GameScore::Instance()->GetMoney();
        xString text;
        text.SetInt(money);
        this->SetLabelText(MoneyLabel, text.Get());
        if (xGuiTextLabel* label = this->refTextLabels[MoneyLabel].get_unsafe()) {
            // A negative balance is shown in red; otherwise the normal label colour.
            label->SetColor(money < 0 ? vector4(0.9f, 0.0f, 0.0f, 1.0f) : this->labelTextColor);
        }
    }

    if (Renaturation::HasInstance()) {
        this->SetLabelText(ReNaLabel, PercentText(Renaturation::Instance()->GetPercentage()).Get());
    }

    if (xGuiLabel* tip = this->refLabels[5].get_unsafe()) {
        xClass* conterm = xKernelServer::Instance()->FindClass("contermination");
        // Counts the standing buildings of class "contermination", or 0 when the class or the
        // registry is missing.
        const int left = (conterm && StructureRegistry::HasInstance())
                             ? StructureRegistry::Instance()->CountBuildingsByClass(conterm)
                             : 0;
        xString text;
        text.Format("%s: %d %s\n\n%s", scholixgui::Text("Status"), left,
                    scholixgui::Text(1 == left ? "contamination structure left" : "contamination structures left"),
                    this->missionTooltip.Get());
        // The level-end line is appended only when LevelEndLine has something to say.
        const xString missing = LevelEndLine();
        if (!missing.IsEmpty()) {
            text.Append("\n");
            text.Append(missing);
        }
        tip->SetTooltip(text.Get());
    }

    if (Infrastructure::HasInstance()) {
        Infrastructure* infra = Infrastructure::Instance();
        const int slots[2] = {PowerLabel, WaterLabel};
        const int types[2] = {PowerType, WaterType};
        for (int i = 0; i < 2; i++) {
            const int needed = infra->GetDailyDemand(types[i]), produced = infra->GetDailyProduction(types[i]);
            this->SetLabelText(slots[i], Pair(produced, needed).Get());
            this->SetLabelWarning(SupplyLevel(produced, needed), slots[i]);
        }
    }

    if (GameTime::HasInstance() && GameMaster::HasInstance()) {
        const GameTimeStamp date = GameMaster::Instance()->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp());
        this->SetLabelText(DateLabel, GameTime::TimeStampToString(date).Get());
    }

    if (xGuiWidget* pda = this->refButtons[PdaButton].get_unsafe()) {
        GameMaster* gm = GameMaster::HasInstance() ? GameMaster::Instance() : nullptr;
        bool unread = false;
        // Every unread communication is in the unread list of its category.
        if (gm) {
            // Stops at the first category with an unread communication.
            for (int c = 0; c < GameMaster::NumCommunicationCategories && !unread; c++) {
                unread = gm->HasUnreadCommunications(c);
            }
        }
        // Changed only when the state changes, so that the blinking is not restarted every frame.
        if (unread != pda->GetBlinking()) pda->SetBlinking(unread, 0.0);
    }

    if (GameMaster::HasInstance() && EventManager::HasInstance()) {
        for (int area = 0; area < NumKnowledgeAreas; area++) {
            xGuiTextLabel* k = this->refKnowledgeButtons[area].get_unsafe();
            if (!k) continue;
            xString text;
            text.SetInt(KnowledgePercent(GameMaster::Instance()->GetKnowledge(area),
                                         EventManager::Instance()->GetTotalKnowledge(area)));
            k->SetText(text.Get());
        }
    }
}

//------------------------------------------------------------------------------
//  Content pages

bool xScholixControlMenu::RequestKovalPage(int kovalPage)
{
    // A later request replaces an earlier one. The page opens on the third following frame: see
    // RunPageSteps.
    x_assert2(kovalPage > 0, "kovalPage > 0");
    this->requestedKovalPage = kovalPage;
    this->kovalPageRequested = true;
    this->kovalPageDelay = true;
    return true;
}

void xScholixControlMenu::RunPageSteps()
{
    // The first frame clears the instance delay and sets the static one, the second clears the
    // static one, and the third opens the page.
    if (this->kovalPageRequested) {
        if (this->kovalPageDelay) {
            this->kovalPageDelay = false;
            kovalPageSecondDelay = true;
        } else if (kovalPageSecondDelay) {
            kovalPageSecondDelay = false;
        } else {
            this->kovalPageRequested = false;
            // The feedback manager reopens the page of the task it opened
            // last, so that its answer still counts, but only while that
            // task waits on its building and the page asked for is its
            // page: a task answered meanwhile, or one whose building is
            // gone, must not come back, and another page opens by itself.
            xKovalServer* koval = xKovalServer::HasInstance() ? xKovalServer::Instance() : nullptr;
            // The feedback manager takes the page when it belongs to its active task; otherwise
            // the page opens directly, but only if no other page is open.
            if (this->ActiveTaskHasPage(this->requestedKovalPage)) {
                FeedbackManager::Instance()->OpenKovalPage(this->requestedKovalPage);
            } else if (koval && !koval->IsPageOpen()) {
                if (!koval->OpenPage(this->requestedKovalPage)) {
                    x_printf("xScholixControlMenu: content page %d does not open\n", this->requestedKovalPage);
                }
            }
            // A page that did not open leaves no variables to read: those
            // there are belong to an earlier page.
            this->awaitingKovalPage = koval && koval->IsPageOpen();
        }
    }
    if (!xKovalServer::HasInstance()) return;
    xKovalServer* koval = xKovalServer::Instance();
    // Only once a page this menu opened has closed are its variables read. If any of the three is
    // missing, nothing happens.
    if (koval->IsPageOpen() || !this->awaitingKovalPage) return;
    this->awaitingKovalPage = false;
    int origin = 0, target = 0, showPda = 0;
    if (!koval->GetVariable("nKovalOrigin", origin)) return;
    if (!koval->GetVariable("nKovalTarget", target)) return;
    if (!koval->GetVariable("nKovalShowPDA", showPda)) return;
    // A PDA window opens only when showPda is 1 and both pages are positive.
    if ((1 == showPda) && (origin > 0) && (target > 0)) this->OpenPdaWindow(origin, target);
}

bool xScholixControlMenu::ActiveTaskHasPage(int page) const
{
    if (!FeedbackManager::HasInstance() || !EventManager::HasInstance()) return false;
    FeedbackManager* fb = FeedbackManager::Instance();
    Building* building = fb->GetActiveKovalBuilding();
    const xString& task = fb->GetActiveKovalEvent();
    // False when there is no active building, no task name, or when the building no longer holds
    // that task.
    if (!building || task.IsEmpty() || !building->HasTask(task.Get())) return false;
    const Event* e = EventManager::Instance()->FindEvent(task);
    return e && (e->GetKovalPage() == page);
}

void xScholixControlMenu::OpenPdaWindow(int origin, int target)
{
    xGuiServer* gui = xGuiServer::Instance();
    auto* pda = static_cast<xScholixPdaWindow*>(gui->NewWindow("xscholixpdawindow", false));
    x_assert(pda);
    const int graphicsSet = Preferences::HasInstance() ? Preferences::Instance()->GetInt("GraphicsSet") : 0;
    // The window's position depends on the "GraphicsSet" preference: below 1 it uses the first
    // position, otherwise the second.
    pda->SetPosition(graphicsSet < 1 ? vector2(0.0125f, 0.0866667f) : vector2(0.0771484375f, 0.09375f));
    // Given pages open the archive at the target page with origin set. Otherwise the next unread
    // communication, if any, is taken from the unread list and its page opened; else the archive
    // mode is off.
    if ((origin > 0) && (target > 0)) {
        pda->SetFadeInTime(0.0);
        pda->SetOriginPage(origin);
        pda->SetArchiveTargetPage(target);
        pda->SetArchiveMode(true);
    } else {
        int index = -1;
        if (GameMaster::HasInstance() && GameMaster::Instance()->PopUnreadCommunication(index)) {
            const int targetPage = GameMaster::Instance()->GetCommunication(index).kovalPage;
            x_assert2(targetPage > 0, "targetPage > 0");
            pda->SetFadeInTime(0.0);
            pda->SetArchiveTargetPage(targetPage);
            pda->SetArchiveMode(true);
        } else {
            pda->SetArchiveMode(false);
        }
    }
    pda->Show();
}

//------------------------------------------------------------------------------
//  Input

bool xScholixControlMenu::OnButtonDown(const vector2& pos)
{
    // The paused game's bar takes no clicks.
    if (GamePaused()) return true;
    return xGuiWindow::OnButtonDown(pos);
}

bool xScholixControlMenu::OnKeyDown(int keyCode)
{
    // P toggles the pause only while the bar has keys and no cheat sequence is under way.
    if ((KeyP == keyCode) && this->HasKeys() && (0 == this->cheatState)) {
        if (Game* game = OpenGame()) game->TogglePause();
        return true;
    }
    return xGuiWindow::OnKeyDown(keyCode);
}

void xScholixControlMenu::OpenIngameMenu()
{
    xGuiServer::Instance()->NewWindow("xguiingamemenu", true);
}

bool xScholixControlMenu::OnKeyUp(int keyCode)
{
    // Every key release feeds the cheat sequence, even while paused or just shown.
    this->TrackCheatKey(keyCode);
    Game* game = OpenGame();
    const bool paused = game && game->IsPaused();
    // Keys are ignored until the first frame after OnShow and while the game is paused.
    if (!this->justShown && !paused) {
        switch (keyCode) {
        case KeyEsc:
            this->OpenIngameMenu();
            break;
        case KeyH:
            if (game) game->LookAtHomeBuilding();
            break;
        case KeyF1:
            // The event system's action request is not wired to anything
            // a player could use: the key stays reserved.
            break;
        default:
            // Only the M, plus and minus keys need cheats to be on.
            if (!this->cheatsEnabled) break;
            if (KeyM == keyCode) {
                if (GameScore::HasInstance()) GameScore::Instance()->AddMoney(100000);
            } else if (GameTime::HasInstance() && (KeyPlus == keyCode || KeyMinus == keyCode)) {
                GameTime* t = GameTime::Instance();
                const float f = t->GetFactor();
                // Doubling and halving are clamped to 4 and 0.25; for example, 3 becomes 4.
                if (KeyPlus == keyCode && f < 4.0f) t->SetFactor(f * 2.0f > 4.0f ? 4.0f : f * 2.0f);
                if (KeyMinus == keyCode && f > 0.25f) t->SetFactor(f * 0.5f < 0.25f ? 0.25f : f * 0.5f);
            }
            break;
        }
    } else if (KeyEsc == keyCode && paused) {
        // Esc while paused resumes the game.
        game->SetPaused(false);
    }
    return xGuiWindow::OnKeyUp(keyCode);
}

void xScholixControlMenu::TrackCheatKey(int keyCode)
{
    // A state outside 0 to 4 is reset without the key being counted.
    if ((this->cheatState < 0) || (this->cheatState > 4)) {
        this->cheatState = 0;
        return;
    }
    const bool expected = (CheatSequence[this->cheatState] == keyCode);
    if (4 == this->cheatState) {
        // After four keys of the sequence the machine waits for the fifth.
        if (expected) {
            this->cheatState = 0;
            this->ToggleCheats();
        }
        return;
    }
    // A wrong key drops back to 0 without counting as the sequence's first key. At state 4 a wrong
    // key leaves the state at 4.
    this->cheatState = expected ? this->cheatState + 1 : 0;
}

void xScholixControlMenu::ToggleCheats()
{
    // The cheated flag is set only when cheats are switched on; switching them off does not clear
    // it.
    this->cheatsEnabled = !this->cheatsEnabled;
    if (this->cheatsEnabled) {
        // The cheated flag stays set for the rest of the game.
        if (GameMaster::HasInstance()) GameMaster::Instance()->SetCheated(true);
        if (Ticker::HasInstance()) {
            Ticker::Instance()->AddMessage(xString(scholixgui::Text("Cheats activated")), 0);
            Ticker::Instance()->AddMessage(xString(scholixgui::Text("Cheated game detected! Score is disabled!")), 2);
        }
    } else if (Ticker::HasInstance()) {
        Ticker::Instance()->AddMessage(xString(scholixgui::Text("Cheats deactivated")), 0);
    }
    if (FeedbackManager::HasInstance()) FeedbackManager::Instance()->SetCheatsActive(this->cheatsEnabled);
}

void xScholixControlMenu::BlinkKnowledgeButton(int area)
{
    if ((area < 0) || (area >= NumKnowledgeAreas)) {
        x_printf("Invalid Knowledgetype: %d\n", area);
        return;
    }
    // The same BlinkTime starts both the countdown timer and the button's blinking.
    this->blinkTimes[area] = BlinkTime;
    if (xGuiTextLabel* k = this->refKnowledgeButtons[area].get_unsafe()) k->SetBlinking(true, BlinkTime);
}

double xScholixControlMenu::GetKnowledgeBlinkTime(int area) const
{
    x_assert((area >= 0) && (area < NumKnowledgeAreas));
    return this->blinkTimes[area];
}

void xScholixControlMenu::OnKnowledgeButton(int area)
{
    Game* game = OpenGame();
    if (!game) return;
    // The home building's first task asks for this area: look there. Any
    // piece missing (no home building, no task, no such event, no action)
    // falls back to the area's own building.
    Building* home = this->refHomeBuilding.get_unsafe();
    // Every link in the chain is checked: home building, a first task, its event and a first
    // positive action.
    if (home && home->GetNumTasks() > 0 && EventManager::HasInstance()) {
        const Event* e = EventManager::Instance()->FindEvent(home->GetTask(0));
        if (e && e->GetPositiveActions().Size() > 0) {
            const Event::Action& a = e->GetPositiveActions()[0];
            if ((Event::Action::Knowledge == a.type) &&
                (a.token - Event::Action::FirstKnowledgeToken == area)) {
                game->LookAtHomeBuilding();
                return;
            }
        }
    }
    game->LookAtKnowledgeBuilding(area);
}

void xScholixControlMenu::OnEvent(const xGuiEvent& event)
{
    // Only ButtonUp events are handled, and unlike the communication widget this does not pass
    // events on to a base class.
    if (xGuiEvent::ButtonUp != event.GetType()) return;
    xGuiWidget* w = event.GetWidget();

    if (!w) return;
    // Knowledge buttons are checked first; a match ends the handling.
    for (int area = 0; area < NumKnowledgeAreas; area++) {
        if (w == this->refKnowledgeButtons[area].get_unsafe()) {
            this->OnKnowledgeButton(area);
            return;
        }
    }
    if (w == this->refButtons[MenuButton].get_unsafe()) {
        this->OpenIngameMenu();
    } else if (w == this->refButtons[PdaButton].get_unsafe()) {
        this->OpenPdaWindow(-1, -1);
    } else if (w == this->refButtons[DebugButton].get_unsafe()) {
        xInputServer* input = xInputServer::HasInstance() ? xInputServer::Instance() : nullptr;
        // The debug window needs ctrl and shift held, a game marked as cheated and the class to
        // exist.
        const bool keys = input && input->GetButton("ctrl") && input->GetButton("shift");
        const bool cheated = GameMaster::HasInstance() && GameMaster::Instance()->IsCheated();
        if (keys && cheated) {
            if (xKernelServer::Instance()->FindClass("xdebugwindow")) {
                xGuiServer::Instance()->NewWindow("xdebugwindow", true);
            } else {
                x_printf("xScholixControlMenu: no debug window in this build\n");
            }
        }
    } else if (ScholixApplication::Get() && (w == this->refButtons[SpeedIncButton].get_unsafe() ||
                                                w == this->refButtons[SpeedDecButton].get_unsafe())) {
        ScholixApplication* app = ScholixApplication::Get();
        const float s = app->GetGameSpeed();
        // Speed doubles or halves within 0.25 to 4; for example, 0.25 becomes 0.5 and 4 stays at
        // 4.
        if (w == this->refButtons[SpeedIncButton].get_unsafe()) app->SetGameSpeed(s * 2.0f > 4.0f ? 4.0f : s * 2.0f);
        else app->SetGameSpeed(s * 0.5f < 0.25f ? 0.25f : s * 0.5f);
    }
}
