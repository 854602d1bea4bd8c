//------------------------------------------------------------------------------
//  The platform's shaping of joystick axes before the engine sees them.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "platform/input/xosjoystick.h"

TEST(JoystickShape, DeadZoneAndSaturation)
{
    const struct {
        int raw, shaped;
    } cases[] = {
        {0, 0},           {819, 0},         {-819, 0},       {-820, -1},        {32764, 32767},
        {32767, 32767},   {-32765, -32768}, {-32768, -32768}, {16792, 16384},   {-16792, -16384},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shaped, xOsShapeJoystickAxis(c.raw)) << c.raw;
    // Linear and rising between the two ends.
    int last = 0;
    // The loop steps 97 at a time between the dead zone and saturation, and each shaped value must
    // be strictly greater than the one before.
    for (int raw = 830; raw < 32764; raw += 97) {
        int v = xOsShapeJoystickAxis(raw);
        EXPECT_GT(v, last) << raw;
        last = v;
    }
}

//------------------------------------------------------------------------------
//  The device back end fed through the window's one event queue, with a
//  virtual joystick attached before the server is made.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "input/xdi8server.h"
#include "kernel/xenv.h"
#include "platform/display/xoswindow.h"
#include <functional>

class RawInputTest : public GlTest {
protected:
    // The virtual joystick is attached, and platform devices chosen, before the xdi8server is
    // made, so the new server finds the joystick. The fixture's input server is released first and
    // then replaced by the new one.
    void SetUp() override
    {
        GlTest::SetUp();
        joyIndex = xOsAttachVirtualJoystick(2, 8, 1);
        ASSERT_GE(joyIndex, 0);
        input->Release();
        xDI8Server::UsePlatformDevices();
        // input and di8 point to the same server. di8 reaches its records and focus, and input
        // reaches the general event interface.
        di8 = static_cast<xDI8Server*>(ks->New("xdi8server", "/sys/servers/input"));
        input = di8;
        Open();
        // Whatever the window system says while the window comes up.
        Frame();
    }
    void TearDown() override
    {
        // The base teardown runs first. The enum function is cleared and the joystick detached
        // only after that.
        GlTest::TearDown();
        xDI8Server::SetEnumFunc(nullptr);
        xOsDetachVirtualJoystick(joyIndex);
    }
    int JoyInstance()
    {
        // The opened joystick's id stands in its record.
        for (xDI8Device* r = di8->FirstRecord(); r; r = di8->NextRecord(r)) {
            // This returns the handle of the first joystick record, or -1 when there is none.
            if (xDI8Device::Joystick == r->kind) return r->handle;
        }
        return -1;
    }
    // One frame: the window's events, then the input step; the events
    // stay for the test to read until the next frame.
    void Frame()
    {
        input->FlushEvents();
        gfx->Trigger();
        // Time starts at 1.0 and grows by 0.02 per frame, so each input step sees a later time.
        time += 0.02;
        input->Trigger(time);
    }
    // Whether the channel's button went down this frame.
    bool Pressed(const char* channel)
    {
        xInputEvent tmpl;
        EXPECT_TRUE(input->ParseEvent(channel, &tmpl)) << channel;
        // This matches events against the channel parsed into tmpl and succeeds on the first
        // ButtonDown.
        for (xInputEvent* e = input->FirstMatchingEvent(&tmpl); e; e = input->NextMatchingEvent(&tmpl, e)) {
            if (xInputEvent::ButtonDown == e->type) return true;
        }
        return false;
    }
    float HalfAxis(const char* channel)
    {
        xInputEvent tmpl;
        EXPECT_TRUE(input->ParseEvent(channel, &tmpl)) << channel;
        float v = -1.0f;
        // This returns the axis value of the last matching event this frame, or -1 when none
        // matched.
        for (xInputEvent* e = input->FirstMatchingEvent(&tmpl); e; e = input->NextMatchingEvent(&tmpl, e)) {
            v = e->axisValue;
        }
        return v;
    }
    int joyIndex = -1;
    xDI8Server* di8 = nullptr;
    double time = 1.0;
};

