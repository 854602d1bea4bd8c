//------------------------------------------------------------------------------
//  The input devices: half-axes, filters, virtual buttons and channels.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "input/xjoystickdevice.h"
#include "input/xkeyboarddevice.h"
#include "input/xrelmousedevice.h"
#include "kernel/xenv.h"
#include <cmath>
#include <memory>
#include <string>
#include <vector>

class InputDeviceTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        x_addinputpackage(ks);
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        devs = ks->Lookup("/sys/share/input/devs");
    }
    void TearDown() override
    {
        input->Release();
        KernelTest::TearDown();
    }
    // The frame's events as "axis <code> <value>", "down <code>", "up <code>";
    // the list is flushed.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        char buf[64];
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            // %g prints 1.0 as "1" and 0.25 as "0.25", the form the expected lists use.
            if (xInputEvent::AxisMove == e->type) snprintf(buf, sizeof(buf), "axis %d %g", e->code, e->axisValue);
            else snprintf(buf, sizeof(buf), "%s %d", xInputEvent::ButtonDown == e->type ? "down" : "up", e->code);
            out.push_back(buf);
        }
        input->FlushEvents();
        return out;
    }
    // Devices made here bypass the server's enumeration. With the default range 0..65535, raw
    // 32767 gives v = -0.000015, so the centre is 32767.5. The pointer frees each case's stick at
    // the end of its loop pass.
    std::unique_ptr<xJoystickDevice> Joy(int number, int axes, int buttons, int povs, int mn = 0, int mx = 65535)
    {
        std::unique_ptr<xJoystickDevice> j(new xJoystickDevice(ks, input, number, axes, buttons, povs));
        j->SetAxisRange(mn, mx);
        return j;
    }
    const char* Channel(const char* path)
    {
        xRoot* o = ks->Lookup(path);
        // Null both for a missing object and for one that is no xenv, so the cases don't tell the
        // two apart.
        return (o && o->IsA("xenv")) ? static_cast<xEnv*>(o)->GetS() : nullptr;
    }
    xInputServer* input = nullptr;
    xRoot* devs = nullptr;
};

TEST(AxisFilter, AveragesTheUsedSamplesNewestInFront)
{
    // Three samples, a third each: after 3 the sum is 3+0+0, giving 1; after 6, 9 and 12 only 12,
    // 9 and 6 remain, giving 27/3 = 9.
    xAxisFilter f(3, 1.0f / 3.0f);
    f.Push(3.0f);
    EXPECT_FLOAT_EQ(1.0f, f.GetAverage());  // the zeros it started with count
    f.Push(6.0f);
    f.Push(9.0f);
    f.Push(12.0f);  // 3 drops out
    EXPECT_FLOAT_EQ(12.0f, f.GetNewest());
    EXPECT_FLOAT_EQ(9.0f, f.GetAverage());
}

TEST_F(InputDeviceTest, JoystickAxesNormaliseSquareAndSettle)
{
    // A half-axis is the square of the three-sample average of v = (raw - 32767.5) / 32767.5. Raw
    // 65535 gives v 1, and OnAxis plus each EndFrame push it again, so averages 1/3, 2/3 and 1
    // give 1/9, 4/9 and 1. Raw 49151 gives v 0.5 and, once the filter is full, 0.25. Index 0 is
    // the negative half, 1 the positive.
    struct Case {
        int raw;
        int frames;  // OnAxis once, then this many EndFrames
        float neg, pos;
    } cases[] = {
        {32767, 0, 0.0f, 0.0f},      // v = -0.000015: inside the dead band
        {65535, 0, 0.0f, 1.0f / 9.0f},
        {65535, 1, 0.0f, 4.0f / 9.0f},
        {65535, 2, 0.0f, 1.0f},
        {0, 2, 1.0f, 0.0f},
        {49151, 2, 0.0f, 0.25f},     // v = 0.5 once the filter is full
        {16384, 2, 0.25f, 0.0f},     // v = -0.5
    };
    for (const Case& c : cases) {
        auto joy = Joy(0, 2, 4, 0);
        joy->OnAxis(0, c.raw);
        for (int i = 0; i < c.frames; i++) joy->EndFrame();
        EXPECT_NEAR(c.neg, joy->GetValue(0), 1e-4) << c.raw << " after " << c.frames;
        EXPECT_NEAR(c.pos, joy->GetValue(1), 1e-4) << c.raw << " after " << c.frames;
        input->FlushEvents();
    }
}

