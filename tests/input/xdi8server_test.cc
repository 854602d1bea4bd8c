//------------------------------------------------------------------------------
//  The device back end: records, the item decode, focus and the window.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "input/xdi8server.h"
#include "input/xinputpackage.h"
#include "kernel/xenv.h"
#include <string>
#include <vector>

// Stands in for the device enumeration that SetEnumFunc takes. It copies the fixed table into
// `infos`, at most `max` entries, and returns how many it copied. The last value of each entry is
// the handle that PutItem names below: 7 for the pad, 9 for the stick the tests call range 0..0,
// and -1 for keyboard and mouse.
static int FourDevices(xDI8DeviceInfo* infos, int max)
{
    const xDI8DeviceInfo all[] = {
        {xDI8Device::Keyboard, "kb", "kb", 0, 256, 0, 0, 0, -1},
        {xDI8Device::Mouse, "ms", "ms", 3, 8, 0, 0, 0, -1},
        {xDI8Device::Joystick, "pad", "pad", 2, 8, 1, -32768, 32767, 7},
        {xDI8Device::Joystick, "broken", "broken", 2, 2, 0, 0, 0, 9},
    };
    int n = 0;
    for (const auto& i : all) {
        // The bound is checked per entry, so a short buffer is never written past and the count
        // never exceeds `max`; a `max` of 2 yields the keyboard and mouse only.
        if (n < max) infos[n++] = i;
    }
    return n;
}

class DI8ServerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        x_addinputpackage(ks);
        // Set before the server is made, so that the devices it holds come from FourDevices;
        // TearDown clears it only after the release.
        xDI8Server::SetEnumFunc(FourDevices);
        input = static_cast<xDI8Server*>(ks->New("xdi8server", "/sys/servers/input"));
    }
    void TearDown() override
    {
        input->Release();
        xDI8Server::SetEnumFunc(nullptr);
        KernelTest::TearDown();
    }
    void Frame(double t)
    {
        // Flushing after the trigger leaves each frame's events to that frame alone, which is why
        // the wheel button reads as held for one frame only.
        input->Trigger(t);
        input->FlushEvents();
    }
    xDI8Server* input = nullptr;
};

// Records the calls an item turns into.
class RecordingDevice : public xInputDevice {
public:
    // Zero counts in the base: the overrides only note each call, so the decode is seen apart from
    // any state a real device keeps.
    RecordingDevice(xKernelServer* ks, xInputServer* is) : xInputDevice(ks, is, 0, 0, 0, 0) {}
    void OnAxis(int a, int raw) override { calls.push_back("axis " + std::to_string(a) + " " + std::to_string(raw)); }
    void OnButton(int b, bool p) override { calls.push_back("btn " + std::to_string(b) + (p ? " down" : " up")); }
    void OnPov(int p, int raw) override { calls.push_back("pov " + std::to_string(p) + " " + std::to_string(raw)); }
    std::vector<std::string> calls;
};

TEST_F(DI8ServerTest, ItemsDecodeByKindAndOffset)
{
    // On a joystick, offsets 0, 8 and 20 are axes 0, 2 and 3, while 12 and 24 are dropped. Offsets
    // 32 to 44 are POVs 0 to 3, four apart, and from 48 on there is one offset per button, so 63
    // is button 15 and 64 is past the last. Data 0x80 reads as down and 0 as up.
    struct Case {
        int kind, offset, data;
        const char* call;  // null: ignored
    } cases[] = {
        {xDI8Device::Joystick, 0, -5, "axis 0 -5"},   {xDI8Device::Joystick, 8, 3, "axis 2 3"},
        {xDI8Device::Joystick, 20, 77, "axis 3 77"},  {xDI8Device::Joystick, 12, 1, nullptr},
        {xDI8Device::Joystick, 24, 1, nullptr},       {xDI8Device::Joystick, 32, 9000, "pov 0 9000"},
        {xDI8Device::Joystick, 44, -1, "pov 3 -1"},   {xDI8Device::Joystick, 48, 0x80, "btn 0 down"},
        {xDI8Device::Joystick, 63, 0, "btn 15 up"},   {xDI8Device::Joystick, 64, 0x80, nullptr},
        {xDI8Device::Mouse, 8, -120, "axis 2 -120"},  {xDI8Device::Mouse, 19, 0x80, "btn 7 down"},
        {xDI8Device::Mouse, 20, 0x80, nullptr},       {xDI8Device::Keyboard, 30, 0x80, "btn 29 down"},
    };
    for (const Case& c : cases) {
        RecordingDevice dev(ks, input);
        xDI8Server::Decode(&dev, c.kind, c.offset, c.data);
        if (c.call) {
            ASSERT_EQ(1u, dev.calls.size()) << c.offset;
            EXPECT_EQ(c.call, dev.calls[0]);
        } else {
            EXPECT_TRUE(dev.calls.empty()) << c.kind << "/" << c.offset;
        }
    }
}

