#ifndef TEST_FEEDBACKFIXTURE_H
#define TEST_FEEDBACKFIXTURE_H
//------------------------------------------------------------------------------
//  The feedback manager in an open game of the "feedbacktown" level (one
//  building of each status-window kind on the 10 x 10 test terrain), with
//  an input server, a GUI server and a stopped time server the test moves
//  itself. The game clock is set directly; the game is never triggered.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "scholix/pickdown.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/buildings/building.h"
#include "scholix/tools/buildingbuilder.h"
#include "scholix/economy/gametime.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/world/terrain.h"
#include "scholix/economy/ticker.h"
#include "input/xinputserver.h"
#include "input/xinputclick.h"
#include "gui/xguiserver.h"
#include "support/xtestgui.h"
#include <string>

class FeedbackTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        xtest::MapMouseButtonsDown(input);
        OpenWithLevel("feedbacktown");
        fb = FeedbackManager::Instance();
        gameTime = GameTime::Instance();
        infra = static_cast<Infrastructure*>(ks->Lookup("/game/game/infrastructure"));
        ASSERT_TRUE(infra);
        terrain = infra->GetTerrain();
        fb->SetTerrain(terrain);
        SetRealTime(1000.0);
        SetClock(100.0);
    }
    void TearDown() override
    {
        if (game && game->IsOpen()) game->Close();
        CloseGui();
        if (input) input->Release();
        GameTest::TearDown();
    }

    // A GUI server with an empty root window, the mouse in the middle.
    void OpenGui()
    {
        ASSERT_NO_FATAL_FAILURE(WithGui::OpenGui());
        gui->SetMousePos(vector2(0.5f, 0.5f));
    }
    // Aims at the building and presses the button for one frame.
    void Click(Building* b, int button)
    {
        const GridCoordinate& c = b->GetFirstCell();
        Aim(c.GetZ(), c.GetX());
        ClickFrame(button);
    }

    // One frame with a click of the mouse button; the frame after it
    // starts with the states cleared again.
    void ClickFrame(int button)
    {
        xtest::PostClick(input, button);
        input->Trigger(input->GetTime());
        fb->Trigger();
        input->FlushEvents();
        input->Trigger(input->GetTime());
    }

    void SetClock(double t) { gameTime->SetSystemTime(t); }
    void SetRealTime(double t)
    {
        time->StopTime();
        time->SetTime(t);
    }
    Building* B(const char* name)
    {
        Building* b = static_cast<Building*>(ks->Lookup((std::string("/game/game/infrastructure/buildings/") + name).c_str()));
        EXPECT_TRUE(b) << name;
        return b;
    }
    BuildingBuilder* BuildingTool()
    {
        return static_cast<BuildingBuilder*>(ks->Lookup("/game/game/infrastructure/builders/building"));
    }
    // Looks straight down on the middle of tile (z, x), the mouse in the
    // middle of the window: picking finds that tile.
    void Aim(int z, int x)
    {
        xtest::PickStraightDownAt(fb, terrain->TileToPosition(GridCoordinate(z, x)));
        input->SetMousePos(vector2(0.5f, 0.5f));
    }
    // A building of that template that stands nowhere, as the building
    // tool's preview.
    Building* Preview(const char* templ)
    {
        Building* b = infra->GetStructureFactory()->CreateBuilding(xString(templ), xString("preview"), ks->Lookup("/game/game/infrastructure/buildings"));
        EXPECT_TRUE(b) << templ;
        return b;
    }
    std::string LastTicker()
    {
        Ticker* t = Ticker::Instance();
        if (t->GetNumWaitingMessages() > 0) return t->GetWaitingMessage(t->GetNumWaitingMessages() - 1).text.Get();
        if (t->GetNumLines() > 0) return t->GetLine(t->GetNumLines() - 1).text.Get();
        return "";
    }
    static std::string L(const char* key) { return xLocaleServer::Instance()->GetLocaleText(key); }

    xInputServer* input = nullptr;
    FeedbackManager* fb = nullptr;
    GameTime* gameTime = nullptr;
    Infrastructure* infra = nullptr;
    Terrain* terrain = nullptr;
};

#endif
