//------------------------------------------------------------------------------
//  xScholixNewGameWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixnewgamewindow.h"
#include "guitext.h"
#include "scholixgui/xscholixmainmenuwindow.h"
#include "gameutil/audioplayer.h"
#include "gameutil/preferences.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguievent.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguislideshow.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/flow/game.h"
#include "scholixgui/scholixapplication.h"
#include <algorithm>
#include <string>

X_IMPLEMENT_CLASS_NOCMDS(xScholixNewGameWindow, "xguiclientwindow");

using scholixgui::Text;

namespace {

// Positions of the 1024 x 768 layout in screen units.
float X(float px)
{
    return px / 1024.0f;
}
float Y(float px)
{
    return px / 768.0f;
}

struct LevelInfo {
    const char* nameKey;
    float x, y;
};
// The locale key of each level's name (its map button's tooltip) and its
// place on the map, in pixels of the 1024 x 768 layout.
const LevelInfo Levels[xScholixNewGameWindow::NumLevels] = {
    {"Savanne", 730.0f, 220.0f}, {"Mittelmeer", 725.0f, 165.0f}, {"Tundra", 530.0f, 160.0f},
    {"Tropen", 850.0f, 200.0f},  {"Europa", 700.0f, 147.0f},
};

// The skin's entry brushes ("textentry_n", "_h", "_p") are 24 pixels tall
// with a frame 1.5 pixels wide: stretched to a field, the frame is this
// share of the field's height.
const float EntryFrameShare = 1.5f / 24.0f;

const char* const SlideShowScript = "home:data/scripts/levelslideshow.tcl";
const char* const NewGameSpeech = "sound:speech/neuesspiel.wav";

xScriptServer* ScriptServer()
{
    xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/script");
    return (o && o->IsA("xscriptserver")) ? static_cast<xScriptServer*>(o) : nullptr;
}

const char* StoredPlayerName()
{
    const char* name = Preferences::HasInstance() ? Preferences::Instance()->GetString("PlayerName") : nullptr;
    return name ? name : "";
}

} // namespace

xScholixNewGameWindow::xScholixNewGameWindow() : selectedLevel(-1)
{
    this->SetFadeTimes(0.5, 0.0);
}

xScholixNewGameWindow::~xScholixNewGameWindow()
{
}

bool xScholixNewGameWindow::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->IsOpen()) {
        why = "xScholixNewGameWindow: no open GUI server";
        return false;
    }
    return true;
}

