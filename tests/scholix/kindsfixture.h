/*
 * Test fixture that extends the building fixture with a score, statistic, feedback, event and
 * renaturation object, each created through ks under /game/game, and opens the renaturation. The
 * base SetUp runs first, before these objects are created through ks. The helpers write straight
 * onto terrain tiles, so a test can mark a structure's tiles as occupied or set a ground type over
 * a rectangle without a building tool. The pointers stay null until SetUp has run.
 */
#ifndef TEST_KINDSFIXTURE_H
#define TEST_KINDSFIXTURE_H
//------------------------------------------------------------------------------
//  The building kinds in a game: the buildings' world plus the score, the
//  statistics, the feedback and event managers and the renaturation, open.
//------------------------------------------------------------------------------
#include "scholix/buildingfixture.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/feedbackmanager.h"
#include "scholix/economy/gamescore.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/statisticmanager.h"

class KindsTest : public BuildingTest {
protected:
    void SetUp() override
    {
        BuildingTest::SetUp();
        score = static_cast<GameScore*>(ks->New("gamescore", "/game/game/score"));
        statistics = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));
        feedback = static_cast<FeedbackManager*>(ks->New("feedbackmanager", "/game/game/feedback"));
        events = static_cast<EventManager*>(ks->New("eventmanager", "/game/game/event"));
        rena = static_cast<Renaturation*>(ks->New("renaturation", "/game/game/renaturation"));
        rena->Open();
    }

    // Places the building on its tiles, as the building tool does.
    void Occupy(Structure* s)
    {
        // Both loops include the last cell, z outer and x inner, so a structure from (2, 2) to (2,
        // 3) sets two tiles; GridCoordinate takes z before x.
        for (int z = s->GetFirstCell().GetZ(); z <= s->GetLastCell().GetZ(); z++) {
            for (int x = s->GetFirstCell().GetX(); x <= s->GetLastCell().GetX(); x++) {
                terrain->TileAt(GridCoordinate(z, x)).SetStructure(s);
            }
        }
    }
    // Sets the ground type over the rectangle from (z0, x0) to (z1, x1), both corners included;
    // when z0 > z1 or x0 > x1 no tile is touched.
    void SetGround(int z0, int x0, int z1, int x1, int type)
    {
        for (int z = z0; z <= z1; z++) {
            for (int x = x0; x <= x1; x++) terrain->TileAt(GridCoordinate(z, x)).SetGroundType(type);
        }
    }

    GameScore* score = nullptr;
    StatisticManager* statistics = nullptr;
    FeedbackManager* feedback = nullptr;
    EventManager* events = nullptr;
    Renaturation* rena = nullptr;
};

#endif