TEST_F(InputDeviceTest, JoystickSignChangeSendsTheNegativeUpBeforeThePositiveDown)
{
    // Virtual button codes are the half-axis index plus the button count, so axis 4's halves 8 and
    // 9 become buttons 12 and 13 on this four-button stick.
    auto joy = Joy(0, 5, 4, 0);  // axis 4 has no filter: one step crosses
    joy->OnAxis(4, 0);
    EXPECT_EQ((std::vector<std::string>{"axis 8 1", "axis 9 0", "down 12"}), Take());
    joy->OnAxis(4, 65535);
    EXPECT_EQ((std::vector<std::string>{"axis 8 0", "axis 9 1", "up 12", "down 13"}), Take());
    // Out-of-range indices are ignored.
    joy->OnAxis(5, 0);
    // With five axes, four buttons and no POV, axis 5, axis -1, button 4 and POV 0 are all out of
    // range.
    joy->OnAxis(-1, 0);
    joy->OnButton(4, true);
    joy->OnPov(0, 9000);
    EXPECT_TRUE(Take().empty());
    joy->OnButton(3, true);
    EXPECT_EQ((std::vector<std::string>{"down 3"}), Take());
}

TEST_F(InputDeviceTest, JoystickWithoutAUsableRangeIgnoresItsAxes)
{
    // With min 0 and max 0 or -5 the span is empty or negative: no event comes out, and the values
    // stay finite and zero.
    for (int mx : {0, -5}) {
        auto joy = Joy(0, 2, 2, 0, 0, mx);
        joy->OnAxis(0, 100);
        joy->OnAxis(1, -100);
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
            EXPECT_TRUE(std::isfinite(e->axisValue));
        }
        EXPECT_TRUE(Take().empty());
        joy->EndFrame();
        EXPECT_EQ(0.0f, joy->GetValue(1));
        input->FlushEvents();
    }
}

