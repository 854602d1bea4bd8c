//------------------------------------------------------------------------------
//  xGuiTextEntry, xGuiIpAddressEntry
//------------------------------------------------------------------------------
#include "gui/xguitextentry.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include <cstring>
#include <string>

X_IMPLEMENT_CLASS(xGuiTextEntry, "xguitextlabel");
X_IMPLEMENT_CLASS_NOCMDS(xGuiIpAddressEntry, "xguitextentry");

namespace {
// Key codes handled by OnKeyDown; for any other code it returns false.
enum Key {
    KeyBackspace = 4,
    KeyReturn = 6,
    KeyEnd = 16,
    KeyHome = 17,
    KeyLeft = 18,
    KeyRight = 20,
    KeyInsert = 26,
    KeyDelete = 27,
};
} // namespace

// The entry starts inactive with a 48-byte line editor, and a negative refusedTime means no
// refusal has happened yet.
xGuiTextEntry::xGuiTextEntry()
    : mouseOver(false), active(false), justActivated(false), fileNameMode(false), hideText(false),
      lineEditor(new xEditLine(48)), refusedTime(-1.0)
{
}

xGuiTextEntry::~xGuiTextEntry()
{
    delete this->lineEditor;
    this->cursorBrush.Unload();
}

void xGuiTextEntry::SetText(const char* text)
{
    x_assert(text);
    this->lineEditor->SetContent(text);
    // Text set from code is not a proposal, so typing adds to it instead of replacing it.
    this->proposal = false;
}

const char* xGuiTextEntry::GetText() const
{
    x_assert(this->lineEditor);
    const char* content = this->lineEditor->GetContent();
    x_assert(content);
    return content;
}

void xGuiTextEntry::SetMaxLength(int n)
{
    x_assert((n >= MinMaxLength) && (n <= MaxMaxLength));
    delete this->lineEditor;
    this->lineEditor = new xEditLine(n);
}

int xGuiTextEntry::GetMaxLength() const
{
    x_assert(this->lineEditor);
    // The buffer size counts the terminator, so a maximum length of n holds n - 1 characters.
    return this->lineEditor->GetBufferSize();
}

void xGuiTextEntry::SetActive(bool on)
{
    if (on) {
        if (!this->active) {
            this->active = true;
            // justActivated keeps the Return key that activated the entry from ending the edit
            // right away; Render clears it.
            this->justActivated = true;
            this->lineEditor->CursorEnd();
        }
    } else {
        this->active = false;
    }
}

void xGuiTextEntry::SetEmptyText(const char* text)
{
    x_assert(text);
    this->emptyText = text;
}

void xGuiTextEntry::SetCursorBrush(const char* name)
{
    x_assert(name);
    this->cursorBrush.SetName(name);
}

xString xGuiTextEntry::GetDisplayText() const
{
    const char* t = this->GetText();
    if (!this->hideText) return xString(t);
    // Hidden text shows one '#' per byte of the real text: "abc" is drawn as "###".
    return xString(std::string(strlen(t), '#').c_str());
}

bool xGuiTextEntry::TakesChar(uchar ch) const
{
    return xEditLine::Takes(ch, this->fileNameMode);
}

vector2 xGuiTextEntry::GetWidestCharExtent()
{
    vector2 widest(0.0f, 0.0f);
    xFont2* font = this->Font();
    if (!font) return widest;
    xGfxServer2* gfx = xGfxServer2::Instance();
    xFont2* previous = gfx->GetFont();
    gfx->SetFont(font);
    // Tries every nonzero byte the entry would accept and keeps the extent of the widest one; the
    // previous font is restored afterwards.
    for (int c = 1; c < 256; c++) {
        // Hidden, every character is drawn as "#".
        if (this->hideText ? ('#' != c) : !this->TakesChar((uchar)c)) continue;
        const char text[2] = {(char)c, 0};
        const vector2 e = gfx->GetTextExtent(text);
        if (e.x > widest.x) widest = e;
    }
    gfx->SetFont(previous);
    return widest;
}

