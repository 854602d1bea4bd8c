//------------------------------------------------------------------------------
//  xGuiCmdEntry
//------------------------------------------------------------------------------
#include "gui/xguicmdentry.h"
#include "kernel/xkernelserver.h"
#include "kernel/xlinebuffer.h"
#include "misc/xconsoleline.h"
#include "base/xloghandler.h"
#include <cstring>
#include <string>

// A console line editor drawn as a text view. Typed characters and keys edit an xEditLine, and
// Return runs the line through the script server with the entry's own working object (refCwd) made
// the kernel's for the duration. Each frame the view is filled with recent log lines and, when
// focused, the prompt with the line and a bar at the cursor. refCwd is taken from the kernel at
// OnShow and after any command that changes the kernel's working object. Completion candidates are
// rebuilt after edits from the object named by the word before the cursor, Tab cycles them, and Up
// and Down walk the history of executed non-empty lines.
X_IMPLEMENT_CLASS_NOCMDS(xGuiCmdEntry, "xguitextview");

namespace {
// Key codes as OnKeyDown and OnKeyUp compare them; any other code falls to the default branch and
// is reported as unhandled.
enum Key {
    KeyBackspace = 4,
    KeyTab = 5,
    KeyReturn = 6,
    KeyCtrl = 8,
    KeyEnd = 16,
    KeyHome = 17,
    KeyLeft = 18,
    KeyUp = 19,
    KeyRight = 20,
    KeyDown = 21,
    KeyInsert = 26,
    KeyDelete = 27,
};

// Used both to split a typed word into its directory part and to find the name being completed
// after the last separator.
bool IsPathSeparator(char c)
{
    return ('/' == c) || ('\\' == c) || (':' == c);
}

// Sets the kernel's working object for a scope and puts back the one before
// (the root when a command released it meanwhile).
class WorkingObject {
public:
    // A null object leaves the kernel's working object as it is; the previous one is still put
    // back on destruction.
    explicit WorkingObject(xRoot* o)
    {
        xKernelServer* ks = xKernelServer::Instance();
        this->previous = ks->GetCwd();
        if (o) ks->SetCwd(o);
    }
    ~WorkingObject() { xKernelServer::Instance()->SetCwd(this->previous.get_unsafe()); }
    xRoot* Previous() const { return this->previous.get_unsafe(); }

private:
    xRef<xRoot> previous;
};
} // namespace

xGuiCmdEntry::xGuiCmdEntry()
    : refScriptServer("/sys/servers/script"), lineEditor(LineSize), ctrlDown(false), historyCursor(0), history(16, 16)
{
}

xGuiCmdEntry::~xGuiCmdEntry()
{
}

xString xGuiCmdEntry::GetWordBeforeCursor() const
{
    const char* text = this->lineEditor.GetContent();
    const int cursor = this->lineEditor.GetCursorPos();
    int start = cursor;
    while ((start > 0) && (' ' != text[start - 1])) start--;
    return xString(std::string(text + start, cursor - start).c_str());
}

// Returns everything up to and including the last separator: "/sys/ser" gives "/sys/", and "ser"
// gives an empty string.
xString xGuiCmdEntry::DirPart(const xString& path)
{
    const char* p = path.Get();
    for (int i = path.Length() - 1; i >= 0; i--) {
        if (IsPathSeparator(p[i])) return xString(std::string(p, i + 1).c_str());
    }
    return xString();
}

