//------------------------------------------------------------------------------
//  xGuiClientWindow
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguibutton.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiClientWindow, "xguiwindow");

xGuiClientWindow::xGuiClientWindow()
    : title("NoTitle"), windowFlags(Movable | Resizable | CloseButton | TitleBar), moving(false), resizing(false),
      startMousePos(0.0f, 0.0f), titleHeight(0.0f), ownBorder(false), clientBorder(0.0f, 0.0f, 0.0f, 0.0f)
{
    this->SetRect(xGuiRect(0.1f, 0.1f, 0.6f, 0.6f));
    // 0.2 s as a float holds it, widened: the skin and window data keep
    // their times in single precision, and these must equal them.
    this->fadeInTime = (double)0.2f;
    this->fadeOutTime = (double)0.2f;
}

xGuiClientWindow::~xGuiClientWindow()
{
    // The listener entry and the part references clear themselves; the
    // parts go with the children.
}

static xGuiSkin* CurrentSkin()
{
    return xGuiServer::HasInstance() ? xGuiServer::Instance()->GetSkin() : nullptr;
}

void xGuiClientWindow::OnShow()
{
    x_assert(!this->refCloseButton.isvalid());
    x_assert(!this->refSizeButton.isvalid());
    x_assert(!this->refTitleBar.isvalid());
    x_assert(!this->refFormLayout.isvalid());
    if (!this->GetDefaultBrush()[0]) this->SetDefaultBrush("window");
    xGuiSkin* skin = CurrentSkin();
    if (skin) {
        xGuiServer* gui = xGuiServer::Instance();
        xKernelServer* ks = xKernelServer::Instance();
        this->titleHeight = gui->ComputeScreenSpaceBrushSize("titlebar").y;
        this->SetMinSize(vector2(5.0f * this->titleHeight, 2.0f * this->titleHeight));

        ks->PushCwd(this);
        if (this->HasTitleBar()) {
            auto* btn = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", "TitleBar"));
            x_assert(btn);
            btn->SetDefaultBrush("titlebar");
            btn->SetPressedBrush("titlebar");
            btn->SetHighlightBrush("titlebar");
            btn->SetText(this->title.Get());
            btn->SetColor(skin->GetColor(xGuiSkin::TitleTextColor));
            btn->SetPressedOffset(vector2(0.0f, 0.0f));
            if (this->IsMovable()) btn->SetSticky(true);
            btn->OnShow();
            this->refTitleBar = btn;
        }
        if (this->HasCloseButton()) {
            auto* btn = static_cast<xGuiButton*>(ks->New("xguibutton", "CloseButton"));
            x_assert(btn);
            btn->SetDefaultBrush("close_n");
            btn->SetPressedBrush("close_p");
            btn->SetHighlightBrush("close_h");
            btn->OnShow();
            this->refCloseButton = btn;
        }
        if (this->IsResizable()) {
            auto* btn = static_cast<xGuiButton*>(ks->New("xguibutton", "SizeButton"));
            x_assert(btn);
            btn->SetDefaultBrush("size_n");
            btn->SetPressedBrush("size_p");
            btn->SetHighlightBrush("size_h");
            btn->SetSticky(true);
            btn->OnShow();
            this->refSizeButton = btn;
        }
        auto* layout = static_cast<xGuiFormLayout*>(ks->New("xguiformlayout", "Layout"));
        x_assert(layout);
        this->refFormLayout = layout;
        ks->PopCwd();
        // The parts are placed for the window's rectangle now, not only
        // when a subclass remembers to call UpdateLayout: a window that
        // adds no content (a plain client window from a script, one that
        // closes itself at once for want of its building or event, the
        // PDA) would otherwise show its title bar, buttons and form at
        // their default size, across the screen. Subclasses that fill
        // the form call UpdateLayout again after building their content.
        this->UpdateLayout(this->GetRect());
    } else {
        // Headless runs have no skin by design; only a game with a
        // graphics server is missing something here.
        static bool reported = false;
        if (!reported && xGfxServer2::HasInstance()) {
            reported = true;
            x_printf("xGuiClientWindow: no current skin, windows show without their frame\n");
        }
    }
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->RegisterEventListener(this);
    xGuiWindow::OnShow();
}

void xGuiClientWindow::ReleaseParts()
{
    xGuiReleasePart(this->refCloseButton);
    xGuiReleasePart(this->refSizeButton);
    xGuiReleasePart(this->refTitleBar);
    xGuiReleasePart(this->refFormLayout);
}

void xGuiClientWindow::OnHide()
{
    if (xGuiServer::HasInstance()) xGuiServer::Instance()->UnregisterEventListener(this);
    this->ReleaseParts();
    this->moving = this->resizing = false;
    xGuiWindow::OnHide();
}

vector4 xGuiClientWindow::GetClientBorder() const
{
    if (this->ownBorder) return this->clientBorder;
    xGuiSkin* skin = CurrentSkin();
    x_assert(skin);
    return skin->GetWindowBorder();
}

void xGuiClientWindow::SetRect(const xGuiRect& r)
{
    if (this->IsShown()) this->UpdateLayout(r);
    xGuiWindow::SetRect(r);
}

