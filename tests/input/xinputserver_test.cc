//------------------------------------------------------------------------------
//  The input server's event list and per-frame step.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "input/xinputserver.h"
#include "input/xinputpackage.h"
#include "input/xinputconsumer.h"

// Takes every event of the frame.
class TakeAllConsumer : public xInputConsumer {
public:
    void HandleInput() override
    {
        this->calls++;
        xInputServer* input = xInputServer::Instance();
        for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) e->flags |= xInputEvent::Consumed;
    }
    int calls = 0;
};
X_IMPLEMENT_CLASS_NOCMDS(TakeAllConsumer, "xroot");

class InputTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        x_addinputpackage(ks);
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    }
    void TearDown() override
    {
        input->Release();
        KernelTest::TearDown();
    }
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
    xInputServer* input = nullptr;
};

TEST_F(InputTest, EventsKeepTheirOrderAndLeaveTheListAsAsked)
{
    xInputEvent* fresh = input->NewEvent();
    EXPECT_EQ(0, fresh->type);
    EXPECT_EQ(0, fresh->code);
    EXPECT_EQ(0.0f, fresh->relX);
    EXPECT_FALSE(fresh->IsLinked());
    input->ReleaseEvent(fresh);

    EXPECT_EQ(nullptr, input->FirstEvent());
    input->FlushEvents();
    xInputEvent* a = Link(1, 0x10000);
    xInputEvent* b = Link(2, 0x10000);
    xInputEvent* c = Link(3, 0x10000);
    EXPECT_EQ(a, input->FirstEvent());
    EXPECT_EQ(b, input->NextEvent(a));
    EXPECT_EQ(c, input->NextEvent(b));
    EXPECT_EQ(nullptr, input->NextEvent(c));

    input->UnlinkEvent(b);
    EXPECT_FALSE(b->IsLinked());
    EXPECT_EQ(c, input->NextEvent(a));
    input->ReleaseEvent(b);
    input->ReleaseEvent(a);
    EXPECT_EQ(c, input->FirstEvent());
    input->FlushEvents();
    EXPECT_EQ(nullptr, input->FirstEvent());
}

TEST_F(InputTest, LinkingALinkedEventIsABrokenInvariant)
{
    xInputEvent* e = Link(1, 0x10000);
    X_EXPECT_FATAL(input->LinkEvent(e), "!e->IsLinked\\(\\)");
    input->UnlinkEvent(e);
    X_EXPECT_FATAL(input->UnlinkEvent(e), "e->IsLinked\\(\\)");
    input->ReleaseEvent(e);
}

TEST_F(InputTest, TriggerKeepsTheLastWindowMouseMoveAndTheEvents)
{
    Link(4, 0x20000, 0.25f, 0.75f);
    Link(4, 0x20000, 0.5f, 0.125f);
    // Other devices and other types do not move the window mouse.
    Link(4, 0x40000, 0.9f, 0.9f);
    Link(6, 0x20000, 0.9f, 0.9f);
    input->Trigger(2.5);
    EXPECT_EQ(2.5, input->GetTime());
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
    EXPECT_FLOAT_EQ(0.125f, input->GetMousePos().y);
    ASSERT_NE(nullptr, input->FirstEvent());
    input->FlushEvents();
    // A frame without moves keeps the position.
    Link(1, 0x10000);
    input->Trigger(3.0);
    EXPECT_FLOAT_EQ(0.5f, input->GetMousePos().x);
    EXPECT_FALSE(input->GetButton("MouseButton0Down"));
    input->ResetMappings();
}

TEST_F(InputTest, TheConsoleTakesTheFrameFirstWhenThereIsOne)
{
    X_ADD_MODULE(ks, TakeAllConsumer, "takeallconsumer");
    xInputEvent* e = Link(1, 0x10000);
    // No console, then an object of another kind at its place: skipped.
    input->Trigger(1.0);
    EXPECT_EQ(0, e->flags);
    xRoot* other = ks->New("xroot", "/sys/servers/console");
    input->Trigger(2.0);
    EXPECT_EQ(0, e->flags);
    other->Release();

    auto* console = static_cast<TakeAllConsumer*>(ks->New("takeallconsumer", "/sys/servers/console"));
    input->Trigger(3.0);
    EXPECT_EQ(1, console->calls);
    EXPECT_EQ(xInputEvent::Consumed, e->flags);
    // The events stay for the consumers after it.
    EXPECT_EQ(e, input->FirstEvent());
    console->Release();
    input->Trigger(4.0);
    EXPECT_EQ(4.0, input->GetTime());
}

TEST_F(InputTest, NamedButtonStatesLastOneFrame)
{
    // Unknown names are false; a state set by a tool is true until the
    // frame's events are flushed.
    EXPECT_FALSE(input->GetButton("MouseButton0Down"));
    EXPECT_FALSE(input->GetButton("NoSuchState"));
    input->SetButton("MouseButton1Down", true);
    EXPECT_TRUE(input->GetButton("MouseButton1Down"));
    EXPECT_FALSE(input->GetButton("MouseButton0Down"));
    input->SetButton("MouseButton1Down", false);
    EXPECT_FALSE(input->GetButton("MouseButton1Down"));

    // A mouse button's down event sets its state in the frame's trigger;
    // one the console consumed does not, nor does a key.
    xInputEvent* left = Link(xInputEvent::ButtonDown, xInputEvent::Mouse, 0.25f, 0.5f);
    left->code = 0;
    xInputEvent* right = Link(xInputEvent::ButtonDown, xInputEvent::Mouse);
    right->code = 1;
    right->flags |= xInputEvent::Consumed;
    Link(xInputEvent::KeyDown, xInputEvent::Keyboard)->code = 1;
    input->Trigger(1.0);
    EXPECT_TRUE(input->GetButton("MouseButton0Down"));
    EXPECT_FALSE(input->GetButton("MouseButton1Down"));
    input->FlushEvents();
    EXPECT_FALSE(input->GetButton("MouseButton0Down"));

    input->SetMousePos(vector2(0.3f, 0.7f));
    EXPECT_EQ(vector2(0.3f, 0.7f), input->GetMousePos());
    input->SetButton("MouseButton0Down", true);
    input->ResetMappings();
    EXPECT_FALSE(input->GetButton("MouseButton0Down"));
}
