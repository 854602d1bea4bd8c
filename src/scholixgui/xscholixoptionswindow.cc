//------------------------------------------------------------------------------
//  xScholixOptionsWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixoptionswindow.h"
#include "plaintitle.h"
#include "gamebox.h"
#include "gameutil/audioplayer.h"
#include "gameutil/preferences.h"
#include "gui/xguicheckbutton.h"
#include "gui/xguicheckbuttongroup2.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguimessagebox.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguislider2.h"
#include "kernel/xkernelserver.h"
#include "scholixgui/scholixapplication.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixOptionsWindow, "xguiclientwindow");

// Once a stored change of the graphics set has raised it, it stays true for the run, so every
// later Ok shows the restart notice; only ResetRunState clears it.
bool xScholixOptionsWindow::restartNoticeDue = false;
// Starts at -1, which matches neither 0 nor 1, so the first PreviewAudio with a music group always
// stops all sounds and sets the scheduler.
int xScholixOptionsWindow::lastMusicState = -1;

// Null when no audio player exists; every caller checks for that.
static AudioPlayer* Player()
{
    return AudioPlayer::HasInstance() ? AudioPlayer::Instance() : nullptr;
}

// The slider's own position: the group's value follows it only at the
// group's next frame.
static float SliderValue(const xGuiHoriSliderGroup* group)
{
    if (!group) return 0.0f;
    // For example, a knob at 42.6 with minValue 0 gives 42.6; a group without a slider falls back
    // to GetValue, and no group gives 0.
    if (const xGuiSlider2* slider = group->GetSlider()) return slider->GetCurValue() + group->minValue;
    return group->GetValue();
}

// valuesLoaded stays false until ReadPreferences has set the widgets; slider events are ignored
// until then.
xScholixOptionsWindow::xScholixOptionsWindow() : valuesLoaded(false)
{
}

xScholixOptionsWindow::~xScholixOptionsWindow()
{
}

// Clears both statics, which otherwise keep their values across every showing of the window.
void xScholixOptionsWindow::ResetRunState()
{
    restartNoticeDue = false;
    lastMusicState = -1;
}

// The skin is needed for NewLabel's colour and for the brush sizes in OnShow; the options store is
// needed because ReadPreferences uses it without checking.
bool xScholixOptionsWindow::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "the options window needs the GUI server's current skin";
        return false;
    }
    if (!Preferences::HasInstance()) {
        why = "the options window needs the options store";
        return false;
    }
    return xGuiClientWindow::CanShow(why);
}

xGuiTextButton* xScholixOptionsWindow::NewTextButton(const char* name, const char* localeId, const vector2& size)
{
    // Makes a small-font dialog button; a null result fails the assertion, which names the button.
    auto* btn = xGuiNewDialogButton(name, scholixgui::Text(localeId), "GuiSmall", size);
    x_assert2(btn, name);
    return btn;
}

xGuiTextLabel* xScholixOptionsWindow::NewLabel(const char* name, const char* localeId, float height)
{
    xGuiSkin* skin = xGuiServer::Instance()->GetSkin();
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->New("xguitextlabel", name));
    x_assert2(label, name);
    label->SetText(scholixgui::Text(localeId));
    label->SetFont("GuiDefault");
    label->SetAlignment(xGuiTextLabel::AlignRight);
    label->SetColor(skin->GetColor(xGuiSkin::TextColor));
    // Fixed at the given height, while its width may range from 0 to the full form.
    label->SetMinSize(vector2(0.0f, height));
    label->SetMaxSize(vector2(1.0f, height));
    return label;
}

// The range 0 to 100 matches the stored volumes, which StorePreferences asserts and PreviewAudio
// scales by 0.01; the right text is the format "%d".
xGuiHoriSliderGroup* xScholixOptionsWindow::NewSlider(const char* name, const char* localeId)
{
    auto* group = static_cast<xGuiHoriSliderGroup*>(xKernelServer::Instance()->New("xguihorislidergroup", name));
    x_assert2(group, name);
    group->leftText = scholixgui::Text(localeId);
    group->rightText = "%d";
    group->leftWidth = 0.35f;
    group->rightWidth = 0.12f;
    group->minValue = 0.0f;
    group->maxValue = 100.0f;
    group->value = 0.0f;
    group->knobSize = 15.0f;
    group->SetLabelFont("GuiDefault");
    return group;
}