xString xGuiTextEntry::HeldChars() const
{
    // Hidden, every character is drawn as "#".
    if (this->hideText) return xString("#");
    std::string chars;
    for (int c = 1; c < 256; c++) {
        if (this->TakesChar((uchar)c)) chars += (char)c;
    }
    return xString(chars.c_str());
}

void xGuiTextEntry::EndEdit()
{
    // An entry left empty gets the empty text before OnAction runs, so the action sees that
    // instead of an empty line.
    if (0 == this->lineEditor->GetContent()[0]) {
        this->lineEditor->SetContent(this->emptyText.Get());
    }
    xGuiHold hold(this);
    this->OnAction();
    // active is cleared only after OnAction, so the handler still sees the entry as active.
    this->active = false;
}

bool xGuiTextEntry::OnMouseMoved(const vector2& pos)
{
    this->mouseOver = this->Inside(pos);
    return xGuiTextLabel::OnMouseMoved(pos);
}

bool xGuiTextEntry::OnButtonDown(const vector2& pos)
{
    (void)pos;
    // A press over the entry starts editing; a press anywhere else while editing commits the text.
    if (this->mouseOver) {
        this->SetActive(true);
    } else if (this->active) {
        this->EndEdit();
    }
    // Never taken: the press goes on to the other widgets, and the base's
    // press handling does not run for an entry.
    return false;
}

void xGuiTextEntry::OnHide()
{
    // Hiding while editing commits the text, as a click outside would.
    if (this->active) this->EndEdit();
}

void xGuiTextEntry::OnChar(uchar ch)
{
    if (!this->active) return;
    this->lineEditor->SetFileNameMode(this->fileNameMode);
    // Example: with the proposal "Player", typing 'x' leaves just "x"; control characters below 32
    // skip this branch and go straight to Insert.
    if (this->proposal && (ch >= 32)) {
        // The typed character replaces the proposal; one the entry refuses
        // leaves it standing.
        const xString before(this->GetText());
        this->lineEditor->SetContent("");
        this->Insert(ch);
        if (0 == this->GetText()[0]) {
            this->lineEditor->SetContent(before.Get());
            this->lineEditor->CursorEnd();
            return;
        }
        this->proposal = false;
        return;
    }
    this->Insert(ch);
}

namespace {
double TimeNow()
{
    return xKernelServer::Instance()->GetTimeServer()->GetTime();
}
} // namespace

void xGuiTextEntry::Insert(uchar ch)
{
    xEditLine* e = this->lineEditor;
    const std::string before = e->GetContent();
    // Inserted into a full line, a character pushes the last one out; at
    // its end it is not taken at all. Either way the line is at its limit.
    const bool full = !e->GetOverwrite() && (e->GetLength() >= e->GetBufferSize() - 1);
    e->InsertChar(ch);
    // Control characters are no typing the player expects to see.
    if ((ch >= 32) && (full || before == e->GetContent())) this->Refuse(full ? 0 : ch);
}

void xGuiTextEntry::Refuse(uchar ch)
{
    // The time, character and count are what ShowsRefusal and Render later read.
    this->refusedTime = TimeNow();
    this->refusedChar = ch;
    this->refusals++;
}

bool xGuiTextEntry::ShowsRefusal() const
{
    if (this->refusedTime < 0.0) return false;
    const double t = TimeNow();
    // True for RefusalTime seconds after the last refusal; a time earlier than refusedTime also
    // counts as no refusal.
    return (t >= this->refusedTime) && (t < this->refusedTime + RefusalTime);
}

bool xGuiTextEntry::OnKeyDown(int keyCode)
{
    if (!this->active) return false;
    xEditLine* e = this->lineEditor;
    // While a proposal stands, Backspace or Delete erases it whole; the cursor keys accept it as
    // text and then move as usual.
    if (this->proposal) {
        switch (keyCode) {
        case KeyBackspace:
        case KeyDelete:
            e->SetContent("");
            this->proposal = false;
            return true;
        case KeyEnd:
        case KeyHome:
        case KeyLeft:
        case KeyRight: this->proposal = false; break;
        default: break;
        }
    }
    switch (keyCode) {
    case KeyBackspace: e->Backspace(); return true;
    case KeyReturn:
        // The return key that activated the entry does not end its editing.
        if (this->justActivated) return false;
        this->EndEdit();
        return true;
    case KeyEnd: e->CursorEnd(); return true;
    case KeyHome: e->CursorHome(); return true;
    case KeyLeft: e->CursorLeft(); return true;
    case KeyRight: e->CursorRight(); return true;
    case KeyInsert: e->ToggleOverwrite(); return true;
    case KeyDelete: e->Delete(); return true;
    default: return false;
    }
}

