//------------------------------------------------------------------------------
//  xGuiTextLabel, xGuiTextButton
//------------------------------------------------------------------------------
#include "gui/xguitextlabel.h"
#include "gui/xguifont.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"

X_IMPLEMENT_CLASS(xGuiTextLabel, "xguilabel");
// The button adds no script commands of its own.
X_IMPLEMENT_CLASS_NOCMDS(xGuiTextButton, "xguitextlabel");

// Defaults: white, horizontally and vertically centred, clipped text without word breaks; a
// pressed button's text moves by pressedOffset, 0.0015 toward the right and the bottom.
xGuiTextLabel::xGuiTextLabel()
    : fontName("GuiDefault"), fontReported(false), color(1.0f, 1.0f, 1.0f, 1.0f), blinkColor(0.9f, 0.9f, 0.9f, 1.0f),
      pressedOffset(0.0015f, 0.0015f), align(AlignCenter), textBorder(0.005f, 0.0f), clipping(true),
      wordBreak(false), vCenter(true)
{
}

xGuiTextLabel::~xGuiTextLabel()
{
}

void xGuiTextLabel::SetText(const char* t)
{
    // t must not be null; xGuiNewDialogButton passes its caption here.
    x_assert(t);
    this->text = t;
}

const char* xGuiTextLabel::GetText() const
{
    return this->text.Get();
}

void xGuiTextLabel::SetFont(const char* name)
{
    x_assert(name);
    // The font already found stays in use until it goes away.
    this->fontName = name;
    // Cleared for the new name, so xGuiFindFont, which gets the flag by reference, starts that
    // name unreported.
    this->fontReported = false;
}

xFont2* xGuiTextLabel::Font()
{
    // Looked up on every call, with refFont and fontReported passed by reference; a null result
    // means no font, and callers then draw nothing or measure zero.
    return xGuiFindFont("xGuiTextLabel", this, this->fontName.Get(), this->refFont, this->fontReported);
}

int xGuiTextLabel::GetTextFlags() const
{
    int flags;
    // Any align other than Left or Right gives Center; e.g. right, clipping off and vCenter on
    // give Right | NoClip | VCenter.
    if (AlignLeft == this->align) flags = xGfxServer2::Left;
    else if (AlignRight == this->align) flags = xGfxServer2::Right;
    else flags = xGfxServer2::Center;
    if (!this->clipping) flags |= xGfxServer2::NoClip;
    if (this->wordBreak) flags |= xGfxServer2::WordBreak;
    if (this->vCenter) flags |= xGfxServer2::VCenter;
    return flags;
}

xGuiRect xGuiTextLabel::GetTextRect(bool pressed) const
{
    // Worked: left 0.1 and right 0.3 with border x 0.005 give 0.105 to 0.295, and pressed gives
    // 0.1065 to 0.2965; the pressed shift moves both edges, so the width stays.
    xGuiRect r = this->GetScreenSpaceRect();
    r.left += this->textBorder.x;
    r.right -= this->textBorder.x;
    r.top += this->textBorder.y;
    r.bottom -= this->textBorder.y;
    if (pressed) {
        r.left += this->pressedOffset.x;
        r.right += this->pressedOffset.x;
        r.top += this->pressedOffset.y;
        r.bottom += this->pressedOffset.y;
    }
    return r;
}

vector4 xGuiTextLabel::GetDrawColor(bool pressed) const
{
    // Pressed text never blinks; otherwise blinkColor replaces color while InBlinkLight(0.3)
    // holds.
    if (!pressed && this->InBlinkLight(0.3)) return this->blinkColor;
    return this->color;
}

void xGuiTextLabel::RenderText(bool pressed)
{
    const char* t = this->GetText();
    // Null or empty text, or no font, draws nothing and leaves the graphics server's font alone.
    if (!t || !t[0]) return;
    xFont2* font = this->Font();
    if (!font) return;
    // Set here because DrawText takes no font argument.
    xGfxServer2::Instance()->SetFont(font);
    xGuiServer::Instance()->DrawText(t, this->GetDrawColor(pressed), this->GetTextRect(pressed),
                                     this->GetTextFlags());
}

