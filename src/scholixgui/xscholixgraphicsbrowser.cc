//------------------------------------------------------------------------------
//  xScholixGraphicsBrowser
//------------------------------------------------------------------------------
#include "scholixgui/xscholixgraphicsbrowser.h"
#include "gameutil/scenerenderer.h"
#include "gui/xguicategorybrowser.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "mathlib/xmath.h"
#include "scene/xtransformnode.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/world/terrain.h"

X_IMPLEMENT_CLASS_NOCMDS(xScholixGraphicsBrowser, "xguiclientwindow");

// Yaw angles indexed by rotation; each rotate-key press moves the index one step, so the yaw goes
// 0, 3π/2, π, π/2 and back to 0, a quarter turn each time.
const float xScholixGraphicsBrowser::QuarterTurns[4] = {0.0f, (float)(3 * X_PI / 2), (float)X_PI,
                                                         (float)(X_PI / 2)};

namespace {
// Frame time, not wall time: every call within one frame returns the same value, so startTime and
// the scene time passed to the renderer share one clock.
double Now()
{
    return xTimeServer::Instance()->GetFrameTime();
}
} // namespace

// The input server and scene renderer are named by path and resolved on each use through
// TryResolve, so either may be missing and is then skipped.
xScholixGraphicsBrowser::xScholixGraphicsBrowser()
    : refInputServer("/sys/servers/input"), refSceneRenderer("/game/scenerenderer"), rotation(0), startTime(0.0)
{
}

xScholixGraphicsBrowser::~xScholixGraphicsBrowser()
{
}

void xScholixGraphicsBrowser::OnShow()
{
    // Showing again before OnHide has released the previous children would trip these asserts.
    x_assert(!this->refCatBrowser.isvalid());
    x_assert(!this->refTimeButton.isvalid());
    // The renderer is emptied and startTime restarted, so the browser's scene begins at time zero
    // on every show.
    if (SceneRenderer* r = this->refSceneRenderer.TryResolve()) r->Clear();
    this->startTime = Now();
    xGuiClientWindow::OnShow();
    this->SetRect(xGuiRect(0.0f, 0.0f, 0.33f, 0.4f));
    this->SetTitle("Scholix Graphics Browser");

    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    xKernelServer* ks = xKernelServer::Instance();
    xGuiFormLayout* form = this->GetFormLayout();
    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const float gap = 0.005f;
    // New creates its objects under the current kernel directory, so both children land in the
    // form (or the window itself when it has none); the PopCwd below must pair with this push.
    ks->PushCwd(form ? (xRoot*)form : (xRoot*)this);
    auto* time = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", "TimeButton"));
    time->SetText("Reset Time");
    time->SetFont("GuiSmall");
    time->SetAlignment(xGuiTextLabel::AlignCenter);
    time->SetDefaultBrush("button_n");
    time->SetPressedBrush("button_p");
    time->SetHighlightBrush("button_h");
    const vector2 size = gui->ComputeScreenSpaceBrushSize("button_n");
    // Equal min and max sizes fix the button at its brush's screen size.
    time->SetMinSize(size);
    time->SetMaxSize(size);
    time->SetColor(skin ? skin->GetColor(xGuiSkin::ButtonTextColor) : white);
    auto* browser = static_cast<xGuiWidget*>(ks->New("xguicategorybrowser", "CatBrowser"));
    ks->PopCwd();
    // The category browser fills the window above the Reset Time button, which sits in the
    // bottom-right corner.
    if (form) {
        form->AttachForm(time, xGuiFormLayout::Right, gap);
        form->AttachForm(time, xGuiFormLayout::Bottom, gap);
        form->AttachForm(browser, xGuiFormLayout::Top, gap);
        form->AttachForm(browser, xGuiFormLayout::Left, gap);
        form->AttachForm(browser, xGuiFormLayout::Right, gap);
        form->AttachWidget(browser, xGuiFormLayout::Bottom, time, gap);
    }
    time->Show();
    browser->Show();
    this->refTimeButton = time;
    this->refCatBrowser = browser;
    // Applies the attachments made above.
    this->UpdateLayout(this->GetRect());
}

