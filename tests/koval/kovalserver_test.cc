//------------------------------------------------------------------------------
//  The content-system bridge: its store of page variables and product
//  name.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalpackage.h"
#include "koval/xkovalserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

class KovalTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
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
    EXPECT_FALSE(koval->GetVariable("nArchive7", value));
    EXPECT_EQ(42, value);
    EXPECT_EQ(0, koval->SetVariable("nArchive7", 1));
    EXPECT_EQ(0, koval->SetVariable("nShowPDA", -3));
    EXPECT_EQ(0, koval->SetVariable("nArchive7", 2));
    EXPECT_TRUE(koval->GetVariable("nArchive7", value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(koval->GetVariable("nShowPDA", value));
    EXPECT_EQ(-3, value);
    // Names are matched exactly.
    EXPECT_FALSE(koval->GetVariable("narchive7", value));
    X_EXPECT_FATAL(koval->GetVariable(nullptr, value), "varName");
    X_EXPECT_FATAL(koval->SetVariable(nullptr, 1), "varName");
    EXPECT_EQ(nullptr, ks->NewNoFail("xkovalserver", "/second"));
}

TEST_F(KovalTest, ProductName)
{
    EXPECT_STREQ("Scholix", koval->GetProductName());
    xtest::Call(koval, "setproductname").S("Scholix Florantis Demoversion").Run();
    xtest::Call get(koval, "getproductname");
    get.Run();
    EXPECT_STREQ("Scholix Florantis Demoversion", get.Out()->GetS());
    X_EXPECT_FATAL(koval->SetProductName(nullptr), "n");
}