bool xGuiTextEntry::Render()
{
    // Cleared on every render call, even when hidden, so justActivated lasts only until the next
    // frame is drawn.
    this->justActivated = false;
    if (!this->IsShown()) return false;
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiRect r = this->GetScreenSpaceRect();
    xGuiBrush* brush = &this->DefaultBrush();
    // Brush order: pressed while editing, highlight under the mouse, default otherwise.
    if (this->active) brush = &this->PressedBrush();
    else if (this->mouseOver) brush = &this->HighlightBrush();
    gui->DrawBrush(r, *brush);

    // Looked up also for an empty text: the cursor box is measured with it.
    xFont2* font = this->Font();
    if (!font) return true;
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->SetFont(font);

    int flags;
    const int align = this->GetAlignment();
    if (AlignLeft == align) flags = xGfxServer2::Left;
    else if (AlignRight == align) flags = xGfxServer2::Right;
    else flags = xGfxServer2::Center;
    flags |= xGfxServer2::VCenter;

    const vector2& tb = this->GetTextBorder();
    const xGuiRect tr(r.left + tb.x, r.top + tb.y, r.right - tb.x, r.bottom - tb.y);
    const xString t = this->GetDisplayText();
    if (this->active) {
        // The cursor position indexes the displayed text too, because hidden text keeps one '#'
        // per character.
        const int cursor = this->lineEditor->GetCursorPos();
        const xString before = xString(std::string(t.Get(), cursor).c_str());
        // At the end of the text the cursor box takes the width of a space.
        char k[2] = {t.Get()[cursor] ? t.Get()[cursor] : ' ', 0};
        const float pw = before.IsEmpty() ? 0.0f : gfx->GetTextExtent(before.Get()).x;
        const vector2 ke = gfx->GetTextExtent(k);
        // A character of zero width still gets a box 0.005 wide, so the cursor stays visible.
        const float kw = (0.0f == ke.x) ? 0.005f : ke.x;
        const float h = tr.Height();
        // From the left edge whatever the alignment.
        this->cursorRect = xGuiRect(tr.left + pw, tr.top + (h - ke.y) / 2, tr.left + pw + kw, tr.top + (h + ke.y) / 2);
        gui->DrawBrush(this->cursorRect, this->cursorBrush);
    }
    const vector4 refused(1.0f, 0.2f, 0.2f, 1.0f);
    vector4 color = this->GetColor();
    // A proposal is drawn darker, with its red, green and blue scaled by ProposalShade and alpha
    // unchanged.
    if (this->proposal) color = vector4(color.x * ProposalShade, color.y * ProposalShade, color.z * ProposalShade, color.w);
    // For RefusalTime seconds after a refusal the whole text is drawn in red instead of its color.
    gui->DrawText(t.Get(), this->ShowsRefusal() ? refused : color, tr, flags);
    return true;
}

xGuiIpAddressEntry::xGuiIpAddressEntry()
{
}

xGuiIpAddressEntry::~xGuiIpAddressEntry()
{
}

bool xGuiIpAddressEntry::TakesChar(uchar ch) const
{
    // Only digits and dots pass; the shape of the address is not checked.
    return ('.' == ch) || ((ch >= '0') && (ch <= '9'));
}

void xGuiIpAddressEntry::OnChar(uchar ch)
{
    if (!this->IsActive()) return;
    // Other printable characters are refused visibly, while control characters are dropped without
    // a refusal.
    if (this->TakesChar(ch)) this->Insert(ch);
    else if (ch >= 32) this->Refuse(ch);
}
