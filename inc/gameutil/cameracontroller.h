#ifndef GAMEUTIL_CAMERACONTROLLER_H
#define GAMEUTIL_CAMERACONTROLLER_H
//------------------------------------------------------------------------------
//  CameraController: the orbit camera of the game view. It looks down at a
//  point on the ground (the look-at point) from a fixed pitch of 45
//  degrees, from a distance of 80..200 world units and a heading the
//  player turns. The player moves the look-at point by dragging or by
//  pushing the mouse against the window's edges; it stays inside bounds
//  that the level's terrain sets (SetMinLookAt, SetMaxLookAt), widened
//  the nearer the camera is. Where a panel covers the screen's right part
//  (SetViewRight), the point may pass those bounds toward the screen's
//  right as far as brings the ground's rim (SetGroundExtent) out from
//  under the panel. A tap of a turn key turns by a fixed step; Home
//  brings back the view the game opened with (SetStartLookAt).
//
//  The application server owns the one camera and calls Trigger each
//  frame while a game runs unpaused; the camera reads the named input
//  states and the frame's mouse moves from the input server
//  ("/sys/servers/input") and the display size from the graphics server
//  ("/sys/servers/gfx"), and switches the cursor manager's scroll cursors.
//  The game and the infrastructure read and set the look-at point. A
//  plain class, not an engine class.
//------------------------------------------------------------------------------
#include "kernel/xenv.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "mathlib/matrix.h"

class xKernelServer;
class xInputServer;
class xGfxServer2;
class CursorManager;

// One frame's input, from the named input states ("ResetCamera",
// "MouseTranslate", the mouse sliders "MouseLeft" .. "MouseDown", the zoom
// and orbit states) and the mouse-move events of the frame.
struct CameraInput {
    CameraInput()
        : resetCamera(false), mouseTranslate(false), mouseLeft(0.0f), mouseRight(0.0f), mouseUp(0.0f),
          mouseDown(0.0f), mouseZoomIn(0.0f), mouseZoomOut(0.0f), keyboardZoomIn(0.0f), keyboardZoomOut(0.0f),
          keyboardOrbitLeft(0.0f), keyboardOrbitRight(0.0f), keyboardOrbitLeftStep(false),
          keyboardOrbitRightStep(false), mouseMoved(false), mouseX(0), mouseY(0), displayWidth(1024),
          displayHeight(768), viewAngle(0.83775806f), aspectRatio(4.0f / 3.0f)
    {
    }
    bool resetCamera;
    bool mouseTranslate;
    float mouseLeft, mouseRight, mouseUp, mouseDown;
    float mouseZoomIn, mouseZoomOut;
    float keyboardZoomIn, keyboardZoomOut;
    // Held turn keys (or a stick's slider).
    float keyboardOrbitLeft, keyboardOrbitRight;
    // A turn key went down in this frame ("KeyboardOrbitLeftStep",
    // "KeyboardOrbitRightStep"), also when it came up again at once.
    bool keyboardOrbitLeftStep, keyboardOrbitRightStep;
    // The last mouse-move event of the frame, when there was one.
    bool mouseMoved;
    int mouseX, mouseY;
    int displayWidth, displayHeight;
    // The scene's projection: vertical angle of view (radians, default
    // 48 degrees) and aspect ratio.
    float viewAngle, aspectRatio;
};

class CameraController {
public:
    // Cursor types the camera chooses while it scrolls at the edges.
    enum Cursor {
        CursorDefault = 2,
        CursorDown = 4,
        CursorLeft = 5,
        CursorRight = 6,
        CursorUp = 7,
    };

    explicit CameraController(xKernelServer* kernelServer);
    ~CameraController();
    CameraController(const CameraController&) = delete;
    CameraController& operator=(const CameraController&) = delete;

    void SetMaxLookAt(const vector3& v) { this->maxLookAt = v; }
    void SetMinLookAt(const vector3& v) { this->minLookAt = v; }
    const vector3& GetMaxLookAt() const { return this->maxLookAt; }
    const vector3& GetMinLookAt() const { return this->minLookAt; }

