//------------------------------------------------------------------------------
//  The input server: events, device descriptions, mappings and states.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "input/xinputconsumer.h"
#include "kernel/xenv.h"
#include "kernel/xscriptserver.h"
#include "support/xtestkernel.h"
#include <cstring>
#include <string>
#include <vector>

using xtest::Call;

// Takes every event of the frame.
class TakeAllConsumer : public xInputConsumer {
public:
    // Counts each call and sets Consumed on every event in the list without unlinking any, so the
    // events stay for whatever consumers run after it.
    void HandleInput() override
    {
        this->calls++;
        xInputServer* input = xInputServer::Instance();
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) e->flags |= xInputEvent::Consumed;
    }
    int calls = 0;
};
X_IMPLEMENT_CLASS_NOCMDS(TakeAllConsumer, "xroot");

// Keeps the commands it is asked to run.
class RecordingScript : public xScriptServer {
public:
    // Records each command in order, empties the result and reports success, so script bindings
    // can be counted without an interpreter.
    bool Run(const char* str, xString& result) override
    {
        this->commands.push_back(str);
        result.Clear();
        return true;
    }
    std::vector<std::string> commands;
};
X_IMPLEMENT_CLASS_NOCMDS(RecordingScript, "xscriptserver");

// Each test gets a fresh kernel from KernelTest, the input package, and an input server at
// /sys/servers/input. The server's device descriptions under /sys/share/input are read right after
// SetUp.
class InputTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The package must be added before New can create an "xinputserver" by class name.
        x_addinputpackage(ks);
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    }
    void TearDown() override
    {
        // Released before the kernel fixture tears down, since the server lives in the kernel's
        // object tree.
        input->Release();
        KernelTest::TearDown();
    }
    // Takes a zeroed event from NewEvent, fills type, device and relative move, and appends it to
    // the server's list. It returns the event so a caller can set more fields or check list order.
    xInputEvent* Link(int type, int device, float relX = 0.0f, float relY = 0.0f)
    {
        xInputEvent* e = input->NewEvent();
        e->type = type;
        e->deviceId = device;
        e->relX = relX;
        e->relY = relY;
        input->LinkEvent(e);
        return e;
    }
    // Keyboard event with a key code. Types as the event log names them: 1 key_down, 2 key_up, 3
    // char.
    xInputEvent* Key(int type, int code)
    {
        xInputEvent* e = Link(type, xInputEvent::Keyboard);
        e->code = code;
        return e;
    }
    // Every pair must map successfully. EndMap then drops any earlier mapping not mapped again in
    // this block. An ASSERT failure leaves only this helper, with the failing event text attached.
    void MapAll(std::initializer_list<std::pair<const char*, const char*>> maps)
    {
        input->BeginMap();
        for (const auto& m : maps) ASSERT_TRUE(input->Map(m.first, m.second)) << m.first;
        input->EndMap();
    }
    // One frame at time t: the events given, the trigger, the flush.
    void Frame(double t, std::initializer_list<std::pair<int, int>> keys = {})
    {
        // Events are linked before Trigger so it sees them, and flushed after so the next frame
        // starts empty. States keep what Trigger computed.
        for (const auto& k : keys) Key(k.first, k.second);
        input->Trigger(t);
        input->FlushEvents();
    }
    // Walks the list head to tail; an empty list gives 0.
    static int Count(const xHashList& l)
    {
        int n = 0;
        for (xHashNode* h = l.GetHead(); h; h = h->GetSucc()) n++;
        return n;
    }
    // Lookup's result cast to xEnv; callers check it before use where the path may be absent.
    xEnv* Env(const char* path) { return static_cast<xEnv*>(ks->Lookup(path)); }
    xInputServer* input = nullptr;
};

TEST_F(InputTest, EventsKeepTheirOrderAndLeaveTheListAsAsked)
{
    // A fresh event is zeroed and not in the list until LinkEvent.
    xInputEvent* fresh = input->NewEvent();
    EXPECT_EQ(0, fresh->type);
    EXPECT_EQ(0, fresh->code);
    EXPECT_EQ(0.0f, fresh->relX);
    EXPECT_FALSE(fresh->IsLinked());
    input->ReleaseEvent(fresh);

    // An empty list has no first event, and flushing it does nothing harmful to what follows.
    EXPECT_EQ(nullptr, input->FirstEvent());
    input->FlushEvents();
    xInputEvent* a = Link(1, 0x10000);
    xInputEvent* b = Link(2, 0x10000);
    xInputEvent* c = Link(3, 0x10000);
    EXPECT_EQ(a, input->FirstEvent());
    EXPECT_EQ(b, input->NextEvent(a));
    EXPECT_EQ(c, input->NextEvent(b));
    EXPECT_EQ(nullptr, input->NextEvent(c));

    // Unlinking from the middle joins the neighbours: a is now followed by c.
    input->UnlinkEvent(b);
    EXPECT_FALSE(b->IsLinked());
    EXPECT_EQ(c, input->NextEvent(a));
    input->ReleaseEvent(b);
    // Releasing a still-linked event also takes it out of the list, so c becomes first.
    input->ReleaseEvent(a);
    EXPECT_EQ(c, input->FirstEvent());
    input->FlushEvents();
    EXPECT_EQ(nullptr, input->FirstEvent());
}