void xGuiCmdEntry::UpdateTabComplete()
{
    const xString word = this->GetWordBeforeCursor();
    const char* w = word.Get();
    const char* name = w;
    // name is the text after the last separator, the prefix candidates are matched against: "ser"
    // for "/sys/ser".
    for (const char* c = w; *c; c++) {
        if (IsPathSeparator(*c)) name = c + 1;
    }
    this->tabComplete.Reset(name);
    xString dir = DirPart(word);
    xKernelServer* ks = xKernelServer::Instance();
    // Lookup runs with the entry's own working object current, so relative paths resolve from it;
    // the kernel's previous one returns when cwd leaves scope.
    WorkingObject cwd(this->refCwd.get_unsafe());
    // With no directory part the candidates are the children of the working object itself.
    xRoot* obj = ks->GetCwd();
    if (!dir.IsEmpty()) {
        // "/sys/" names "/sys"; the root keeps its slash.
        std::string d = dir.Get();
        while ((d.size() > 1) && ('/' == d.back())) d.pop_back();
        obj = ks->Lookup(d.c_str());
    }
    // When the directory names nothing, no candidates are added.
    if (obj) {
        for (xRoot* c = obj->GetHead(); c; c = c->GetSucc()) {
            // Unnamed children are skipped.
            if (c->GetName() && c->GetName()[0]) this->tabComplete.AddCandidate(xString(c->GetName()));
        }
    }
}

void xGuiCmdEntry::DoTabComplete()
{
    const xString m = this->tabComplete.GetNextMatch();
    // An empty match leaves the line untouched.
    if (!m.IsEmpty()) {
        this->lineEditor.DeleteWordLeft(" /");
        this->lineEditor.InsertString(m.Get());
    }
}

void xGuiCmdEntry::AddToHistory()
{
    // Empty lines are not recorded, but the cursor is still reset to one past the last entry, so
    // the next Up shows the newest line.
    if (0 != this->lineEditor.GetContent()[0]) this->history.Append(xString(this->lineEditor.GetContent()));
    this->historyCursor = this->history.Size();
}

void xGuiCmdEntry::HistoryPrev()
{
    if (0 == this->history.Size()) return;
    // From one past the end, Up first shows the newest entry: with 3 entries the cursor goes 3 to
    // 2; it stops at index 0.
    this->historyCursor = X_MAX(this->historyCursor - 1, 0);
    this->lineEditor.SetContent(this->history[this->historyCursor].Get());
    this->lineEditor.CursorEnd();
}

void xGuiCmdEntry::HistoryNext()
{
    if (0 == this->history.Size()) return;
    // Down stops on the newest entry instead of returning to an empty line: with 3 entries the
    // cursor never passes 2.
    this->historyCursor = X_MIN(this->historyCursor + 1, this->history.Size() - 1);
    this->lineEditor.SetContent(this->history[this->historyCursor].Get());
    this->lineEditor.CursorEnd();
}

void xGuiCmdEntry::ExecuteCommand()
{
    xGuiHold hold(this);
    xKernelServer* ks = xKernelServer::Instance();
    // The command runs with the entry held and its own working object current in the kernel.
    WorkingObject cwd(this->refCwd.get_unsafe());
    // The line is copied: the command may change the entry's own line.
    const xString line(this->lineEditor.GetContent());
    // Without a resolvable script server the line is still echoed, recorded and cleared, but
    // nothing runs.
    xScriptServer* script = this->refScriptServer.TryResolve();
    const xString prompt = script ? script->Prompt() : xString();
    // The typed text is logged as it stands: a "%" in it is no format.
    x_printf("%s%s\n", prompt.Get(), line.Get());
    // A typed line that fails is the typist's mistake: its error is logged
    // and the program goes on.
    if (script) x_runconsoleline(script, line.Get());
    this->AddToHistory();
    this->lineEditor.SetContent("");
    // This runs before cwd's destructor restores the kernel's previous object, so it sees what the
    // command left current and adopts it for the next line and for completion.
    if (ks->GetCwd() != this->refCwd.get_unsafe()) {
        this->refCwd = ks->GetCwd();
        this->UpdateTabComplete();
    }
}

