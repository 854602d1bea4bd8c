//------------------------------------------------------------------------------
//  The menus driven as a player drives them: the game program under the
//  driver, with the mouse and the keys aimed at widgets found by name.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Main menu, new game, a typed name, map button 0, start: the game runs
// level 0 and the name is stored.
TEST(MenuDriverTest, ANewGameFromTheMainMenu)
{
    xtest::TempDir dir;
    std::string script = xtest::ReadFile(X_TEST_DATA_DIR "/app/newgame.tcl");
    script.replace(script.find("@LEVELS@"), 8, X_TEST_DATA_DIR "/app/levels/");
    xtest::WriteFile(dir.File("newgame.tcl"), script);
    xtest::RunOptions options;
    options.tempHome = true;
    // The lock then goes below the temporary home.
    options.env = {"XDG_RUNTIME_DIR"};
    const std::vector<std::string> argv = {X_HOME_DIR "/bin/linux/scholixdriver", dir.File("newgame.tcl")};
    xtest::RunResult r = xtest::Run(argv, options);
    EXPECT_EQ(0, r.status) << r.out << r.err;
}