void xScholixNewGameWindow::OnShow()
{
    this->SetDefaultBrush("bgnewgamescreen");
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetTitleBar(false);
    this->SetMinSize(vector2(1.0f, 1.0f));
    this->SetMaxSize(vector2(1.0f, 1.0f));
    this->SetRect(xGuiRect(0.0f, 0.0f, 1.0f, 1.0f));
    xGuiClientWindow::OnShow();

    xKernelServer* ks = xKernelServer::Instance();
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const vector4 buttonText = skin ? skin->GetColor(xGuiSkin::ButtonTextColor) : white;
    // The widgets stand directly in the window, placed by their rectangles.
    ks->PushCwd(this);

    xGuiLabel* bg = static_cast<xGuiLabel*>(ks->New("xguilabel", "infotextbg"));
    bg->SetDefaultBrush("narratorbg");
    const vector2 bgSize = gui->ComputeScreenSpaceBrushSize("narratorbg");
    this->refInfoBg = bg;

    xGuiTextLabel* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "PlayerNameLabel"));
    label->SetText(Text("player name"));
    label->SetFont("GuiDefault");
    label->SetColor(white);
    label->SetTextBorder(vector2(0.0f, 0.0f));
    label->SetAlignment(xGuiTextLabel::AlignRight);
    label->SetClipping(false);
    const vector2 labelSize = label->GetTextExtent();
    label->SetRect(xGuiRect(X(85), Y(125), X(85) + labelSize.x, Y(125) + labelSize.y));
    label->Show();
    this->refNameLabel = label;

    xGuiTextEntry* entry = static_cast<xGuiTextEntry*>(ks->New("xguitextentry", "PlayerNameEntry"));
    entry->SetFont("GuiDefault");
    entry->SetAlignment(xGuiTextLabel::AlignLeft);
    entry->SetDefaultBrush("textentry_n");
    entry->SetPressedBrush("textentry_p");
    entry->SetHighlightBrush("textentry_h");
    entry->SetCursorBrush("textcursor");
    entry->SetColor(white);
    // The editor holds the characters and the terminating zero.
    entry->SetMaxLength(MaxNameLength + 1);
    // Any name the field takes stands whole in it with the cursor behind:
    // it is as wide as the longest name in the widest character it takes
    // ("@" and the like), the room the text leaves at both ends and the
    // cursor. That is wider than the panel leaves beside the label, at
    // 800 x 600 too, so the field has its own line under the label, its
    // text in line with the label's, and the info text moves down by as
    // much while the panel grows under it.
    const vector2 widest = entry->GetWidestCharExtent();
    entry->SetText(" ");
    const float cursorWidth = entry->GetTextExtent().x;
    const float entryWidth = MaxNameLength * widest.x + 2.0f * entry->GetTextBorder().x + cursorWidth;
    const float entryLeft = X(85) - entry->GetTextBorder().x;
    const float entryTop = Y(125) + labelSize.y + Y(2);
    // It is as tall as the skin's entry, or taller where its text needs
    // more: the line and, above and below it, as far as the highest accent
    // and the lowest tail of the characters it takes reach (a capital's
    // ring or accent, a cedilla), inside the entry's frame with a pixel's
    // air. The frame is drawn stretched with the field, so its rim is a
    // share of the field's height. The text stands centred in that room,
    // which clips it.
    const float textHeight = widest.y + 2.0f * entry->GetGlyphOverhang();
    const float pixel =
        xGfxServer2::HasInstance() ? 1.0f / (float)xGfxServer2::Instance()->GetDisplayMode().GetHeight() : Y(1);
    const float skinHeight = skin ? gui->ComputeScreenSpaceBrushSize("textentry_n").y : 0.0f;
    const float entryHeight = std::max(skinHeight, (textHeight + 2.0f * pixel) / (1.0f - 2.0f * EntryFrameShare));
    entry->SetTextBorder(vector2(entry->GetTextBorder().x, 0.5f * (entryHeight - textHeight)));
    entry->SetRect(xGuiRect(entryLeft, entryTop, entryLeft + entryWidth, entryTop + entryHeight));
    entry->Show();
    // The name of last time (at first the placeholder) is a proposal: a
    // pupil who types a name replaces it rather than adds to it.
    entry->SetText(StoredPlayerName());
    entry->SetProposal(true);
    this->refNameEntry = entry;
    this->refusalsSeen = entry->GetRefusalCount();
    this->hint.Clear();
    const float below = entryTop + entryHeight - (Y(125) + labelSize.y);

    bg->SetRect(xGuiRect(X(75), Y(110), X(75) + bgSize.x, Y(110) + bgSize.y + below));
    bg->Show();

    xGuiTextView* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "infotextview"));
    view->SetFont("GuiDefault");
    view->SetRect(xGuiRect(X(80), Y(150) + below, X(420), Y(420)));
    view->SetTextColor(white);
    view->Show();
    this->refInfoView = view;
    this->ShowInfoText(Text("Welcome to Scholix! Please choose a level from the map!"));

    const vector2 iconSize = gui->ComputeScreenSpaceBrushSize("mapicon_n");
    for (int i = 0; i < NumLevels; i++) {
        xString name;
        name.Format("mapButton%d", i);
        xGuiCheckButton* b = static_cast<xGuiCheckButton*>(ks->New("xguicheckbutton", name.Get()));
        b->SetDefaultBrush("mapicon_n");
        b->SetPressedBrush("mapicon_p");
        b->SetHighlightBrush("mapicon_h");
        b->SetDisabledBrush("mapicon_d");
        b->SetMinSize(iconSize);
        b->SetMaxSize(iconSize);
        const float cx = X(Levels[i].x);
        const float cy = Y(Levels[i].y);
        b->SetRect(xGuiRect(cx - iconSize.x * 0.5f, cy - iconSize.y * 0.5f, cx + iconSize.x * 0.5f,
                            cy + iconSize.y * 0.5f));
        b->Show();
        this->refMapButtons[i] = b;
    }

    xGuiSlideShow* show = static_cast<xGuiSlideShow*>(ks->New("xguislideshow", "slideshow"));
    show->SetRect(xGuiRect(X(75), Y(453), X(412), Y(690)));
    this->refSlideShow = show;
    if (xScriptServer* script = ScriptServer()) {
        xString result;
        ks->PushCwd(show);
        if (!script->RunScript(SlideShowScript, result) || !script->Run("GuiSlideShow", result)) {
            x_printf("xScholixNewGameWindow: the level pictures did not load: %s\n", result.Get());
        }
        ks->PopCwd();
    }
    // Without pictures (a broken script) the window works without them.
    xString why;
    if (show->CanShow(why)) show->Show();
    else x_printf("xScholixNewGameWindow: no level pictures: %s\n", why.Get());

    this->UpdateLevelButtons();

    const vector2 large = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    const float w = large.x;
    const float h = large.y;
    const float W = this->GetRect().Width();
    const float H = this->GetRect().Height();
    struct ButtonDesc {
        const char* name;
        const char* textId;
        xGuiRect rect;
    };
    const ButtonDesc buttons[2] = {
        {"StartButton", "start game", xGuiRect(W - 2.2f * w, H - 1.1f * h, W - 1.2f * w, H - 0.1f * h)},
        {"BackButton", "back", xGuiRect(W - 1.1f * w, H - 1.1f * h, W - 0.1f * w, H - 0.1f * h)},
    };
    for (int i = 0; i < 2; i++) {
        xGuiTextButton* b = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", buttons[i].name));
        b->SetText(Text(buttons[i].textId));
        b->SetFont("FontLarge");
        b->SetDefaultBrush("buttonlarge_n");
        b->SetPressedBrush("buttonlarge_p");
        b->SetDisabledBrush("buttonlarge_d");
        b->SetHighlightBrush("buttonlarge_h");
        b->SetColor(buttonText);
        b->SetRect(buttons[i].rect);
        b->Show();
        if (0 == i) this->refStartButton = b;
        else this->refBackButton = b;
    }
    this->refStartButton->SetTooltip(Text("Please select a level on the map!"));
    this->refStartButton->Disable();
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());

    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->Start(NewGameSpeech);
}

