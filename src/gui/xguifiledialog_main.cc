//------------------------------------------------------------------------------
//  xGuiFileDialog
//------------------------------------------------------------------------------
#include "gui/xguifiledialog.h"
#include "base/xcodepage.h"
#include "gui/xguidirlister.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextlabel.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiFileDialog, "xguiclientwindow");

xGuiFileDialog::xGuiFileDialog()
    : listerTextColor(0.0f, 0.0f, 0.0f, 1.0f), entryTextColor(0.0f, 0.0f, 0.0f, 1.0f), dirName("home:"),
      saveMode(false), okText("Ok"), cancelText("Cancel"), overwriteQuestion("Overwrite existing file?"),
      overwriteOkText("Ok"), overwriteCancelText("Cancel"), selectFirst(false), stripExtension(false), pattern("*")
{
}

xGuiFileDialog::~xGuiFileDialog()
{
}

xGuiTextButton* xGuiFileDialog::NewDialogButton(const char* name, const char* caption, const vector2& size)
{
    // Every dialog button uses the "GuiSmall" font.
    return xGuiNewDialogButton(name, caption, "GuiSmall", size);
}

void xGuiFileDialog::OnShow()
{
    xGuiClientWindow::OnShow();
    // A title the caller set is kept; only an empty one is replaced with one that depends on the
    // mode.
    if (!this->GetTitle()[0]) this->SetTitle(this->saveMode ? "Save File" : "Load File");

    // Headless runs have no skin: the dialog shows without its parts.
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    // After this return every part reference stays invalid, and UpdateFileName, TakeSelectedLine
    // and OnEvent each check their references before use.
    if (!gui || !gui->GetSkin() || !form) return;

    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
    xKernelServer* ks = xKernelServer::Instance();
    // Parts are created as children of the form layout so its attachments can place them. The
    // working directory must be popped below, and nothing between here and there returns early.
    ks->PushCwd(form);

    xGuiTextButton* cancel = this->NewDialogButton("CancelButton", this->cancelText.Get(), buttonSize);
    x_assert2(cancel, "cancelButton");
    // Cancel is pinned to the bottom-right corner and OK to the bottom-left, each with a 0.005
    // margin.
    form->AttachForm(cancel, xGuiFormLayout::Right, 0.005f);
    form->AttachForm(cancel, xGuiFormLayout::Bottom, 0.005f);
    cancel->OnShow();
    this->refCancelButton = cancel;

    xGuiTextButton* ok = this->NewDialogButton("OkButton", this->okText.Get(), buttonSize);
    x_assert2(ok, "okButton");
    form->AttachForm(ok, xGuiFormLayout::Left, 0.005f);
    form->AttachForm(ok, xGuiFormLayout::Bottom, 0.005f);
    ok->OnShow();
    this->refOkButton = ok;

    xGuiTextEntry* entry = nullptr;
    // The delete button and the text entry exist only in save mode; in load mode the file name
    // comes from the lister's selection alone.
    if (this->saveMode) {
        xGuiTextButton* del = this->NewDialogButton("deletebutton", this->deleteText.Get(), buttonSize);
        x_assert2(del, "deleteButton");
        // A position record at 0.5 with HCenter centres the delete button across the form.
        form->AttachPos(del, xGuiFormLayout::HCenter, 0.5f);
        form->AttachForm(del, xGuiFormLayout::Bottom, 0.005f);
        del->OnShow();
        this->refDeleteButton = del;

        entry = static_cast<xGuiTextEntry*>(ks->New("xguitextentry", "TextEntry"));
        x_assert2(entry, "textEntry");
        entry->SetFont("GuiSmall");
        entry->SetAlignment(xGuiTextLabel::AlignLeft);
        entry->SetDefaultBrush("textentry_n");
        entry->SetPressedBrush("textentry_p");
        entry->SetHighlightBrush("textentry_h");
        entry->SetCursorBrush("textcursor");
        entry->SetColor(this->entryTextColor);
        // Equal minimum and maximum heights fix the entry at button height, while its width may
        // span the form.
        entry->SetMinSize(vector2(0.0f, buttonSize.y));
        entry->SetMaxSize(vector2(1.0f, buttonSize.y));
        entry->SetFileNameMode(true);
        if (this->defaultFileName.Get()[0]) entry->SetText(this->defaultFileName.Get());
        form->AttachForm(entry, xGuiFormLayout::Left, 0.005f);
        form->AttachForm(entry, xGuiFormLayout::Right, 0.005f);
        // The entry sits above the OK button, and the lister sits above the entry (or above OK in
        // load mode), giving a vertical stack.
        form->AttachWidget(entry, xGuiFormLayout::Bottom, ok, 0.005f);
        entry->OnShow();
        this->refTextEntry = entry;
    }

    auto* lister = static_cast<xGuiDirLister*>(ks->New("xguidirlister", "DirLister"));
    x_assert2(lister, "dirLister");
    lister->SetDefaultBrush("list_background");
    lister->SetHighlightBrush("list_selection");
    lister->SetFont("GuiSmall");
    lister->SetDirectory(this->dirName.Get());
    lister->SetIgnoreSubDirs(true);
    lister->SetIgnoreFiles(false);
    lister->SetSelectionEnabled(true);
    lister->SetTextColor(this->listerTextColor);
    lister->SetPattern(this->pattern.Get());
    lister->SetStripExtension(this->stripExtension);
    // The first name stands clear of the list's rim, the dots of its
    // capitals too.
    lister->SetTopInset(lister->GetLineHeight() * ListerTopInset);
    form->AttachForm(lister, xGuiFormLayout::Top, 0.005f);
    form->AttachForm(lister, xGuiFormLayout::Right, 0.005f);
    form->AttachForm(lister, xGuiFormLayout::Left, 0.005f);
    if (entry) form->AttachWidget(lister, xGuiFormLayout::Bottom, entry, 0.005f);
    else form->AttachWidget(lister, xGuiFormLayout::Bottom, ok, 0.005f);
    // Index -1 leaves no line selected; 0 preselects the first one.
    lister->SetSelectionIndex(this->selectFirst ? 0 : -1);
    lister->OnShow();
    this->refDirLister = lister;

    ks->PopCwd();

    // A preselected line replaces defaultFileName in the entry, so with selectFirst set the entry
    // shows the first listed file.
    if (entry && lister->GetSelectedText()) entry->SetText(lister->GetSelectedText());
    // Places the newly attached parts at once, using the current rectangle.
    this->UpdateLayout(this->GetRect());
}