TEST_F(RawInputTest, TheMachinesDevicesAreExported)
{
    EXPECT_STREQ("xdi8server", input->GetClass()->GetName());
    const char* channels[] = {"relmouse0/channels/-x", "relmouse0/channels/+z", "relmouse0/channels/-zbtn",
                              "relmouse0/channels/btn0", "relmouse0/channels/btn7", "joy0/channels/-x",
                              "joy0/channels/+ybtn", "joy0/channels/btn0", "joy0/channels/btn7",
                              "joy0/channels/-a", "joy0/channels/+a", "joy0/channels/-b", "joy0/channels/+b",
                              "joy0/channels/-abtn", "joy0/channels/+bbtn"};
    for (const char* c : channels) {
        EXPECT_TRUE(x_lookupobject((std::string("/sys/share/input/devs/") + c).c_str())) << c;
    }
    // Only btn0 to btn7 and only joy0 exist for the one virtual joystick.
    EXPECT_FALSE(x_lookupobject("/sys/share/input/devs/joy0/channels/btn8"));
    EXPECT_FALSE(x_lookupobject("/sys/share/input/devs/joy1"));
}

TEST_F(RawInputTest, AStickAHatAndTheWheelReachTheStates)
{
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:+x", "Right"));
    ASSERT_TRUE(input->Map("relmouse0:+zbtn.down", "ZoomIn"));
    input->EndMap();
    const int joy = JoyInstance();
    ASSERT_GE(joy, 0);

    ASSERT_TRUE(xOsInjectJoystickAxis(joy, 0, 32767));
    Frame();
    // Holding the stick at full right gives 4/9 in the first frame and 1 from the second on.
    EXPECT_FLOAT_EQ(4.0f / 9.0f, input->GetSlider("Right"));
    Frame();
    EXPECT_FLOAT_EQ(1.0f, input->GetSlider("Right"));
    Frame();
    EXPECT_FLOAT_EQ(1.0f, input->GetSlider("Right"));

    ASSERT_TRUE(xOsInjectJoystickHat(joy, 0, 9000));
    Frame();
    // The hat at 9000 gives +a a value of 1 and a press on +abtn.
    EXPECT_FLOAT_EQ(1.0f, HalfAxis("joy0:+a"));
    EXPECT_TRUE(Pressed("joy0:+abtn"));

    // The wheel's pulse: down and up in the one frame.
    xOsInjectWheel(WindowId(), 1);
    Frame();
    EXPECT_TRUE(Pressed("relmouse0:+zbtn"));
    EXPECT_TRUE(input->GetButton("ZoomIn"));
    Frame();
    EXPECT_FALSE(Pressed("relmouse0:+zbtn"));
    EXPECT_FALSE(input->GetButton("ZoomIn"));
}

TEST_F(RawInputTest, NothingArrivesWhileTheWindowLacksTheFocus)
{
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:+x", "Right"));
    ASSERT_TRUE(input->Map("joy0:btn2.pressed", "Fire"));
    input->EndMap();
    const int joy = JoyInstance();

    xOsInjectWindowEvent(WindowId(), xOsWindowEvent::FocusLost);
    Frame();
    // While the window lacks focus, the stick, the button and the wheel all go unseen, and a later
    // frame brings nothing either.
    EXPECT_FALSE(di8->HasFocus());
    ASSERT_TRUE(xOsInjectJoystickAxis(joy, 0, 32767));
    ASSERT_TRUE(xOsInjectJoystickButton(joy, 2, true));
    xOsInjectWheel(WindowId(), -1);
    Frame();
    EXPECT_EQ(nullptr, input->FirstEvent());
    EXPECT_EQ(0.0f, input->GetSlider("Right"));
    EXPECT_FALSE(input->GetButton("Fire"));
    Frame();
    EXPECT_EQ(nullptr, input->FirstEvent());

    xOsInjectWindowEvent(WindowId(), xOsWindowEvent::FocusGained);
    Frame();
    EXPECT_TRUE(di8->HasFocus());
    // The stick held still reports its place again.
    ASSERT_TRUE(xOsInjectJoystickAxis(joy, 0, 32766));
    Frame();
    Frame();
    // Two frames are needed because the slider ramps up as it did at the start.
    EXPECT_GT(input->GetSlider("Right"), 0.0f);
}

