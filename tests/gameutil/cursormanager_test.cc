//------------------------------------------------------------------------------
//  The cursor set against a recording graphics server, and the camera
//  driven through the input server, switching the scroll cursors.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "gameutil/cursormanager.h"
#include "gameutil/cameracontroller.h"
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "kernel/xenv.h"
#include <cmath>
#include <string>
#include <vector>

// Records what the cursor manager asks of the graphics server.
class CursorRecordingGfx : public TestGfxServer {
public:
    // Records the request as "image", the file name (empty when it has none) and the hotspot, then
    // hands it on to the test server, so the steps below can compare exact strings.
    void SetMouseCursor(const xMouseCursor& c) override
    {
        calls.push_back(std::string("image ") + (c.GetFilename() ? c.GetFilename() : "") + " " +
                        std::to_string(c.GetHotspotX()) + "," + std::to_string(c.GetHotspotY()));
        TestGfxServer::SetMouseCursor(c);
    }
    // Records only the value asked for. The expectations below show 2 after each image, 0 for type
    // 1, and 1 for type 0 or for a type whose image did not load.
    void SetCursorVisibility(int v) override
    {
        calls.push_back("show " + std::to_string(v));
        TestGfxServer::SetCursorVisibility(v);
    }
    // Swapping with an empty vector hands back everything recorded so far and starts a fresh list,
    // so each check sees only the calls made since the last one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> c;
        c.swap(calls);
        return c;
    }
    std::vector<std::string> calls;
};
// Registers the recorder with "testgfxserver" as its parent class, so the kernel can create it by
// name.
X_IMPLEMENT_CLASS_NOCMDS(CursorRecordingGfx, "testgfxserver");

class CursorTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        // Releases the fixture's own server, then creates the recorder under the same path. The
        // fixture's `gfx` then points to the recorder, and its teardown releases the recorder
        // instead.
        gfx->Release();
        X_ADD_MODULE(ks, CursorRecordingGfx, "cursorrecordinggfx");
        rec = static_cast<CursorRecordingGfx*>(ks->New("cursorrecordinggfx", "/sys/servers/gfx"));
        gfx = rec;
        xDisplayMode2 mode;
        mode.SetWidth(800);
        // CameraInputTest's mouse positions are set against this size: y 597 is three rows above
        // the bottom, and x 799 and 797 are at the right edge.
        mode.SetHeight(600);
        rec->SetDisplayMode(mode);
    }
    // The application server's set.
    void FillTheSet(CursorManager& cm)
    {
        // Images only for types 2 to 7; types 0 and 1 get none.
        cm.SetCursor(2, "textures:cursor/mouse_default.dds", 0, 0);
        cm.SetCursor(3, "textures:cursor/mouse_wait.dds", 15, 15);
        cm.SetCursor(4, "textures:cursor/mouse_down.dds", 15, 31);
        cm.SetCursor(7, "textures:cursor/mouse_up.dds", 15, 0);
        cm.SetCursor(5, "textures:cursor/mouse_left.dds", 0, 15);
        cm.SetCursor(6, "textures:cursor/mouse_right.dds", 31, 15);
    }
    CursorRecordingGfx* rec = nullptr;
};

