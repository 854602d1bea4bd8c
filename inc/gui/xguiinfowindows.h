#ifndef X_GUIINFOWINDOWS_H
#define X_GUIINFOWINDOWS_H
//------------------------------------------------------------------------------
//  Developer windows that show the running engine as live text, rebuilt in
//  every frame in which they are shown. Neither has script commands.
//
//  xGuiSystemInfoWindow (class "xguisysteminfowindow"), "System
//  Information": the file server's main assigns, the engine time and the
//  number and memory size of the loaded resources by type.
//
//  xGuiWatcherWindow (class "xguiwatcherwindow"), "Debug Watcher": every
//  watched value below "/sys/var" whose name matches the typed pattern
//  ("*" any run, "?" one character, bracketed sets, backslash escapes), in
//  child order with its current value; "no matches" when none does. The
//  pattern starts as "*" at every showing.
//
//  Headless (no skin) the client window builds no form: both windows then
//  show and hide, building no text.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"

class xClass;

class xGuiSystemInfoWindow : public xGuiClientWindow {
public:
    xGuiSystemInfoWindow();
    virtual ~xGuiSystemInfoWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();

    xGuiTextView* GetTextView() const { return this->refTextView.get_unsafe(); }

private:
    void UpdateText();

    xRef<xGuiTextView> refTextView;
};

class xGuiWatcherWindow : public xGuiClientWindow {
public:
    xGuiWatcherWindow();
    virtual ~xGuiWatcherWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();

    xGuiTextLabel* GetPatternLabel() const { return this->refTextLabel.get_unsafe(); }
    xGuiTextEntry* GetPatternEntry() const { return this->refTextEntry.get_unsafe(); }
    xGuiTextView* GetTextView() const { return this->refTextView.get_unsafe(); }

private:
    void UpdateText();

    xRef<xGuiTextLabel> refTextLabel;
    xRef<xGuiTextEntry> refTextEntry;
    xRef<xGuiTextView> refTextView;
    xClass* envClass;
};

#endif