void xScholixNewGameWindow::OnHide()
{
    for (int i = 0; i < NumLevels; i++) xGuiReleasePart(this->refMapButtons[i]);
    xGuiReleasePart(this->refNameLabel);
    xGuiReleasePart(this->refNameEntry);
    xGuiReleasePart(this->refStartButton);
    xGuiReleasePart(this->refBackButton);
    // Its slides stand beside it in the window: they go with its hiding.
    if (this->refSlideShow.isvalid() && this->refSlideShow->IsShown()) this->refSlideShow->Hide();
    xGuiReleasePart(this->refSlideShow);
    // Released as well, so that the next showing can build them anew
    // under their names.
    xGuiReleasePart(this->refInfoView);
    xGuiReleasePart(this->refInfoBg);
    xGuiClientWindow::OnHide();
}

void xScholixNewGameWindow::ShowInfoText(const char* text)
{
    this->infoText = text;
    this->FillInfoView();
}

void xScholixNewGameWindow::FillInfoView()
{
    xGuiTextView* view = this->refInfoView.get_unsafe();
    if (!view) return;
    auto append = [view](const xString& text, const vector4* color) {
        xString broken;
        view->BreakText(text, broken);
        const char* s = broken.Get();
        for (;;) {
            const char* nl = strchr(s, '\n');
            xString line;
            line.AppendRange(s, nl ? (uint)(nl - s) : (uint)strlen(s));
            if (color) view->AppendColoredLine(line.Get(), *color);
            else view->AppendLine(line.Get());
            if (!nl) break;
            s = nl + 1;
        }
    };
    view->BeginAppend();
    // A warm yellow: behind the panel's blue a red light enough to read
    // would hardly differ from the white text.
    const vector4 hintColor(1.0f, 0.85f, 0.35f, 1.0f);
    if (!this->hint.IsEmpty()) append(this->hint, &hintColor);
    append(this->infoText, nullptr);
    view->EndAppend();
    view->UpdateSlider();
}

