#ifndef TESTS_SCHOLIXGUI_SHIPPEDTASKFIXTURE_H
#define TESTS_SCHOLIXGUI_SHIPPEDTASKFIXTURE_H
//------------------------------------------------------------------------------
//  A shipped level (the parameter) open in the game's view, with whatever
//  its tasks' dates, techs and gauge ask for: the second year, every kind
//  built once, the gauge full. For the tests that follow each building
//  task of the five levels from its announcement to its answer.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtestgui.h"
#include "kernel/xfileserver2.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/network/structurefactory.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/world/footprint.h"
#include "scholix/world/terrain.h"
#include <set>
#include <string>

class ShippedTaskFixture : public xtest::WithGui<GameTest>, public ::testing::WithParamInterface<int> {
protected:
    // After GameTest::SetUp and the GUI.
    void OpenShippedLevel()
    {
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("levels", "home:levels/"));
        OpenWithLevel(("testlevel_" + std::to_string(GetParam())).c_str());
        ASSERT_TRUE(game->IsOpen());
        // Narrations play only in the game's view.
        app->SetState(ScholixServer::GameState);
        em = EventManager::Instance();
        infra = game->GetInfrastructure();
        GameTime::Instance()->SetYear(1);
        GameTime::Instance()->SetSystemTime(clock);
        StructureFactory* factory = StructureFactory::Instance();
        for (xRoot* t = factory->GetRootOfStructures()->GetHead(); t; t = t->GetSucc()) {
            TechTreeManager::Instance()->AddBuiltSpecialization(static_cast<Structure*>(t)->GetSpecialization());
        }
        Renaturation* rena = Renaturation::Instance();
        rena->AddPoints(rena->GetMaxPoints());
        rena->TakePoints(rena->GetMaxPoints());
    }

    // Every other event decided as the task's preconditions ask (wrong
    // where it waits for a wrong answer), the task waiting, and no task at
    // any building.
    void DecideAllBut(Event& task)
    {
        std::set<std::string> wrong;
        for (int i = 0; i < task.GetPreconditions().Size(); i++) {
            const Event::Precondition& p = task.GetPreconditions()[i];
            if (Event::Precondition::EventWrong == p.type) wrong.insert(p.argument.Get());
        }
        ASSERT_EQ(0, em->GetNumPendingEvents());
        for (int i = 0; i < em->GetNumEvents(); i++) {
            Event& e = em->GetEvent(i);
            e.SetAttempts(0);
            if (&e == &task) {
                e.SetState(Event::Waiting);
                e.SetResult(Event::InvalidResult);
            } else {
                e.SetState(Event::Fired);
                e.SetResult(wrong.count(e.GetName().Get()) ? Event::Negative : Event::Positive);
            }
        }
        for (xRoot* c = infra->GetBuildings()->GetHead(); c; c = c->GetSucc()) {
            Building* b = static_cast<Building*>(c);
            while (b->GetNumTasks() > 0) b->RemoveTask(b->GetTask(0).Get());
        }
    }

    // A building of the kind on the first free spot, in that state; null
    // where none is free.
    Building* Make(const Structure* kind, const char* state)
    {
        const Footprint& f = kind->GetFootprint();
        const int rows = infra->GetTerrain()->GetHeight(), columns = infra->GetTerrain()->GetWidth();
        for (int z = 0; z + f.GetHeight() <= rows; z++) {
            for (int x = 0; x + f.GetWidth() <= columns; x++) {
                xString why;
                if (!infra->AreaIsFree(z, x, z + f.GetHeight() - 1, x + f.GetWidth() - 1, why)) continue;
                const std::string name = "made" + std::to_string(made++);
                infra->MakeBuilding(xString(kind->GetName()), xString(name.c_str()), xString("north"), xString(state),
                                    GameTime::Instance()->GetSystemTime(), z, x, z + f.GetHeight() - 1,
                                    x + f.GetWidth() - 1);
                return infra->FindBuilding(xString(name.c_str()));
            }
        }
        return nullptr;
    }

    EventManager* em = nullptr;
    Infrastructure* infra = nullptr;
    double clock = 1000.0;
    int made = 0;
};

#endif
