//------------------------------------------------------------------------------
//  CameraController
//------------------------------------------------------------------------------
#include "gameutil/cameracontroller.h"
#include "gameutil/cursormanager.h"
#include "gfx2/xgfxserver2.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "mathlib/xmath.h"
#include <algorithm>
#include <cmath>

const float CameraController::MinDistance = 80.0f;
const float CameraController::MaxDistance = 200.0f;
// Large enough to see at a glance, small enough that a few taps still aim.
const float CameraController::OrbitStepDegrees = 10.0f;

namespace {
const int kEdgeMargin = 5;
const float kDragFactor = 3.0f;
const float kMouseZoomFactor = 2000.0f;
const float kKeyboardZoomFactor = 200.0f;
const float kOrbitDegreesPerSecond = 60.0f;
// How far the bounds widen per unit the camera is nearer than its
// farthest: more below the minimum than above the maximum, because the
// view looks across the map towards the maximum.
const float kWidenBelow = 0.6f;
const float kWidenAbove = 0.3f;

float Radians(float degrees) { return degrees * (float)X_PI / 180.0f; }
float Degrees(float radians) { return radians * 180.0f / (float)X_PI; }

// A point on the ground in the frame of the view: r along the screen's
// right, d toward the eye (down the screen).
struct ViewPoint {
    double r, d;
};

// Keeps the part of the polygon on the side of d = limit that `below`
// names (one step of polygon clipping); at most 8 corners in and out.
int ClipRows(const ViewPoint* in, int n, double limit, bool below, ViewPoint* out)
{
    int m = 0;
    for (int i = 0; i < n; i++) {
        const ViewPoint& a = in[i];
        const ViewPoint& b = in[(i + 1) % n];
        const bool aIn = below ? (a.d <= limit) : (a.d >= limit);
        const bool bIn = below ? (b.d <= limit) : (b.d >= limit);
        if (aIn) out[m++] = a;
        if (aIn != bIn) {
            const double t = (limit - a.d) / (b.d - a.d);
            out[m++] = ViewPoint{a.r + t * (b.r - a.r), limit};
        }
    }
    return m;
}
}

CameraController::CameraController(xKernelServer* kernelServer)
    : kernelServer(kernelServer), refInputServer("/sys/servers/input"), refGfxServer("/sys/servers/gfx"),
      cursorManager(nullptr), distance(MaxDistance), hasGround(false), viewRight(1.0f), owedOrbit(0.0f),
      pitch(Radians(45.0f)), heading(Radians(45.0f)),
      frameTime(0.0f), dragging(false), resetPreset(0), lastMouseX(10), lastMouseY(10), cursorType(CursorDefault),
      camOrbit("CamOrbit", xArg::Float)
{
    x_assert(kernelServer);
}

CameraController::~CameraController()
{
}

void CameraController::Reset()
{
    float degrees = 45.0f;
    switch (this->resetPreset) {
    case 1: degrees = 225.0f; break;
    case 2: degrees = 315.0f; break;
    case 3: degrees = 135.0f; break;
    default: break;
    }
    this->heading = Radians(degrees);
    this->pitch = Radians(45.0f);
    this->camOrbit->SetF(Degrees(this->heading));
    this->distance = MaxDistance;
    this->lookAt = this->startLookAt;
    this->owedOrbit = 0.0f;
}

void CameraController::SetGroundExtent(const vector3& low, const vector3& high)
{
    this->groundLow = low;
    this->groundHigh = high;
    this->hasGround = true;
}

