//------------------------------------------------------------------------------
//  xGuiColorPicker
//------------------------------------------------------------------------------
#include "gui/xguicolortools.h"
#include "gui/xguievent.h"
#include "gui/xguiresource.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include <algorithm>
#include <cmath>

X_IMPLEMENT_CLASS_NOCMDS(xGuiColorPicker, "xguiwidget");

xGuiColorPicker::xGuiColorPicker()
    : color(1.0f, 1.0f, 1.0f, 1.0f), intensity(1.0f), alpha(1.0f), pressed(false), aspect(0.8294117f)
{
}

xGuiColorPicker::~xGuiColorPicker()
{
}

void xGuiColorPicker::OnShow()
{
    if (xGuiServer::HasInstance()) {
        // Setting both the minimum and maximum size to the brush's own size fixes the widget to
        // the image's proportions. Inside and HexColor rely on those proportions through aspect.
        const vector2 size = xGuiServer::Instance()->ComputeScreenSpaceBrushSize("colorhex");
        this->SetMinSize(size);
        this->SetMaxSize(size);
    }
    this->SetDefaultBrush("colorhex");
    // Each show starts with no drag in progress, even if the widget was hidden while a button was
    // held.
    this->pressed = false;
    xGuiWidget::OnShow();
}

bool xGuiColorPicker::Render()
{
    // An empty default brush name means there is nothing to draw.
    if (!this->IsShown() || !this->GetDefaultBrush()[0]) return false;
    xGuiResource* res = this->DefaultBrush().GetGuiResource();
    x_assert2(res, "guiResource");
    // Headless the field has no texture and nothing is drawn.
    if (xTexture2* tex = res->GetTexture()) {
        // The field is darkened by intensity on all three channels and faded by alpha, previewing
        // the range the next pick can produce.
        xGuiServer::Instance()->DrawTexture(this->GetScreenSpaceRect(), res->GetUvRect(),
                                            vector4(this->intensity, this->intensity, this->intensity, this->alpha),
                                            tex);
    }
    return true;
}

xGuiRect xGuiColorPicker::FieldRect() const
{
    xGuiRect r = this->GetScreenSpaceRect();
    const vector2& b = this->GetBorder();
    return xGuiRect(r.left + b.x, r.top + b.y, r.right - b.x, r.bottom - b.y);
}

bool xGuiColorPicker::Inside(const vector2& pos) const
{
    if (!this->IsShown()) return false;
    const xGuiRect r = this->FieldRect();
    // A field with no width or height is never hit. This also keeps the divisions below, and those
    // in Pick, from dividing by zero.
    if ((r.Width() <= 0.0f) || (r.Height() <= 0.0f)) return false;
    if ((pos.x < r.left) || (pos.x > r.right) || (pos.y < r.top) || (pos.y > r.bottom)) return false;
    const float u = (pos.x - r.left) / r.Width();
    const float v = (pos.y - r.top) / r.Height();
    // The slanted edges run from the tips at (0, 0.5) and (1, 0.5) at 60
    // degrees, in a field `aspect` times as high as wide.
    const float k = std::sqrt(3.0f) / this->aspect;
    const float dv = std::fabs(v - 0.5f);
    // dv is the distance from the horizontal centre line. For example, at u = 0.1 with aspect 1, k
    // is about 1.732, so points within 0.173 of v = 0.5 are inside. At u = 0 or u = 1 the limit is
    // 0, so the tips themselves count as outside.
    return (dv < k * u) && (dv < k * (1.0f - u));
}

static float Clamp01(float x)
{
    return (x < 0.0f) ? 0.0f : ((x > 1.0f) ? 1.0f : x);
}

static float Channel(float x, float y)
{
    // This is a ramp in x that shifts with distance from the centre row. At y = 0.5 it gives 2x,
    // clamped, so it is 0 at x = 0 and 1 from x = 0.5 on. At y = 0 or y = 1 it is 0 up to x = 0.25
    // and 1 from x = 0.75 on.
    return Clamp01(2.0f * (Clamp01(x) - 0.5f * std::fabs(Clamp01(y) - 0.5f)));
}

vector4 xGuiColorPicker::HexColor(float u, float v, float aspect)
{
    const float red = Channel(u, v);
    // The angle is 120 degrees in radians. Red uses the point unturned, green turns it once and
    // blue turns it twice.
    const float a = 2.0943952f;
    const float c = std::cos(a), s = std::sin(a);
    // Turned about the centre in a square space, then mapped back.
    float x = u - 0.5f, y = (v - 0.5f) * aspect;
    float x1 = x * c - y * s, y1 = x * s + y * c;
    const float green = Channel(x1 + 0.5f, y1 / aspect + 0.5f);
    float x2 = x1 * c - y1 * s, y2 = x1 * s + y1 * c;
    const float blue = Channel(x2 + 0.5f, y2 / aspect + 0.5f);
    const float m = std::max(red, std::max(green, blue));
    // Where all three ramps are zero the result is black, instead of a division by zero.
    if (m <= 0.0f) return vector4(0.0f, 0.0f, 0.0f, 1.0f);
    // Dividing by the largest channel gives a full-brightness hue; for example, (0.5, 0.25, 0)
    // becomes (1, 0.5, 0).
    return vector4(red / m, green / m, blue / m, 1.0f);
}

void xGuiColorPicker::Pick(const vector2& pos)
{
    const xGuiRect r = this->FieldRect();
    // Pick does not check the field size itself; each caller reaches it only after Inside has
    // passed.
    const float u = (pos.x - r.left) / r.Width();
    const float v = (pos.y - r.top) / r.Height();
    // The colours reach a little beyond the field's edges.
    const vector4 hue = HexColor(u * 1.1f - 0.05f, v * 1.1f - 0.05f, this->aspect);
    this->color = vector4(hue.x * this->intensity, hue.y * this->intensity, hue.z * this->intensity, this->alpha);
}

bool xGuiColorPicker::OnButtonDown(const vector2& pos)
{
    if (!this->Inside(pos)) return false;
    // Only the first press inside picks and posts; further presses while pressed just reach the
    // base handler.
    if (!this->pressed) {
        this->pressed = true;
        this->Pick(pos);
        // Listeners receive a color change as a SliderChanged event from this widget.
        this->Post(xGuiEvent::SliderChanged);
    }
    xGuiWidget::OnButtonDown(pos);
    return true;
}

bool xGuiColorPicker::OnMouseMoved(const vector2& pos)
{
    // The base handler sees every move. A drag that leaves the hexagon keeps the last picked color
    // until it comes back inside.
    xGuiWidget::OnMouseMoved(pos);
    if (this->pressed && this->Inside(pos)) {
        this->Pick(pos);
        this->Post(xGuiEvent::SliderChanged);
    }
    return true;
}

bool xGuiColorPicker::OnButtonUp(const vector2& pos)
{
    // pressed is cleared before the inside test, so a release outside still ends the drag. A
    // release inside picks once more but posts no event.
    this->pressed = false;
    if (!this->Inside(pos)) return false;
    this->Pick(pos);
    xGuiWidget::OnButtonUp(pos);
    return true;
}