void xGuiFileDialog::OnHide()
{
    // Each part is released and its reference cleared; the assertions check that no reference
    // survives into the next OnShow.
    xGuiReleasePart(this->refDirLister);
    xGuiReleasePart(this->refTextEntry);
    xGuiReleasePart(this->refOkButton);
    xGuiReleasePart(this->refCancelButton);
    xGuiReleasePart(this->refDeleteButton);
    x_assert2(!this->refDirLister.isvalid(), "!this->refDirLister.isvalid()");
    x_assert2(!this->refTextEntry.isvalid(), "!this->refTextEntry.isvalid()");
    x_assert2(!this->refOkButton.isvalid(), "!this->refOkButton.isvalid()");
    x_assert2(!this->refCancelButton.isvalid(), "!this->refCancelButton.isvalid()");
    x_assert2(!this->refDeleteButton.isvalid(), "!this->refDeleteButton.isvalid()");
    // The open questions are windows of their own and stay.
    xGuiClientWindow::OnHide();
}

bool xGuiFileDialog::OnOk()
{
    // Returning false keeps the dialog open, since HandleOk and OnEvent call Close only on true;
    // the same holds for OnCancel.
    return true;
}

bool xGuiFileDialog::OnCancel()
{
    return true;
}

void xGuiFileDialog::UpdateFileName()
{
    xString name;
    // The entry wins over the lister whenever it exists. For example, entry "level1" with
    // extension "map" gives "level1.map", and an empty entry gives an empty name even when an
    // extension is set.
    if (xGuiTextEntry* entry = this->refTextEntry.get_unsafe()) {
        name = entry->GetText();
    } else if (xGuiDirLister* lister = this->refDirLister.get_unsafe()) {
        if (const char* line = lister->GetSelectedText()) name = line;
    }
    if (!name.IsEmpty() && !this->extension.IsEmpty()) {
        name.Append(".");
        name.Append(this->extension);
    }
    this->fileName = name;
}

void xGuiFileDialog::HandleOk()
{
    this->UpdateFileName();
    // With no name the click does nothing and the dialog stays open.
    if (this->fileName.IsEmpty()) return;
    // When the file exists in save mode, a question box opens and closing waits for its DialogOk
    // in OnEvent.
    if (this->saveMode && this->AskOverwrite()) return;
    if (this->OnOk()) this->Close();
}

xGuiMessageBox* xGuiFileDialog::NewQuestion(const char* text, const char* okCaption, const char* cancelCaption)
{
    // The box is modal, has no title bar and offers OK and Cancel. Its answer comes back to
    // OnEvent, which matches the event's widget against refOverwriteBox or refDeleteBox.
    auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
    x_assert(box);
    box->SetMessageText(text);
    box->SetOkText(okCaption);
    box->SetCancelText(cancelCaption);
    box->SetTitleBar(false);
    box->SetButtons(xGuiMessageBox::OkCancel);
    box->SetDefaultBrush("bg300x150");
    box->SetModal(true);
    box->Show();
    return box;
}