void CameraController::ReadInput(CameraInput& in)
{
    xInputServer* is = this->refInputServer.TryResolve();
    if (is) {
        in.resetCamera = is->GetButton("ResetCamera");
        in.mouseTranslate = is->GetButton("MouseTranslate");
        in.mouseLeft = is->GetSlider("MouseLeft");
        in.mouseRight = is->GetSlider("MouseRight");
        in.mouseUp = is->GetSlider("MouseUp");
        in.mouseDown = is->GetSlider("MouseDown");
        in.mouseZoomIn = is->GetSlider("MouseZoomIn");
        in.mouseZoomOut = is->GetSlider("MouseZoomOut");
        in.keyboardZoomIn = is->GetSlider("KeyboardZoomIn");
        in.keyboardZoomOut = is->GetSlider("KeyboardZoomOut");
        in.keyboardOrbitLeft = is->GetSlider("KeyboardOrbitLeft");
        in.keyboardOrbitRight = is->GetSlider("KeyboardOrbitRight");
        in.keyboardOrbitLeftStep = is->GetButton("KeyboardOrbitLeftStep");
        in.keyboardOrbitRightStep = is->GetButton("KeyboardOrbitRightStep");
        for (xInputEvent* e = is->FirstEvent(); e; e = is->NextEvent(e)) {
            if ((xInputEvent::Mouse == e->deviceId) && (xInputEvent::MouseMove == e->type)) {
                in.mouseMoved = true;
                in.mouseX = e->absX;
                in.mouseY = e->absY;
            }
        }
    }
    xGfxServer2* gfx = this->refGfxServer.TryResolve();
    if (gfx) {
        in.displayWidth = gfx->GetDisplayMode().GetWidth();
        in.displayHeight = gfx->GetDisplayMode().GetHeight();
        xCamera2& view = gfx->GetCamera();
        if (xCamera2::Perspective == view.GetType()) {
            in.viewAngle = view.GetAngleOfView();
            in.aspectRatio = view.GetAspectRatio();
        }
    }
}

void CameraController::Trigger()
{
    CameraInput in;
    this->ReadInput(in);
    this->Trigger(in);
}

void CameraController::Trigger(const CameraInput& in)
{
    this->HandleInput(in);
    this->UpdateTransform();
}

void CameraController::HandleInput(const CameraInput& in)
{
    const float dt = this->frameTime;
    if (in.resetCamera) this->Reset();

    this->dragging = false;
    vector3 move(0.0f, 0.0f, 0.0f);
    const float speed = this->distance / (MaxDistance - MinDistance) * 180.0f + 20.0f;

    if (in.mouseTranslate) {
        this->dragging = true;
        move.x = (in.mouseLeft - in.mouseRight) * speed * dt * kDragFactor;
        move.z = (in.mouseDown - in.mouseUp) * speed * dt * (-kDragFactor);
    } else {
        if (in.mouseMoved) {
            this->lastMouseX = in.mouseX;
            this->lastMouseY = in.mouseY;
        }
        const int x = this->lastMouseX;
        const int y = this->lastMouseY;
        int cursor = CursorDefault;
        if (x < kEdgeMargin) {
            move.x = -1.0f;
            cursor = CursorLeft;
        } else if (x > in.displayWidth - kEdgeMargin) {
            move.x = 1.0f;
            cursor = CursorRight;
        }
        // In a corner the vertical cursor wins.
        if (y < kEdgeMargin) {
            move.z = -1.0f;
            cursor = CursorUp;
        } else if (y > in.displayHeight - kEdgeMargin) {
            move.z = 1.0f;
            cursor = CursorDown;
        }
        // A diagonal scroll is no faster than a straight one.
        if ((move.x != 0.0f) || (move.z != 0.0f)) move.Normalize();
        move *= speed * dt;
        this->cursorType = cursor;
        // Every frame that is no drag, also without scrolling (the
        // default arrow then).
        if (this->cursorManager && this->cursorManager->IsLoaded()) this->cursorManager->SetCurrent(cursor);
    }

    // The move is meant in screen directions: turn it by the camera's
    // heading and lay it flat on the ground.
    const float length = move.Length();
    vector3 dir = this->transform.TransformVector(move);
    dir.y = 0.0f;
    const float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (flat > 1e-7f) {
        dir.x /= flat;
        dir.z /= flat;
    }
    this->lookAt.x += length * dir.x;
    this->lookAt.z += length * dir.z;

    const float zoom = (in.mouseZoomOut - in.mouseZoomIn) * dt * kMouseZoomFactor +
                       (in.keyboardZoomOut - in.keyboardZoomIn) * dt * kKeyboardZoomFactor;
    if (zoom != 0.0f) {
        this->distance += zoom;
        if (this->distance < MinDistance) this->distance = MinDistance;
        else if (this->distance > MaxDistance) this->distance = MaxDistance;
    }

    this->ClampLookAt(this->GetRightAllowance(in));

    float orbit = (in.keyboardOrbitRight - in.keyboardOrbitLeft) * dt * kOrbitDegreesPerSecond;
    // A tap may go down and up within one frame and so never show as held:
    // its press owes a step, turned at the held speed. Frames in which the
    // key is held pay it off with their own turn, so holding turns no
    // faster than before.
    if (in.keyboardOrbitRightStep != in.keyboardOrbitLeftStep) {
        this->owedOrbit = in.keyboardOrbitRightStep ? OrbitStepDegrees : -OrbitStepDegrees;
    } else if (in.keyboardOrbitRightStep) {
        this->owedOrbit = 0.0f;
    }
    if (this->owedOrbit != 0.0f) {
        const float sign = (this->owedOrbit > 0.0f) ? 1.0f : -1.0f;
        if (orbit * sign < 0.0f) {
            // The other way held: that wins.
            this->owedOrbit = 0.0f;
        } else {
            const float least = std::min(std::fabs(this->owedOrbit), dt * kOrbitDegreesPerSecond);
            if (orbit * sign < least) orbit = sign * least;
            const float left = std::fabs(this->owedOrbit) - orbit * sign;
            this->owedOrbit = (left > 0.0f) ? sign * left : 0.0f;
        }
    }
    if (orbit != 0.0f) {
        // Not wrapped: scripts see the heading keep growing past 360.
        const float degrees = Degrees(this->heading) + orbit;
        this->heading = Radians(degrees);
        this->camOrbit->SetF(Degrees(this->heading));
    }
}