TEST_F(InputTest, LinkingALinkedEventIsABrokenInvariant)
{
    xInputEvent* e = Link(1, 0x10000);
    // Double linking and double unlinking both hit fatal checks. The parentheses are escaped
    // because the message is matched as a regular expression.
    X_EXPECT_FATAL(input->LinkEvent(e), "!e->IsLinked\\(\\)");
    input->UnlinkEvent(e);
    X_EXPECT_FATAL(input->UnlinkEvent(e), "e->IsLinked\\(\\)");
    input->ReleaseEvent(e);
}

// Trigger stores the time and takes the window mouse position from the last mouse_move (type 4) on
// mouse0 (0x20000). Here that is the second move, 0.5/0.125.
TEST_F(InputTest, TriggerKeepsTheLastWindowMouseMoveAndTheEvents)
{
    Link(4, 0x20000, 0.25f, 0.75f);
    Link(4, 0x20000, 0.5f, 0.125f);
    // Other devices and other types do not move the window mouse.
    Link(4, 0x40000, 0.9f, 0.9f);
    // Type 6 is button_down: its coordinates do not move the window mouse.
    Link(6, 0x20000, 0.9f, 0.9f);
    input->Trigger(2.5);
    EXPECT_EQ(2.5, input->GetTime());
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
    EXPECT_FLOAT_EQ(0.125f, input->GetMousePos().y);
    // Trigger leaves the events in the list; only FlushEvents empties it.
    ASSERT_NE(nullptr, input->FirstEvent());
    input->FlushEvents();
    // A frame without moves keeps the position.
    Link(1, 0x10000);
    input->Trigger(3.0);
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
}

// The object at /sys/servers/console gets the frame's events first, but only when it is an input
// consumer.
TEST_F(InputTest, TheConsoleTakesTheFrameFirstWhenThereIsOne)
{
    // Registers the consumer class so the kernel can create it by name.
    X_ADD_MODULE(ks, TakeAllConsumer, "takeallconsumer");
    xInputEvent* e = Link(1, 0x10000);
    // No console, then an object of another kind at its place: skipped.
    input->Trigger(1.0);
    // flags 0: nothing was consumed because there was no console.
    EXPECT_EQ(0, e->flags);
    // A plain xroot at the console path is not a consumer, so Trigger passes over it.
    xRoot* other = ks->New("xroot", "/sys/servers/console");
    input->Trigger(2.0);
    EXPECT_EQ(0, e->flags);
    // Releasing it frees the path for the real consumer.
    other->Release();

    auto* console = static_cast<TakeAllConsumer*>(ks->New("takeallconsumer", "/sys/servers/console"));
    input->Trigger(3.0);
    EXPECT_EQ(1, console->calls);
    // The consumer marked the event but did not remove it.
    EXPECT_EQ(xInputEvent::Consumed, e->flags);
    // The events stay for the consumers after it.
    EXPECT_EQ(e, input->FirstEvent());
    // With the console gone, Trigger still runs and records the new time.
    console->Release();
    input->Trigger(4.0);
    EXPECT_EQ(4.0, input->GetTime());
}

TEST_F(InputTest, TheDefaultDevicesDescribeEveryKeyAndTheThreeMouseButtons)
{
    EXPECT_STREQ("Keyboard 0", Env("/sys/share/input/devs/keyb0/inst_name")->GetS());
    EXPECT_STREQ("Default Keyboard", Env("/sys/share/input/devs/keyb0/prod_name")->GetS());
    EXPECT_STREQ("Mouse 0", Env("/sys/share/input/devs/mouse0/inst_name")->GetS());
    EXPECT_STREQ("Default Mouse", Env("/sys/share/input/devs/mouse0/prod_name")->GetS());
    EXPECT_TRUE(ks->Lookup("/sys/share/input/states"));
    // Each channel's description is "devid=… type=… key=…" or "btn=…"; devid 65536 is keyb0 and
    // 131072 is mouse0.
    struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"keyb0/channels/bs", "devid=65536 type=1 key=4"},
        {"keyb0/channels/return", "devid=65536 type=1 key=6"},
        {"keyb0/channels/esc", "devid=65536 type=1 key=12"},
        {"keyb0/channels/space", "devid=65536 type=1 key=13"},
        {"keyb0/channels/left", "devid=65536 type=1 key=18"},
        {"keyb0/channels/down", "devid=65536 type=1 key=21"},
        {"keyb0/channels/0", "devid=65536 type=1 key=38"},
        {"keyb0/channels/a", "devid=65536 type=1 key=39"},
        {"keyb0/channels/num9", "devid=65536 type=1 key=77"},
        {"keyb0/channels/f1", "devid=65536 type=1 key=84"},
        {"keyb0/channels/scroll", "devid=65536 type=1 key=109"},
        {"mouse0/channels/btn0", "devid=131072 type=6 btn=0"},
        {"mouse0/channels/btn2", "devid=131072 type=6 btn=2"},
    };
    for (const auto& c : cases) {
        xEnv* env = Env((std::string("/sys/share/input/devs/") + c.path).c_str());
        ASSERT_TRUE(env) << c.path;
        EXPECT_STREQ(c.value, env->GetS()) << c.path;
    }
    // Key codes run from 4 ("bs") to 109 ("scroll"), 109 − 4 + 1 = 106 names. So codes 3 and 110
    // have no name, and only btn0 to btn2 exist on the mouse.
    int keys = 0;
    for (xRoot* o = ks->Lookup("/sys/share/input/devs/keyb0/channels")->GetHead(); o; o = o->GetSucc()) keys++;
    EXPECT_EQ(106, keys);
    EXPECT_FALSE(ks->Lookup("/sys/share/input/devs/mouse0/channels/btn3"));
    EXPECT_STREQ("bs", xInputServer::GetKeyName(4));
    EXPECT_STREQ("scroll", xInputServer::GetKeyName(109));
    EXPECT_EQ(nullptr, xInputServer::GetKeyName(3));
    EXPECT_EQ(nullptr, xInputServer::GetKeyName(110));
}

