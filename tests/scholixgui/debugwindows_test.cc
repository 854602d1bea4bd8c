//------------------------------------------------------------------------------
//  The developers' windows: the launcher opens the content-page browser,
//  which lists the events that have a page and opens the selected one.
//------------------------------------------------------------------------------
#include "input/xinputclick.h"
#include "scholix/feedbackfixture.h"
#include "gui/xguievent.h"
#include "gui/xguitextview.h"
#include "koval/xkovalserver.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventmanager.h"
#include "scholixgui/scholixguipackage.h"
#include "scholixgui/xdebugwindow.h"
#include "scholixgui/xscholixkovalbrowser.h"
#include <string>

class DebugWindowsTest : public FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        OpenGui();
        // Registers the GUI package only when the kernel server does not yet know the page
        // browser's class, so a fixture whose server already has it does not add it a second time.
        if (!ks->FindClass("xscholixkovalbrowser")) ks->AddPackage(x_addscholixguipackage);
        // Scripted page mode records an opened page and keeps it open until the test hands back a
        // result, which is what IsPageOpen, GetOpenedPage and DeliverPageResult check further
        // down.
        xKovalServer::Instance()->SetPageMode(xKovalServer::ScriptedPages);
    }
    // Registers a named event with the event manager singleton; a page of -1 gives an event that
    // the page browser must leave out of its list.
    void AddEvent(const char* name, int page)
    {
        Event e;
        e.SetName(xString(name));
        e.SetKovalPage(page);
        EventManager::Instance()->AddEvent(e);
    }
    // Depth-first search by name: each child is compared before its own children are searched, so
    // the first match in that order wins, and nullptr comes back when nothing in the subtree
    // matches.
    xGuiWidget* Find(xRoot* parent, const char* name)
    {
        for (xRoot* c = parent->GetHead(); c; c = c->GetSucc()) {
            if (0 == strcmp(name, c->GetName())) return static_cast<xGuiWidget*>(c);
            if (xGuiWidget* w = Find(c, name)) return w;
        }
        return nullptr;
    }
    // Hands a GUI event of the given type, with w as its source, straight to the window's OnEvent,
    // so no mouse position or input mapping is involved.
    void Post(xGuiWidget* window, xGuiWidget* w, int type)
    {
        xGuiEvent e(w, (xGuiEvent::Type)type);
        window->OnEvent(e);
    }
};

TEST_F(DebugWindowsTest, PageBrowserListsPagedEventsAndLoadsTheSelectedOne)
{
    AddEvent("zzNoPage", -1);
    AddEvent("zzTwelve", 12);
    auto* launcher = static_cast<xDebugWindow*>(gui->NewWindow("xdebugwindow", true));
    ASSERT_TRUE(launcher);
    xGuiWidget* kovalButton = Find(launcher, "kovalbrowser");
    ASSERT_TRUE(kovalButton && Find(launcher, "graphicsbrowser") && Find(launcher, "closemebutton"));
    // A button-up on the content-page button opens the browser and starts closing the launcher.
    Post(launcher, kovalButton, xGuiEvent::ButtonUp);
    EXPECT_TRUE(launcher->IsClosing());

    xGuiWidget* browser = gui->FindWindowByClass("xscholixkovalbrowser", nullptr);
    ASSERT_TRUE(browser);
    auto* view = static_cast<xGuiTextView*>(Find(browser, "TextView"));
    ASSERT_TRUE(view);
    // Index of the browser line for the paged event; each line reads "name: ID=page", so
    // "zzTwelve" with page 12 gives "zzTwelve: ID=12".
    int twelve = -1;
    for (int i = 0; i < view->GetNumLines(); i++) {
        const std::string line = view->GetLine(i);
        EXPECT_EQ(std::string::npos, line.find("zzNoPage")) << line;
        if (line == "zzTwelve: ID=12") twelve = i;
    }
    ASSERT_NE(-1, twelve);

    xKovalServer* koval = xKovalServer::Instance();
    xGuiWidget* load = Find(browser, "LoadButton");
    ASSERT_TRUE(load);
    // Nothing selected: nothing opens.
    Post(browser, load, xGuiEvent::ButtonDown);
    EXPECT_FALSE(koval->IsPageOpen());
    view->SetSelectionIndex(twelve);
    Post(browser, load, xGuiEvent::ButtonDown);
    ASSERT_TRUE(koval->IsPageOpen());
    // The page opened is the one stored with the selected event, 12, and not the line index.
    EXPECT_EQ(12, koval->GetOpenedPage());
    // Answers the page left open with result code 0 before the test ends.
    koval->DeliverPageResult(0);
}