float CameraController::GetRightAllowance(const CameraInput& in) const
{
    if (!this->hasGround || !(this->viewRight < 1.0f)) return 0.0f;
    const double tanHalf = std::tan(0.5 * (double)in.viewAngle);
    if (!(tanHalf > 0.0) || !(in.aspectRatio > 0.0f)) return 0.0f;
    // Projected x of a point in the view, -1 .. 1 across the screen, is
    // r * xScale / depth; the panel's edge lies at panelX.
    const double yScale = 1.0 / tanHalf;
    const double xScale = yScale / (double)in.aspectRatio;
    const double panelX = 2.0 * (double)this->viewRight - 1.0;
    const double dist = this->distance;
    const double sp = std::sin((double)this->pitch);
    const double cp = std::cos((double)this->pitch);
    const double rx = std::cos((double)this->heading), rz = -std::sin((double)this->heading);
    const double dx = std::sin((double)this->heading), dz = std::cos((double)this->heading);

    // The ground rows between the screen's bottom and top edges, as
    // distances along d from the look-at point; with the horizon on screen
    // the top is the ground's far end.
    const double nearRows = dist / (yScale * cp + sp);
    const double farDenominator = sp - yScale * cp;
    const bool hasFarRows = farDenominator < 0.0;
    const double farRows = hasFarRows ? dist / farDenominator : 0.0;

    // The bounds as ClampLookAt widens them.
    const double widen = MaxDistance - this->distance;
    const double lowX = this->minLookAt.x - kWidenBelow * widen, highX = this->maxLookAt.x + kWidenAbove * widen;
    const double lowZ = this->minLookAt.z - kWidenBelow * widen, highZ = this->maxLookAt.z + kWidenAbove * widen;
    const double box[4][2] = {{lowX, lowZ}, {highX, lowZ}, {highX, highZ}, {lowX, highZ}};
    const double ground[4][2] = {{this->groundLow.x, this->groundLow.z},
                                 {this->groundHigh.x, this->groundLow.z},
                                 {this->groundHigh.x, this->groundHigh.z},
                                 {this->groundLow.x, this->groundHigh.z}};
    double reach = box[0][0] * rx + box[0][1] * rz;
    for (const auto& c : box) reach = std::max(reach, c[0] * rx + c[1] * rz);

    // From the bounds' farthest corner toward the right, the look-at point
    // goes on until every piece of the ground's rim that the screen shows
    // lies left of the panel. Moving it along r leaves every point's d, so
    // its depth, as it is: each corner of the shown ground needs its own
    // distance, and the largest counts.
    double allowance = 0.0;
    for (const auto& q : box) {
        if (q[0] * rx + q[1] * rz < reach - 1e-3) continue;
        ViewPoint shape[8], clipped[8];
        int n = 0;
        for (const auto& g : ground) {
            const double ox = g[0] - q[0], oz = g[1] - q[1];
            shape[n++] = ViewPoint{ox * rx + oz * rz, ox * dx + oz * dz};
        }
        n = ClipRows(shape, n, nearRows, true, clipped);
        if (hasFarRows) {
            n = ClipRows(clipped, n, farRows, false, shape);
        } else {
            std::copy(clipped, clipped + n, shape);
        }
        for (int i = 0; i < n; i++) {
            const double depth = dist - shape[i].d * sp;
            if (depth <= 0.0) continue;
            allowance = std::max(allowance, shape[i].r - panelX * depth / xScale);
        }
    }
    return (float)allowance;
}

