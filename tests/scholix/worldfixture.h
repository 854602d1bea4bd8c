#ifndef TEST_WORLDFIXTURE_H
#define TEST_WORLDFIXTURE_H
//------------------------------------------------------------------------------
//  The economy's kernel with what placed structures need: the Tcl server,
//  the game clock, the tech tree, the audio player (shipped sound table),
//  an open environment manager, and on request the 10 x 10 test terrain
//  (tiles of 10 x 10 world units) with an open level renderer. A recording
//  audio server keeps the sounds' starts and stops.
//------------------------------------------------------------------------------
#include "support/xtclrun.h"
#include "scholix/economyfixture.h"
#include "scholix/economy/gametime.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/economy/environmentmanager.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/structure.h"
#include "gameutil/audioplayer.h"
#include "gameutil/audioobject.h"
#include "gameutil/recordingaudio.h"
#include "script/xtclserver.h"
#include "kernel/xkernelserver.h"
#include <string>
#include <vector>

class WorldTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        X_ADD_MODULE(ks, xTclServer, "xtclserver");
        tcl = static_cast<xTclServer*>(ks->NewTyped("xtclserver", "/sys/servers/script"));
        ASSERT_TRUE(tcl);
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        techTree = static_cast<TechTreeManager*>(ks->New("techtreemanager", "/game/game/techtreemanager"));
        recordingAudio = RecordingAudioServer::Install(ks);
        audio = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        ASSERT_TRUE(audio->Open());
        env = static_cast<EnvironmentManager*>(ks->New("environmentmanager", "/game/game/environment"));
        env->Open();
    }
    void TearDown() override
    {
        // The sounds' owners before the server they call.
        if (xRoot* game = ks->Lookup("/game")) game->Release();
        if (recordingAudio) recordingAudio->Uninstall();
        EconomyTest::TearDown();
    }

    // The audio server's calls so far, "start <name>" and "stop <name>",
    // each file named by the first table row that plays it.
    std::vector<std::string> SoundCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& call : recordingAudio->calls) {
            const size_t blank = call.find(' ');
            std::string name = call.substr(blank + 1);
            for (int i = 0; i < audio->GetNumSounds(); i++) {
                if (name == audio->GetSound(i).filename.Get()) {
                    name = audio->GetSound(i).name.Get();
                    break;
                }
            }
            out.push_back(call.substr(0, blank + 1) + name);
        }
        return out;
    }
    void ClearSoundCalls() { recordingAudio->calls.clear(); }

    // Loads the test terrain as "/game/game/infrastructure/terrain" and
    // opens the level renderer over it.
    void LoadTerrain()
    {
        xRoot* infra = ks->New("xroot", "/game/game/infrastructure");
        ks->PushCwd(infra);
        terrain = static_cast<Terrain*>(ks->LoadAs(X_TEST_DATA_DIR "/terrain/test10.x", "terrain"));
        ks->PopCwd();
        ASSERT_TRUE(terrain);
        renderer = static_cast<LevelRenderer*>(ks->New("levelrenderer", "/game/game/infrastructure/levelrenderer"));
        renderer->Open();
    }

    // Runs a Tcl script; false with the error text in *result when it
    // stopped.
    bool Tcl(const std::string& script, std::string* result = nullptr)
    {
        return xtest::RunTcl(tcl, script, result);
    }

    xTclServer* tcl = nullptr;
    GameTime* gt = nullptr;
    TechTreeManager* techTree = nullptr;
    AudioPlayer* audio = nullptr;
    EnvironmentManager* env = nullptr;
    Terrain* terrain = nullptr;
    LevelRenderer* renderer = nullptr;
    RecordingAudioServer* recordingAudio = nullptr;
};

#endif
