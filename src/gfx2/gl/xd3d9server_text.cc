//------------------------------------------------------------------------------
//  xD3D9Server: fonts, queued text with its shadow, immediate text and text
//  extents.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9font.h"
#include "resource/xresourceserver.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A layout's edges reach the device as sums of display fractions, which
// float arithmetic leaves a hair beside the pixel edge they stand for. An
// edge within this much (pixels) below a pixel's edge is on that edge, so
// that a rectangle of whole pixels keeps its size wherever it stands: cut
// to the pixel below, a text's rectangle a line tall could lose its last
// row, and with it the descenders.
const float EdgeSnap = 1.0f / 64.0f;

int PixelEdge(float fraction, int size)
{
    return (int)std::floor(fraction * (float)size + EdgeSnap);
}

xPixelRect PixelRect(const float rect[4], const xDisplayMode2& mode)
{
    return xPixelRect{PixelEdge(rect[0], mode.GetWidth()), PixelEdge(rect[1], mode.GetHeight()),
                      PixelEdge(rect[2], mode.GetWidth()), PixelEdge(rect[3], mode.GetHeight())};
}

} // namespace

xD3D9Server::DefaultFontHolder::~DefaultFontHolder()
{
    xFont2* font = this->ref.get_unsafe();
    if (font) {
        this->ref.Invalidate();
        font->Release();
    }
}

xFont2* xD3D9Server::NewFont(const char* rsrcName, const xFontDesc& fontDesc)
{
    xFont2* font = static_cast<xFont2*>(this->refResourceServer->NewResource("xd3d9font", rsrcName, xResource::Font));
    x_assert(font);
    font->SetFontDesc(fontDesc);
    return font;
}

xD3D9Font* xD3D9Server::TextFont()
{
    xFont2* font = this->GetFont();
    if (!font) return 0;
    // A font that cannot load draws and measures nothing.
    if (!font->IsLoaded() && !font->Load()) return 0;
    return dynamic_cast<xD3D9Font*>(font);
}

void xD3D9Server::CreateDefaultFontAndSprite()
{
    x_assert2(this->deviceOpen, "this->d3d9Device");
    if (!this->refDefaultFont.ref.isvalid()) {
        xFontDesc desc;
        desc.SetHeight(16);
        desc.SetWeight(3);
        desc.SetAntiAliased(true);
        desc.SetTypeFace("Arial");
        xFont2* font = this->NewFont("Default", desc);
        if (!font->Load()) x_error("xD3D9Server: Failed to load default font!");
        this->refDefaultFont.ref = font;
        this->SetFont(font);
    }
    xFont2* font = this->refDefaultFont.ref.get_unsafe();
    if (!font->IsLoaded() && !font->Load()) x_error("xD3D9Server: Failed to load default font!");
    // Closing the display unloads every font and with it the current one;
    // without this, text would stop showing after a display toggle.
    if (!this->GetFont()) this->SetFont(font);

    if (this->sprite) this->sprite->Destroy();
    this->sprite.reset(new xD3D9TextSprite);
    if (!this->sprite->Create(!this->clipControl)) {
        X_GFXTRACE(xOsGlGetError(), "D3DCreateSprite() failed!");
        this->sprite->Destroy();
        this->sprite.reset();
    }
}

void xD3D9Server::DiscardQueuedText()
{
    this->textNodeList.clear();
    if (this->sprite) {
        this->sprite->Destroy();
        this->sprite.reset();
    }
}

void xD3D9Server::QueueText(const char* text, const vector4& color, float x, float y)
{
    x_assert(text);
    this->textNodeList.push_back({xString(text), color, x, y});
}

void xD3D9Server::DrawQueuedText()
{
    if (this->textNodeList.empty()) return;
    x_assert2(this->deviceOpen, "this->d3d9Device");
    this->SetMesh(nullptr);
    xD3D9Font* font = dynamic_cast<xD3D9Font*>(this->refDefaultFont.ref.get_unsafe());
    x_assert2(font && font->IsLoaded(), "this->d3dFont");
    // Without the sprite the device objects are lost: the text goes.
    if (!this->sprite) {
        this->textNodeList.clear();
        return;
    }
    const xDisplayMode2& mode = this->GetDisplayMode();
    const float width = (float)mode.GetWidth();
    const float height = (float)mode.GetHeight();
    const int format = xTextSingleLine | xTextNoClip;
    this->sprite->Begin();
    for (const xTextNode& node : this->textNodeList) {
        int left = (int)((node.x + 1.0f) * width / 2.0f);
        int top = (int)((node.y + 1.0f) * height / 2.0f);
        const char* text = node.text.Get();
        int len = node.text.Length();
        xPixelRect shadow{left + 1, top + 1, mode.GetWidth(), mode.GetHeight()};
        this->sprite->Draw(font, text, len, shadow, format, PackColor(0.0f, 0.0f, 0.0f, node.color.w), nullptr);
        xPixelRect rect{left, top, mode.GetWidth(), mode.GetHeight()};
        this->sprite->Draw(font, text, len, rect, format,
                           PackColor(node.color.x, node.color.y, node.color.z, node.color.w), nullptr);
    }
    this->sprite->End();
    this->textNodeList.clear();
}

