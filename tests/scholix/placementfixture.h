#ifndef TEST_PLACEMENTFIXTURE_H
#define TEST_PLACEMENTFIXTURE_H
//------------------------------------------------------------------------------
//  The placement tools in an open game of the "placementtown" level (14 x
//  14 tiles of grass, 10 units each), driven as a player drives them: an
//  input server with the game's input script, the pick view looking
//  straight down on a point with the mouse over it, and frames of the
//  infrastructure's trigger with clicks and keys posted as window events.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/pickdown.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/building.h"
#include "scholix/network/structurefactory.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/terrain.h"
#include "scholix/world/ground.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/tools/bridgebuilder.h"
#include "scholix/tools/wreckingball.h"
#include "input/xinputserver.h"
#include "input/xinputevent.h"
#include "support/xtclrun.h"
#include <cstring>
#include <string>

class PlacementTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        ASSERT_TRUE(input);
        const std::string script = xtest::ReadFile(X_TEST_DATA_DIR "/../../data/scripts/input.tcl");
        ASSERT_FALSE(script.empty());
        std::string result;
        ASSERT_TRUE(Tcl(script, &result)) << result;
        OpenWithLevel("placementtown");
        infra = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"));
        ASSERT_TRUE(infra);
        terrain = infra->GetTerrain();
        score = GameScore::Instance();
        building = infra->GetBuildingBuilder();
        bridge = infra->GetBridgeBuilder();
        ball = infra->GetWreckingBall();
        GameTime::Instance()->SetSystemTime(100.0);
    }
    void TearDown() override
    {
        if (game && game->IsOpen()) game->Close();
        if (input) input->Release();
        GameTest::TearDown();
    }

    Ground& Tile(int z, int x) { return terrain->TileAt(GridCoordinate(z, x)); }

    // Paints ground from the top left tile: one string per row, 'g' grass,
    // 's' stone, 'w' water, 'a' agrar, '.' left as it is.
    void Paint(int z0, int x0, std::initializer_list<const char*> rows)
    {
        int z = z0;
        for (const char* row : rows) {
            for (int i = 0; row[i]; i++) {
                static const char* const names[] = {"grass", "stone", "water", "agrar"};
                const char* kinds = "gswa";
                const char* k = std::strchr(kinds, row[i]);
                if (k) terrain->SetGroundType(z, x0 + i, names[k - kinds]);
            }
            z++;
        }
    }

    // Looks straight down on the world point with the mouse over it.
    void AimAt(const vector3& p)
    {
        xtest::PickStraightDownAt(FeedbackManager::Instance(), p);
        input->SetMousePos(vector2(0.5f, 0.5f));
    }
    void Aim(int z, int x) { AimAt(terrain->TileToPosition(GridCoordinate(z, x))); }

    static int KeyCode(const char* name)
    {
        for (int c = 0; c < 256; c++) {
            const char* n = xInputServer::GetKeyName(c);
            if (n && 0 == std::strcmp(n, name)) return c;
        }
        return -1;
    }
    void Post(int type, int device, int code)
    {
        xInputEvent* e = input->NewEvent();
        e->type = type;
        e->deviceId = device;
        e->code = code;
        input->LinkEvent(e);
    }
    enum Act { None, Left, Right, Rotate, Hold, Release };
    // One frame of the infrastructure with what the player does in it.
    void Frame(Act act = None)
    {
        switch (act) {
        case Left:
            Post(xInputEvent::ButtonDown, xInputEvent::Mouse, 0);
            Post(xInputEvent::ButtonUp, xInputEvent::Mouse, 0);
            break;
        case Right:
            Post(xInputEvent::ButtonDown, xInputEvent::Mouse, 1);
            Post(xInputEvent::ButtonUp, xInputEvent::Mouse, 1);
            break;
        case Rotate:
            Post(xInputEvent::KeyDown, xInputEvent::Keyboard, KeyCode("r"));
            Post(xInputEvent::KeyUp, xInputEvent::Keyboard, KeyCode("r"));
            break;
        case Hold: Post(xInputEvent::ButtonDown, xInputEvent::Mouse, 0); break;
        case Release: Post(xInputEvent::ButtonUp, xInputEvent::Mouse, 0); break;
        default: break;
        }
        clock += 0.05;
        input->Trigger(clock);
        infra->Trigger();
        input->FlushEvents();
    }

    xInputServer* input = nullptr;
    Infrastructure* infra = nullptr;
    Terrain* terrain = nullptr;
    GameScore* score = nullptr;
    BuildingBuilder* building = nullptr;
    BridgeBuilder* bridge = nullptr;
    WreckingBall* ball = nullptr;
    double clock = 1.0;
};

#endif