TEST_F(RawInputTest, WindowEventsBecomeTheRecordsItems)
{
    const int joy = JoyInstance();
    // Each case names its injection, the device kind expected, and the (offset, data) pairs in
    // record order.
    struct Case {
        const char* what;
        std::function<void()> inject;
        int kind;
        std::vector<std::pair<int, int>> items;
    } cases[] = {
        {"motion", [&] { xOsInjectMouseMotion(WindowId(), 10, 10, 3, -2); }, xDI8Device::Mouse, {{0, 3}, {4, -2}}},
        {"vertical motion", [&] { xOsInjectMouseMotion(WindowId(), 10, 15, 0, 5); }, xDI8Device::Mouse, {{4, 5}}},
        {"wheel away", [&] { xOsInjectWheel(WindowId(), 1); }, xDI8Device::Mouse, {{8, 120}}},
        {"wheel toward", [&] { xOsInjectWheel(WindowId(), -2); }, xDI8Device::Mouse, {{8, -240}}},
        {"side button", [&] { xOsInjectButton(WindowId(), 3, true, 5, 5); }, xDI8Device::Mouse, {{15, 0x80}}},
        {"left up", [&] { xOsInjectButton(WindowId(), 0, false, 5, 5); }, xDI8Device::Mouse, {{12, 0}}},
        // The first move of an axis comes after its resting place.
        {"stick end", [&] { xOsInjectJoystickAxis(joy, 1, 32767); }, xDI8Device::Joystick, {{4, 0}, {4, 32767}}},
        {"stick in the dead zone", [&] { xOsInjectJoystickAxis(joy, 1, -700); }, xDI8Device::Joystick, {{4, 0}}},
        {"stick halfway", [&] { xOsInjectJoystickAxis(joy, 0, -16792); }, xDI8Device::Joystick, {{0, 0}, {0, -16384}}},
        {"hat east", [&] { xOsInjectJoystickHat(joy, 0, 9000); }, xDI8Device::Joystick, {{32, 9000}}},
        {"hat centred", [&] { xOsInjectJoystickHat(joy, 0, -1); }, xDI8Device::Joystick, {{32, 0xFFFF}}},
        {"button", [&] { xOsInjectJoystickButton(joy, 7, true); }, xDI8Device::Joystick, {{55, 0x80}}},
    };
    for (const Case& c : cases) {
        c.inject();
        // Only the window is pumped here, so the records are read before the input step. Frame
        // then clears them for the next case.
        gfx->Trigger();
        std::vector<std::pair<int, int>> seen;
        for (xDI8Device* r = di8->FirstRecord(); r; r = di8->NextRecord(r)) {
            for (int i = 0; i < r->numItems; i++) {
                EXPECT_EQ(c.kind, r->kind) << c.what;
                seen.push_back({r->items[i].offset, r->items[i].data});
            }
        }
        EXPECT_EQ(c.items, seen) << c.what;
        Frame();
    }
}

// A server made again enumerates the attached joystick once more as joy0, with no joy1 added.
TEST_F(RawInputTest, ANewServerOpensTheJoysticksAgain)
{
    di8->Release();
    di8 = static_cast<xDI8Server*>(ks->New("xdi8server", "/sys/servers/input"));
    input = di8;
    ASSERT_TRUE(x_lookupobject("/sys/share/input/devs/joy0"));
    EXPECT_FALSE(x_lookupobject("/sys/share/input/devs/joy1"));
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:btn3.down", "Fire"));
    input->EndMap();
    ASSERT_TRUE(xOsInjectJoystickButton(JoyInstance(), 3, true));
    Frame();
    EXPECT_TRUE(input->GetButton("Fire"));
}