void xD3D9Server::DrawTextImmediate(const char* text, const vector4& color, const float rect[4], int flags)
{
    x_assert(text);
    xD3D9Font* font = this->TextFont();
    if (!font || !this->deviceOpen || !this->sprite) return;
    const xDisplayMode2& mode = this->GetDisplayMode();
    x_assert(mode.GetWidth() > 0 && mode.GetHeight() > 0);
    const xPixelRect r = PixelRect(rect, mode);
    xString wrapped;
    const char* drawn = text;
    int len = (int)strlen(text);
    if ((flags & WordBreak) && len > 0) {
        this->BreakLines(xString(text), rect, wrapped);
        drawn = wrapped.Get();
        len = wrapped.Length();
    }
    const int format = flags & (Bottom | Center | Right | VCenter | NoClip | ExpandTabs);
    this->sprite->Begin();
    this->sprite->Draw(font, drawn, len, r, format, PackColor(color.x, color.y, color.z, color.w),
                       (flags & NoClip) ? nullptr : &r);
    this->sprite->End();
}

bool xD3D9Server::GetTextInkBox(const char* text, const float rect[4], int flags, float ink[4], float clip[4])
{
    x_assert(text);
    xD3D9Font* font = this->TextFont();
    if (!font || !text[0]) return false;
    const xDisplayMode2& mode = this->GetDisplayMode();
    x_assert(mode.GetWidth() > 0 && mode.GetHeight() > 0);
    const float width = (float)mode.GetWidth();
    const float height = (float)mode.GetHeight();
    // Laid out as DrawTextImmediate lays it out.
    const xPixelRect r = PixelRect(rect, mode);
    xString wrapped(text);
    if (flags & WordBreak) this->BreakLines(xString(text), rect, wrapped);
    const int format = flags & (Bottom | Center | Right | VCenter | NoClip | ExpandTabs);
    std::vector<xGlyphQuad> quads;
    int w = 0, h = 0;
    font->Layout(wrapped.Get(), wrapped.Length(), r, format, &quads, w, h);
    if (quads.empty()) return false;
    int box[4] = {quads[0].x, quads[0].y, quads[0].x + quads[0].w, quads[0].y + quads[0].h};
    for (const xGlyphQuad& q : quads) {
        box[0] = std::min(box[0], q.x);
        box[1] = std::min(box[1], q.y);
        box[2] = std::max(box[2], q.x + q.w);
        box[3] = std::max(box[3], q.y + q.h);
    }
    ink[0] = (float)box[0] / width;
    ink[1] = (float)box[1] / height;
    ink[2] = (float)box[2] / width;
    ink[3] = (float)box[3] / height;
    if (flags & NoClip) {
        clip[0] = clip[1] = 0.0f;
        clip[2] = clip[3] = 1.0f;
    } else {
        clip[0] = (float)r.left / width;
        clip[1] = (float)r.top / height;
        clip[2] = (float)r.right / width;
        clip[3] = (float)r.bottom / height;
    }
    return true;
}

vector2 xD3D9Server::GetTextExtent(const char* text)
{
    x_assert(text);
    xD3D9Font* font = this->TextFont();
    if (!font) return vector2(0.0f, 0.0f);
    const xDisplayMode2& mode = this->GetDisplayMode();
    x_assert(mode.GetWidth() > 0 && mode.GetHeight() > 0);
    // A dot at the end of every line makes trailing blanks count, the
    // widest line's too wherever it stands; the lines end where the layout
    // ends them (a line feed, a carriage return, or both).
    std::string dotted;
    for (const char* p = text; *p; p++) {
        const bool lineEnd = '\r' == *p || ('\n' == *p && !(p > text && '\r' == p[-1]));
        if (lineEnd) dotted += '.';
        dotted += *p;
    }
    dotted += '.';
    xPixelRect none;
    int dotWidth = 0, dotHeight = 0, textWidth = 0, textHeight = 0;
    font->Layout(".", 1, none, 0, nullptr, dotWidth, dotHeight);
    font->Layout(dotted.c_str(), (int)dotted.size(), none, 0, nullptr, textWidth, textHeight);
    textWidth -= dotWidth;
    return vector2((float)textWidth / (float)mode.GetWidth(), (float)textHeight / (float)mode.GetHeight());
}