TEST_F(CursorTest, SwitchingShowsTheTypesImageOnlyOnAChange)
{
    CursorManager cm;
    FillTheSet(cm);
    // Switching before Load is fatal, so Load must come first.
    X_EXPECT_FATAL(cm.SetCurrent(2), "this->isLoaded");
    ASSERT_TRUE(cm.Load());
    // Load leaves type 0 current.
    EXPECT_EQ(0, cm.GetCurrent());
    struct Step {
        int type;
        std::vector<std::string> calls;
    } steps[] = {
        {2, {"image textures:cursor/mouse_default.dds 0,0", "show 2"}},
        {2, {}},
        {4, {"image textures:cursor/mouse_down.dds 15,31", "show 2"}},
        {2, {"image textures:cursor/mouse_default.dds 0,0", "show 2"}},
        {1, {"show 0"}},
        {1, {}},
        {0, {"show 1"}},
        {6, {"image textures:cursor/mouse_right.dds 31,15", "show 2"}},
    };
    // Choosing the current type again records nothing, and types 0 and 1 change only the
    // visibility, with no image.
    for (const Step& s : steps) {
        cm.SetCurrent(s.type);
        EXPECT_EQ(s.calls, rec->Take()) << s.type;
        EXPECT_EQ(s.type, cm.GetCurrent());
    }
    // Type 8 is rejected and 7 is accepted, so the valid types stop at 7. A null path is rejected,
    // and so is a second Load.
    X_EXPECT_FATAL(cm.SetCursor(8, "textures:x.dds", 0, 0), "type < NumCursorTypes");
    X_EXPECT_FATAL(cm.SetCursor(2, nullptr, 0, 0), "path");
    X_EXPECT_FATAL(cm.Load(), "!this->isLoaded");
    cm.Unload();
    EXPECT_FALSE(cm.GetCursor(2).IsLoaded());
}

TEST_F(CursorTest, AMissingImageLeavesItsTypeOnTheSystemArrow)
{
    CursorManager cm;
    FillTheSet(cm);
    // Only type 4 gets a file that fails. Load reports false but still loads every other type.
    cm.SetCursor(4, "textures:cursor/broken_down.dds", 15, 31);
    EXPECT_FALSE(cm.Load());
    EXPECT_TRUE(log.Has("'textures:cursor/broken_down.dds' did not load")) << log.text;
    EXPECT_FALSE(cm.GetCursor(4).IsLoaded());
    EXPECT_TRUE(cm.GetCursor(5).IsLoaded());
    // The failed type is treated like type 0: the visibility changes and no image is sent.
    cm.SetCurrent(4);
    EXPECT_EQ(std::vector<std::string>{"show 1"}, rec->Take());
    cm.SetCurrent(5);
    EXPECT_EQ((std::vector<std::string>{"image textures:cursor/mouse_left.dds 0,15", "show 2"}), rec->Take());
}

TEST_F(CursorTest, WithoutAGraphicsServerTheSetStillSwitches)
{
    // With the graphics server gone, Load still succeeds and the current type is still tracked.
    rec->Release();
    CursorManager cm;
    FillTheSet(cm);
    EXPECT_TRUE(cm.Load());
    cm.SetCurrent(4);
    EXPECT_EQ(4, cm.GetCurrent());
}

//------------------------------------------------------------------------------
class CameraInputTest : public CursorTest {
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        x_addinputpackage(ks);
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        input->BeginMap();
        // Button 2 drags the camera and the right key turns it. The camera is given the loaded
        // set, so the direction it scrolls picks the cursor.
        input->Map("mouse0:btn2.pressed", "MouseTranslate");
        input->Map("keyb0:right.pressed", "KeyboardOrbitRight");
        input->EndMap();
        FillTheSet(cursors);
        ASSERT_TRUE(cursors.Load());
        cam = new CameraController(ks);
        cam->SetCursorManager(&cursors);
        cam->SetMinLookAt(vector3(-1000.0f, 0.0f, -1000.0f));
        cam->SetMaxLookAt(vector3(1000.0f, 0.0f, 1000.0f));
        cam->Reset();
        cam->UpdateTransform();
    }
    void TearDown() override
    {
        delete cam;
        input->Release();
        CursorTest::TearDown();
    }
    void Post(int type, int device, int code, int x = 0, int y = 0)
    {
        xInputEvent* e = input->NewEvent();
        e->type = type;
        e->deviceId = device;
        e->code = code;
        e->absX = x;
        e->absY = y;
        input->LinkEvent(e);
    }
    // One frame of the application: the input step, the camera, the flush.
    void Frame(float dt)
    {
        // Runs in the application's order: the input step at the running time (starting from 1.0),
        // then the camera with this frame's dt, then the event flush.
        time += dt;
        input->Trigger(time);
        cam->SetFrameTime(dt);
        cam->Trigger();
        input->FlushEvents();
    }

    xInputServer* input = nullptr;
    CursorManager cursors;
    CameraController* cam = nullptr;
    double time = 1.0;
};

