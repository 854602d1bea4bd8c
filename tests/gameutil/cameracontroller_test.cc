//------------------------------------------------------------------------------
//  The orbit camera: look-at bounds that widen as the camera comes nearer,
//  a panel over the screen's right, zoom limits, edge scrolling and
//  dragging, turning and its taps, reset, and the transform.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "gameutil/cameracontroller.h"
#include "mathlib/xmath.h"
#include <algorithm>
#include <cmath>

class CameraTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        cam = new CameraController(ks);
        cam->SetMinLookAt(vector3(0.0f, 0.0f, 0.0f));
        cam->SetMaxLookAt(vector3(100.0f, 0.0f, 100.0f));
        cam->SetFrameTime(0.5f);
    }
    void TearDown() override
    {
        delete cam;
        KernelTest::TearDown();
    }
    float CamOrbit() { return static_cast<xEnv*>(ks->Lookup("/sys/var/CamOrbit"))->GetF(); }

    CameraController* cam = nullptr;
};

TEST_F(CameraTest, LookAtStaysInBoundsThatWidenWithZoom)
{
    struct Case {
        const char* what;
        float zoomIn, zoomOut;  // mouse zoom for one frame of 0.5 s
        vector3 from;
        float distance;
        vector3 to;
    };
    const Case cases[] = {
        {"far, inside", 0, 0, vector3(50, 3, 60), 200, vector3(50, 3, 60)},
        {"far, below", 0, 0, vector3(-500, 0, -1), 200, vector3(0, 0, 0)},
        {"far, above", 0, 0, vector3(500, 0, 101), 200, vector3(100, 0, 100)},
        // 120 nearer: 72 below the minimum, 36 above the maximum.
        {"near, below", 1, 0, vector3(-500, 0, -500), 80, vector3(-72, 0, -72)},
        {"near, above", 1, 0, vector3(500, 0, 500), 80, vector3(136, 0, 136)},
        {"zoomed out again", 1, 1, vector3(500, 0, -500), 80, vector3(136, 0, -72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->Reset();
        CameraInput in;
        in.mouseZoomIn = c.zoomIn;
        cam->HandleInput(in);
        cam->SetLookAt(c.from);
        in.mouseZoomIn = 0.0f;
        in.mouseZoomOut = c.zoomOut;
        if (c.zoomOut > 0.0f) {
            // Out by 1000, stopped at 200, then in again to 80.
            cam->HandleInput(in);
            EXPECT_FLOAT_EQ(200.0f, cam->GetDistance());
            in.mouseZoomOut = 0.0f;
            in.mouseZoomIn = 1.0f;
            cam->SetLookAt(c.from);
        }
        cam->HandleInput(in);
        EXPECT_FLOAT_EQ(c.distance, cam->GetDistance());
        EXPECT_FLOAT_EQ(c.to.x, cam->GetLookAt().x);
        EXPECT_FLOAT_EQ(c.to.y, cam->GetLookAt().y);
        EXPECT_FLOAT_EQ(c.to.z, cam->GetLookAt().z);
    }
}

// A panel over the screen's right part (the control bar) hides what the
// bounds alone would let the right edge show. On a map of 40 x 40 tiles
// with the bounds 10 tiles in, pushing against the right edge must bring
// the ground's rim out from under the panel wherever the screen shows it,
// as far as the panel's edge and no further, whatever the heading and
// distance; the other edges keep the bounds.
TEST_F(CameraTest, APanelOverTheRightLetsTheMapsRimOutFromUnderIt)
{
    const float kDegrees = (float)X_PI / 180.0f;
    const vector3 groundLow(-200, 0, -200), groundHigh(200, 0, 200);
    cam->SetMinLookAt(vector3(-95, 0, -95));
    cam->SetMaxLookAt(vector3(105, 0, 105));
    matrix44 projection;
    projection.PerspFovRh(48.0f * kDegrees, 4.0f / 3.0f, 10.0f, 2000.0f);
    // The largest projected x of the ground's rim where the screen's rows
    // show it, sampled every half unit.
    auto rimRight = [&]() {
        cam->UpdateTransform();
        matrix44 m = cam->GetViewMatrix();
        m *= projection;
        float right = -10.0f;
        for (int edge = 0; edge < 4; edge++) {
            for (float s = 0.0f; s <= 400.0f; s += 0.5f) {
                const float a = -200.0f + s;
                const vector3 p = (edge == 0) ? vector3(a, 0, -200) : (edge == 1) ? vector3(200, 0, a)
                                  : (edge == 2) ? vector3(a, 0, 200) : vector3(-200, 0, a);
                const vector4 c = vector4(p.x, p.y, p.z, 1.0f) * m;
                if ((c.w <= 0.0f) || (std::fabs(c.y / c.w) > 1.0f)) continue;
                right = std::max(right, c.x / c.w);
            }
        }
        return right;
    };
    // Pushes against one edge (frames of 0.5 s) until the look-at point rests.
    auto push = [&](int x, float distanceIn) {
        CameraInput in;
        in.mouseZoomIn = distanceIn;
        cam->HandleInput(in);
        in.mouseZoomIn = 0.0f;
        in.mouseMoved = true;
        in.mouseX = x;
        in.mouseY = in.displayHeight / 2;
        for (int i = 0; i < 40; i++) {
            cam->UpdateTransform();
            cam->HandleInput(in);
        }
        return cam->GetLookAt();
    };
    struct Case {
        const char* what;
        float turn;     // degrees from the heading of 45 the level opens with
        float zoomIn;   // one frame of mouse zoom: 0 stays at 200, 1 goes to 80
        float panel;    // where the panel begins, as a share of the width
    };
    const Case cases[] = {
        {"the control bar, as the level opens", 0, 0, 0.75f},
        {"a wider panel, as the level opens", 0, 0, 0.6f},
        {"the control bar, nearest", 0, 1, 0.75f},
        {"square to the map", 45, 0, 0.75f},
        {"turned by 160, near", 160, 1, 0.6f},
        {"turned by 290", 290, 0, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->SetViewRight(c.panel);
        cam->SetGroundExtent(groundLow, groundHigh);
        // The test sets the heading itself: a tap's step would add to it.
        CameraInput turn;
        cam->Reset();
        cam->SetFrameTime(c.turn / 60.0f);
        turn.keyboardOrbitRight = 1.0f;
        cam->HandleInput(turn);
        turn.keyboardOrbitRight = 0.0f;
        cam->SetFrameTime(0.5f);
        ASSERT_NEAR(45.0f + c.turn, cam->GetHeading() / kDegrees, 1e-2f);
        cam->SetLookAt(vector3(5, 0, 5));
        push(1023, c.zoomIn);
        const float edge = 2.0f * c.panel - 1.0f;
        const float shown = rimRight();
        EXPECT_LE(shown, edge + 1e-3f);
        EXPECT_GE(shown, edge - 1e-2f);

        // The left edge stops where the bounds alone stop it.
        cam->SetLookAt(vector3(5, 0, 5));
        const vector3 left = push(0, 0.0f);
        cam->SetViewRight(1.0f);
        cam->SetLookAt(vector3(5, 0, 5));
        const vector3 plain = push(0, 0.0f);
        EXPECT_NEAR(plain.x, left.x, 1e-3f);
        EXPECT_NEAR(plain.z, left.z, 1e-3f);
    }

    // No panel, or no ground known: the bounds alone, as at the left.
    cam->Reset();
    cam->SetViewRight(1.0f);
    cam->SetLookAt(vector3(5, 0, 5));
    EXPECT_FLOAT_EQ(105.0f, push(1023, 0.0f).x);
    EXPECT_FLOAT_EQ(-95.0f, cam->GetLookAt().z);
    CameraController fresh(ks);
    fresh.SetMinLookAt(vector3(-95, 0, -95));
    fresh.SetMaxLookAt(vector3(105, 0, 105));
    fresh.SetViewRight(0.68f);
    fresh.SetLookAt(vector3(500, 0, -500));
    fresh.HandleInput(CameraInput());
    EXPECT_FLOAT_EQ(105.0f, fresh.GetLookAt().x);
    EXPECT_FLOAT_EQ(-95.0f, fresh.GetLookAt().z);
}

TEST_F(CameraTest, EdgeScrollingAndDragging)
{
    cam->SetMinLookAt(vector3(-1000, 0, -1000));
    cam->SetMaxLookAt(vector3(1000, 0, 1000));
    cam->UpdateTransform();
    CameraInput in;
    // Resting at (10, 10) nothing scrolls.
    cam->HandleInput(in);
    EXPECT_EQ(CameraController::CursorDefault, cam->GetCursorType());
    EXPECT_FLOAT_EQ(0.0f, cam->GetLookAt().Length());

    // Lower left corner: one step of speed x dt along the ground, no
    // faster than straight, with the vertical cursor.
    in.mouseMoved = true;
    in.mouseX = 4;
    in.mouseY = in.displayHeight - 3;
    cam->HandleInput(in);
    const float speed = 200.0f / 120.0f * 180.0f + 20.0f;
    EXPECT_NEAR(speed * 0.5f, cam->GetLookAt().Length(), 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, cam->GetLookAt().y);
    EXPECT_EQ(CameraController::CursorDown, cam->GetCursorType());

    // Dragging: the edge does not scroll and the cursor stays.
    const vector3 before = cam->GetLookAt();
    in.mouseMoved = false;
    in.mouseX = 500;
    in.mouseTranslate = true;
    cam->HandleInput(in);
    EXPECT_TRUE(cam->IsDragging());
    EXPECT_FLOAT_EQ(before.x, cam->GetLookAt().x);
    EXPECT_FLOAT_EQ(before.z, cam->GetLookAt().z);
    EXPECT_EQ(CameraController::CursorDown, cam->GetCursorType());
    in.mouseRight = 1.0f;
    cam->HandleInput(in);
    EXPECT_NEAR(speed * 0.5f * 3.0f, (cam->GetLookAt() - before).Length(), 1e-3f);
}

TEST_F(CameraTest, TurningResetAndTransform)
{
    const float presets[][2] = {{0, 45}, {1, 225}, {2, 315}, {3, 135}, {7, 45}};
    for (const auto& p : presets) {
        cam->SetResetPreset((int)p[0]);
        cam->Reset();
        EXPECT_NEAR(p[1], CamOrbit(), 1e-3f);
    }
    cam->SetResetPreset(0);
    cam->Reset();
    // 60 degrees a second, never wrapped.
    CameraInput in;
    in.keyboardOrbitRight = 1.0f;
    cam->SetFrameTime(6.0f);
    cam->HandleInput(in);
    EXPECT_NEAR(405.0f, CamOrbit(), 1e-2f);

    // Reset (Home) brings back the whole view the game opened with: also
    // the place, after scrolling.
    cam->SetStartLookAt(vector3(30, 0, 40));
    cam->SetLookAt(vector3(70, 0, 80));
    in.keyboardOrbitRight = 0.0f;
    in.mouseZoomIn = 1.0f;
    cam->HandleInput(in);
    in.mouseZoomIn = 0.0f;
    in.resetCamera = true;
    cam->HandleInput(in);
    EXPECT_FLOAT_EQ(30.0f, cam->GetLookAt().x);
    EXPECT_FLOAT_EQ(40.0f, cam->GetLookAt().z);
    EXPECT_FLOAT_EQ(200.0f, cam->GetDistance());
    EXPECT_NEAR(45.0f, CamOrbit(), 1e-3f);

    cam->Reset();
    cam->SetLookAt(vector3(10, 0, 20));
    cam->UpdateTransform();
    const float s = 200.0f * std::sin(3.14159265f / 4.0f);
    const vector3 eye = cam->GetTransform().GetTranslation();
    EXPECT_NEAR(10.0f + s * std::sin(3.14159265f / 4.0f), eye.x, 1e-3f);
    EXPECT_NEAR(200.0f * std::cos(3.14159265f / 4.0f), eye.y, 1e-3f);
    EXPECT_NEAR(20.0f + s * std::cos(3.14159265f / 4.0f), eye.z, 1e-3f);
    // The eye looks at the look-at point: its -z axis points there.
    vector3 toTarget = cam->GetLookAt() - eye;
    toTarget.Normalize();
    const vector3 back = cam->GetTransform().GetAxis(2);
    EXPECT_NEAR(-1.0f, toTarget.Dot(back), 1e-5f);
    matrix44 both = cam->GetTransform();
    both *= cam->GetViewMatrix();
    EXPECT_TRUE(both.IsEqual(matrix44(), 1e-4f));
}

// A turn key's press owes a step of 10 degrees, turned at the held speed:
// a tap that never shows as held still turns it all, a hold pays it with
// its own turn and so turns no faster than 60 degrees a second, and the
// other key or Home drops it.
TEST_F(CameraTest, ATapOfATurnKeyTurnsAStepAndHoldingNoFaster)
{
    struct Case {
        const char* what;
        bool rightStep, leftStep;
        int heldFrames;    // frames held from the press on, of 0.01 s
        float heldSign;    // +1 right, -1 left
        int resetAt;       // frame of a Home press; -1: none
        float turned;      // degrees after 100 frames
    };
    const Case cases[] = {
        {"right tap", true, false, 0, 1, -1, 10.0f},
        {"left tap", false, true, 0, -1, -1, -10.0f},
        {"held shorter than the step", true, false, 5, 1, -1, 10.0f},
        {"held longer", true, false, 30, 1, -1, 18.0f},
        {"tapped right, left held", true, false, 0, -1, -1, -1.2f},
        {"both at once", true, true, 0, 1, -1, 0.0f},
        {"Home on the way", true, false, 0, 1, 3, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->Reset();
        cam->SetFrameTime(0.01f);
        float before = cam->GetHeading();
        for (int frame = 0; frame < 100; frame++) {
            CameraInput in;
            in.keyboardOrbitRightStep = (0 == frame) && c.rightStep;
            in.keyboardOrbitLeftStep = (0 == frame) && c.leftStep;
            if (frame < c.heldFrames) (c.heldSign > 0 ? in.keyboardOrbitRight : in.keyboardOrbitLeft) = 1.0f;
            // The other way held for three frames after a tap.
            if (!c.heldFrames && (c.heldSign < 0) && c.rightStep && (frame >= 1) && (frame < 4)) {
                in.keyboardOrbitLeft = 1.0f;
            }
            in.resetCamera = (frame == c.resetAt);
            cam->HandleInput(in);
            const float step = (cam->GetHeading() - before) * 180.0f / 3.14159265f;
            before = cam->GetHeading();
            if (!in.resetCamera) {
                EXPECT_LE(std::fabs(step), 0.6f + 1e-3f) << "frame " << frame;
            }
        }
        EXPECT_NEAR(45.0f + c.turned, CamOrbit(), 1e-2f);
    }
}
