#ifndef TEST_GAMEFIXTURE_H
#define TEST_GAMEFIXTURE_H
//------------------------------------------------------------------------------
//  A game object at "/game/game" over the economy's kernel, with the Tcl
//  server and the headless start-up (content-system server, application
//  server, audio player, empty game callbacks);
//  "levels:" is the test data's levels folder, whose levels stand on the
//  10 x 10 test terrain ("terrains/test10.x").
//  The data files' checksums are not checked.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/flow/game.h"
#include "shell/scholixserver.h"
#include "app/headless.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/crctable.h"
#include "gameutil/audioplayer.h"
#include "script/xtclserver.h"
#include "support/xtclrun.h"

class GameTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        X_ADD_MODULE(ks, xTclServer, "xtclserver");
        tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
        ASSERT_TRUE(tcl);
        // The content bridge, the application server at "/game", the audio
        // player and the empty game callbacks.
        app = x_headlessstartup(ks);
        ASSERT_TRUE(app);
        audio = AudioPlayer::Instance();
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", X_TEST_DATA_DIR "/levels/"));
        GameMaster::SetDataFileList(kNoFiles, 0);
        game = static_cast<Game*>(ks->New("game", "/game/game"));
        ASSERT_TRUE(game);
    }
    void TearDown() override
    {
        if (game && game->IsOpen()) game->Close();
        GameMaster::SetDataFileList(nullptr, 0);
        EconomyTest::TearDown();
    }

    // Opens the game and loads the fixture level of that name.
    void OpenWithLevel(const char* name)
    {
        game->Open(app);
        game->SetPaused(true);
        ASSERT_TRUE(game->Load(xString((std::string("levels:") + name).c_str())));
        game->SetPaused(false);
    }

    bool Tcl(const std::string& script, std::string* result = nullptr)
    {
        return xtest::RunTcl(tcl, script, result);
    }

    static constexpr CrcTableEntry kNoFiles[1] = {{"", 0}};
    xTclServer* tcl = nullptr;
    ScholixServer* app = nullptr;
    AudioPlayer* audio = nullptr;
    Game* game = nullptr;
};

#endif
