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
}

CameraController::CameraController(xKernelServer* kernelServer)
    : kernelServer(kernelServer), refInputServer("/sys/servers/input"), refGfxServer("/sys/servers/gfx"),
      cursorManager(nullptr), distance(MaxDistance), owedOrbit(0.0f),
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

    this->ClampLookAt();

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

void CameraController::ClampLookAt()
{
    const float d = MaxDistance - this->distance;
    vector3& p = this->lookAt;
    if (p.x < this->minLookAt.x - kWidenBelow * d) p.x = this->minLookAt.x - kWidenBelow * d;
    if (p.x > this->maxLookAt.x + kWidenAbove * d) p.x = this->maxLookAt.x + kWidenAbove * d;
    if (p.z < this->minLookAt.z - kWidenBelow * d) p.z = this->minLookAt.z - kWidenBelow * d;
    if (p.z > this->maxLookAt.z + kWidenAbove * d) p.z = this->maxLookAt.z + kWidenAbove * d;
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
