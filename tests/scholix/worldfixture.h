#ifndef TEST_WORLDFIXTURE_H
#define TEST_WORLDFIXTURE_H
//------------------------------------------------------------------------------
//  The economy's kernel with what placed structures need: the Tcl server,
//  the game clock, the tech tree, the audio player (shipped sound table),
//  an open environment manager, and on request the 10 x 10 test terrain
//  (tiles of 10 x 10 world units) with an open level renderer. A listener
//  records the sounds' starts and stops.
//------------------------------------------------------------------------------
#include "support/xtclrun.h"
#include "scholix/economyfixture.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/techtreemanager.h"
#include "scholix/economy/environmentmanager.h"
#include "scholix/world/levelrenderer.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/structure.h"
#include "gameutil/audioplayer.h"
#include "gameutil/audioobject.h"
#include "script/xtclserver.h"
#include "kernel/xkernelserver.h"
#include <string>
#include <vector>

// "start <name>" and "stop <name>" in call order.
class SoundLog : public AudioObjectListener {
public:
    void OnStart(const AudioObject& s) override { calls.push_back("start " + std::string(s.GetSoundName().Get())); }
    void OnStop(const AudioObject& s) override { calls.push_back("stop " + std::string(s.GetSoundName().Get())); }
    std::vector<std::string> calls;
};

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
        audio = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        ASSERT_TRUE(audio->Open());
        env = static_cast<EnvironmentManager*>(ks->New("environmentmanager", "/game/game/environment"));
        env->Open();
        AudioObject::SetListener(&sounds);
    }
    void TearDown() override
    {
        AudioObject::SetListener(nullptr);
        EconomyTest::TearDown();
    }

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
    SoundLog sounds;
};

#endif