TEST_F(InputTest, EventTextsParseFromTheDeviceDescriptions)
{
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    // A joystick axis described by hand, and a channel whose value lacks
    // the key its type asks for.
    ks->New("xroot", "/sys/share/input/devs/joy0/channels");
    static_cast<xEnv*>(ks->New("xenv", "/sys/share/input/devs/joy0/channels/x"))->SetS("devid=262144 type=5 axis=3");
    // Type 1 asks for "key=", which is absent. The parse still succeeds with code 0.
    static_cast<xEnv*>(ks->New("xenv", "/sys/share/input/devs/joy0/channels/nokey"))->SetS("devid=262144 type=1");
    struct {
        const char* text;
        bool ok;
        int device, type, code;
    } cases[] = {
        {"keyb0:esc", true, 0x10000, 1, 12},
        {"mouse0:btn1", true, 0x20000, 6, 1},
        {"joy0:x", true, 0x40000, 5, 3},
        {"joy0:nokey", true, 0x40000, 1, 0},
        {"keyb0:ESC", false, 0, 0, 0},
        {"keyb1:esc", false, 0, 0, 0},
        {"keyb0:", false, 0, 0, 0},
        {"keyb0esc", false, 0, 0, 0},
    };
    // A default event gives 0 for all three fields, so the failed cases show a failed parse leaves
    // them at 0. Channel names are case sensitive, keyb1 does not exist, and an empty channel
    // fails.
    for (const auto& c : cases) {
        xInputEvent e;
        EXPECT_EQ(c.ok, input->ParseEvent(c.text, &e)) << c.text;
        EXPECT_EQ(c.device, e.deviceId) << c.text;
        EXPECT_EQ(c.type, e.type) << c.text;
        EXPECT_EQ(c.code, e.code) << c.text;
    }
    // Only the missing colon is worth a message.
    EXPECT_EQ("':' expected in input event 'keyb0esc'\n", log.text);
    ks->SetLogHandler(nullptr);

    // ReadChannelValue finds the word before '=' case sensitively and reads the leading integer
    // after it. Spaces around '=' are allowed and trailing letters are ignored ("type = 7x" gives
    // 7). A missing key, a key without '=', or non-digits give 0.
    struct {
        const char* value;
        const char* key;
        int expected;
    } values[] = {
        {"devid=65536 type=1 key=12", "key", 12},
        {"devid=65536 type=1", "key", 0},
        {"devid=65536 type=1 key", "key", 0},
        {"devid=65536 type=1 Key=3", "key", 0},
        {"devid=65536  type = 7x", "type", 7},
        {"key=abc", "key", 0},
    };
    for (const auto& v : values) EXPECT_EQ(v.expected, xInputServer::ReadChannelValue(v.value, v.key)) << v.value;
}

// The device must be equal. Key down/up templates match either of those types with the same code,
// char only char, and button down/up either button type. A mouse move matches any move whatever
// its code, an axis only the same axis, and types 0 and 8 match nothing.
TEST_F(InputTest, TemplatesMatchEventsByDeviceTypeAndCode)
{
    struct {
        int tmplType, tmplCode, device, type, code;
        bool matches;
    } cases[] = {
        {1, 12, 0x10000, 1, 12, true},    // a key template matches the press
        {1, 12, 0x10000, 2, 12, true},    // and the release
        {2, 12, 0x10000, 1, 12, true},
        {1, 12, 0x10000, 1, 13, false},   // not another key
        {1, 12, 0x20000, 1, 12, false},   // nor another device
        {1, 12, 0x10000, 3, 12, false},   // nor the typed character
        {3, 65, 0x10000, 3, 65, true},
        {3, 65, 0x10000, 1, 65, false},
        {4, 0, 0x10000, 4, 99, true},     // a mouse move matches whatever its code
        {4, 0, 0x10000, 5, 0, false},
        {5, 2, 0x10000, 5, 2, true},
        {5, 2, 0x10000, 5, 1, false},
        {6, 1, 0x10000, 7, 1, true},
        {7, 1, 0x10000, 6, 1, true},
        {6, 1, 0x10000, 6, 0, false},
        {0, 0, 0x10000, 0, 0, false},     // a template of no type matches nothing
        {8, 0, 0x10000, 8, 0, false},
    };
    for (const auto& c : cases) {
        xInputEvent t, e;
        t.deviceId = 0x10000;
        t.type = c.tmplType;
        t.code = c.tmplCode;
        e.deviceId = c.device;
        e.type = c.type;
        e.code = c.code;
        EXPECT_EQ(c.matches, xInputServer::EventMatches(&t, &e))
            << c.tmplType << "/" << c.tmplCode << " against " << c.type << "/" << c.code;
    }
    xInputEvent t;
    t.deviceId = 0x10000;
    t.type = 1;
    t.code = 12;
    // Between the two matches sit another key (13) and a char with code 12, both skipped by the
    // matching walk.
    Key(1, 13);
    xInputEvent* a = Key(1, 12);
    Key(3, 12);
    xInputEvent* b = Key(2, 12);
    EXPECT_EQ(a, input->FirstMatchingEvent(&t));
    EXPECT_EQ(b, input->NextMatchingEvent(&t, a));
    EXPECT_EQ(nullptr, input->NextMatchingEvent(&t, b));
    // The second flush acts on an empty list.
    input->FlushEvents();
    input->FlushEvents();
    EXPECT_EQ(nullptr, input->FirstMatchingEvent(&t));
}