TEST_F(InputDeviceTest, PovDirectionsSetTheFourHalfAxes)
{
    struct Case {
        int raw;
        float hn, hp, vn, vp;
    } cases[] = {
        {9000, 0, 1, 0, 0},  {-1, 0, 0, 0, 0},     {0xffff, 0, 0, 0, 0}, {2250, 0, 0, 1, 0},
        {2251, 0, 1, 1, 0},  {33751, 0, 0, 1, 0},  {33750, 1, 0, 1, 0},  {18000, 0, 0, 0, 1},
        {27000, 1, 0, 0, 0}, {13500, 0, 1, 0, 1},  {22500, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        auto joy = Joy(0, 2, 8, 2);
        joy->OnPov(1, c.raw);  // POV 1 of a 2-axis stick: half-axes 8 to 11
        EXPECT_EQ(c.hn, joy->GetValue(8)) << c.raw;
        EXPECT_EQ(c.hp, joy->GetValue(9)) << c.raw;
        EXPECT_EQ(c.vn, joy->GetValue(10)) << c.raw;
        EXPECT_EQ(c.vp, joy->GetValue(11)) << c.raw;
        EXPECT_EQ(0.0f, joy->GetValue(5)) << c.raw;  // POV 0 untouched
        input->FlushEvents();
    }
    auto joy = Joy(0, 2, 8, 1);
    joy->OnPov(0, 9000);
    // A POV move sends all four of its half-axes. East is half-axis 5, so its button is 5 + 8 =
    // 13.
    EXPECT_EQ((std::vector<std::string>{"axis 4 0", "axis 5 1", "axis 6 0", "axis 7 0", "down 13"}), Take());
    joy->OnPov(0, -1);
    EXPECT_EQ((std::vector<std::string>{"axis 4 0", "axis 5 0", "axis 6 0", "axis 7 0", "up 13"}), Take());
}

TEST_F(InputDeviceTest, MouseWheelPulsesItsVirtualButtonWithoutAxisEvents)
{
    // Three axes and eight buttons: the wheel is axis 2, with halves 4 and 5, whose buttons are 12
    // and 13.
    xRelMouseDevice mouse(ks, input, 0, 3, 8, 0);
    mouse.BeginFrame();
    // Each wheel step is a whole down and up of its button at once, +120 on 13 and -120 on 12, and
    // it leaves the half-axis at 0.
    mouse.OnAxis(2, 120);
    mouse.OnAxis(2, -120);
    EXPECT_EQ((std::vector<std::string>{"down 13", "up 13", "down 12", "up 12"}), Take());
    EXPECT_EQ(0.0f, mouse.GetValue(5));
}

TEST_F(InputDeviceTest, MouseFactorAndInversionScaleTheAveragedY)
{
    // The numbers fit a five-sample average times the factor, read in tenths. Five y moves of 10
    // give 10 × 2 / 10 = 2.0 on -y, the inverted half, and one x move of 10 gives 2 × 2 / 10 =
    // 0.4.
    input->SetMouseFactor(2.0f);
    input->SetMouseInvert(true);
    xRelMouseDevice mouse(ks, input, 0, 3, 8, 0);
    for (int i = 0; i < 5; i++) mouse.OnAxis(1, 10);
    EXPECT_FLOAT_EQ(2.0f, mouse.GetValue(2));  // "-y"
    EXPECT_EQ(0.0f, mouse.GetValue(3));
    input->SetMouseInvert(false);
    mouse.OnAxis(0, 10);  // inversion touches y only
    EXPECT_FLOAT_EQ(0.4f, mouse.GetValue(1));
}

TEST_F(InputDeviceTest, MouseAtRestReportsZeroInTheNextFrame)
{
    xRelMouseDevice mouse(ks, input, 0, 3, 8, 0);
    mouse.BeginFrame();
    // One x move of 50 averages to 10 over five samples and reads as 1 on +x, half-axis 1, whose
    // button is 1 + 8 = 9.
    mouse.OnAxis(0, 50);
    mouse.EndFrame();
    // y did not move: its reset sends zeros but no button events.
    EXPECT_EQ((std::vector<std::string>{"axis 0 0", "axis 1 1", "down 9", "axis 2 0", "axis 3 0"}), Take());
    mouse.BeginFrame();
    // A frame with no motion pushes a zero and sends the drop, so +x falls to 0 and button 9 goes
    // up.
    mouse.EndFrame();
    EXPECT_EQ((std::vector<std::string>{"axis 0 0", "axis 1 0", "up 9", "axis 2 0", "axis 3 0"}), Take());
    // The filter took the 0: the next motion averages it in.
    mouse.BeginFrame();
    mouse.OnAxis(0, 50);
    // 50, 0 and 50 over five samples average 20, read as 2.0.
    EXPECT_FLOAT_EQ(2.0f, mouse.GetValue(1));
    input->FlushEvents();
}

TEST_F(InputDeviceTest, ChannelsDescribeHalfAxesButtonsAndPovs)
{
    // The devices are temporaries that end after Export, but their channels stay below devs as
    // xenv strings and are checked next.
    Joy(0, 2, 8, 1)->Export(devs);
    Joy(1, 10, 1, 4)->Export(devs);
    xRelMouseDevice(ks, input, 0, 3, 8, 0).Export(devs);
    xKeyboardDevice(ks, input, 0, 0, 256, 0).Export(devs);

    // A null value means no channel: -c on a one-POV stick, -z on a two-axis stick and -a on a
    // mouse without POV. inst_name and prod_name give null too, being absent or no xenv.
    struct Case {
        const char* path;
        const char* value;
    } cases[] = {
        {"joy0/channels/-x", "devid=262144 type=5 axis=0"},
        {"joy0/channels/+ybtn", "devid=262144 type=6 btn=11"},
        {"joy0/channels/btn7", "devid=262144 type=6 btn=7"},
        {"joy0/channels/-a", "devid=262144 type=5 axis=4"},
        {"joy0/channels/+b", "devid=262144 type=5 axis=7"},
        {"joy0/channels/-abtn", "devid=262144 type=6 btn=12"},
        {"joy0/channels/+bbtn", "devid=262144 type=6 btn=15"},
        {"joy0/channels/-c", nullptr},
        {"joy0/channels/-z", nullptr},
        {"joy1/channels/+w", "devid=262145 type=5 axis=17"},
        {"joy1/channels/-e", "devid=262145 type=5 axis=28"},
        {"joy1/channels/+fbtn", "devid=262145 type=6 btn=32"},
        {"joy1/channels/-g", nullptr},
        {"relmouse0/channels/+z", "devid=2097152 type=5 axis=5"},
        {"relmouse0/channels/-zbtn", "devid=2097152 type=6 btn=12"},
        {"relmouse0/channels/btn7", "devid=2097152 type=6 btn=7"},
        {"relmouse0/channels/-a", nullptr},
        {"relmouse0/inst_name", nullptr},
        {"joy0/prod_name", nullptr},
    };
    // devid 262144 is 0x40000 and 262145 is 0x40001, the ids joy0 and joy1 parse to, and 2097152
    // is relmouse0's 0x200000. Type 5 comes with an axis and type 6 with a btn, and button
    // channels carry the half-axis plus the button count: +ybtn is 3 + 8 = 11.
    for (const Case& c : cases) {
        std::string path = std::string("/sys/share/input/devs/") + c.path;
        const char* v = Channel(path.c_str());
        if (c.value) EXPECT_STREQ(c.value, v) << c.path;
        else EXPECT_EQ(nullptr, v) << c.path;
    }
    EXPECT_EQ(nullptr, ks->Lookup("/sys/share/input/devs/keyb1"));
    EXPECT_EQ(nullptr, ks->Lookup("/sys/share/input/devs/joy1/channels/+j"));

    // The mapping strings name them.
    xInputEvent tmpl;
    // joy1 has one button, so +f, half-axis 31, gives button 31 + 1 = 32, the same code its
    // channel holds.
    ASSERT_TRUE(input->ParseEvent("joy1:+fbtn", &tmpl));
    EXPECT_EQ(0x40001, tmpl.deviceId);
    EXPECT_EQ(32, tmpl.code);
}