void xScholixGraphicsBrowser::OnHide()
{
    if (SceneRenderer* r = this->refSceneRenderer.TryResolve()) r->Clear();
    this->refMouseObject.Invalidate();
    xGuiReleasePart(this->refTimeButton);
    xGuiReleasePart(this->refCatBrowser);
    xGuiClientWindow::OnHide();
}

// Returns false when there is no renderer or the path is null or empty. Any held object is
// released before the new one loads; a load that gives no transform node leaves nothing held. A
// new object starts at rotation 0.
bool xScholixGraphicsBrowser::LoadMouseObject(const char* path)
{
    SceneRenderer* r = this->refSceneRenderer.TryResolve();
    if (!r || !path || !path[0]) return false;
    if (this->refMouseObject.isvalid()) this->refMouseObject->Release();
    xRoot* obj = r->LoadObject(path);
    if (!obj || !obj->IsA("xtransformnode")) {
        x_printf("xScholixGraphicsBrowser: '%s' gives no object\n", path);
        this->refMouseObject.Invalidate();
        return false;
    }
    this->refMouseObject = static_cast<xTransformNode*>(obj);
    this->rotation = 0;
    this->refMouseObject->SetEuler(vector3(0.0f, QuarterTurns[0], 0.0f));
    return true;
}

void xScholixGraphicsBrowser::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    // Only selection changes from this window's own category browser load an object; an empty
    // selected path is ignored.
    if (w && xGuiEvent::SelectionChanged == event.GetType() && w == this->refCatBrowser.get_unsafe()) {
        const xString path = static_cast<xGuiCategoryBrowser*>(w)->GetSelectedPath();
        if (!path.IsEmpty()) this->LoadMouseObject(path.Get());
    } else if (w && xGuiEvent::ButtonUp == event.GetType()) {
        if (w == this->refTimeButton.get_unsafe()) {
            this->startTime = Now();
        } else if (w == (xGuiWidget*)this->GetCloseButton()) {
            if (SceneRenderer* r = this->refSceneRenderer.TryResolve()) r->Clear();
            this->refMouseObject.Invalidate();
        }
    }
    xGuiClientWindow::OnEvent(event);
}

// The held object follows the mouse on the ground, 0.025 above it. The right button
// (MouseButton1Down) releases the object. The left button, away from the GUI, keeps it in the
// scene and stops holding it. The rotate key turns it instead.
void xScholixGraphicsBrowser::OnFrame()
{
    xInputServer* input = this->refInputServer.TryResolve();
    if (this->refMouseObject.isvalid() && input) {
        xTransformNode* obj = this->refMouseObject.get_unsafe();
        float nearPlane;
        matrix44 invProjection, invView;
        FeedbackManager::GetPickView(nearPlane, invProjection, invView);
        vector3 p = Terrain::ScreenToGround(input->GetMousePos(), nearPlane, invProjection, invView);
        p.y += 0.025f;
        obj->SetPosition(p);
        // Without this, a left click on a widget would also place the object.
        const bool overGui = xGuiServer::HasInstance() && xGuiServer::Instance()->IsMouseOverGui();
        if (input->GetButton("MouseButton1Down")) {
            obj->Release();
            this->refMouseObject.Invalidate();
        } else if (input->GetButton("MouseButton0Down") && !overGui) {
            // It stays standing where it is.
            this->refMouseObject.Invalidate();
        } else if (input->GetButton("KeyboardRotateBuilding")) {
            // For example, rotation 3 becomes (3 + 1) % 4 = 0, back to the first angle.
            this->rotation = (this->rotation + 1) % 4;
            obj->SetEuler(vector3(0.0f, QuarterTurns[this->rotation], 0.0f));
        }
    }
    // Runs whether or not an object is held, so scene time keeps advancing from the last reset.
    if (SceneRenderer* r = this->refSceneRenderer.TryResolve()) r->SetTime(Now() - this->startTime);
    xGuiClientWindow::OnFrame();
}
