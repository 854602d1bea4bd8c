#ifndef XSCHOLIXSPLASHSCREEN_H
#define XSCHOLIXSPLASHSCREEN_H
//------------------------------------------------------------------------------
//  xScholixSplashScreen (class "xscholixsplashscreen"): the black window
//  over the whole screen with one line of large white text in its middle,
//  shown while the program starts and while a level or saved game loads.
//  No title bar, no buttons, no input of its own; the application server
//  replaces it with the next state's window.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "scholix/flow/appwindows.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xGuiTextLabel;

class xScholixSplashScreen : public xGuiClientWindow, public SplashView {
public:
    xScholixSplashScreen();
    virtual ~xScholixSplashScreen();

    void SetText(const char* text) override;
    const char* GetText() const { return this->text.Get(); }
    xGuiTextLabel* GetLabel() const { return this->refLabel.get_unsafe(); }

    virtual void OnShow() override;
    virtual void OnHide() override;

private:
    xString text;
    xRef<xGuiTextLabel> refLabel;
};

#endif
