//------------------------------------------------------------------------------
//  xScholixSaveGameDialog
//------------------------------------------------------------------------------
#include "scholixgui/xscholixsavegamedialog.h"
#include "gamedialog.h"
#include "guitext.h"
#include "gui/xguidirlister.h"
#include "gui/xguiserver.h"
#include "gui/xguitextentry.h"
#include "gui/xguiformlayout.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/ticker.h"
#include "scholixgui/scholixapplication.h"
#include "gui/xguievent.h"
#include <functional>
#include <string>

X_IMPLEMENT_CLASS_NOCMDS(xScholixSaveGameDialog, "xguifiledialog");

using scholixgui::Text;

namespace {
const float Px15 = 0.0146484375f; // 15 / 1024
const float Px25 = 0.0244140625f; // 25 / 1024
const float Px30 = 0.029296875f;  // 30 / 1024
const float Px16 = 0.015625f;     // 1 / 64
const int ReturnKey = 6;
} // namespace

xScholixSaveGameDialog::xScholixSaveGameDialog()
    : refTicker("/game/game/ticker"), position(-1.0f, -1.0f)
{
}

xScholixSaveGameDialog::~xScholixSaveGameDialog()
{
}

void xScholixSaveGameDialog::OnShow()
{
    scholixgui::PrepareGameFileDialog(this, this->position);
    this->SetTitle(Text("save game"));
    this->SetSaveMode(true);
    this->SetOkText(Text("save"));
    this->SetCancelText(Text("cancel"));
    this->SetDeleteText(Text("delete"));
    this->SetOverwriteQuestion(Text("overwrite existing savegame?"), Text("ok"), Text("cancel"));
    this->SetDeleteQuestion(Text("really delete savegame?"), Text("delete"), Text("don't delete"));

    xGuiFileDialog::OnShow();

    // The list and the entry sit inside the background's painted frame.
    if (xGuiDirLister* lister = this->GetDirLister()) {
        const xGuiRect& r = lister->GetRect();
        lister->SetRect(xGuiRect(r.left + Px15, r.top, r.right - Px25, r.bottom - Px30));
    }
    if (xGuiTextEntry* entry = this->GetTextEntry()) {
        const xGuiRect& r = entry->GetRect();
        entry->SetRect(xGuiRect(r.left + Px15, r.top - Px16, r.right - Px25, r.bottom - Px16));
        // A player types the name as soon as the dialog shows: the entry
        // takes the keys from the start, not only after a click into it.
        entry->SetActive(true);
        this->refusalsSeen = entry->GetRefusalCount();
    }
    this->BuildHint();
    scholixgui::ShowQuickSaveName(this);
    scholixgui::ClearTitleBarBrushes(this);
}

void xScholixSaveGameDialog::BuildHint()
{
    xGuiTextEntry* entry = this->GetTextEntry();
    xGuiDirLister* lister = this->GetDirLister();
    xGuiFormLayout* form = this->GetFormLayout();
    if (!entry || !lister || !form || this->refHint.isvalid()) return;
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(form);
    auto* hint = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "HintLabel"));
    ks->PopCwd();
    x_assert(hint);
    hint->SetFont("GuiSmall");
    hint->SetAlignment(xGuiTextLabel::AlignLeft);
    hint->SetVCenter(true);
    hint->SetTextBorder(vector2(0.0f, 0.0f));
    // Dark red on the dialog's light face.
    hint->SetColor(vector4(0.6f, 0.05f, 0.05f, 1.0f));
    // The line takes its height from the list, just above the entry.
    hint->SetText("Ag");
    const float height = hint->GetTextExtent().y;
    hint->SetText("");
    const xGuiRect l = lister->GetRect();
    const xGuiRect e = entry->GetRect();
    lister->SetRect(xGuiRect(l.left, l.top, l.right, l.bottom - height));
    hint->SetRect(xGuiRect(e.left, e.top - height, e.right, e.top));
    hint->OnShow();
    this->refHint = hint;
}

void xScholixSaveGameDialog::OnHide()
{
    xGuiReleasePart(this->refHint);
    this->hintName.Clear();
    xGuiFileDialog::OnHide();
}

const char* xScholixSaveGameDialog::GetHint() const
{
    return this->refHint.isvalid() ? this->refHint->GetText() : "";
}

void xScholixSaveGameDialog::ShowHint(const char* text)
{
    if (xGuiTextLabel* hint = this->refHint.get_unsafe()) hint->SetText(text);
    if (xGuiTextEntry* entry = this->GetTextEntry()) this->hintName = entry->GetText();
}

