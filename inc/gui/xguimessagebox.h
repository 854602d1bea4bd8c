#ifndef X_GUIMESSAGEBOX_H
#define X_GUIMESSAGEBOX_H
//------------------------------------------------------------------------------
//  xGuiMessageBox (class "xguimessagebox"): a client window with a message
//  text, an optional icon and no button, an OK button, or OK and Cancel.
//  The members are set before the box is shown. Releasing OK (or Cancel)
//  starts closing the box, runs the hook OnOk (OnCancel) and posts
//  DialogOk (DialogCancel) with the box; the GUI server releases the box
//  once its fade-out ran.
//
//  This version keeps the members and what its buttons do (PressOk,
//  PressCancel stand for a release over them); the label and the buttons
//  as widgets, and the size taken from the brush, come with the toolkit.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"

class xGuiMessageBox : public xGuiClientWindow {
public:
    enum Buttons {
        NoButtons = 0,
        Ok = 1,
        OkCancel = 2,
    };

    xGuiMessageBox();
    virtual ~xGuiMessageBox();

    virtual void OnShow();
    // Hooks of the subclasses, empty here.
    virtual void OnOk();
    virtual void OnCancel();

    // What releasing the OK (Cancel) button does; nothing when the box
    // has no such button or is not shown.
    void PressOk();
    void PressCancel();

    void SetMessageText(const char* t);
    const char* GetMessageText() const { return this->messageText.Get(); }
    void SetOkText(const char* t);
    const char* GetOkText() const { return this->okText.Get(); }
    void SetCancelText(const char* t);
    const char* GetCancelText() const { return this->cancelText.Get(); }
    void SetIcon(const char* brush);
    const char* GetIcon() const { return this->iconBrush.Get(); }
    void SetButtons(Buttons b) { this->buttons = b; }
    Buttons GetButtons() const { return this->buttons; }
    void SetAutoSize(bool b) { this->autoSize = b; }
    bool GetAutoSize() const { return this->autoSize; }

private:
    xString messageText;
    xString okText;
    xString cancelText;
    xString iconBrush;
    Buttons buttons;
    bool autoSize;
};

#endif
