//------------------------------------------------------------------------------
//  The content-system bridge: its store of page variables and product
//  name.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "gui/xguipackage.h"
#include "koval/xkovalpackage.h"
#include "koval/xkovalserver.h"
#include "koval/xkovalpagehandler.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

// Each test starts a fresh kernel, adds the gui and koval packages, and creates one xKovalServer
// at /sys/servers/koval, which the tests reach through koval. Beyond the variable store and the
// product name, the tests follow the page flow. AttachPageHandler registers handlers, OpenPage
// opens a page, and DeliverPageResult closes it and tells every handler, in attach order, the
// OnPageResult operation for the code. In NoInstance mode OpenPage reports success but opens
// nothing. ScriptedPages opens the page and pauses the game until the result arrives. Handlers
// must be detached before they are destroyed or the server is released.
class KovalTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        // The New call below names the class "xkovalserver", so the packages are added before it.
        ks->AddPackage(x_addguipackage);
        ks->AddPackage(x_addkovalpackage);
        koval = static_cast<xKovalServer*>(ks->New("xkovalserver", "/sys/servers/koval"));
    }
    xKovalServer* koval = nullptr;
};

TEST_F(KovalTest, VariablesAreKnownOnceSet)
{
    EXPECT_EQ(koval, xKovalServer::Instance());
    EXPECT_TRUE(koval->IsOpen());
    EXPECT_FALSE(koval->IsPageOpen());
    int value = 42;
    // An unknown name yields false and leaves the out value as it was, so 42 survives.
    EXPECT_FALSE(koval->GetVariable("nArchive7", value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(0, koval->SetVariable("nArchive7", 1));
    EXPECT_EQ(0, koval->SetVariable("nShowPDA", -3));
    // Setting a known name again overwrites its value; the result stays 0.
    EXPECT_EQ(0, koval->SetVariable("nArchive7", 2));
    EXPECT_TRUE(koval->GetVariable("nArchive7", value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(koval->GetVariable("nShowPDA", value));
    EXPECT_EQ(-3, value);
    // Names are matched exactly.
    EXPECT_FALSE(koval->GetVariable("narchive7", value));
    // A null name is fatal; the pattern matches the name of the checked argument.
    X_EXPECT_FATAL(koval->GetVariable(nullptr, value), "varName");
    X_EXPECT_FATAL(koval->SetVariable(nullptr, 1), "varName");
    // Only one xkovalserver may exist, so NewNoFail returns null for a second one.
    EXPECT_EQ(nullptr, ks->NewNoFail("xkovalserver", "/second"));
}

TEST_F(KovalTest, ProductName)
{
    // The name reported before any set.
    EXPECT_STREQ("Scholix", koval->GetProductName());
    // The script commands setproductname and getproductname reach the same value as SetProductName
    // and GetProductName.
    xtest::Call(koval, "setproductname").S("Scholix Florantis Demoversion").Run();
    xtest::Call get(koval, "getproductname");
    get.Run();
    EXPECT_STREQ("Scholix Florantis Demoversion", get.Out()->GetS());
    X_EXPECT_FATAL(koval->SetProductName(nullptr), "n");
}

namespace {
// Writes "<name>:<code>" into a shared record for each result it hears.
class RecordingHandler : public xKovalPageHandler {
public:
    // calls is held by reference, so the vector must outlive the handler; every handler in a test
    // shares one vector, which records the order across handlers.
    RecordingHandler(const char* name, std::vector<std::string>& calls) : name(name), calls(calls) {}
    void OnPageResult0() override { calls.push_back(name + ":0"); }
    void OnPageResult1() override { calls.push_back(name + ":1"); }
    void OnPageResult2() override { calls.push_back(name + ":2"); }
    void OnPageResult3() override { calls.push_back(name + ":3"); }
    std::string name;
    std::vector<std::string>& calls;
};
}

TEST_F(KovalTest, WithoutContentLibraryPagesNeverOpen)
{
    // A new server starts in NoInstance mode.
    EXPECT_EQ(xKovalServer::NoInstance, koval->GetPageMode());
    std::vector<std::string> calls;
    RecordingHandler h("h", calls);
    koval->AttachPageHandler(&h);
    // OpenPage reports true, yet no page opens, so the game is not paused and no handler hears
    // anything.
    EXPECT_TRUE(koval->OpenPage(12));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_FALSE(koval->IsGamePaused());
    // Nothing is open, so a second page may be asked for.
    EXPECT_TRUE(koval->OpenPage(13));
    // Refuse returns the text with which the script command declined.
    EXPECT_EQ("no content page is open", xtest::Call(koval, "deliverpageresult").I(0).Refuse());
    EXPECT_TRUE(calls.empty());
    // Every call counts, repeats included: two calls give a count of 2.
    koval->NotifyGameStart();
    koval->NotifyGameStart();
    EXPECT_EQ(2, koval->GetGameStartCount());
    // Detached before h leaves scope, since a handler destroyed while attached is fatal.
    koval->DetachPageHandler(&h);
}

TEST_F(KovalTest, ScriptedPagesPauseTheGameAndTellTheHandlersInOrder)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    std::vector<std::string> calls;
    RecordingHandler a("a", calls), b("b", calls), c("c", calls);
    koval->AttachPageHandler(&a);
    koval->AttachPageHandler(&b);
    koval->AttachPageHandler(&c);
    // Detaching keeps the order of the others.
    koval->DetachPageHandler(&b);
    // Detaching b and attaching it again moves it to the end, so handlers hear in the order a, c,
    // b.
    koval->AttachPageHandler(&b);

    struct Case {
        bool pausedBefore;
        int code;
        std::vector<std::string> heard;
    };
    // pausedBefore alternates so that each code is checked against both pause states; delivery
    // must restore whichever state held before OpenPage.
    const Case cases[] = {
        {false, 0, {"a:0", "c:0", "b:0"}},
        {true, 1, {"a:1", "c:1", "b:1"}},
        {false, 2, {"a:2", "c:2", "b:2"}},
        {true, 3, {"a:3", "c:3", "b:3"}},
        // Codes the handlers have no operation for close the page alone.
        {false, 4, {}},
        {true, -1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        calls.clear();
        koval->SetGamePaused(k.pausedBefore);
        EXPECT_TRUE(koval->OpenPage(40 + k.code));
        EXPECT_TRUE(koval->IsPageOpen());
        EXPECT_EQ(40 + k.code, koval->GetOpenedPage());
        // An open page pauses the game even when it was not paused before.
        EXPECT_TRUE(koval->IsGamePaused());
        // Opening alone notifies no handler.
        EXPECT_TRUE(calls.empty());
        koval->DeliverPageResult(k.code);
        EXPECT_FALSE(koval->IsPageOpen());
        // For example, code 1 starts paused: OpenPage keeps it paused, and after delivery it is
        // still paused; code 2 starts unpaused and returns to unpaused.
        EXPECT_EQ(k.pausedBefore, koval->IsGamePaused());
        EXPECT_EQ(k.heard, calls);
    }
    koval->DetachPageHandler(&a);
    koval->DetachPageHandler(&b);
    koval->DetachPageHandler(&c);
}

TEST_F(KovalTest, ScriptedPagesFromScriptLines)
{
    std::vector<std::string> calls;
    RecordingHandler h("h", calls);
    koval->AttachPageHandler(&h);
    // Only 0 and 1 are valid modes; 2 is refused with this text.
    EXPECT_EQ("page mode 2: 0 (no content library) or 1 (scripted pages)",
              xtest::Call(koval, "setpagemode").I(2).Refuse());
    xtest::Call(koval, "setpagemode").I(1).Run();
    xtest::Call open(koval, "openpage");
    open.I(7).Run();
    EXPECT_TRUE(open.Out()->GetB());
    // A second openpage while one is open is refused rather than fatal, unlike OpenPage called
    // from code.
    EXPECT_EQ("a content page is open already", xtest::Call(koval, "openpage").I(8).Refuse());
    // The mode cannot change while a page is open.
    EXPECT_EQ("a content page is open", xtest::Call(koval, "setpagemode").I(0).Refuse());
    EXPECT_EQ(7, koval->GetOpenedPage());
    // Delivering 2 from a script closes page 7 and calls OnPageResult2 on h.
    xtest::Call(koval, "deliverpageresult").I(2).Run();
    xtest::Call isOpen(koval, "ispageopen");
    isOpen.Run();
    EXPECT_FALSE(isOpen.Out()->GetB());
    EXPECT_EQ(std::vector<std::string>({"h:2"}), calls);
    koval->DetachPageHandler(&h);
}

TEST_F(KovalTest, PageAndHandlerMisuseIsFatal)
{
    koval->SetPageMode(xKovalServer::ScriptedPages);
    std::vector<std::string> calls;
    RecordingHandler h("h", calls);
    // Detaching a handler that was never attached is fatal.
    X_EXPECT_FATAL(koval->DetachPageHandler(&h), "h->IsAttached\\(\\)");
    X_EXPECT_FATAL(koval->AttachPageHandler(nullptr), "h");
    X_EXPECT_FATAL(koval->DeliverPageResult(0), "isPageOpen");
    koval->AttachPageHandler(&h);
    X_EXPECT_FATAL(koval->AttachPageHandler(&h), "!h->IsAttached\\(\\)");
    // gone is destroyed inside the block while still attached; its destruction is the fatal step.
    X_EXPECT_FATAL(
        {
            RecordingHandler gone("gone", calls);
            koval->AttachPageHandler(&gone);
        },
        "!this->attached");
    // Releasing the server while a handler is attached is fatal.
    X_EXPECT_FATAL(ks->Lookup("/sys/servers/koval")->Release(), "this->pageHandlers.Size\\(\\) == 0");
    koval->OpenPage(1);
    X_EXPECT_FATAL(koval->OpenPage(2), "!this->isPageOpen");
    // The page is closed and h is detached so that the fixture can release the server.
    koval->DeliverPageResult(0);
    koval->DetachPageHandler(&h);
}
