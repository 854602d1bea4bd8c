#ifndef X_GUICLIENTWINDOW_H
#define X_GUICLIENTWINDOW_H
//------------------------------------------------------------------------------
//  xGuiClientWindow (class "xguiclientwindow"): the framed window most game
//  windows build on: a title, the window flags (bit 3 title bar, bit 2
//  close button, bit 1 size button, bit 0 movable; all four after
//  construction), fade times of 0.2 s. It registers itself as GUI event
//  listener while shown.
//
//  This version keeps the title and flags and the listener registration;
//  the frame's parts (title bar, buttons, form layout) and their layout
//  come with the GUI toolkit's widgets.
//------------------------------------------------------------------------------
#include "gui/xguiwindow.h"

class xGuiClientWindow : public xGuiWindow {
public:
    enum Flags {
        Movable = 1,
        Resizable = 2,
        CloseButton = 4,
        TitleBar = 8,
    };

    xGuiClientWindow();
    virtual ~xGuiClientWindow();

    virtual void OnShow();
    virtual void OnHide();
    // Places the frame's parts for a window rectangle; subclasses call it
    // at the end of their OnShow.
    virtual void UpdateLayout(const xGuiRect& rect);

    void SetTitle(const char* title);
    const char* GetTitle() const { return this->title.Get(); }
    void SetWindowFlags(int flags) { this->windowFlags = flags; }
    int GetWindowFlags() const { return this->windowFlags; }
    void SetMovable(bool b) { this->SetFlag(Movable, b); }
    bool IsMovable() const { return 0 != (this->windowFlags & Movable); }
    void SetResizable(bool b) { this->SetFlag(Resizable, b); }
    bool IsResizable() const { return 0 != (this->windowFlags & Resizable); }
    void SetCloseButton(bool b) { this->SetFlag(CloseButton, b); }
    bool HasCloseButton() const { return 0 != (this->windowFlags & CloseButton); }
    void SetTitleBar(bool b) { this->SetFlag(TitleBar, b); }
    bool HasTitleBar() const { return 0 != (this->windowFlags & TitleBar); }

    // Marks every sibling of exactly this window's class dismissed, so
    // that only this one of its kind stays open.
    void DismissOtherInstances();

private:
    void SetFlag(int flag, bool on)
    {
        if (on) this->windowFlags |= flag;
        else this->windowFlags &= ~flag;
    }

    xString title;
    int windowFlags;
};

#endif
