#ifndef SCHOLIX_APPWINDOWS_H
#define SCHOLIX_APPWINDOWS_H
//------------------------------------------------------------------------------
//  What the application server asks of the windows it creates by class name
//  through the GUI server: the splash screen's text and the index of the
//  highscore entry the upload window sends. The window classes implement
//  these beside their GUI base, so the application server names no window
//  class: a state's window is whatever class the GUI server makes of its
//  name.
//------------------------------------------------------------------------------

class SplashView {
public:
    virtual ~SplashView() {}
    // Set before the window is shown.
    virtual void SetText(const char* text) = 0;
};

class SubmitHiscoreView {
public:
    virtual ~SubmitHiscoreView() {}
    // The highscore entry to upload, set before the window is shown.
    virtual void SetEntryIndex(int index) = 0;
};

#endif
