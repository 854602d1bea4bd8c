#ifndef XNARRATORWINDOW_H
#define XNARRATORWINDOW_H
//------------------------------------------------------------------------------
//  xNarratorWindow (class "xnarratorwindow"): a narrator's message during a
//  game: a portrait, a text and, optionally, its spoken version. No title
//  bar, buttons or frame, not modal: play goes on underneath, and the
//  keys go to the window behind it (Escape still opens the in-game menu,
//  "p" still pauses). At most one shows at a time; the event action player
//  polls it each frame until the narration is over.
//
//  The narration ends when its speech stops or, without speech, after more
//  than 10 s of game clock (which stands still while the game is paused).
//  With a skin it shows the portrait label "Portrait", the panel
//  "bgbrushlabel" and the text "TextLabel" in its form layout; headless it
//  builds none and keeps the texts, the speech and the shown time.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "scholix/flow/narratorview.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xGuiLabel;
class xGuiTextLabel;

class xNarratorWindow : public xGuiClientWindow, public NarratorView {
public:
    xNarratorWindow();
    virtual ~xNarratorWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnFrame() override;
    // The narration comes by itself, whatever the player is doing: it
    // takes no keys from the game.
    bool TakesKeys() const override { return false; }

    void SetPortrait(const xString& brush) override { this->portrait = brush; }
    void SetText(const xString& text) override { this->text = text; }
    void SetSpeech(const xString& file) override { this->speech = file; }
    const xString& GetPortrait() const { return this->portrait; }
    const xString& GetText() const { return this->text; }
    const xString& GetSpeech() const { return this->speech; }
    double GetShownTime() const { return this->shownTime; }

    void Finish() override;
    bool IsFinished() const override;

    // The labels while shown with a skin, else null.
    xGuiLabel* GetPortraitLabel() const { return this->refPortraitLabel.get_unsafe(); }
    xGuiTextLabel* GetTextLabel() const { return this->refTextLabel.get_unsafe(); }

private:
    void ReleaseLabels();

    xRef<xGuiLabel> refPortraitLabel;
    xRef<xGuiTextLabel> refTextLabel;
    xString portrait;
    xString text;
    xString speech;
    double shownTime;
};

#endif
