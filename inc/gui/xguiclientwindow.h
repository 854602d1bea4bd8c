#ifndef X_GUICLIENTWINDOW_H
#define X_GUICLIENTWINDOW_H
//------------------------------------------------------------------------------
//  xGuiClientWindow (class "xguiclientwindow"): the framed window most game
//  windows build on: a title, the window flags (bit 3 title bar, bit 2
//  close button, bit 1 size button, bit 0 movable; all four after
//  construction), fade times of 0.2 s.
//
//  Shown, it builds its parts as children: the text button "TitleBar"
//  (dragging it moves the window), the buttons "CloseButton" (a click
//  closes the window) and "SizeButton" (dragging it resizes the window in
//  the lower right corner) as the flags ask, and always the form layout
//  "Layout", the client area into which subclasses put their content. It
//  listens to GUI events while shown. Hidden, it releases all four parts;
//  the next showing builds them anew. Whether a part exists is decided at
//  OnShow; the movable and resizable flags are tested at every press too.
//  OnShow places the parts for the window's rectangle at once, so a window
//  that adds no content still keeps its frame inside itself.
//
//  Without a current skin (the headless game and its tests) there is
//  nothing to measure the parts by: OnShow builds none (logged once), and
//  the window still shows, listens and runs the window's OnShow.
//
//  Moving and resizing treat the rectangle as screen coordinates, which
//  holds for windows below a root window that spans the screen.
//------------------------------------------------------------------------------
#include "gui/xguiwindow.h"
#include "gui/xguibutton.h"
#include "gui/xguiformlayout.h"
#include "gui/xguitextlabel.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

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

    virtual bool OnMouseMoved(const vector2& pos);
    virtual void OnShow();
    virtual void OnHide();
    // When shown, the parts are placed for the new rectangle first.
    virtual void SetRect(const xGuiRect& r);
    virtual void OnEvent(const xGuiEvent& event);
    // Places the frame's parts and the client form for a window rectangle
    // (only its size counts); subclasses call it at the end of their
    // OnShow, after building their content.
    virtual void UpdateLayout(const xGuiRect& rect);

    // Also the title bar's text while it exists.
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

    // A drag of the title bar (resp. the size button) starts at the GUI
    // server's mouse position; the window must be movable (resizable).
    void BeginMove();
    void BeginResize();
    bool IsMoving() const { return this->moving; }
    bool IsResizing() const { return this->resizing; }

    // The window's own client border (left, top, right, bottom) when set,
    // else the current skin's window border.
    vector4 GetClientBorder() const;
    void SetClientBorder(const vector4& border)
    {
        this->ownBorder = true;
        this->clientBorder = border;
    }
    float GetTitleHeight() const { return this->titleHeight; }
    // A taller or lower title bar than the skin's, from OnShow until the
    // next showing measures it again; placed at the next UpdateLayout.
    void SetTitleHeight(float h) { this->titleHeight = h; }

    // The parts while shown (null otherwise or headless).
    xGuiFormLayout* GetFormLayout() const { return this->refFormLayout.get_unsafe(); }
    xGuiTextButton* GetTitleBar() const { return this->refTitleBar.get_unsafe(); }
    xGuiButton* GetCloseButton() const { return this->refCloseButton.get_unsafe(); }
    xGuiButton* GetSizeButton() const { return this->refSizeButton.get_unsafe(); }

protected:
    xRef<xGuiButton> refCloseButton;
    xRef<xGuiButton> refSizeButton;
    xRef<xGuiTextButton> refTitleBar;
    xRef<xGuiFormLayout> refFormLayout;

private:
    void ReleaseParts();

    void SetFlag(int flag, bool on)
    {
        if (on) this->windowFlags |= flag;
        else this->windowFlags &= ~flag;
    }

    xString title;
    int windowFlags;
    bool moving;
    bool resizing;
    vector2 startMousePos;
    xGuiRect startRect;
    float titleHeight;
    bool ownBorder;
    vector4 clientBorder;
};

#endif