void xGuiCmdEntry::AppendOutputLines()
{
    xLogHandler* log = xKernelServer::Instance()->GetLogHandler();
    xLineBuffer* buffer = log ? log->GetLineBuffer() : nullptr;
    if (!buffer) return;
    // One visible line is kept for the prompt line; a view under two lines shows no log.
    int n = this->GetNumVisibleLines() - 1;
    if (n < 1) return;
    // A script may make the view as tall as it likes; the log keeps fewer
    // lines than this anyway.
    if (n >= MaxLines) n = MaxLines - 1;
    const char* lines[MaxLines];
    // GetLines may return fewer than asked; they are appended from the last index down to 0,
    // reversing the buffer's order in the view.
    const int got = buffer->GetLines(lines, n);
    for (int i = got - 1; i >= 0; i--) this->AppendLine(lines[i]);
}

void xGuiCmdEntry::AppendPromptLine()
{
    xString prompt;
    if (xScriptServer* script = this->refScriptServer.TryResolve()) {
        // The prompt is asked for with the entry's working object current rather than the
        // kernel's.
        WorkingObject cwd(this->refCwd.get_unsafe());
        prompt = script->Prompt();
    }
    const char* text = this->lineEditor.GetContent();
    const int cursor = this->lineEditor.GetCursorPos();
    // With prompt "> ", line "abc" and the cursor at 1 this builds "> a|bc".
    std::string line = prompt.Get();
    line.append(text, cursor);
    line += "|";
    line += text + cursor;
    this->AppendLine(line.c_str());
}

void xGuiCmdEntry::OnShow()
{
    // Each showing starts from the kernel's current working object.
    this->refCwd = xKernelServer::Instance()->GetCwd();
    this->UpdateTabComplete();
    xGuiTextView::OnShow();
}

void xGuiCmdEntry::OnFrame()
{
    if (!this->IsShown()) return;
    // The view's lines are appended anew every frame, log first, then the prompt line.
    this->BeginAppend();
    this->AppendOutputLines();
    if (this->HasFocus()) this->AppendPromptLine();
    this->UpdateSlider();
    // The wheel, the slider's visibility and the widget's frame.
    xGuiTextView::OnFrame();
}

void xGuiCmdEntry::OnChar(uchar ch)
{
    // Codes below 32 are left to OnKeyDown; printable ones edit the line and refresh the
    // candidates.
    if (ch >= 32) {
        this->lineEditor.InsertChar(ch);
        this->UpdateTabComplete();
    }
    xGuiWidget::OnChar(ch);
}

bool xGuiCmdEntry::OnKeyDown(int keyCode)
{
    xEditLine& e = this->lineEditor;
    switch (keyCode) {
    case KeyBackspace: e.Backspace(); break;
    // Returns before the candidate rebuild, so repeated Tabs keep cycling the same list.
    case KeyTab: this->DoTabComplete(); return false;
    case KeyReturn: this->ExecuteCommand(); break;
    // Ctrl is held as a flag for word-wise Left and Right until OnKeyUp clears it.
    case KeyCtrl: this->ctrlDown = true; return false;
    case KeyEnd: e.CursorEnd(); break;
    case KeyHome: e.CursorHome(); break;
    case KeyLeft:
        if (this->ctrlDown) e.WordLeft();
        else e.CursorLeft();
        break;
    case KeyUp: this->HistoryPrev(); break;
    case KeyRight:
        if (this->ctrlDown) e.WordRight();
        else e.CursorRight();
        break;
    case KeyDown: this->HistoryNext(); break;
    // Returns before the rebuild, since the line's text and cursor are unchanged.
    case KeyInsert: e.ToggleOverwrite(); return true;
    case KeyDelete: e.Delete(); break;
    default: return false;
    }
    // Every other handled key may move the cursor or change the line, so the candidates follow the
    // new word.
    this->UpdateTabComplete();
    return true;
}

bool xGuiCmdEntry::OnKeyUp(int keyCode)
{
    if (KeyCtrl == keyCode) this->ctrlDown = false;
    // Key-ups are never reported as handled.
    return false;
}