void xScholixSaveGameDialog::OnFrame()
{
    xGuiFileDialog::OnFrame();
    scholixgui::ShowQuickSaveName(this);
    xGuiTextEntry* entry = this->GetTextEntry();
    if (!entry || !this->IsShown()) return;
    if (entry->GetRefusalCount() != this->refusalsSeen) {
        this->refusalsSeen = entry->GetRefusalCount();
        const uchar ch = entry->GetRefusedChar();
        if (0 == ch) {
            // The editor's buffer holds the terminating zero too.
            std::string text = Text("A name has at most %d characters.");
            const size_t at = text.find("%d");
            if (std::string::npos != at) text.replace(at, 2, std::to_string(entry->GetMaxLength() - 1));
            this->ShowHint(text.c_str());
        }
        else if (' ' == ch) this->ShowHint(Text("A name does not start with a blank."));
        // The dot is named: a bare one at the end would read as a full stop.
        else this->ShowHint(Text("These characters cannot stand in a name: \\ / : * ? \" < > | and the dot."));
    } else if (this->GetHint()[0] && (this->hintName != entry->GetText())) {
        this->ShowHint("");
    }
}

xString xScholixSaveGameDialog::Trimmed(const char* name)
{
    std::string s(name);
    const size_t first = s.find_first_not_of(' ');
    if (std::string::npos == first) return xString();
    s = s.substr(first, s.find_last_not_of(' ') - first + 1);
    return xString(s.c_str());
}

void xScholixSaveGameDialog::HandleOk()
{
    xGuiTextEntry* entry = this->GetTextEntry();
    if (entry && !(this->GetOverwriteBox() || this->GetFailureBox())) {
        const xString name = Trimmed(entry->GetText());
        if (name.IsEmpty()) {
            this->ShowHint(Text("Please give the saved game a name."));
            // Return ended the editing: the pupil types the name at once.
            entry->SetActive(true);
            return;
        }
        // The name as it is saved.
        if (name != entry->GetText()) {
            entry->SetText(name.Get());
            entry->GetLineEditor()->CursorEnd();
        }
    }
    this->WithDiskName([this] { xGuiFileDialog::HandleOk(); });
}

void xScholixSaveGameDialog::WithDiskName(const std::function<void()>& step)
{
    // The file dialog takes the file's name from the entry: for the quick
    // save's German name, the name on disk, while the step runs.
    xGuiTextEntry* entry = this->GetTextEntry();
    const xString shown(Text("quicksave name"));
    const bool swap = entry && (shown == entry->GetText());
    if (swap) entry->SetText(scholixgui::QuickSaveStem().Get());
    step();
    // The step may have closed the dialog and released the entry.
    if (swap && (entry = this->GetTextEntry())) {
        entry->SetText(shown.Get());
        entry->GetLineEditor()->CursorEnd();
    }
}

void xScholixSaveGameDialog::OnEvent(const xGuiEvent& event)
{
    // The delete button asks about the file the entry names.
    xGuiWidget* del = this->GetDeleteButton();
    if (del && (event.GetWidget() == del) && (xGuiEvent::ButtonUp == event.GetType())) {
        this->WithDiskName([this, &event] { xGuiFileDialog::OnEvent(event); });
    } else {
        xGuiFileDialog::OnEvent(event);
    }
    // A delete reads the folder again.
    scholixgui::ShowQuickSaveName(this);
}

bool xScholixSaveGameDialog::OnOk()
{
    const char* name = this->GetFileName();
    if (!name[0]) return true;
    ScholixApplication* app = ScholixApplication::Get();
    if (app && app->GameSave(name)) {
        if (Ticker* ticker = this->refTicker.TryResolve()) ticker->AddMessage(xString(Text("savegame written.")), 1);
        return true;
    }
    // The player must learn that nothing was saved, and keeps the dialog
    // to try another name.
    if (xGuiServer::HasInstance()) {
        auto* box = static_cast<xGuiMessageBox*>(xGuiServer::Instance()->NewWindow("xguimessagebox", false));
        x_assert(box);
        box->SetMessageText(Text(app ? app->GetSaveFailureKey() : "savegame failed."));
        box->SetOkText(Text("ok"));
        box->SetButtons(xGuiMessageBox::Ok);
        box->SetTitleBar(false);
        box->SetDefaultBrush("bg300x150");
        box->SetModal(true);
        box->Show();
        this->refFailureBox = box;
    }
    return false;
}

bool xScholixSaveGameDialog::OnKeyUp(int keyCode)
{
    if (this->IsShown() && !this->IsClosing()) {
        if (xGuiWindow::EscapeKey == keyCode) {
            this->Close();
        } else if (ReturnKey == keyCode) {
            this->HandleOk();
        }
    }
    return xGuiFileDialog::OnKeyUp(keyCode);
}