TEST_F(DI8ServerTest, DevicesAreNumberedPerKindAndExportTheirChannels)
{
    // Ids are per kind in enumeration order: the pad is joy0 (0x40000), the broken stick joy1
    // (0x40001), and there is no joy2.
    xInputEvent tmpl;
    ASSERT_TRUE(input->ParseEvent("joy0:+bbtn", &tmpl));
    EXPECT_EQ(0x40000, tmpl.deviceId);
    ASSERT_TRUE(input->ParseEvent("joy1:btn1", &tmpl));
    EXPECT_EQ(0x40001, tmpl.deviceId);
    ASSERT_TRUE(input->ParseEvent("relmouse0:btn7", &tmpl));
    EXPECT_EQ(0x200000, tmpl.deviceId);
    ASSERT_TRUE(input->ParseEvent("relmouse0:+zbtn", &tmpl));
    EXPECT_FALSE(input->ParseEvent("joy2:+x", &tmpl));
    EXPECT_FALSE(input->ParseEvent("joy1:-a", &tmpl));  // no hat
    int n = 0;
    for (xInputDevice* d = input->FirstDevice(); d; d = input->NextDevice(d)) n++;
    EXPECT_EQ(4, n);
}

TEST_F(DI8ServerTest, AStickAtItsMaximumSettlesOnTheSlider)
{
    // Handle 7 at 32767, the top of -32768..32767, reads 4/9 after one frame and 1 after the next
    // with no new item. 9000 on the POV is east, so HatEast is full. The mouse item has handle -1
    // and offset 8, the wheel, and its button is down for that frame only.
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:+x", "Right"));
    ASSERT_TRUE(input->Map("joy0:+a", "HatEast"));
    ASSERT_TRUE(input->Map("relmouse0:+zbtn.down", "ZoomIn"));
    input->EndMap();
    input->PutItem(xDI8Device::Joystick, 7, 0, 32767);
    input->PutItem(xDI8Device::Joystick, 7, 32, 9000);
    Frame(0.1);
    EXPECT_NEAR(4.0f / 9.0f, input->GetSlider("Right"), 1e-5);
    EXPECT_EQ(1.0f, input->GetSlider("HatEast"));
    input->PutItem(xDI8Device::Mouse, -1, 8, 120);
    Frame(0.2);
    EXPECT_NEAR(1.0f, input->GetSlider("Right"), 1e-5);
    EXPECT_TRUE(input->GetButton("ZoomIn"));
    Frame(0.3);
    EXPECT_FALSE(input->GetButton("ZoomIn"));
}

TEST_F(DI8ServerTest, TheBrokenRangeAndForeignHandlesDeliverNothing)
{
    input->PutItem(xDI8Device::Joystick, 9, 0, 100);  // range 0..0
    input->PutItem(xDI8Device::Joystick, 5, 0, 100);  // no such joystick
    input->Trigger(0.1);
    for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        EXPECT_EQ(0.0f, e->axisValue) << e->deviceId << " " << e->code;
    }
    input->FlushEvents();
}

TEST_F(DI8ServerTest, WithoutFocusItemsAreDroppedAndDevicesSilent)
{
    // The first item is put while focus holds and still yields nothing, so losing focus also drops
    // what was already recorded.
    input->BeginMap();
    ASSERT_TRUE(input->Map("joy0:btn0.down", "Fire"));
    input->EndMap();
    input->PutItem(xDI8Device::Joystick, 7, 48, 0x80);
    input->SetFocus(false);
    input->PutItem(xDI8Device::Joystick, 7, 48, 0x80);
    input->Trigger(0.1);
    EXPECT_EQ(nullptr, input->FirstEvent());
    EXPECT_FALSE(input->GetButton("Fire"));
    input->FlushEvents();
    input->SetFocus(true);
    input->PutItem(xDI8Device::Joystick, 7, 48, 0x80);
    Frame(0.2);
    EXPECT_TRUE(input->GetButton("Fire"));
}

TEST_F(DI8ServerTest, ARecordKeepsAtMost128ItemsAFrame)
{
    // The third record is the pad's (handle 7) in the table's order. Of 200 items, 128 stay and
    // 200 - 128 = 72 are counted as dropped; the frame then empties the record.
    for (int i = 0; i < 200; i++) input->PutItem(xDI8Device::Joystick, 7, 48 + (i % 2), (i % 4 < 2) ? 0x80 : 0);
    xDI8Device* rec = input->NextRecord(input->NextRecord(input->FirstRecord()));
    EXPECT_EQ(128, rec->numItems);
    EXPECT_EQ(72, rec->numDropped);
    Frame(0.1);
    EXPECT_EQ(0, rec->numItems);
}

TEST_F(DI8ServerTest, AWindowChangeIsNoticedOnce)
{
    // Making /sys/env/hwnd counts one change, a second frame with the same 42 adds none, and every
    // record takes the new window.
    Frame(0.1);
    EXPECT_EQ(0, input->GetWindowChanges());
    static_cast<xEnv*>(ks->New("xenv", "/sys/env/hwnd"))->SetI(42);
    Frame(0.2);
    Frame(0.3);
    EXPECT_EQ(1, input->GetWindowChanges());
    for (xDI8Device* r = input->FirstRecord(); r; r = input->NextRecord(r)) EXPECT_EQ(42, r->window);
}