#include "gameutil/scenerenderer.h"
#include "input/xinputserver.h"
#include "scene/xtransformnode.h"
#include "scholixgui/xscholixgraphicsbrowser.h"
#include "support/xtestsupport.h"

TEST_F(DebugWindowsTest, GraphicsBrowserTurnsLeavesAndRemovesTheObject)
{
    // A transform node saved to a temporary file gives the browser an object to load and attach to
    // the mouse; the source node is released once it has been written.
    xtest::TempDir dir;
    const std::string file = dir.File("house.n2");
    {
        auto* node = static_cast<xTransformNode*>(ks->New("xtransformnode", "/housesrc"));
        ASSERT_TRUE(node->SaveAs(file.c_str()));
        node->Release();
    }
    // The scene renderer is created only when none exists yet at that path.
    if (!ks->Lookup("/game/scenerenderer")) ks->New("scenerenderer", "/game/scenerenderer");
    input->BeginMap();
    input->Map("keyb0:r.down", "KeyboardRotateBuilding");
    input->Map("mouse0:btn0.down", "MouseButton0Down");
    input->Map("mouse0:btn1.down", "MouseButton1Down");
    input->EndMap();
    // Key code of "r" for the injected key events; -1 means the key is unknown.
    const int rCode = xtest::KeyCode("r");
    ASSERT_NE(-1, rCode);
    // Runs one input frame: for a device of zero or more it queues a down event and then an up
    // event with the given code, keys for the keyboard and buttons otherwise; a negative device
    // queues nothing and only triggers input at the current time.
    auto frameWith = [&](int device, int code) {
        if (device >= 0) {
            const bool key = device == xInputEvent::Keyboard;
            for (int type : {key ? xInputEvent::KeyDown : xInputEvent::ButtonDown,
                             key ? xInputEvent::KeyUp : xInputEvent::ButtonUp}) {
                xInputEvent* e = input->NewEvent();
                e->type = type;
                e->deviceId = device;
                e->code = code;
                input->LinkEvent(e);
            }
        }
        input->Trigger(input->GetTime());
        return;
    };

    auto* browser = static_cast<xScholixGraphicsBrowser*>(gui->NewWindow("xscholixgraphicsbrowser", true));
    ASSERT_TRUE(browser && Find(browser, "CatBrowser") && Find(browser, "TimeButton"));
    ASSERT_TRUE(browser->LoadMouseObject(file.c_str()));
    xTransformNode* obj = browser->GetMouseObject();
    ASSERT_TRUE(obj);
    // Four quarter turns bring it back to its first heading.
    const float expected[] = {4.712389f, 3.14159265f, 1.5707964f, 0.0f};
    // The expected headings fall by π/2 on each press, from 3π/2 at 4.712389 down to 0, so four
    // presses turn the object once fully round.
    for (float angle : expected) {
        frameWith(xInputEvent::Keyboard, rCode);
        browser->OnFrame();
        // Events are flushed after each frame so that the same press is not seen again in the next
        // one.
        input->FlushEvents();
        EXPECT_NEAR(angle, obj->GetEuler().y, 1e-5f);
    }
    // It follows the ground, raised a little.
    frameWith(-1, 0);
    browser->OnFrame();
    input->FlushEvents();
    EXPECT_NEAR(0.025f, obj->GetPosition().y, 1e-4f);

    // A right click removes it; a left click outside the GUI leaves the next.
    frameWith(xInputEvent::Mouse, 1);
    browser->OnFrame();
    input->FlushEvents();
    EXPECT_EQ(nullptr, browser->GetMouseObject());
    EXPECT_EQ(nullptr, ks->Lookup("/usr/scene")->GetHead());
    ASSERT_TRUE(browser->LoadMouseObject(file.c_str()));
    // Over the browser itself a left click keeps it following.
    gui->SetMousePos(vector2(0.1f, 0.1f));
    ASSERT_TRUE(gui->IsMouseOverGui());
    frameWith(xInputEvent::Mouse, 0);
    browser->OnFrame();
    input->FlushEvents();
    EXPECT_NE(nullptr, browser->GetMouseObject());
    // At (0.9, 0.9) the mouse is away from the browser, so this left click places the object in
    // /usr/scene and clears the mouse object.
    gui->SetMousePos(vector2(0.9f, 0.9f));
    frameWith(xInputEvent::Mouse, 0);
    browser->OnFrame();
    input->FlushEvents();
    EXPECT_EQ(nullptr, browser->GetMouseObject());
    EXPECT_NE(nullptr, ks->Lookup("/usr/scene")->GetHead());
}