void xScholixNewGameWindow::OnFrame()
{
    xGuiClientWindow::OnFrame();
    xGuiTextEntry* entry = this->refNameEntry.get_unsafe();
    if (!entry || !this->IsShown()) return;
    if (entry->GetRefusalCount() != this->refusalsSeen) {
        this->refusalsSeen = entry->GetRefusalCount();
        // The name takes every character; only a full line refuses one.
        if (0 == entry->GetRefusedChar()) {
            // The editor's buffer holds the terminating zero too.
            std::string text = Text("A name has at most %d characters.");
            const size_t at = text.find("%d");
            if (std::string::npos != at) text.replace(at, 2, std::to_string(entry->GetMaxLength() - 1));
            this->hint = text.c_str();
            this->hintName = entry->GetText();
            this->FillInfoView();
        }
    } else if (!this->hint.IsEmpty() && (this->hintName != entry->GetText())) {
        // The name changed: what the line said is done with.
        this->hint.Clear();
        this->FillInfoView();
    }
}

void xScholixNewGameWindow::UpdateLevelButtons()
{
    const int enabled = ScholixApplication::Get() ? ScholixApplication::Get()->GetEnabledLevels() : 1;
    const char* notEnabled = Text("Level not enabled!");
    for (int i = 0; i < NumLevels; i++) {
        xGuiCheckButton* b = this->refMapButtons[i].get_unsafe();
        if (!b) continue;
        if (enabled & (1 << i)) {
            b->Enable();
            b->SetTooltip(Text(Levels[i].nameKey));
        } else {
            b->Disable();
            b->SetTooltip(notEnabled);
        }
    }
    const bool outroSeen = xScholixMainMenuWindow::ReadOutroSeen();
    auto on = [this](int i) {
        xGuiCheckButton* b = this->refMapButtons[i].get_unsafe();
        return b && b->IsEnabled();
    };
    int blink = -1;
    bool any = false;
    for (int i = 0; i < NumLevels; i++) {
        any |= on(i);
        if (xGuiCheckButton* b = this->refMapButtons[i].get_unsafe()) b->SetBlinking(false, 0.0);
        if (i + 1 < NumLevels && on(i) && !on(i + 1)) blink = i;
    }
    if (on(NumLevels - 1) && !outroSeen) blink = NumLevels - 1;
    if (!any) x_error("No levels enabled?");
    if (blink >= 0) this->refMapButtons[blink]->SetBlinking(true, 0.0);
}

bool xScholixNewGameWindow::CheckPlayerName()
{
    xGuiTextEntry* entry = this->refNameEntry.get_unsafe();
    if (entry && Preferences::IsPlayerName(entry->GetText())) return true;
    if (entry) {
        entry->SetText(StoredPlayerName());
        entry->SetProposal(true);
    }
    xGuiMessageBox* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
    box->SetTitleBar(false);
    box->SetButtons(xGuiMessageBox::Ok);
    box->SetDefaultBrush("bg300x150");
    box->SetModal(true);
    box->SetOkText(Text("ok"));
    box->SetMessageText(Text("Company Name required"));
    box->Show();
    return false;
}