void CameraController::ClampLookAt(float allowance)
{
    const float d = MaxDistance - this->distance;
    vector3& p = this->lookAt;
    const float lowX = this->minLookAt.x - kWidenBelow * d, highX = this->maxLookAt.x + kWidenAbove * d;
    const float lowZ = this->minLookAt.z - kWidenBelow * d, highZ = this->maxLookAt.z + kWidenAbove * d;
    if (!(allowance > 0.0f)) {
        if (p.x < lowX) p.x = lowX;
        if (p.x > highX) p.x = highX;
        if (p.z < lowZ) p.z = lowZ;
        if (p.z > highZ) p.z = highZ;
        return;
    }
    // The allowed area is the bounds' rectangle swept toward the screen's
    // right by `allowance`: the points p - t * right inside the rectangle
    // for some t in 0 .. allowance. Inside (with a hair's slack, so that a
    // point put on the edge stays put), p stays.
    const double rx = std::cos((double)this->heading), rz = -std::sin((double)this->heading);
    const double slack = 1e-3;
    double from = 0.0, to = allowance;
    auto narrow = [&](double value, double dir, double low, double high) {
        if (std::fabs(dir) < 1e-9) {
            if ((value < low - slack) || (value > high + slack)) to = -1.0;
            return;
        }
        double a = (value - high - slack) / dir, b = (value - low + slack) / dir;
        if (a > b) std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    };
    narrow(p.x, rx, lowX, highX);
    narrow(p.z, rz, lowZ, highZ);
    if (from <= to) return;

    // Else the nearest point of the area. Its distance from p along the
    // sweep is convex in t: a narrowing search finds the best t.
    auto nearest = [&](double t, double& x, double& z) {
        x = std::min(std::max((double)p.x - t * rx, (double)lowX), (double)highX) + t * rx;
        z = std::min(std::max((double)p.z - t * rz, (double)lowZ), (double)highZ) + t * rz;
        return (x - p.x) * (x - p.x) + (z - p.z) * (z - p.z);
    };
    double lo = 0.0, hi = allowance, x = 0.0, z = 0.0;
    for (int i = 0; i < 100; i++) {
        const double m1 = lo + (hi - lo) / 3.0, m2 = hi - (hi - lo) / 3.0;
        if (nearest(m1, x, z) <= nearest(m2, x, z)) hi = m2;
        else lo = m1;
    }
    nearest(0.5 * (lo + hi), x, z);
    p.x = (float)x;
    p.z = (float)z;
}

void CameraController::UpdateTransform()
{
    matrix44 m;
    const vector3 eye(this->distance * std::sin(this->pitch) * std::sin(this->heading),
                      this->distance * std::cos(this->pitch),
                      this->distance * std::sin(this->pitch) * std::cos(this->heading));
    m.SetTranslation(eye);
    m.LookAt(vector3(0.0f, 0.0f, 0.0f), vector3(0.0f, 1.0f, 0.0f));
    m.SetTranslation(eye + this->lookAt);
    this->transform = m;
    this->viewMatrix = m;
    this->viewMatrix.InvertAffine();
}
