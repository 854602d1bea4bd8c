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
//  The content is built at each showing from the members: the label
//  "TextLabel", an icon "iconbutton", "OkButton" and "CancelButton" under
//  the client form; the box takes the size of its default brush (or of
//  its text with autoSize) and is centred. Without a skin (headless runs)
//  no parts are built; PressOk and PressCancel still answer the box as a
//  release over its buttons would.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiButton;
class xGuiTextButton;
class xGuiTextLabel;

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
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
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

    xGuiTextLabel* GetTextLabel() const { return this->refTextLabel.get_unsafe(); }
    xGuiTextButton* GetOkButton() const { return this->refOkButton.get_unsafe(); }
    xGuiTextButton* GetCancelButton() const { return this->refCancelButton.get_unsafe(); }
    xGuiButton* GetIconButton() const { return this->refIconButton.get_unsafe(); }

private:
    xGuiTextButton* NewDialogButton(const char* name, const char* caption, const vector2& size);
    void ReleaseContent();

    xRef<xGuiTextLabel> refTextLabel;
    xRef<xGuiTextButton> refOkButton;
    xRef<xGuiTextButton> refCancelButton;
    xRef<xGuiButton> refIconButton;
    xString messageText;
    xString okText;
    xString cancelText;
    xString iconBrush;
    Buttons buttons;
    bool autoSize;
};

#endif