TEST_F(CameraInputTest, EdgeScrollingMovesDiagonallyAtTheScrollSpeed)
{
    // At rest at (10, 10): no scrolling, the default arrow.
    Frame(0.1f);
    EXPECT_EQ(0.0f, cam->GetLookAt().x);
    EXPECT_EQ(2, cursors.GetCurrent());
    rec->Take();

    const matrix44 before = cam->GetTransform();
    Post(xInputEvent::MouseMove, xInputEvent::Mouse, 0, 4, 600 - 3);
    Frame(0.1f);
    // At the reset distance of 200 this is 200 / 120 * 180 + 20 = 320 units a second, so one frame
    // of 0.1 s moves 32.
    const float speed = 200.0f / 120.0f * 180.0f + 20.0f;
    const vector3 p = cam->GetLookAt();
    EXPECT_NEAR(speed * 0.1f, std::sqrt(p.x * p.x + p.z * p.z), 1e-3f);
    EXPECT_EQ(0.0f, p.y);
    // Toward the screen's lower left: against the camera's x axis and
    // along its z axis, laid on the ground.
    vector3 want(before.m[2][0] - before.m[0][0], 0.0f, before.m[2][2] - before.m[0][2]);
    want.Normalize();
    EXPECT_NEAR(1.0f, (p.x * want.x + p.z * want.z) / std::sqrt(p.x * p.x + p.z * p.z), 1e-4f);
    EXPECT_EQ(4, cam->GetCursorType());
    EXPECT_EQ(4, cursors.GetCurrent());
    EXPECT_EQ((std::vector<std::string>{"image textures:cursor/mouse_down.dds 15,31", "show 2"}), rec->Take());

    // The mouse stays where it was: the scrolling goes on.
    Frame(0.1f);
    // No new event arrives, yet the position from the last one still holds, so a second frame adds
    // another 32 (64 in all).
    EXPECT_NEAR(2.0f * speed * 0.1f, std::sqrt(cam->GetLookAt().x * cam->GetLookAt().x + cam->GetLookAt().z * cam->GetLookAt().z), 1e-3f);

    // A drag at the edge: no scrolling, and the cursor stays.
    const vector3 held = cam->GetLookAt();
    // Button 2 down starts a drag. Moving to x 799 during the drag neither scrolls nor sends a
    // cursor call, and type 4 stays current.
    Post(xInputEvent::ButtonDown, xInputEvent::Mouse, 2);
    Post(xInputEvent::MouseMove, xInputEvent::Mouse, 0, 799, 300);
    Frame(0.1f);
    EXPECT_TRUE(cam->IsDragging());
    EXPECT_EQ(held.x, cam->GetLookAt().x);
    EXPECT_EQ(held.z, cam->GetLookAt().z);
    EXPECT_EQ(4, cursors.GetCurrent());
    EXPECT_TRUE(rec->Take().empty());

    // Released, and moved on at the right edge: the right cursor.
    Post(xInputEvent::ButtonUp, xInputEvent::Mouse, 2);
    // After the release, x 797 is still at the right edge, so scrolling picks type 6.
    Post(xInputEvent::MouseMove, xInputEvent::Mouse, 0, 797, 300);
    Frame(0.1f);
    EXPECT_FALSE(cam->IsDragging());
    EXPECT_EQ(6, cursors.GetCurrent());
}

TEST_F(CameraInputTest, SixSecondsOfOrbitTurnTheHeadingPast360)
{
    EXPECT_FLOAT_EQ(45.0f, static_cast<xEnv*>(ks->Lookup("/sys/var/CamOrbit"))->GetF());
    // The key is never released: 60 frames of 0.1 s at 60 degrees a second turn 360 degrees, from
    // 45 to 405 with no wrap.
    Post(xInputEvent::KeyDown, xInputEvent::Keyboard, 20);
    for (int i = 0; i < 60; i++) Frame(0.1f);
    EXPECT_NEAR(405.0f, static_cast<xEnv*>(ks->Lookup("/sys/var/CamOrbit"))->GetF(), 1e-3f);
}
