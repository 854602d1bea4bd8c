#ifndef SCHOLIX_NARRATORVIEW_H
#define SCHOLIX_NARRATORVIEW_H
//------------------------------------------------------------------------------
//  NarratorView: what the event action player asks of the narrator window
//  (class "xnarratorwindow"). The window class implements it beside its GUI
//  base; the player creates the window by class name through the GUI
//  server and reaches it through this interface, so that the game flow
//  does not link the game windows.
//------------------------------------------------------------------------------
class xString;

class NarratorView {
public:
    virtual ~NarratorView() {}
    // Set before the window is shown; each may be empty. The speech is a
    // full file name ("sound:<name>.wav").
    virtual void SetPortrait(const xString& brush) = 0;
    virtual void SetText(const xString& text) = 0;
    virtual void SetSpeech(const xString& file) = 0;
    // Stops the speech and lets the window close; a second call does
    // nothing.
    virtual void Finish() = 0;
    // The speech has stopped or, without speech, more than 10 s of game
    // clock passed since the window was shown.
    virtual bool IsFinished() const = 0;
};

#endif