void xScholixOptionsWindow::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    x_assert2(gui->GetSkin(), "skin");
    this->SetDefaultBrush("bg550x300");
    const vector2 bs = gui->ComputeScreenSpaceBrushSize("button_n");
    const vector2 gs = gui->ComputeScreenSpaceBrushSize("bg550x300");
    // Centres the window: a background 0.6 wide gives left = (1 - 0.6) / 2 = 0.2 and right 0.8.
    const float left = (1.0f - gs.x) / 2.0f;
    const float top = (1.0f - gs.y) / 2.0f;
    this->SetRect(xGuiRect(left, top, left + gs.x, top + gs.y));
    this->SetMinSize(gs);
    this->SetMaxSize(gs);
    this->SetTitle(scholixgui::Text("preferences"));
    this->SetModal(true);
    this->SetMovable(true);
    this->SetResizable(false);
    this->SetCloseButton(false);
    xGuiClientWindow::OnShow();
    // Without its own brush the title stands on the window's panel, so it
    // takes the panel's text colour, as the labels below it do.
    if (xGuiTextButton* title = scholixgui::ClearTitleBarBrushes(this)) {
        title->SetColor(gui->GetSkin()->GetColor(xGuiSkin::TextColor));
    }
    // Raised by 0.01 screen units over what the base class set.
    this->SetTitleHeight(this->GetTitleHeight() + 0.01f);
    // The client window's showing sets a minimum size of its own.
    this->SetMinSize(gs);
    this->SetMaxSize(gs);

    xGuiFormLayout* form = this->GetFormLayout();
    x_assert(form);
    xKernelServer* ks = xKernelServer::Instance();
    // Widgets made here land under the form, which places them by their attachments; the PopCwd
    // below ends that.
    ks->PushCwd(form);
    typedef xGuiFormLayout F;

    xGuiTextLabel* gfxLabel = this->NewLabel("GfxDetailLabel", "graphic detail", bs.y);
    form->AttachForm(gfxLabel, F::Top, 0.0f);
    // Labels end at 0.18 across and the button groups start at 0.2, so each label stands just left
    // of its group; the music row sits 0.005 below the graphics row.
    form->AttachPos(gfxLabel, F::Right, 0.18f);
    gfxLabel->OnShow();
    this->refGfxDetailLabel = gfxLabel;

    xGuiTextLabel* musicLabel = this->NewLabel("MusicLabel", "music", bs.y);
    form->AttachWidget(musicLabel, F::Top, gfxLabel, 0.005f);
    form->AttachPos(musicLabel, F::Right, 0.18f);
    musicLabel->OnShow();
    this->refMusicLabel = musicLabel;

    auto* gfxButtons = static_cast<xGuiCheckButtonGroup2*>(ks->New("xguicheckbuttongroup2", "GfxDetailButtons"));
    x_assert2(gfxButtons, "GfxDetailButtons");
    // The options take indices 0 to 2 in this order, as GraphicsSet stores them and
    // StorePreferences asserts; the tooltips are added in the same order.
    for (const char* id : {"low", "medium", "high"}) gfxButtons->AddOption(scholixgui::Text(id));
    for (const char* id : {"resolution 800x600, normal textures, effects off, shadows off",
                           "resolution 1024x768, normal textures, effects on, shadows off",
                           "resolution 1024x768, high resolution textures, effects on, shadows on"}) {
        gfxButtons->AddTooltip(scholixgui::Text(id));
    }
    form->AttachPos(gfxButtons, F::Left, 0.2f);
    form->AttachForm(gfxButtons, F::Top, 0.0f);
    gfxButtons->OnShow();
    this->refGfxDetailButtons = gfxButtons;

    auto* musicButtons = static_cast<xGuiCheckButtonGroup2*>(ks->New("xguicheckbuttongroup2", "MusicButtons"));
    x_assert2(musicButtons, "MusicButtons");
    // Index 0 is off and index 1 is on; PreviewAudio counts only index 1 as on.
    for (const char* id : {"off", "on"}) musicButtons->AddOption(scholixgui::Text(id));
    form->AttachPos(musicButtons, F::Left, 0.2f);
    form->AttachWidget(musicButtons, F::Top, gfxButtons, 0.005f);
    musicButtons->OnShow();
    this->refMusicButtons = musicButtons;

    xGuiHoriSliderGroup* musicVolume = this->NewSlider("MusicVolume", "music volume");
    form->AttachForm(musicVolume, F::Left, 0.005f);
    form->AttachForm(musicVolume, F::Right, 0.005f);
    form->AttachWidget(musicVolume, F::Top, musicButtons, 0.02f);
    musicVolume->OnShow();
    this->refMusicVolume = musicVolume;

    xGuiHoriSliderGroup* effectVolume = this->NewSlider("EffectVolume", "effect volume");
    form->AttachForm(effectVolume, F::Left, 0.005f);
    form->AttachForm(effectVolume, F::Right, 0.005f);
    form->AttachWidget(effectVolume, F::Top, musicVolume, 0.02f);
    effectVolume->OnShow();
    this->refEffectVolume = effectVolume;

    // Wider than a plain button by 0.065 across, at the same height.
    xGuiTextButton* test =
        this->NewTextButton("TestEffectsButton", "test effects volume", vector2(bs.x + 0.065f, bs.y));
    form->AttachForm(test, F::Right, 0.033f);
    form->AttachWidget(test, F::Top, effectVolume, 0.02f);
    test->OnShow();
    this->refTestEffectsButton = test;

    xGuiTextButton* ok = this->NewTextButton("OkButton", "ok", bs);
    form->AttachForm(ok, F::Left, 0.005f);
    form->AttachForm(ok, F::Bottom, 0.005f);
    ok->OnShow();
    this->refOkButton = ok;

    xGuiTextButton* cancel = this->NewTextButton("CancelButton", "cancel", bs);
    form->AttachForm(cancel, F::Right, 0.005f);
    form->AttachForm(cancel, F::Bottom, 0.005f);
    cancel->OnShow();
    this->refCancelButton = cancel;

    ks->PopCwd();
    // Order matters: the layout comes first, then ReadPreferences fills the widgets and sets
    // valuesLoaded, then PreviewAudio makes the player follow them.
    this->UpdateLayout(this->GetRect());
    this->ReadPreferences();
    this->PreviewAudio();
}

