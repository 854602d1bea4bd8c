#ifndef X_GUITEXTLABEL_H
#define X_GUITEXTLABEL_H
//------------------------------------------------------------------------------
//  xGuiTextLabel (class "xguitextlabel"): a label that draws one text over
//  its brush in a named font ("GuiDefault"), centred, vertically centred,
//  clipped, white, inset by its text border. The font is looked up by name
//  the first time it is needed and kept: a later SetFont only renames until
//  the font itself goes away. A blinking label shows its blink colour for
//  the part of each second of GUI time above 0.3.
//
//  xGuiTextButton (class "xguitextbutton"): a push button with the button's
//  rules that draws the label's text on top, shifted while pressed.
//------------------------------------------------------------------------------
#include "gui/xguilabel.h"
#include "gui/xguibutton.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class xFont2;

class xGuiTextLabel : public xGuiLabel {
public:
    enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    xGuiTextLabel();
    virtual ~xGuiTextLabel();
    virtual bool Render();
    virtual void SetText(const char* text);
    virtual const char* GetText() const;

    void SetFont(const char* fontName);
    const char* GetFont() const { return this->fontName.Get(); }
    // The text's size in screen units in the label's font; the graphics
    // server's current font is the same afterwards. (0, 0) headless.
    vector2 GetTextExtent();
    // How far the glyphs of the characters its text can hold reach above
    // or below a line's cell in its font (screen units; 0 where every one
    // stays inside, and headless): a one-line label as tall as its line and
    // twice this, its text centred, shows each of them whole.
    float GetGlyphOverhang();
    // Draws the text; pressed shifts it by the pressed offset.
    void RenderText(bool pressed);
    // The graphics server's text flags for the settings.
    int GetTextFlags() const;
    // The rectangle and colour the text would be drawn with.
    xGuiRect GetTextRect(bool pressed) const;
    vector4 GetDrawColor(bool pressed) const;

    void SetColor(const vector4& c) { this->color = c; }
    const vector4& GetColor() const { return this->color; }
    void SetBlinkColor(const vector4& c) { this->blinkColor = c; }
    const vector4& GetBlinkColor() const { return this->blinkColor; }
    void SetPressedOffset(const vector2& o) { this->pressedOffset = o; }
    const vector2& GetPressedOffset() const { return this->pressedOffset; }
    void SetAlignment(int a) { this->align = a; }
    int GetAlignment() const { return this->align; }
    void SetTextBorder(const vector2& b) { this->textBorder = b; }
    const vector2& GetTextBorder() const { return this->textBorder; }
    void SetClipping(bool b) { this->clipping = b; }
    bool GetClipping() const { return this->clipping; }
    void SetWordBreak(bool b) { this->wordBreak = b; }
    bool GetWordBreak() const { return this->wordBreak; }
    void SetVCenter(bool b) { this->vCenter = b; }
    bool GetVCenter() const { return this->vCenter; }

protected:
    // The font, looked up once; null when none of that name exists
    // (logged) or headless.
    xFont2* Font();
    // The characters its text can hold: every printable one.
    virtual xString HeldChars() const;

private:
    xString fontName;
    xRef<xFont2> refFont;
    bool fontReported;
    xString text;
    vector4 color;
    vector4 blinkColor;
    vector2 pressedOffset;
    int align;
    vector2 textBorder;
    bool clipping;
    bool wordBreak;
    bool vCenter;
};

class xGuiTextButton : public xGuiTextLabel {
public:
    xGuiTextButton();
    virtual ~xGuiTextButton();
    virtual bool Render();
    virtual bool OnButtonDown(const vector2& pos);
    virtual bool OnButtonUp(const vector2& pos);
    virtual void OnFrame();

    bool IsHighlighted() const { return this->logic.highlighted; }
    bool IsPressed() const { return this->logic.pressed; }

private:
    xGuiButtonLogic logic;
};

// A dialog's push button under the kernel's current object: its caption
// centred in the font, the skin's "button_n/_p/_h" brushes and button text
// colour (without a skin, the label's own), held at the given size; a null
// font keeps the label's. Null when the object cannot be made.
xGuiTextButton* xGuiNewDialogButton(const char* name, const char* caption, const char* font, const vector2& size);

#endif