bool xGuiTextLabel::Render()
{
    // The text is drawn only after the label itself rendered, and never in its pressed form.
    if (!xGuiLabel::Render()) return false;
    this->RenderText(false);
    return true;
}

vector2 xGuiTextLabel::GetTextExtent()
{
    xFont2* font = this->Font();
    if (!font) return vector2(0.0f, 0.0f);
    // The server's current font is swapped for the label's and put back afterwards, so measuring
    // leaves the font for the next draw unchanged.
    xGfxServer2* gfx = xGfxServer2::Instance();
    xFont2* previous = gfx->GetFont();
    gfx->SetFont(font);
    const vector2 extent = gfx->GetTextExtent(this->GetText());
    gfx->SetFont(previous);
    return extent;
}

float xGuiTextLabel::GetGlyphOverhang()
{
    xFont2* font = this->Font();
    if (!font) return 0.0f;
    xGfxServer2* gfx = xGfxServer2::Instance();
    xFont2* previous = gfx->GetFont();
    gfx->SetFont(font);
    // Measures over the characters from HeldChars, with the same font swap as GetTextExtent.
    const float overhang = xGuiGlyphOverhang(this->HeldChars().Get());
    gfx->SetFont(previous);
    return overhang;
}

xString xGuiTextLabel::HeldChars() const
{
    return xGuiPrintableChars();
}

xGuiTextButton::xGuiTextButton()
{
}

xGuiTextButton::~xGuiTextButton()
{
}

void xGuiTextButton::OnFrame()
{
    // A hidden button runs neither its press logic nor the widget's frame step.
    if (!this->IsShown()) return;
    this->logic.OnFrame(this);
    xGuiWidget::OnFrame();
}

bool xGuiTextButton::OnButtonDown(const vector2& pos)
{
    // A press the logic refuses returns false without reaching the widget handler.
    if (!this->logic.TakesPress(this, pos)) return false;
    xGuiWidget::OnButtonDown(pos);
    return true;
}

bool xGuiTextButton::OnButtonUp(const vector2& pos)
{
    // OnAction follows only a release the logic takes, after the widget handler; every release is
    // reported handled.
    if (this->logic.TakesRelease()) {
        xGuiWidget::OnButtonUp(pos);
        this->OnAction();
    }
    return true;
}

bool xGuiTextButton::Render()
{
    if (!this->IsShown()) return false;
    // Draws the brush the logic picks instead of calling the label's Render, then the text,
    // shifted while the logic holds the pressed state.
    xGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), this->logic.Brush(this));
    this->RenderText(this->logic.pressed);
    return true;
}

xGuiTextButton* xGuiNewDialogButton(const char* name, const char* caption, const char* font, const vector2& size)
{
    // Returns null when the kernel cannot create the object; caption must not be null, while a
    // null font keeps the default.
    auto* btn = static_cast<xGuiTextButton*>(xKernelServer::Instance()->NewTyped("xguitextbutton", name));
    if (!btn) return nullptr;
    btn->SetText(caption);
    if (font) btn->SetFont(font);
    btn->SetAlignment(xGuiTextLabel::AlignCenter);
    btn->SetDefaultBrush("button_n");
    btn->SetPressedBrush("button_p");
    btn->SetHighlightBrush("button_h");
    // Equal minimum and maximum sizes fix the button at size.
    btn->SetMinSize(size);
    btn->SetMaxSize(size);
    // Without a skin the text keeps its white default.
    if (xGuiSkin* skin = xGuiServer::Instance()->GetSkin()) btn->SetColor(skin->GetColor(xGuiSkin::ButtonTextColor));
    return btn;
}