void xScholixOptionsWindow::OnHide()
{
    xGuiReleasePart(this->refGfxDetailLabel);
    xGuiReleasePart(this->refMusicLabel);
    xGuiReleasePart(this->refGfxDetailButtons);
    xGuiReleasePart(this->refMusicButtons);
    xGuiReleasePart(this->refEffectVolume);
    xGuiReleasePart(this->refTestEffectsButton);
    xGuiReleasePart(this->refMusicVolume);
    xGuiReleasePart(this->refOkButton);
    xGuiReleasePart(this->refCancelButton);
    // Slider events that arrive after hiding no longer change volumes.
    this->valuesLoaded = false;
    xGuiClientWindow::OnHide();
}

void xScholixOptionsWindow::ReadPreferences()
{
    Preferences* p = Preferences::Instance();
    if (xGuiCheckButtonGroup2* g = this->refGfxDetailButtons.get_unsafe()) {
        g->SetOnButtonIndex(p->GetInt("GraphicsSet"));
        g->UpdateButtons();
    }
    if (xGuiCheckButtonGroup2* g = this->refMusicButtons.get_unsafe()) {
        g->SetOnButtonIndex(p->GetInt("MusicEnabled"));
        g->UpdateButtons();
    }
    // Stored integers become slider values directly, so a stored 75 puts the knob at 75.
    if (this->refEffectVolume.isvalid()) this->refEffectVolume->SetValue((float)p->GetInt("EffectVolume"));
    if (this->refMusicVolume.isvalid()) this->refMusicVolume->SetValue((float)p->GetInt("MusicVolume"));
    this->valuesLoaded = true;
}

void xScholixOptionsWindow::StorePreferences()
{
    Preferences* p = Preferences::Instance();
    // Kept to tell whether this store changes the graphics set.
    const int oldSet = p->GetInt("GraphicsSet");
    if (xGuiCheckButtonGroup2* g = this->refGfxDetailButtons.get_unsafe()) {
        const int i = g->GetOnButtonIndex();
        x_assert((i >= 0) && (i < 3));
        p->SetInt("GraphicsSet", i);
    }
    if (xGuiCheckButtonGroup2* g = this->refMusicButtons.get_unsafe()) {
        // With an application, music goes through SetMusicEnabled; only without one is the index
        // written to the store directly.
        if (ScholixApplication* app = ScholixApplication::Get()) app->SetMusicEnabled(g->GetOnButtonIndex());
        else p->SetInt("MusicEnabled", g->GetOnButtonIndex());
    }
    struct Volume {
        const char* key;
        xGuiHoriSliderGroup* group;
    };
    for (const Volume& vol : {Volume{"EffectVolume", this->refEffectVolume.get_unsafe()},
                              Volume{"MusicVolume", this->refMusicVolume.get_unsafe()}}) {
        // A volume whose widget is gone keeps its stored value.
        if (!vol.group) continue;
        // Truncated: a knob at 37.9 stores 37.
        const int v = (int)SliderValue(vol.group);
        x_assert((v >= 0) && (v <= 100));
        p->SetInt(vol.key, v);
    }
    this->valuesLoaded = false;
    // Sticky: for example, changing low to high raises it, and a later Ok with no change still
    // shows the notice.
    if (!restartNoticeDue) restartNoticeDue = (p->GetInt("GraphicsSet") != oldSet);
    // The application applies the stored values before any notice opens.
    if (ScholixApplication* app = ScholixApplication::Get()) app->ApplyPreferences(true);
    if (restartNoticeDue && xGuiServer::HasInstance()) {
        auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
        box->SetTitleBar(false);
        box->SetButtons(xGuiMessageBox::Ok);
        box->SetDefaultBrush("bg300x150");
        box->SetModal(true);
        box->SetOkText(scholixgui::Text("ok"));
        box->SetMessageText(scholixgui::Text("You need to restart the game to apply this changes!"));
        box->Show();
    }
}

