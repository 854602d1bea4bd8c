#ifndef X_GUITEXTENTRY_H
#define X_GUITEXTENTRY_H
//------------------------------------------------------------------------------
//  xGuiTextEntry (class "xguitextentry"): a one-line editable text label.
//  Its text lives in a line editor (47 characters unless the maximum length
//  says otherwise), so the label's "settext" and "gettext" edit it. A press
//  inside activates it (cursor to the end); return, a press outside or
//  hiding ends the editing: an empty text becomes the empty text, then the
//  widget's action runs. The return key that activated an entry (through
//  SetActive while that key was being delivered) does not end its editing;
//  each Render clears that mark. The press is never taken, so it goes on to
//  the other widgets. Hidden text shows as one "#" per character. A
//  printable character that the entry does not take (it is full, or the
//  character cannot stand in a file name) turns the text red for a moment,
//  so that the refusal is seen.
//
//  A text can stand as a proposal (a name stored from last time): it is
//  drawn dimmed, the first character typed replaces it and Backspace or
//  Delete clear it, while a cursor key keeps it for editing. Return or a
//  press elsewhere takes it as it is. Setting a text ends the proposal.
//
//  xGuiIpAddressEntry (class "xguiipaddressentry"): takes digits and full
//  stops only; the address itself is not checked.
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"
#include "gui/xguibrush.h"
#include "util/xeditline.h"

class xGuiTextEntry : public xGuiTextLabel {
public:
    enum { MinMaxLength = 2, MaxMaxLength = 65536 };

    xGuiTextEntry();
    virtual ~xGuiTextEntry();
    virtual bool Render();
    virtual bool OnMouseMoved(const vector2& pos);
    virtual bool OnButtonDown(const vector2& pos);
    virtual void OnChar(uchar ch);
    virtual bool OnKeyDown(int keyCode);
    virtual void OnHide();
    virtual void SetText(const char* text);
    virtual const char* GetText() const;

    // A new, empty editor of n bytes (n - 1 characters), n from 2 to 65536.
    void SetMaxLength(int n);
    int GetMaxLength() const;
    void SetActive(bool on);
    bool IsActive() const { return this->active; }
    void SetEmptyText(const char* text);
    const char* GetEmptyText() const { return this->emptyText.Get(); }
    void SetCursorBrush(const char* name);
    const char* GetCursorBrush() const { return this->cursorBrush.GetName(); }
    void SetFileNameMode(bool on) { this->fileNameMode = on; }
    bool GetFileNameMode() const { return this->fileNameMode; }
    void SetProposal(bool on) { this->proposal = on; }
    bool IsProposal() const { return this->proposal; }
    void SetHideText(bool on) { this->hideText = on; }
    bool GetHideText() const { return this->hideText; }
    // The text as drawn: "#" per character while hidden.
    xString GetDisplayText() const;
    // Whether typing the character can put it in the text (the line's
    // room aside).
    virtual bool TakesChar(uchar ch) const;
    // The extent of the widest character the entry takes, drawn in its
    // font (none without a font): a field sized by it holds any text of
    // its length. GetGlyphOverhang (of the label) counts the characters
    // it takes: a field as tall as a line and twice that holds any of them.
    vector2 GetWidestCharExtent();
    // The cursor box as the last Render placed it (screen units), valid
    // while active with a font.
    const xGuiRect& GetCursorRect() const { return this->cursorRect; }
    bool IsMouseOver() const { return this->mouseOver; }
    bool IsJustActivated() const { return this->justActivated; }
    xEditLine* GetLineEditor() const { return this->lineEditor; }
    // Whether the text shows a refused character now (for RefusalTime
    // seconds of the time server's clock after it).
    bool ShowsRefusal() const;
    static constexpr double RefusalTime = 0.5;
    // Refusals so far, and what the last one refused: the character, or 0
    // when the line was full. A dialog can say why.
    uint GetRefusalCount() const { return this->refusals; }
    uchar GetRefusedChar() const { return this->refusedChar; }
    // A proposal's text colour is the entry's, this much darker: white
    // turns a light grey that still reads at 4.5:1 on the skin's dark
    // field.
    static constexpr float ProposalShade = 0.9f;

protected:
    // The characters it takes ("#" alone while hidden).
    xString HeldChars() const override;
    void EndEdit();
    // Typed characters go through here after the subclass's filter.
    void Insert(uchar ch);
    // Marks a refused character (0: the line is full) for the text's
    // colour.
    void Refuse(uchar ch);

private:
    bool mouseOver;
    bool active;
    bool justActivated;
    bool fileNameMode;
    bool hideText;
    bool proposal = false;
    xEditLine* lineEditor;
    xString emptyText;
    xGuiBrush cursorBrush;
    xGuiRect cursorRect;
    // When a character was last refused; below 0: never.
    double refusedTime;
    uint refusals = 0;
    uchar refusedChar = 0;
};

class xGuiIpAddressEntry : public xGuiTextEntry {
public:
    xGuiIpAddressEntry();
    virtual ~xGuiIpAddressEntry();
    virtual void OnChar(uchar ch);
    virtual bool TakesChar(uchar ch) const;
};

#endif