// The "esc" key through one mapping per modifier, frame by frame.
TEST_F(InputTest, ButtonFlagsFollowThePressFrameByFrame)
{
    const int esc = 12;
    // One state per modifier word, all fed by the same esc key, so each frame shows every
    // modifier's flag side by side.
    MapAll({{"keyb0:esc.down", "Down"},
            {"keyb0:esc.pressed", "Pressed"},
            {"keyb0:esc.up", "Up"},
            {"keyb0:esc.longdown", "LongDown"},
            {"keyb0:esc.long", "Long"},
            {"keyb0:esc.double", "Double"}});
    const char* names[] = {"Down", "Pressed", "Up", "LongDown", "Long", "Double"};
    // Each step is one frame: its events are linked at time t, then Trigger runs and the frame is
    // flushed.
    struct Step {
        double t;
        std::vector<int> events;  // 1 press, 2 release
        const char* fired;        // one letter per state in `names`: D P U L G B
    };
    // Buttons are read in the order of `names`, so an expected string lists letters in DPULGB
    // order.
    auto run = [&](const char* what, const std::vector<Step>& steps) {
        for (const auto& s : steps) {
            for (int type : s.events) Key(type, esc);
            input->Trigger(s.t);
            input->FlushEvents();
            std::string got;
            const char letters[] = "DPULGB";
            for (int i = 0; i < 6; i++) {
                if (input->GetButton(names[i])) got += letters[i];
            }
            EXPECT_EQ(s.fired, got) << what << " at " << s.t;
        }
    };
    // The very first press at t < 0.5 counts as a double click.
    run("first press", {{0.25, {1}, "DPB"}, {0.5, {2}, "U"}, {0.75, {}, ""}});
    // Pressed stays set every frame of the hold and is gone in the frame of the release.
    run("hold and release", {{10.0, {1}, "DP"}, {10.1, {}, "P"}, {10.2, {}, "P"}, {10.3, {2}, "U"}, {10.4, {}, ""}});
    // Press and release in one frame give Down and Up together, with no Pressed.
    run("click in one frame", {{20.0, {1, 2}, "DU"}, {20.1, {}, ""}});
    // From the press at 30.0, the frame at 31.0 is exactly 1.0 s, not past it. At 31.25 (1.25 s)
    // LongDown fires once and Long stays until the release. The hold from 32.1 to 33.0 is 0.9 s,
    // so no Long.
    run("long hold", {{30.0, {1}, "DP"},
                      {30.5, {}, "P"},
                      {31.0, {}, "P"},     // exactly 1.0 s is not more
                      {31.25, {}, "PLG"},  // longdown once, at the first frame past 1.0 s
                      {31.5, {}, "PG"},
                      {31.5, {1}, "PG"},   // a second press while held changes nothing
                      {31.75, {2}, "U"},
                      {32.0, {}, ""},
                      {32.1, {1}, "DP"},
                      {33.0, {2}, "U"}});  // a new hold starts from its own press
    // 40.3 is 0.3 s after the click at 40.0, so it doubles. 41.0 is 0.7 s after 40.3 and 41.6 is
    // 0.6 s after 41.0: neither is within 0.5 s.
    run("double click", {{40.0, {1, 2}, "DU"}, {40.3, {1, 2}, "DUB"}, {41.0, {1, 2}, "DU"}, {41.6, {1, 2}, "DU"}});

    // Times are copied at creation: a mapping made later double-clicks
    // within its own window.
    input->SetDoubleClickTime(0.7f);
    input->SetLongPressedTime(2.0f);
    EXPECT_DOUBLE_EQ((double)0.7f, input->GetDoubleClickTime());
    EXPECT_EQ(2.0, input->GetLongPressedTime());
    // "Double"'s mapping is mapped again and keeps its 0.5 s window; "LateDouble" is new and
    // copies 0.7 s. Clicks 0.6 s apart fire only LateDouble. The other esc mappings are dropped
    // here.
    MapAll({{"keyb0:esc.double", "Double"}, {"keyb0:esc.double", "LateDouble"}});
    Frame(50.0, {{1, esc}, {2, esc}});
    Frame(50.6, {{1, esc}, {2, esc}});
    EXPECT_FALSE(input->GetButton("Double"));
    EXPECT_TRUE(input->GetButton("LateDouble"));
}

