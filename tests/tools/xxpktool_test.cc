//------------------------------------------------------------------------------
//  The archive builder tool.
//------------------------------------------------------------------------------
#include "tools/xxpktool.h"
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"
#include <sys/stat.h>

TEST(XpkToolTest, BuildsAndListsAnArchive)
{
    xtest::TempUserHome userHome;
    xtest::TempDir dir;
    std::string src = dir.File("My Data");
    mkdir(src.c_str(), 0777);
    mkdir((src + "/Tables").c_str(), 0777);
    xtest::WriteFile(src + "/Tables/X.xml", "12345");
    std::string archive = dir.File("data.xpk");

    // No kernel runs: the tool makes one for each call.
    ASSERT_EQ(nullptr, xKernelServer::Instance());
    std::string out;
    const char* build[] = {"xpk", "build", src.c_str(), archive.c_str()};
    ASSERT_EQ(0, xXpkTool::Run(4, build, out)) << out;
    EXPECT_EQ("wrote '" + archive + "'\n", out);

    out.clear();
    const char* list[] = {"xpk", "list", archive.c_str()};
    ASSERT_EQ(0, xXpkTool::Run(3, list, out));
    EXPECT_EQ("d my data/\nd my data/tables/\nf my data/tables/x.xml 5\n", out);

    out.clear();
    const char* noname[] = {"xpk", "build", src.c_str(), archive.c_str(), "-noname"};
    ASSERT_EQ(0, xXpkTool::Run(5, noname, out));
    out.clear();
    ASSERT_EQ(0, xXpkTool::Run(3, list, out));
    EXPECT_EQ("d data/\nd data/tables/\nf data/tables/x.xml 5\n", out);
    EXPECT_EQ(nullptr, xKernelServer::Instance());

    out.clear();
    std::string nosuch = dir.File("nosuch");
    const char* missing[] = {"xpk", "build", nosuch.c_str(), archive.c_str()};
    EXPECT_EQ(1, xXpkTool::Run(4, missing, out));
    out.clear();
    const char* wrong[] = {"xpk", "pack"};
    EXPECT_EQ(2, xXpkTool::Run(2, wrong, out));
    EXPECT_EQ(xXpkTool::Usage(), out);
}
