//------------------------------------------------------------------------------
//  The developers' windows: the launcher opens the content-page browser,
//  which lists the events that have a page and opens the selected one.
//------------------------------------------------------------------------------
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
        if (!ks->FindClass("xscholixkovalbrowser")) ks->AddPackage(x_addscholixguipackage);
        xKovalServer::Instance()->SetPageMode(xKovalServer::ScriptedPages);
    }
    void AddEvent(const char* name, int page)
    {
        Event e;
        e.SetName(xString(name));
        e.SetKovalPage(page);
        EventManager::Instance()->AddEvent(e);
    }
    xGuiWidget* Find(xRoot* parent, const char* name)
    {
        for (xRoot* c = parent->GetHead(); c; c = c->GetSucc()) {
            if (0 == strcmp(name, c->GetName())) return static_cast<xGuiWidget*>(c);
            if (xGuiWidget* w = Find(c, name)) return w;
        }
        return nullptr;
    }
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
    Post(launcher, kovalButton, xGuiEvent::ButtonUp);
    EXPECT_TRUE(launcher->IsClosing());

    xGuiWidget* browser = gui->FindWindowByClass("xscholixkovalbrowser", nullptr);
    ASSERT_TRUE(browser);
    auto* view = static_cast<xGuiTextView*>(Find(browser, "TextView"));
    ASSERT_TRUE(view);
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
    EXPECT_EQ(12, koval->GetOpenedPage());
    koval->DeliverPageResult(0);
}