// What comes in while the program cannot answer (a loading screen) is
// dropped, and the held state of every key stays right for what comes
// after: a key held when the discard begins is let go with no "up" fired
// and forgotten, its repeats and its release too, whenever they come (what
// comes after never saw its press); a key pressed meanwhile is forgotten
// whole the same way. Of the window mouse's moves the last stays.
TEST_F(InputTest, ADiscardDropsWhatCameMeanwhileAndKeepsEveryKeysHeldStateRight)
{
    // Finds a key's code by scanning every name from FirstKeyCode, or -1 if no name matches.
    auto code = [](const char* name) {
        for (int c = xInputServer::FirstKeyCode; c < xInputServer::FirstKeyCode + xInputServer::NumKeyNames; c++) {
            if (0 == strcmp(name, xInputServer::GetKeyName(c))) return c;
        }
        return -1;
    };
    const int f9 = code("f9"), f5 = code("f5"), p = code("p"), ctrl = code("ctrl");
    MapAll({{"keyb0:f9.down", "Load"},
            {"keyb0:f9.up", "LoadUp"},
            {"keyb0:f9.pressed", "LoadHeld"},
            {"keyb0:f5.down", "Save"},
            {"keyb0:f5.up", "SaveUp"},
            {"keyb0:p.down", "Pause"},
            {"keyb0:ctrl.pressed", "Ctrl"},
            {"keyb0:ctrl.up", "CtrlUp"},
            {"mouse0:btn0.down", "Click"}});
    // Names of the states whose button is set, in list order, joined by single spaces.
    auto fired = [&](std::initializer_list<const char*> names) {
        std::string got;
        for (const char* n : names) {
            if (input->GetButton(n)) got += std::string(got.empty() ? "" : " ") + n;
        }
        return got;
    };
    const std::initializer_list<const char*> all = {"Load", "LoadUp", "LoadHeld", "Save", "SaveUp",
                                                    "Pause", "Ctrl", "CtrlUp", "Click"};
    // F9 and Ctrl are held from here into the discard.
    Frame(1.0, {{xInputEvent::KeyDown, f9}, {xInputEvent::KeyDown, ctrl}});
    EXPECT_EQ("Load LoadHeld Ctrl", fired(all));

    // The frame's own event stays; the discard takes what came after it.
    xInputEvent* own = Key(xInputEvent::KeyDown, p);
    // The discard mark is set after `own`, the last event already in the list.
    input->BeginDiscard();
    EXPECT_TRUE(input->IsDiscarding());
    // F9's release and Ctrl's repeat come while both are held; F5 is pressed twice, which makes
    // the second a repeat.
    Key(xInputEvent::KeyUp, f9);
    Key(xInputEvent::KeyDown, ctrl);
    Key(xInputEvent::KeyDown, f5);
    Key(xInputEvent::KeyDown, f5);
    Link(xInputEvent::MouseMove, xInputEvent::Mouse, 0.1f, 0.2f);
    Link(xInputEvent::ButtonDown, xInputEvent::Mouse, 0.1f, 0.2f);
    Link(xInputEvent::ButtonUp, xInputEvent::Mouse, 0.1f, 0.2f);
    Link(xInputEvent::MouseMove, xInputEvent::Mouse, 0.3f, 0.4f);
    Key(xInputEvent::Char, 'x');
    // Everything after the mark goes except the last window mouse move (0.3/0.4); the mouse button
    // press and the char go too.
    input->EndDiscard();
    EXPECT_FALSE(input->IsDiscarding());
    ASSERT_EQ(own, input->FirstEvent());
    xInputEvent* move = input->NextEvent(own);
    ASSERT_TRUE(move);
    EXPECT_EQ(xInputEvent::MouseMove, move->type);
    EXPECT_FLOAT_EQ(0.3f, move->relX);
    EXPECT_EQ(nullptr, input->NextEvent(move));
    // WasDiscarded is true for states whose press was dropped. F5's press feeds Save and the mouse
    // button's press feeds Click.
    EXPECT_TRUE(input->WasDiscarded("Save"));
    EXPECT_TRUE(input->WasDiscarded("Click"));
    EXPECT_FALSE(input->WasDiscarded("Load")) << "a release fires no state's press";
    EXPECT_FALSE(input->WasDiscarded("Ctrl")) << "a repeat of a held key is no press";
    // p's press survived and fires Pause. F9 and Ctrl are no longer held and fire no LoadUp or
    // CtrlUp. The mouse takes the kept move's 0.3.
    input->Trigger(1.1);
    input->FlushEvents();
    EXPECT_EQ("Pause", fired(all)) << "Ctrl, held when the discard began, is held no more";
    EXPECT_FLOAT_EQ(0.3f, input->GetMousePos().x);

    // F5's repeat and release come later and go; its next press counts.
    // So do Ctrl's: its release fires no "up", and it is free again.
    Frame(1.2, {{xInputEvent::KeyDown, f5}, {xInputEvent::KeyUp, f5}, {xInputEvent::KeyDown, ctrl}});
    EXPECT_EQ("", fired(all));
    // F5's new press fires Save; Ctrl's release closes the forgotten hold without CtrlUp.
    Frame(1.3, {{xInputEvent::KeyDown, f5}, {xInputEvent::KeyUp, ctrl}});
    EXPECT_EQ("Save", fired(all));
    // F9 is free: its next press fires.
    Frame(1.4, {{xInputEvent::KeyDown, f9}, {xInputEvent::KeyDown, ctrl}, {xInputEvent::KeyUp, f5}});
    EXPECT_EQ("Load LoadHeld SaveUp Ctrl", fired(all));

    // Every Trigger while the discard lasts takes what came since out
    // before anyone sees it, and keeps discarding: a key pressed then is
    // dropped up to its release, and the end says what the whole discard
    // dropped. The move that stayed is handed on once; the next take
    // leaves it.
    Frame(1.5, {{xInputEvent::KeyUp, f9}, {xInputEvent::KeyUp, ctrl}, {xInputEvent::KeyUp, p}});
    input->BeginDiscard();
    Key(xInputEvent::KeyDown, p);
    xInputEvent* stays = Link(xInputEvent::MouseMove, xInputEvent::Mouse, 0.5f, 0.5f);
    // Trigger drops p's press before any state sees it, keeps the move, and discarding goes on.
    // The mouse moves to 0.5.
    input->Trigger(1.6);
    EXPECT_TRUE(input->IsDiscarding());
    EXPECT_EQ("", fired(all));
    EXPECT_EQ(stays, input->FirstEvent());
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
    // p's release goes with its dropped press; F5's press and the new move come after the first
    // take.
    Key(xInputEvent::KeyUp, p);
    Key(xInputEvent::KeyDown, f5);
    Link(xInputEvent::MouseMove, xInputEvent::Mouse, 0.7f, 0.7f);
    input->Trigger(1.7);
    EXPECT_EQ("", fired(all));
    // Linked after the last Trigger, so only EndDiscard takes it.
    Key(xInputEvent::KeyDown, f9);
    input->EndDiscard();
    // The list holds the move kept at 1.6, never flushed, then the last move (0.7) from the later
    // events.
    ASSERT_EQ(stays, input->FirstEvent());
    ASSERT_TRUE(input->NextEvent(stays));
    EXPECT_FLOAT_EQ(0.7f, input->NextEvent(stays)->relX);
    EXPECT_EQ(nullptr, input->NextEvent(input->NextEvent(stays)));
    // The whole discard counts, across both Triggers: p, F5 and F9 presses were all dropped.
    EXPECT_TRUE(input->WasDiscarded("Pause") && input->WasDiscarded("Save") && input->WasDiscarded("Load"));
    input->FlushEvents();
    // F5 and F9 were pressed only during the discard, so their releases fire no SaveUp or LoadUp.
    Frame(1.8, {{xInputEvent::KeyDown, p}, {xInputEvent::KeyUp, f5}, {xInputEvent::KeyUp, f9}});
    EXPECT_EQ("Pause", fired(all)) << "p was free again; F5 and F9 went up unseen";

    // A discard's mark moves back when its event leaves the list, and a
    // second BeginDiscard keeps it.
    xInputEvent* a = Key(xInputEvent::KeyDown, p);
    xInputEvent* b = Key(xInputEvent::KeyUp, p);
    input->BeginDiscard();
    // The mark was at b; releasing b moves it back to a.
    input->ReleaseEvent(b);
    Key(xInputEvent::KeyDown, f5);
    // A second BeginDiscard leaves the mark at a rather than at F5's press.
    input->BeginDiscard();
    Key(xInputEvent::KeyUp, f5);
    input->EndDiscard();
    EXPECT_EQ(a, input->FirstEvent());
    EXPECT_EQ(nullptr, input->NextEvent(a));
    // Save's press was dropped. Click was dropped only in an earlier discard, and the flags
    // reflect just this one.
    EXPECT_TRUE(input->WasDiscarded("Save"));
    EXPECT_FALSE(input->WasDiscarded("Click")) << "only the last discard counts";
    input->FlushEvents();
    // Starting on an empty list, the discard drops everything linked after it.
    input->BeginDiscard();
    Key(xInputEvent::KeyDown, f5);
    input->EndDiscard();
    EXPECT_EQ(nullptr, input->FirstEvent());
}

