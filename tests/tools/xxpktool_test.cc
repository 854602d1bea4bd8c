//------------------------------------------------------------------------------
//  The archive builder tool.
//------------------------------------------------------------------------------
#include "tools/xxpktool.h"
#include "kernel/xkernelserver.h"
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <sys/stat.h>
#include <unistd.h>

TEST(XpkToolTest, BuildsAndListsAnArchive)
{
    xtest::TempUserHome userHome;
    xtest::TempDir dir;
    // The space and capitals in the folder's name show up lowercased in the listing below.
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
    // Each line is "d" and a folder with a slash, or "f", a file and its size in bytes. Names are
    // lowercased, and the source folder itself is the top entry.
    EXPECT_EQ("d my data/\nd my data/tables/\nf my data/tables/x.xml 5\n", out);

    out.clear();
    // With -noname the top entry becomes "data/" instead of "my data/", and the archive at the
    // same path is replaced.
    const char* noname[] = {"xpk", "build", src.c_str(), archive.c_str(), "-noname"};
    ASSERT_EQ(0, xXpkTool::Run(5, noname, out));
    out.clear();
    ASSERT_EQ(0, xXpkTool::Run(3, list, out));
    EXPECT_EQ("d data/\nd data/tables/\nf data/tables/x.xml 5\n", out);
    EXPECT_EQ(nullptr, xKernelServer::Instance());

    out.clear();
    std::string nosuch = dir.File("nosuch");
    const char* missing[] = {"xpk", "build", nosuch.c_str(), archive.c_str()};
    // A missing source folder gives status 1.
    EXPECT_EQ(1, xXpkTool::Run(4, missing, out));
    out.clear();
    const char* wrong[] = {"xpk", "pack"};
    // An unknown command gives status 2, and the usage goes into the output.
    EXPECT_EQ(2, xXpkTool::Run(2, wrong, out));
    EXPECT_EQ(xXpkTool::Usage(), out);
}

namespace {

using Outcome = xtest::RunResult;

// Runs bin/linux/xpk in the folder, which is also its home.
Outcome RunXpk(const xtest::TempDir& dir, const std::vector<std::string>& args)
{
    // The built program is run as its own process, so its exit status and its two output streams
    // can be checked.
    std::vector<std::string> argv = {X_HOME_DIR "/bin/linux/xpk"};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::RunOptions options;
    options.workDir = dir.Path();
    // The working directory is the test's folder, so relative paths in the arguments resolve
    // inside it, and HOME points there too.
    options.env = {"HOME=" + dir.Path()};
    return xtest::Run(argv, options);
}

} // namespace

TEST(XpkProgram, BuildsListsAndReportsThroughItsExitStatus)
{
    xtest::TempDir dir;
    mkdir(dir.File("Levels").c_str(), 0777);
    mkdir(dir.File("Levels/Sub").c_str(), 0777);
    xtest::WriteFile(dir.File("Levels/Sub/A.tcl"), "abc");
    // An empty file is listed with size 0.
    xtest::WriteFile(dir.File("Levels/b.txt"), "");

    // Relative paths are taken from the working directory.
    Outcome o = RunXpk(dir, {"build", "Levels", "levels.xpk"});
    EXPECT_EQ(0, o.status) << o.err;
    // The message names the absolute path built from the working directory and the relative
    // argument.
    EXPECT_EQ("wrote '" + dir.File("levels.xpk") + "'\n", o.out);
    o = RunXpk(dir, {"list", "levels.xpk"});
    EXPECT_EQ(0, o.status) << o.err;
    // The expected order puts b.txt before the sub folder's entries.
    EXPECT_EQ("d levels/\nf levels/b.txt 0\nd levels/sub/\nf levels/sub/a.tcl 3\n", o.out);
    EXPECT_EQ("", o.err);

    // Failures: status 1, the reason on standard error, an old archive kept.
    std::string before = xtest::ReadFile(dir.File("levels.xpk"));
    o = RunXpk(dir, {"build", "nosuch", "levels.xpk"});
    EXPECT_EQ(1, o.status);
    EXPECT_EQ("", o.out);
    EXPECT_NE(std::string::npos, o.err.find("could not open dir")) << o.err;
    // The failed build left the earlier archive byte for byte.
    EXPECT_EQ(before, xtest::ReadFile(dir.File("levels.xpk")));
    // A file that is no archive cannot be listed: status 1.
    o = RunXpk(dir, {"list", "Levels/b.txt"});
    EXPECT_EQ(1, o.status);
    EXPECT_NE(std::string::npos, o.err.find("could not read")) << o.err;

    // Usage: asked for, or after a wrong command line.
    o = RunXpk(dir, {"--help"});
    // Usage that was asked for goes to standard output with status 0. After a wrong line it goes
    // to standard error with status 2.
    EXPECT_EQ(0, o.status);
    EXPECT_EQ(xXpkTool::Usage(), o.out);
    const std::vector<std::vector<std::string>> wrongLines = {
        {}, {"pack", "Levels", "x.xpk"}, {"build", "Levels"}, {"build", "Levels", "x.xpk", "-nonam"}, {"list", "a", "b"}};
    for (const auto& args : wrongLines) {
        o = RunXpk(dir, args);
        EXPECT_EQ(2, o.status) << xtest::Join(args);
        EXPECT_EQ(xXpkTool::Usage(), o.err) << xtest::Join(args);
    }
}
