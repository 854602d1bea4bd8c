#ifndef XSCHOLIXOPTIONSWINDOW_H
#define XSCHOLIXOPTIONSWINDOW_H
//------------------------------------------------------------------------------
//  xScholixOptionsWindow (class "xscholixoptionswindow"): the modal options
//  window of the main menu and the in-game menu: graphics detail, music on
//  or off, music and effect volume. While it is open the player hears the
//  volumes and the music switch at once (the preview); OK stores the values
//  and lets the application apply them, Cancel and Escape store nothing
//  and put back the music and the volumes the stored options say.
//
//  A changed graphics set only takes effect at the next start: from the
//  first OK that changed it, every OK of an options window during the same
//  run says so.
//
//  It needs the skin to build its widgets: without one it refuses to show.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiCheckButtonGroup2;
class xGuiHoriSliderGroup;

class xScholixOptionsWindow : public xGuiClientWindow {
public:
    xScholixOptionsWindow();
    virtual ~xScholixOptionsWindow();

    virtual bool OnKeyUp(int keyCode);
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    virtual bool CanShow(xString& why) const;

    // Widgets from the stored options.
    void ReadPreferences();
    // Stored options from the widgets, then applied (all but the graphics
    // set); the restart notice when the graphics set was ever changed.
    void StorePreferences();
    // The widgets' volumes and music switch applied to the audio at once,
    // without storing them.
    void PreviewAudio();
    // The music as the stored option says.
    void RestoreMusic();
    // The volumes as the stored options say.
    void RestoreVolumes();

    bool GetValuesLoaded() const { return this->valuesLoaded; }

    // What the windows keep for the program's run: whether the restart
    // notice is due, and the music state the preview applied last (-1
    // none yet).
    static bool IsRestartNoticeDue() { return restartNoticeDue; }
    static int GetLastMusicState() { return lastMusicState; }
    // Both back to the start of a run (a program run again in the same
    // process, as tests do).
    static void ResetRunState();

private:
    // Ok, Cancel and Escape.
    void Ok();
    void Cancel();
    xGuiTextButton* NewTextButton(const char* name, const char* localeId, const vector2& size);
    xGuiTextLabel* NewLabel(const char* name, const char* localeId, float height);
    xGuiHoriSliderGroup* NewSlider(const char* name, const char* localeId);

    static bool restartNoticeDue;
    static int lastMusicState;

    xRef<xGuiTextLabel> refGfxDetailLabel;
    xRef<xGuiTextLabel> refMusicLabel;
    xRef<xGuiCheckButtonGroup2> refGfxDetailButtons;
    xRef<xGuiCheckButtonGroup2> refMusicButtons;
    xRef<xGuiHoriSliderGroup> refEffectVolume;
    xRef<xGuiTextButton> refTestEffectsButton;
    xRef<xGuiHoriSliderGroup> refMusicVolume;
    bool valuesLoaded;
    xRef<xGuiTextButton> refOkButton;
    xRef<xGuiTextButton> refCancelButton;
};

#endif