TEST_F(InputTest, StatesAddUpTheirMappingsAndAxesKeepTheirValue)
{
    ks->New("xroot", "/sys/share/input/devs/joy0/channels");
    static_cast<xEnv*>(ks->New("xenv", "/sys/share/input/devs/joy0/channels/x"))->SetS("devid=262144 type=5 axis=0");
    // Fire is fed by two key mappings and the axis; Axis by the axis alone.
    MapAll({{"keyb0:a.down", "Fire"}, {"keyb0:b.down", "Fire"}, {"joy0:x", "Axis"}, {"joy0:x", "Fire"}});
    // Two firing mappings and an axis leave the slider at 1, not 2.
    Link(xInputEvent::AxisMove, 0x40000)->axisValue = 0.25f;
    Frame(1.0, {{1, 39}, {1, 40}});
    EXPECT_TRUE(input->GetButton("Fire"));
    EXPECT_EQ(1.0f, input->GetSlider("Fire"));
    EXPECT_EQ(0.25f, input->GetSlider("Axis"));
    // The axis mapping has no modifier, so it sets the slider but never the button.
    EXPECT_FALSE(input->GetButton("Axis"));
    // Without events the axis keeps its value; the button is gone.
    Frame(2.0);
    EXPECT_FALSE(input->GetButton("Fire"));
    EXPECT_EQ(0.25f, input->GetSlider("Fire"));
    EXPECT_EQ(0.25f, input->GetSlider("Axis"));
    // A lost focus releases held buttons and zeroes the axes.
    MapAll({{"keyb0:a.pressed", "Held"}, {"joy0:x", "Axis"}});
    Frame(3.0, {{1, 39}});
    EXPECT_TRUE(input->GetButton("Held"));
    // ResetMappings takes effect by the next Trigger: held buttons off, axes at 0.
    input->ResetMappings();
    Frame(4.0);
    EXPECT_FALSE(input->GetButton("Held"));
    EXPECT_EQ(0.0f, input->GetSlider("Axis"));
    // Unknown states read as off and 0 rather than failing.
    EXPECT_FALSE(input->GetButton("NoSuchState"));
    EXPECT_EQ(0.0f, input->GetSlider("NoSuchState"));
}