void xGuiClientWindow::UpdateLayout(const xGuiRect& rect)
{
    // Headless windows have no parts to place.
    if (!CurrentSkin() || !this->refFormLayout.isvalid()) return;
    xGuiServer* gui = xGuiServer::Instance();
    const float W = rect.right - rect.left;
    const float H = rect.bottom - rect.top;
    if (xGuiButton* close = this->refCloseButton.get_unsafe()) {
        const vector2 s = gui->ComputeScreenSpaceBrushSize("close_n");
        const float top = (this->titleHeight - s.y) * 0.5f;
        xGuiHold hold(close);
        close->SetRect(xGuiRect(W - (s.x + 0.005f), top, W - 0.005f, top + s.y));
    }
    float sizeHeight = 0.0f;
    if (xGuiButton* size = this->refSizeButton.get_unsafe()) {
        const vector2 s = gui->ComputeScreenSpaceBrushSize("size_n");
        sizeHeight = s.y;
        xGuiHold hold(size);
        size->SetRect(xGuiRect(W - s.x, H - s.y, W, H));
    }
    float titleBottom = 0.0f;
    if (xGuiTextButton* bar = this->refTitleBar.get_unsafe()) {
        titleBottom = this->titleHeight;
        xGuiHold hold(bar);
        bar->SetRect(xGuiRect(0.0f, 0.0f, W, this->titleHeight));
    }
    // The parts' SetRect may have run scripts: the form is looked at anew.
    if (xGuiFormLayout* form = this->refFormLayout.get_unsafe()) {
        const vector4 b = this->GetClientBorder();
        const float bottom = this->refSizeButton.isvalid() ? (H - sizeHeight) - b.w : H - b.w;
        xGuiHold hold(form);
        form->SetRect(xGuiRect(b.x, titleBottom + b.y, W - b.z, bottom));
    }
}

void xGuiClientWindow::SetTitle(const char* t)
{
    x_assert(t);
    this->title = t;
    if (xGuiTextButton* bar = this->refTitleBar.get_unsafe()) bar->SetText(t);
}

void xGuiClientWindow::DismissOtherInstances()
{
    xRoot* parent = this->GetParent();
    if (!parent) return;
    for (xRoot* c = parent->GetHead(); c; c = c->GetSucc()) {
        if ((c != this) && (c->GetClass() == this->GetClass())) static_cast<xGuiWindow*>(c)->SetDismissed(true);
    }
}

void xGuiClientWindow::BeginMove()
{
    x_assert(this->IsMovable());
    this->moving = true;
    this->startMousePos = xGuiServer::Instance()->GetMousePos();
    this->startRect = this->GetRect();
}

void xGuiClientWindow::BeginResize()
{
    x_assert(this->IsResizable());
    this->resizing = true;
    this->startMousePos = xGuiServer::Instance()->GetMousePos();
    this->startRect = this->GetRect();
}

template <class T> static xGuiWidget* Part(const xRef<T>& ref)
{
    return ref.get_unsafe();
}

void xGuiClientWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    const int type = event.GetType();
    if (w && (Part(this->refTitleBar) == w)) {
        // The flag is tested at every press: a script may clear it while
        // the window is shown.
        if (this->IsMovable()) {
            if (xGuiEvent::ButtonDown == type) this->BeginMove();
            else if (xGuiEvent::ButtonUp == type) this->moving = false;
        }
    } else if (w && (Part(this->refCloseButton) == w)) {
        if (xGuiEvent::ButtonUp == type) this->Close();
    } else if (w && (Part(this->refSizeButton) == w)) {
        // The size button stays until the next showing when a script turns
        // resizing off: a press on it then does nothing.
        if ((xGuiEvent::ButtonDown == type) && this->IsResizable()) this->BeginResize();
        else if (xGuiEvent::ButtonUp == type) this->resizing = false;
    }
    xGuiWindow::OnEvent(event);
}

bool xGuiClientWindow::OnMouseMoved(const vector2& pos)
{
    const float dx = pos.x - this->startMousePos.x;
    const float dy = pos.y - this->startMousePos.y;
    if (this->moving) {
        xGuiRect r(this->startRect.left + dx, this->startRect.top + dy, this->startRect.right + dx,
                   this->startRect.bottom + dy);
        const float w = r.Width(), h = r.Height();
        if (r.left < 0.0f) {
            r.left = 0.0f;
            r.right = w;
        } else if (r.right > 1.0f) {
            r.right = 1.0f;
            r.left = 1.0f - w;
        }
        if (r.top < 0.0f) {
            r.top = 0.0f;
            r.bottom = h;
        } else if (r.bottom > 1.0f) {
            r.bottom = 1.0f;
            r.top = 1.0f - h;
        }
        this->SetRect(r);
    } else if (this->resizing) {
        xGuiRect r(this->startRect.left, this->startRect.top, this->startRect.right + dx, this->startRect.bottom + dy);
        const vector2& mn = this->GetMinSize();
        if (r.Width() < mn.x) r.right = r.left + mn.x;
        if (r.Height() < mn.y) r.bottom = r.top + mn.y;
        if (r.right > 1.0f) r.right = 1.0f;
        if (r.bottom > 1.0f) r.bottom = 1.0f;
        this->SetRect(r);
    }
    return xGuiWindow::OnMouseMoved(pos);
}
