//------------------------------------------------------------------------------
//  xGuiCanvas
//------------------------------------------------------------------------------
#include "gui/xguicanvas.h"
#include "gui/xguiserver.h"
#include "gui/xguiwindow.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiCanvas, "xguiwidget");

// Starts dirty with no active curve, so the first Render computes vertices.
xGuiCanvas::xGuiCanvas() : inCurve(false), dirty(true), activeCurveID(-1), curColor(0.0f, 0.0f, 0.0f, 0.0f)
{
}

xGuiCanvas::~xGuiCanvas()
{
}

void xGuiCanvas::BeginCurve(const vector4& color)
{
    this->inCurve = true;
    // The id is the index the curve will take in curves. Nothing is stored until the first
    // AddLine, so a curve without lines leaves no trace.
    this->activeCurveID = (int)this->curves.size();
    this->curColor = color;
}

void xGuiCanvas::AddLine(float x, float y, float dx, float dy)
{
    // Each line is its start plus an offset to its end, both in fractions of the canvas rect.
    this->dirty = true;
    x_assert(this->inCurve);
    x_assert(this->activeCurveID >= 0);
    const Line line = {x, y, dx, dy};
    const int n = (int)this->curves.size();
    if (this->activeCurveID >= n) {
        // Ids are handed out in order, so only the next one can be new.
        Curve c;
        c.id = this->activeCurveID;
        c.color = this->curColor;
        c.lines.push_back(line);
        this->curves.push_back(c);
    } else {
        this->curves[this->activeCurveID].lines.push_back(line);
    }
}

void xGuiCanvas::EndCurve()
{
    x_assert(this->inCurve);
    x_assert(this->activeCurveID >= 0);
    this->activeCurveID = -1;
    this->inCurve = false;
    this->dirty = true;
}

void xGuiCanvas::AddText(const char* text, const char* font, const vector2& position, const vector4& color)
{
    x_assert(text && font);
    Text t;
    t.text = text;
    t.font = font;
    t.position = position;
    t.color = color;
    // Texts are not part of the vertex cache, so adding one leaves dirty alone; they are measured
    // and drawn on every Render.
    this->texts.push_back(t);
}

void xGuiCanvas::UpdateVertices()
{
    // Render calls this only when dirty; a direct call on a clean canvas logs a line and keeps the
    // old vertices.
    if (!this->dirty) {
        x_printf("Canvas not dirty!\n");
        return;
    }
    int w, h;
    if (xGfxServer2::HasInstance()) {
        const xDisplayMode2& mode = xGfxServer2::Instance()->GetDisplayMode();
        w = mode.GetWidth();
        h = mode.GetHeight();
    } else {
        // Headless the curves still get positions, on the reference display.
        const vector2 size = xGuiServer::HasInstance() ? xGuiServer::Instance()->GetDisplaySize()
                                                       : vector2(1024.0f, 768.0f);
        w = (int)size.x;
        h = (int)size.y;
    }
    x_assert(w > 0 && h > 0);
    const float W = (float)w, H = (float)h;
    const xGuiRect r = this->GetScreenSpaceRect();
    const float left = r.left * W, top = r.top * H;
    const float relW = r.Width(), relH = r.Height();

    // Each curve gives one vertex per line start plus one for the end of its last line, so a curve
    // of 2 lines yields 3 vertices. Curves exist only with at least one line, so back() below
    // always has an element.
    size_t count = 0;
    for (const Curve& c : this->curves) count += c.lines.size() + 1;
    this->vertices.assign(count, vector2(0.0f, 0.0f));
    this->strips.clear();
    int index = 0;
    for (const Curve& c : this->curves) {
        LineStrip s;
        s.firstVertex = index;
        s.numVertices = (int)c.lines.size() + 1;
        s.color = c.color;
        this->strips.push_back(s);
        for (const Line& l : c.lines) {
            // Pixel = fraction times the rect's relative size times the display size, plus the
            // rect's pixel corner. On 1024x768 with rect left 0.25 and width 0.5, x 0.5 maps to
            // 0.5*0.5*1024+256 = 512.
            this->vertices[index++] = vector2(l.x * relW * W + left, l.y * relH * H + top);
        }
        const Line& last = c.lines.back();
        this->vertices[index++] =
            vector2((last.x + last.dx) * relW * W + left, (last.y + last.dy) * relH * H + top);
    }
    this->dirty = false;
}

bool xGuiCanvas::Render()
{
    if (!this->IsShown()) return false;
    float alpha = 1.0f;
    xGuiWidget* owner = this->GetOwnerWindow();
    // The owner window's alpha fades texts and lines alike; without an owner they are opaque.
    if (owner) alpha = static_cast<xGuiWindow*>(owner)->GetWindowColor().w;
    const xGuiRect r = this->GetScreenSpaceRect();
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    if (gui) gui->DrawBrush(r, this->DefaultBrush());

    // Without a graphics server, only the background brush is queued.
    if (!xGfxServer2::HasInstance()) return true;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (gui && xResourceServer::HasInstance()) {
        for (const Text& t : this->texts) {
            // Texts come from code only: a wrong font name is the caller's fault.
            xResource* textfont = xResourceServer::Instance()->FindResource(t.font.Get(), xResource::Font);
            x_assert(textfont);
            gfx->SetFont(static_cast<xFont2*>(textfont));
            const vector2 extent = gfx->GetTextExtent(t.text.Get());
            // Text positions are offsets from the canvas's top-left corner, and the rect spans
            // exactly the measured text extent.
            const xGuiRect tr(r.left + t.position.x, r.top + t.position.y, r.left + t.position.x + extent.x,
                              r.top + t.position.y + extent.y);
            gui->DrawText(t.text.Get(), vector4(t.color.x, t.color.y, t.color.z, alpha), tr,
                          xGfxServer2::Left | xGfxServer2::ExpandTabs);
        }
    }
    if (this->dirty) this->UpdateVertices();
    // The brush waits in the GUI batch; drawn after the lines it would
    // cover them.
    if (gui) gui->FlushQuads();
    gfx->BeginLines();
    for (const LineStrip& s : this->strips) {
        gfx->DrawLines2d(&this->vertices[s.firstVertex], s.numVertices, vector4(s.color.x, s.color.y, s.color.z, alpha));
    }
    gfx->EndLines();
    return true;
}

void xGuiCanvas::OnShow()
{
}

void xGuiCanvas::SetRect(const xGuiRect& r)
{
    xGuiWidget::SetRect(r);
    // A new rect moves every vertex, so the strips are rebuilt on the next Render.
    this->dirty = true;
}

void xGuiCanvas::OnObtainFocus()
{
    xGuiWidget::OnObtainFocus();
    this->dirty = true;
}