TEST_F(InputTest, DefinitionsKeepWhatTheyMapAgainAndDropTheRest)
{
    input->BeginMap();
    // Mapping the same event to the same state twice gives one mapping and one reference on the
    // state.
    EXPECT_TRUE(input->Map("keyb0:a.pressed", "A"));
    EXPECT_TRUE(input->Map("keyb0:a.pressed", "A"));
    EXPECT_TRUE(input->Map("keyb0:b.down", "B"));
    // A "script:" target counts as a mapping.
    EXPECT_TRUE(input->Map("keyb0:c.down", "script:puts c"));
    input->EndMap();
    EXPECT_EQ(3, Count(input->GetMappings()));
    EXPECT_EQ(1, input->FindState("A")->refCount);
    EXPECT_TRUE(ks->Lookup("/sys/share/input/states/B"));

    // A mapping mapped again keeps its flags: "a" stays held across the
    // redefinition.
    Frame(1.0, {{1, 39}});
    EXPECT_TRUE(input->GetButton("A"));
    // Only A is mapped again, so B's mapping and state are dropped. The mapping is found by the
    // name "<event>_<state>".
    MapAll({{"keyb0:a.pressed", "A"}});
    EXPECT_EQ(1, Count(input->GetMappings()));
    EXPECT_TRUE(input->FindMapping("keyb0:a.pressed_A"));
    EXPECT_FALSE(input->FindState("B"));
    // The state's object stays in the tree.
    EXPECT_TRUE(ks->Lookup("/sys/share/input/states/B"));
    // A is still held with no new events because its flags survived the redefinition.
    Frame(2.0);
    EXPECT_TRUE(input->GetButton("A"));
    EXPECT_FALSE(input->GetButton("B"));
}

TEST_F(InputTest, EventTextsLosePrefixesAndAreCutTo31Characters)
{
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    // 21 + '&' + 9 = 31 characters; what follows is cut before splitting,
    // so ".pressedX" is no modifier word here, but the key keeps it.
    const std::string forty = std::string(21, 'p') + "&keyb0:esc" + ".pressedX";
    ASSERT_EQ(40u, forty.size());
    input->BeginMap();
    // The leading '&' gives modMask 0x02 and does not stop the mapping from firing.
    EXPECT_TRUE(input->Map("&keyb0:space.down", "Space"));
    EXPECT_TRUE(input->Map(forty.c_str(), "Esc"));
    // Modifier words are case sensitive. "Down" is logged as invalid, yet Map succeeds with a
    // mapping that has no modifier.
    EXPECT_TRUE(input->Map("keyb0:return.Down", "Return"));
    // A channel keyb0 lacks fails the mapping, and no state is created for it.
    EXPECT_FALSE(input->Map("keyb0:nokey.down", "Never"));
    EXPECT_FALSE(input->Map("keyb0", "Never"));
    input->EndMap();
    EXPECT_FALSE(input->FindState("Never"));
    EXPECT_TRUE(input->FindMapping((forty + "_Esc").c_str()));
    EXPECT_EQ(0, input->FindMapping((forty + "_Esc").c_str())->modMask);
    EXPECT_EQ(0x02, input->FindMapping("&keyb0:space.down_Space")->modMask);
    EXPECT_EQ("xInputServer::Map(keyb0:return.Down,Return): invalid modifier 'Down'!\n"
              "':' expected in input event 'keyb0'\n",
              log.text);
    ks->SetLogHandler(nullptr);
    // A mapping without a modifier never fires its button.
    Frame(1.0, {{1, 13}, {1, 12}, {1, 6}});
    EXPECT_TRUE(input->GetButton("Space"));
    EXPECT_FALSE(input->GetButton("Esc"));
    EXPECT_FALSE(input->GetButton("Return"));
}

TEST_F(InputTest, OverlongMappingTextsAreRefusedWhole)
{
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    const std::string event = "keyb0:esc.down";
    input->BeginMap();
    // Together 510 characters: the longest key that fits.
    const std::string fits(510 - event.size(), 's');
    EXPECT_TRUE(input->Map(event.c_str(), fits.c_str()));
    EXPECT_FALSE(input->Map(event.c_str(), (fits + "s").c_str()));
    EXPECT_FALSE(input->Map(event.c_str(), ("script:" + std::string(5000, 'x')).c_str()));
    EXPECT_FALSE(input->Map((std::string(600, '&') + event).c_str(), "S"));
    input->EndMap();
    // Only the first mapping and its state were made.
    EXPECT_EQ(1, Count(input->GetMappings()));
    EXPECT_EQ(1, Count(input->GetStates()));
    EXPECT_TRUE(log.Has("too long"));
    ks->SetLogHandler(nullptr);
}

TEST_F(InputTest, ScriptBindingsRunAfterTheStatesAtMostSixteenAFrame)
{
    X_ADD_MODULE(ks, RecordingScript, "recordingscript");
    auto* script = static_cast<RecordingScript*>(ks->New("recordingscript", "/sys/servers/script"));
    input->BeginMap();
    // 17 script bindings on the same event, in mapping order.
    for (int i = 0; i < 17; i++) {
        std::string cmd = "cmd " + std::to_string(i);
        ASSERT_TRUE(input->Map("keyb0:a.down", ("script:" + cmd).c_str()));
    }
    input->EndMap();
    // A key the console took does not fire; the next press does.
    Key(1, 39)->flags |= xInputEvent::Consumed;
    Frame(0.5);
    EXPECT_TRUE(script->commands.empty());
    // The release comes first, then the press fires. Only 16 of the 17 commands run, cmd 0 to cmd
    // 15 in order.
    Frame(1.0, {{2, 39}, {1, 39}});
    ASSERT_EQ(16u, script->commands.size());
    EXPECT_EQ("cmd 0", script->commands.front());
    EXPECT_EQ("cmd 15", script->commands.back());
    // Without a new press nothing more runs.
    Frame(1.1);
    EXPECT_EQ(16u, script->commands.size());
    script->Release();
}