    void SetLookAt(const vector3& v) { this->lookAt = v; }
    const vector3& GetLookAt() const { return this->lookAt; }
    // The look-at point the game opened with, to which Reset returns.
    void SetStartLookAt(const vector3& v) { this->startLookAt = v; }
    const vector3& GetStartLookAt() const { return this->startLookAt; }

    // The ground's outer rim (x and z): the corners of the map's first and
    // last tiles. Until it is set the bounds alone hold.
    void SetGroundExtent(const vector3& low, const vector3& high);
    // Where a panel over the screen's right part begins, as a share of the
    // screen's width; 1: nothing covers the view.
    void SetViewRight(float share) { this->viewRight = share; }
    float GetViewRight() const { return this->viewRight; }

    // Heading of the preset (0: 45, 1: 225, 2: 315, 3: 135 degrees, any
    // other 45), pitch 45 degrees, distance 200, the start look-at point;
    // a turn step still under way is dropped.
    void SetResetPreset(int p) { this->resetPreset = p; }
    void Reset();

    // The cursor manager whose scroll cursors the camera shows; null: none.
    void SetCursorManager(CursorManager* cm) { this->cursorManager = cm; }
    CursorManager* GetCursorManager() const { return this->cursorManager; }

    void SetFrameTime(float t) { this->frameTime = t; }
    float GetFrameTime() const { return this->frameTime; }
    // One frame from the input and graphics servers: ReadInput, then
    // Trigger with what it read.
    void Trigger();
    // This frame's input: the named states, the last mouse move of the
    // window mouse (device 0x20000) and the display size. What a missing
    // server would give stays as CameraInput has it.
    void ReadInput(CameraInput& in);
    // One frame: HandleInput, then UpdateTransform.
    void Trigger(const CameraInput& in);
    // Moves, zooms, keeps the look-at point in its bounds and turns.
    void HandleInput(const CameraInput& in);
    // The eye's world transform and the view matrix from distance, pitch,
    // heading and look-at point.
    void UpdateTransform();

    float GetDistance() const { return this->distance; }
    float GetPitch() const { return this->pitch; }
    float GetHeading() const { return this->heading; }
    bool IsDragging() const { return this->dragging; }
    // The cursor type chosen in the last frame that was no drag.
    int GetCursorType() const { return this->cursorType; }
    const matrix44& GetTransform() const { return this->transform; }
    const matrix44& GetViewMatrix() const { return this->viewMatrix; }

    // How far the look-at point may now pass the bounds toward the
    // screen's right (world units along the ground), for a frame of the
    // given projection; 0 without a panel or a ground extent.
    float GetRightAllowance(const CameraInput& in) const;

    static const float MinDistance;
    static const float MaxDistance;
    // The least turn of a tap of a turn key, in degrees.
    static const float OrbitStepDegrees;

private:
    // Raises the look-at point to its lower bound and lowers it to its
    // upper bound, both widened by how near the camera is; toward the
    // screen's right it may pass them by `allowance`.
    void ClampLookAt(float allowance);

    xKernelServer* kernelServer;
    xAutoRef<xInputServer> refInputServer;
    xAutoRef<xGfxServer2> refGfxServer;
    CursorManager* cursorManager;
    vector3 maxLookAt;
    vector3 minLookAt;
    float distance;
    vector3 lookAt;
    vector3 startLookAt;
    bool hasGround;
    vector3 groundLow;
    vector3 groundHigh;
    float viewRight;
    // Degrees of a tap's step not yet turned, signed as the turn.
    float owedOrbit;
    float pitch;
    float heading;
    float frameTime;
    matrix44 transform;
    matrix44 viewMatrix;
    bool dragging;
    int resetPreset;
    int lastMouseX;
    int lastMouseY;
    int cursorType;
    // The heading in degrees for scripts, "/sys/var/CamOrbit".
    xWatched camOrbit;
};

#endif
