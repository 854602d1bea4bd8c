#ifndef X_TESTGAMEFOLDERS_H
#define X_TESTGAMEFOLDERS_H
//------------------------------------------------------------------------------
//  The game program run in a test's process reads its data from the source
//  tree ("home:") and writes the content library's ini file into "bin:".
//  The test programs' own folder must stay untouched while other tests run
//  (the hostile-script test compares it before and after), so every run
//  gets a "bin:" folder of its own for as long as the object lives.
//  Install Hook as the game program's kernel hook.
//------------------------------------------------------------------------------
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "support/xtestsupport.h"
#include <string>

namespace xtest {
class GameFolders {
public:
    GameFolders() { Bin() = this->dir.Path(); }
    // The folder is made where any user can reach it.
    explicit GameFolders(TempDir::ReachableByAnyone reachable) : dir(reachable) { Bin() = this->dir.Path(); }
    ~GameFolders() { Bin().clear(); }
    GameFolders(const GameFolders&) = delete;
    GameFolders& operator=(const GameFolders&) = delete;

    const std::string& Path() const { return this->dir.Path(); }
    std::string File(const std::string& name) const { return this->dir.File(name); }

    static void Hook(xKernelServer* ks)
    {
        ks->GetFileServer()->SetAssign("home", X_HOME_DIR "/");
        if (!Bin().empty()) ks->GetFileServer()->SetAssign("bin", (Bin() + "/").c_str());
    }

private:
    static std::string& Bin()
    {
        static std::string path;
        return path;
    }
    TempDir dir;
};
}  // namespace xtest

#endif