// Each device is named by its first set class bit (0x10000 keyb … 0x200000 unknown), with the low
// bits as index (0x40002 is joy2). 0x30000 has both keyb and mouse bits and is named keyb0.
TEST_F(InputTest, TheEventLogNamesDevicesByTheirFirstClassBit)
{
    struct {
        int type, device, code;
        const char* line;
    } cases[] = {
        {1, 0x10000, 12, "dev=keyb0 type=key_down key=12\n"},
        {2, 0x10001, 13, "dev=keyb1 type=key_up key=13\n"},
        {3, 0x10000, 65, "dev=keyb0 type=char key=65\n"},
        {4, 0x20000, 0, "dev=mouse0 type=mouse_move abs=[512,384] rel=[0.500000,0.250000]\n"},
        {5, 0x40002, 3, "dev=joy2 type=axis_move axis=3 val=0.750000\n"},
        {6, 0x80000, 1, "dev=joymouse0 type=button_down btn=1 xy=[512,384]\n"},
        {7, 0x100000, 2, "dev=padmouse0 type=button_up btn=2 xy=[512,384]\n"},
        {5, 0x200000, 0, "dev=unknown0 type=axis_move axis=0 val=0.750000\n"},
        {6, 0x30000, 0, "dev=keyb0 type=button_down btn=0 xy=[512,384]\n"},
        {9, 0x10000, 0, "unknown event!\n"},
    };
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    std::string expected;
    for (const auto& c : cases) {
        // Every event gets the same coordinates and axis value; each log line shows only the
        // fields of its type.
        xInputEvent* e = Link(c.type, c.device, 0.5f, 0.25f);
        e->code = c.code;
        e->absX = 512;
        e->absY = 384;
        e->axisValue = 0.75f;
        expected += c.line;
    }
    // Not logging yet. The events stay unflushed, so the next Trigger logs these same ten.
    input->Trigger(1.0);
    EXPECT_EQ("", log.text);
    Call(input, "startlogging").Run();
    EXPECT_TRUE(Call(input, "islogging").Run().Out()->GetB());
    input->Trigger(2.0);
    EXPECT_EQ(expected, log.text);
    log.text.clear();
    // Starting twice logs "already logging"; stopping when stopped logs "not logging!".
    Call(input, "startlogging").Run();
    Call(input, "stoplogging").Run();
    Call(input, "stoplogging").Run();
    EXPECT_EQ("already logging\nnot logging!\n", log.text);
    input->FlushEvents();
    ks->SetLogHandler(nullptr);
}

TEST_F(InputTest, ScriptCommandsSetTheTimesAndFailOnMisplacedDefinitions)
{
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    // The mouse setters log their own calls.
    Call(input, "setmousefactor").F(2.5f).Run();
    EXPECT_EQ(2.5f, Call(input, "getmousefactor").Run().Out()->GetF());
    Call(input, "setmouseinvert").B(true).Run();
    EXPECT_TRUE(Call(input, "getmouseinvert").Run().Out()->GetB());
    EXPECT_EQ("xInputServer::SetMouseFactor(2.500000)\nxInputServer::SetInvertMouse(true)\n", log.text);
    ks->SetLogHandler(nullptr);
    // Defaults: 1.0 s for a long press, 0.5 s for a double click.
    EXPECT_EQ(1.0f, Call(input, "getlongpressedtime").Run().Out()->GetF());
    EXPECT_EQ(0.5f, Call(input, "getdoubleclicktime").Run().Out()->GetF());
    Call(input, "setlongpressedtime").F(2.0f).Run();
    Call(input, "setdoubleclicktime").F(0.25f).Run();
    EXPECT_EQ(2.0f, Call(input, "getlongpressedtime").Run().Out()->GetF());
    EXPECT_EQ(0.25f, Call(input, "getdoubleclicktime").Run().Out()->GetF());

    // map and endmap are refused outside beginmap, and so is a nested beginmap or an empty event
    // or state text.
    EXPECT_NE("", Call(input, "map").S("keyb0:a.down").S("A").Refuse());
    EXPECT_NE("", Call(input, "endmap").Refuse());
    Call(input, "beginmap").Run();
    EXPECT_NE("", Call(input, "beginmap").Refuse());
    EXPECT_NE("", Call(input, "map").S("").S("A").Refuse());
    EXPECT_NE("", Call(input, "map").S("keyb0:a.down").S("").Refuse());
    EXPECT_TRUE(Call(input, "map").S("keyb0:a.down").S("A").Run().Out()->GetB());
    // An unknown channel is not refused; map returns false.
    EXPECT_FALSE(Call(input, "map").S("keyb0:nokey").S("A").Run().Out()->GetB());
    Call(input, "endmap").Run();
    // A new mapping copies the long-press time current when it is made.
    EXPECT_EQ(2.0, input->FindMapping("keyb0:a.down_A")->longTime);
    Frame(1.0, {{1, 39}});
    EXPECT_TRUE(Call(input, "getbutton").S("A").Run().Out()->GetB());
    EXPECT_EQ(1.0f, Call(input, "getslider").S("A").Run().Out()->GetF());
    // An empty state name is refused rather than read as off.
    EXPECT_NE("", Call(input, "getbutton").S("").Refuse());
}