bool xScholixNewGameWindow::StartLevel(int levelIndex)
{
    x_assert2(levelIndex >= 0 && levelIndex < NumLevels, "levelIndex >= 0 && levelIndex < Game::NumLevel");
    xString name;
    name.Format("testlevel_%d", levelIndex);
    // A missing level file is the load's to report: its box tells the
    // player, as for a damaged one.
    if (!ScholixApplication::Get()) return false;
    // Taken now: the loading screen replaces this window while the level
    // loads.
    const xString player(this->refNameEntry.isvalid() ? this->refNameEntry->GetText() : "");
    ScholixApplication* app = ScholixApplication::Get();
    const bool loaded = app->LevelLoad(name.Get());
    app->SetPlayerName(player.Get());
    return loaded;
}

void xScholixNewGameWindow::Back()
{
    if (!this->CheckPlayerName()) return;
    this->SetFadeTimes(this->fadeInTime, 0.5);
    this->Close();
    if (ScholixApplication::Get()) {
        ScholixApplication::Get()->SetState(ScholixApplication::MainMenu);
        ScholixApplication::Get()->SetPlayerName(this->refNameEntry->GetText());
    }
}

void xScholixNewGameWindow::ShowLevelPictures(int level)
{
    xGuiSlideShow* show = this->refSlideShow.get_unsafe();
    xScriptServer* script = ScriptServer();
    if (!show || !script) return;
    xKernelServer* ks = xKernelServer::Instance();
    const bool wasShown = show->IsShown();
    if (wasShown) show->OnHide();
    xString cmd;
    cmd.Format("SetLevelPictures%d", level);
    xString result;
    ks->PushCwd(show);
    if (!script->Run(cmd.Get(), result)) {
        x_printf("xScholixNewGameWindow: '%s' failed: %s\n", cmd.Get(), result.Get());
    }
    ks->PopCwd();
    // The slides are made beside the show, in the window.
    ks->PushCwd(this);
    xString why;
    if (show->CanShow(why)) {
        if (wasShown) show->OnShow();
        else show->Show();
    } else {
        x_printf("xScholixNewGameWindow: no pictures of level %d: %s\n", level, why.Get());
    }
    ks->PopCwd();
}

bool xScholixNewGameWindow::OnKeyUp(int keyCode)
{
    if (xGuiWindow::EscapeKey == keyCode) this->Back();
    return xGuiClientWindow::OnKeyUp(keyCode);
}

void xScholixNewGameWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    const int type = event.GetType();
    int mapIndex = -1;
    for (int i = 0; w && i < NumLevels; i++) {
        if (w == this->refMapButtons[i].get_unsafe()) mapIndex = i;
    }
    if (w && xGuiEvent::Action == type) {
        if (w == this->refBackButton.get_unsafe()) {
            this->Back();
        } else if (w == this->refStartButton.get_unsafe()) {
            if (this->CheckPlayerName() && this->selectedLevel >= 0 && this->StartLevel(this->selectedLevel)) {
                this->SetFadeTimes(this->fadeInTime, 0.0);
                this->Close();
                this->selectedLevel = -1;
            }
        } else if (w == this->refNameEntry.get_unsafe()) {
            this->UpdateLevelButtons();
        } else {
            this->UpdateLevelButtons();
            if (mapIndex >= 0) {
                xGuiCheckButton* b = this->refMapButtons[mapIndex].get_unsafe();
                b->SetBlinking(false, 0.0);
                for (int i = 0; i < NumLevels; i++) {
                    if (i != mapIndex && this->refMapButtons[i].isvalid()) this->refMapButtons[i]->SetState(false);
                }
                if (b->IsEnabled()) {
                    this->refStartButton->Enable();
                    this->refStartButton->SetTooltip("");
                    this->selectedLevel = mapIndex;
                    this->ShowLevelPictures(mapIndex);
                    xString key("leveldescription_");
                    key.Append(Game::GetLevelName(mapIndex));
                    this->ShowInfoText(Text(key.Get()));
                }
            }
        }
    } else if (xGuiEvent::DoubleClick == type && mapIndex >= 0 && this->refMapButtons[mapIndex]->IsEnabled()) {
        if (this->CheckPlayerName() && this->StartLevel(mapIndex)) {
            this->SetFadeTimes(this->fadeInTime, 0.0);
            this->Close();
        }
    }
    xGuiClientWindow::OnEvent(event);
}
