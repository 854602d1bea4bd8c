#ifndef X_GUIFILEDIALOG_H
#define X_GUIFILEDIALOG_H
//------------------------------------------------------------------------------
//  xGuiFileDialog (class "xguifiledialog"): a client window for choosing a
//  file of one directory, in load or in save mode. It shows a directory
//  lister "DirLister", "OkButton" and "CancelButton" and, in save mode, a
//  file-name entry "TextEntry" and a "deletebutton".
//
//  OK takes the entry's text (load mode: the selected line), appends "."
//  and the extension when one is set, and hands the name to the hook OnOk;
//  in save mode it first asks before overwriting an existing file. The
//  delete button asks, deletes the file and reads the list again. A true
//  result of OnOk or OnCancel lets the dialog close. The questions are
//  message boxes of their own; their Cancel changes nothing.
//
//  Subclasses set the members before the dialog is shown. Without a skin
//  (headless runs) the dialog builds no parts.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguidirlister.h"
#include "gui/xguimessagebox.h"
#include "gui/xguitextentry.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xstring.h"

class xGuiFileDialog : public xGuiClientWindow {
public:
    xGuiFileDialog();
    virtual ~xGuiFileDialog();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    // Hooks of the subclasses: fileName and dirName hold the choice; a
    // true result lets the dialog close.
    virtual bool OnOk();
    virtual bool OnCancel();

    // What the OK button does (the game's dialogs also run it for return);
    // a subclass may check the name first.
    virtual void HandleOk();
    // fileName from the entry (or the selected line), with the extension.
    void UpdateFileName();
    // Save mode: opens the overwrite question when the chosen file
    // exists; true when it did.
    bool AskOverwrite();
    // Opens the delete question for the chosen file; false without a name.
    bool AskDelete();
    // Deletes dirName + fileName; the file server's result.
    bool DeleteFile();

    void SetSaveMode(bool b) { this->saveMode = b; }
    bool GetSaveMode() const { return this->saveMode; }
    // Joined to file names without a separator: ends with ":" or "/".
    void SetDirectory(const char* dir) { this->dirName = dir; }
    const char* GetDirectory() const { return this->dirName.Get(); }
    void SetPattern(const char* p) { this->pattern = p; }
    const char* GetPattern() const { return this->pattern.Get(); }
    // Without the dot; empty for none.
    void SetExtension(const char* e) { this->extension = e; }
    const char* GetExtension() const { return this->extension.Get(); }
    void SetDefaultFileName(const char* n) { this->defaultFileName = n; }
    const char* GetDefaultFileName() const { return this->defaultFileName.Get(); }
    void SetOkText(const char* t) { this->okText = t; }
    const char* GetOkText() const { return this->okText.Get(); }
    void SetCancelText(const char* t) { this->cancelText = t; }
    const char* GetCancelText() const { return this->cancelText.Get(); }
    void SetDeleteText(const char* t) { this->deleteText = t; }
    const char* GetDeleteText() const { return this->deleteText.Get(); }
    void SetDeleteQuestion(const char* question, const char* okText, const char* cancelText)
    {
        this->deleteQuestion = question;
        this->deleteOkText = okText;
        this->deleteCancelText = cancelText;
    }
    const char* GetDeleteQuestion() const { return this->deleteQuestion.Get(); }
    void SetOverwriteQuestion(const char* question, const char* okText, const char* cancelText)
    {
        this->overwriteQuestion = question;
        this->overwriteOkText = okText;
        this->overwriteCancelText = cancelText;
    }
    const char* GetOverwriteQuestion() const { return this->overwriteQuestion.Get(); }
    void SetListerTextColor(const vector4& c) { this->listerTextColor = c; }
    const vector4& GetListerTextColor() const { return this->listerTextColor; }
    void SetEntryTextColor(const vector4& c) { this->entryTextColor = c; }
    const vector4& GetEntryTextColor() const { return this->entryTextColor; }
    void SetSelectFirst(bool b) { this->selectFirst = b; }
    bool GetSelectFirst() const { return this->selectFirst; }
    void SetStripExtension(bool b) { this->stripExtension = b; }
    bool GetStripExtension() const { return this->stripExtension; }
    const char* GetFileName() const { return this->fileName.Get(); }

    // The list's first line stands this share of a line below its top.
    static constexpr float ListerTopInset = 0.4f;

    // The parts while shown.
    xGuiDirLister* GetDirLister() const { return this->refDirLister.get_unsafe(); }
    xGuiTextEntry* GetTextEntry() const { return this->refTextEntry.get_unsafe(); }
    xGuiTextButton* GetOkButton() const { return this->refOkButton.get_unsafe(); }
    xGuiTextButton* GetCancelButton() const { return this->refCancelButton.get_unsafe(); }
    xGuiTextButton* GetDeleteButton() const { return this->refDeleteButton.get_unsafe(); }
    // The open questions (null once they are gone).
    xGuiMessageBox* GetOverwriteBox() const { return this->refOverwriteBox.get_unsafe(); }
    xGuiMessageBox* GetDeleteBox() const { return this->refDeleteBox.get_unsafe(); }

private:
    xGuiTextButton* NewDialogButton(const char* name, const char* caption, const vector2& size);
    xGuiMessageBox* NewQuestion(const char* text, const char* okText, const char* cancelText);
    // The entry's text becomes the lister's selected line (or empty).
    void TakeSelectedLine(bool clearWithoutSelection);

    xRef<xGuiDirLister> refDirLister;
    xRef<xGuiTextEntry> refTextEntry;
    xRef<xGuiTextButton> refOkButton;
    xRef<xGuiTextButton> refCancelButton;
    xRef<xGuiMessageBox> refOverwriteBox;
    xRef<xGuiMessageBox> refDeleteBox;
    xRef<xGuiTextButton> refDeleteButton;
    vector4 listerTextColor;
    vector4 entryTextColor;
    xString dirName;
    xString extension;
    xString defaultFileName;
    bool saveMode;
    xString okText;
    xString cancelText;
    xString deleteText;
    xString deleteQuestion;
    xString deleteOkText;
    xString deleteCancelText;
    xString overwriteQuestion;
    xString overwriteOkText;
    xString overwriteCancelText;
    xString fileName;
    bool selectFirst;
    bool stripExtension;
    xString pattern;
};

#endif