// Makes the player follow the widgets without storing anything. Category 0 takes the effect slider
// and category 1 the music slider, each scaled by 0.01, so a knob at 80 gives 0.8. Music is
// stopped and the scheduler toggled only when the on state differs from lastMusicState, which
// lives across showings.
void xScholixOptionsWindow::PreviewAudio()
{
    AudioPlayer* player = Player();
    if (!player) return;
    player->SetCategoryVolume(0, SliderValue(this->refEffectVolume.get_unsafe()) * 0.01f);
    player->SetCategoryVolume(1, SliderValue(this->refMusicVolume.get_unsafe()) * 0.01f);
    xGuiCheckButtonGroup2* music = this->refMusicButtons.get_unsafe();
    if (!music) return;
    const int on = (1 == music->GetOnButtonIndex()) ? 1 : 0;
    if (on != lastMusicState) {
        lastMusicState = on;
        player->StopAll();
        player->SetSchedulerEnabled(1 == on);
    }
}

// Rebuilds music from the stored MusicEnabled, not from the widgets. Everything stops; then, in
// the main menu, "MainTheme" starts if the player knows it, and elsewhere the scheduler runs. A
// stored off disables the scheduler. lastMusicState is not updated here.
void xScholixOptionsWindow::RestoreMusic()
{
    AudioPlayer* player = Player();
    if (!player) return;
    player->StopAll();
    if (0 != Preferences::Instance()->GetInt("MusicEnabled")) {
        const bool inMainMenu =
            ScholixApplication::Get() && (ScholixApplication::MainMenu == ScholixApplication::Get()->GetState());
        if (inMainMenu) {
            if (player->FindSoundIndex("MainTheme") >= 0) player->StartSound("MainTheme");
        } else {
            player->SetSchedulerEnabled(true);
        }
    } else {
        player->SetSchedulerEnabled(false);
    }
}

// Puts the stored volumes back, with the same 0.01 scale as the preview.
void xScholixOptionsWindow::RestoreVolumes()
{
    AudioPlayer* player = Player();
    if (!player) return;
    Preferences* p = Preferences::Instance();
    player->SetCategoryVolume(0, p->GetInt("EffectVolume") * 0.01f);
    player->SetCategoryVolume(1, p->GetInt("MusicVolume") * 0.01f);
}

void xScholixOptionsWindow::Ok()
{
    // Stores first, so that RestoreMusic reads the new MusicEnabled.
    this->StorePreferences();
    this->RestoreMusic();
    this->Close();
}

void xScholixOptionsWindow::Cancel()
{
    // The preview is undone: what the stored options say is heard again.
    this->valuesLoaded = false;
    this->Close();
    this->RestoreMusic();
    this->RestoreVolumes();
}

bool xScholixOptionsWindow::OnKeyUp(int keyCode)
{
    // IsClosing keeps a second Escape from running Cancel again; the base class gets the key
    // either way.
    if ((EscapeKey == keyCode) && !this->IsClosing()) this->Cancel();
    return xGuiClientWindow::OnKeyUp(keyCode);
}

void xScholixOptionsWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    // While the window is closing, no button or slider is acted on; the base class still receives
    // the event.
    if (w && !this->IsClosing()) {
        if (xGuiEvent::Action == event.GetType()) {
            if (w == this->refOkButton.get_unsafe()) {
                this->Ok();
            } else if (w == this->refCancelButton.get_unsafe()) {
                this->Cancel();
            } else if (w == this->refMusicButtons.get_unsafe()) {
                // A click on the music group is previewed at once; volumes follow through
                // SliderChanged below.
                this->PreviewAudio();
            } else if (w == this->refTestEffectsButton.get_unsafe()) {
                if (AudioPlayer* player = Player()) {
                    // Plays "TestEffect" only if the player knows it, so that the effect volume
                    // can be heard.
                    if (player->FindSoundIndex("TestEffect") >= 0) player->StartSound("TestEffect");
                }
            }
        } else if ((xGuiEvent::SliderChanged == event.GetType()) && this->valuesLoaded) {
            AudioPlayer* player = Player();
            if (player && (w == this->refEffectVolume.get_unsafe())) {
                player->SetCategoryVolume(0, SliderValue(this->refEffectVolume.get_unsafe()) * 0.01f);
            } else if (player && (w == this->refMusicVolume.get_unsafe())) {
                player->SetCategoryVolume(1, SliderValue(this->refMusicVolume.get_unsafe()) * 0.01f);
            }
        }
    }
    xGuiClientWindow::OnEvent(event);
}