// The chosen file's path: the name is engine text, the file's name on
// disk its UTF-8 form, as the lister read it.
static xString DiskPath(const xString& dirName, const xString& fileName)
{
    // No separator is inserted, so dirName must end in one, as "home:" does: "home:" plus "a.map"
    // gives "home:a.map".
    xString path(dirName);
    path.Append(x_cp1252toutf8(fileName.Get()).c_str());
    return path;
}

bool xGuiFileDialog::AskOverwrite()
{
    x_assert2(this->GetSaveMode(), "this->GetSaveMode()");
    x_assert2(!this->fileName.IsEmpty(), "str");
    const xString path = DiskPath(this->dirName, this->fileName);
    // When no such file exists, HandleOk goes on to close the dialog right away.
    if (!xFileServer2::Instance()->FileExists(path.Get())) return false;
    this->refOverwriteBox = this->NewQuestion(this->overwriteQuestion.Get(), this->overwriteOkText.Get(),
                                              this->overwriteCancelText.Get());
    return true;
}

bool xGuiFileDialog::AskDelete()
{
    // Reuses UpdateFileName so a delete targets the same name OK would, extension included.
    this->UpdateFileName();
    if (this->fileName.IsEmpty()) return false;
    this->refDeleteBox =
        this->NewQuestion(this->deleteQuestion.Get(), this->deleteOkText.Get(), this->deleteCancelText.Get());
    return true;
}

bool xGuiFileDialog::DeleteFile()
{
    x_assert2(!this->fileName.IsEmpty(), "str");
    return xFileServer2::Instance()->DeleteFile(DiskPath(this->dirName, this->fileName).Get());
}

void xGuiFileDialog::TakeSelectedLine(bool clearWithoutSelection)
{
    xGuiTextEntry* entry = this->refTextEntry.get_unsafe();
    xGuiDirLister* lister = this->refDirLister.get_unsafe();
    if (!entry || !lister) return;
    const char* line = lister->GetSelectedText();
    // A null selection leaves the entry as typed unless clearWithoutSelection is set, which is
    // used after a delete.
    if (line) entry->SetText(line);
    else if (clearWithoutSelection) entry->SetText("");
}

void xGuiFileDialog::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    const int type = event.GetType();
    // The blocks below are not exclusive; each tests its own reference and event type. An event
    // from one of the dialog's parts, for example, may match the selection, button or double-click
    // block.
    if (this->refDeleteBox.isvalid() && (w == this->refDeleteBox.get_unsafe()) && (xGuiEvent::DialogOk == type)) {
        if (this->DeleteFile()) {
            // Read the list again; showing the lister again would attach
            // and build its slider once more with every delete.
            if (xGuiDirLister* lister = this->refDirLister.get_unsafe()) lister->ReadDirectory();
            this->TakeSelectedLine(true);
        }
    }
    if (this->refOverwriteBox.isvalid() && (w == this->refOverwriteBox.get_unsafe()) &&
        (xGuiEvent::DialogOk == type)) {
        // The overwrite was confirmed, so the dialog closes without asking again.
        if (this->OnOk()) this->Close();
    }
    // Requiring a text entry limits copying the selection to save mode.
    if (this->refTextEntry.isvalid() && this->refDirLister.isvalid() && (xGuiEvent::SelectionChanged == type) &&
        (w == this->refDirLister.get_unsafe())) {
        this->TakeSelectedLine(false);
    }
    if (xGuiEvent::ButtonUp == type) {
        if (this->refOkButton.isvalid() && (w == this->refOkButton.get_unsafe())) {
            this->HandleOk();
        } else if (this->refCancelButton.isvalid() && (w == this->refCancelButton.get_unsafe())) {
            if (this->OnCancel()) this->Close();
        } else if (this->refDeleteButton.isvalid() && (w == this->refDeleteButton.get_unsafe())) {
            this->AskDelete();
        }
    }
    if ((xGuiEvent::SelectionDblClicked == type) && this->refDirLister.isvalid() &&
        (w == this->refDirLister.get_unsafe())) {
        // A double-click acts as OK, except in save mode while an overwrite question is open,
        // which keeps a second box from opening.
        if (!(this->saveMode && this->refOverwriteBox.isvalid())) this->HandleOk();
    }
    // Every event also reaches the base window.
    xGuiClientWindow::OnEvent(event);
}
