//------------------------------------------------------------------------------
//  A level whose event table is long: a game starts over it and runs its
//  frames, the control bar's line of what the level's end waits for
//  included.
//------------------------------------------------------------------------------
#include "scholix/gamefixture.h"
#include "support/xtesteventtables.h"
#include "support/xtestgui.h"
#include "support/xtestsupport.h"
#include "gui/xguiserver.h"
#include "kernel/xfileserver2.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/flow/eventmanager.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "xml/xxmlspreadsheet.h"
#include <cstdio>
#include <unistd.h>

class LongEventTableTest : public xtest::WithGui<GameTest> {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenGui());
    }
    // "data:" is the shipped data but for the event table.
    void UseEventTable(const std::string& table)
    {
        std::string error;
        ASSERT_TRUE(xtest::MakeEventDataFolder(dir.File("data"), X_HOME_DIR "/data", table, error)) << error;
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (dir.File("data") + "/").c_str()));
    }

    xtest::TempDir dir;
};

// As many events as a workbook holds (10,920 and the end, with the title
// 10,922 rows of 24 columns), each waiting for the one before to go right,
// and the end after the last: the game starts, and a frame with a firing
// interval and the control bar's line comes. The line reads the chain back
// from the end to its first event, which is made the garden's task here so
// that the line has a task to name; the game then saves and loads back.
// Run in a child under a guard of processor time: the walk back used to
// take a stack frame per link, finding each link by searching the table
// from its start cost minutes for reading a table of 100,000 events alone
// (before the cap of cells came down to this), and reading the saved state
// compared each entry with every one before it.
TEST_F(LongEventTableTest, AChainAsLongAsAWorkbookHoldsStartsAndRunsAFrame)
{
    const int links = xXmlSpreadSheet::MaxCells / 24 - 2;
    ASSERT_EQ(10920, links);
    ASSERT_NO_FATAL_FAILURE(UseEventTable(xtest::LongEventTable(links, true)));
    ASSERT_EXIT(
        {
            xtest::LimitCpuSeconds(120);
            auto fail = [](const char* why) {
                fprintf(stderr, "%s\n", why);
                _exit(1);
            };
            game->Open(app);
            game->SetPaused(true);
            if (!game->Load(xString("levels:smalltown"))) fail("the level did not load");
            game->SetPaused(false);
            EventManager* em = EventManager::Instance();
            if (links + 1 != em->GetNumEvents()) fail("the table lost rows");
            Event& first = em->GetEvent(0);
            first.SetType(Event::Renaturierung);
            first.SetNumber(1);

            xScholixControlMenu* menu = static_cast<xScholixControlMenu*>(gui->NewWindow("xscholixcontrolmenu", true));
            if (!menu) fail("no control bar");
            for (int m = 0; m < GameMaster::Instance()->GetEventFireIntervall(); m++) em->OnNewMonth(m);
            game->Trigger();
            gui->Trigger();
            if (Event::Waiting != first.GetState()) fail("the chain's first event started");
            if (em->FindLevelEndGap().task != &first) fail("the end's gap is not the chain's first event");
            if (xScholixControlMenu::LevelEndLine().IsEmpty()) fail("the control bar's line is empty");

            // Saved, the state of every link goes out, and a fresh game
            // loads it back as it was.
            const std::string state = em->StateToString();
            if (!xFileServer2::Instance()->SetAssign("tmp", (dir.Path() + "/").c_str())) fail("no tmp: assign");
            if (!game->Save(xString("tmp:chain.txt"))) fail("the game did not save");
            game->Close();
            game->Open(app);
            game->SetPaused(true);
            if (!game->Load(xString("tmp:chain.txt"))) fail("the saved game did not load");
            if (state != EventManager::Instance()->StateToString()) fail("the loaded state differs");
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}
