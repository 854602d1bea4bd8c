//------------------------------------------------------------------------------
//  The end of a level: the analysis window's two columns, the way from the
//  in-game menu's exit through the analysis to the main menu, and the hall
//  of fame with its rows and upload buttons.
//------------------------------------------------------------------------------
#include <algorithm>
#include "ingamefixture.h"
#include "textfit.h"
#include "gameutil/preferences.h"
#include "scholixgui/menufixture.h"
#include "gameutil/highscore.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguifont.h"
#include "gui/xguilabel.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/crctable.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/knowledge.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/gamescore.h"
#include "scholix/tools/infrastructure.h"
#include "scholix/tools/wreckingball.h"
#include "scholix/world/terrain.h"
#include "scholix/buildings/structure.h"
#include "gui/xguimessagebox.h"
#include "scholixgui/xguiingamemenu.h"
#include "scholixgui/xscholixanalysiswindow.h"
#include "scholixgui/xscholixcontrolmenu.h"
#include "scholix/flow/event.h"
#include "scholix/flow/eventactionplayer.h"
#include "scholix/economy/gametime.h"
#include "scholix/flow/eventmanager.h"
#include "scholixgui/xscholixhighscorewindow.h"
#include <climits>
#include <string>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <tuple>
#include <vector>

namespace {

std::string L(const char* id)
{
    return xLocaleServer::Instance()->GetLocaleText(id);
}

} // namespace

class AnalysisLinesTest : public MenuRun {};

// Time played counts months, then display years; knowledge is rounded (an area without
// points in the level shows 0), ways are tiles times ten metres.
TEST_F(AnalysisLinesTest, ColumnsFromTheFigures)
{
    xScholixAnalysisWindow::Figures f;
    f.rankKey = "rank_0";
    f.playerName = "Mia";
    f.score = 1234;
    f.startYear = 2050;
    f.displayYear = 2050;
    f.overallSales = 777;
    f.renaturation = 42;
    f.snapshot[StatisticSnapshot::ContaminationSources] = 3;
    f.snapshot[StatisticSnapshot::Residences] = 4;
    f.snapshot[StatisticSnapshot::Consumers] = 10;
    f.snapshot[StatisticSnapshot::Farms] = 5;
    f.snapshot[StatisticSnapshot::Producers] = 6;
    f.snapshot[StatisticSnapshot::MarketsAndExporters] = 8;
    f.snapshot[StatisticSnapshot::RenaProducers] = 7;
    f.snapshot[StatisticSnapshot::ResearchEstablishments] = 9;
    f.snapshot[StatisticSnapshot::Streets] = 12;
    f.snapshot[StatisticSnapshot::Tracks] = 0;
    f.snapshot[StatisticSnapshot::PowerPlants] = 13;
    f.snapshot[StatisticSnapshot::WaterProviders] = 14;
    f.snapshot[StatisticSnapshot::FireDepartments] = 15;
    const int points[5] = {999, 1, 50, 7, 0};
    const int totals[5] = {1000, 1, 100, 0, 0};
    for (int i = 0; i < 5; i++) {
        f.knowledgePoints[i] = points[i];
        f.knowledgeTotal[i] = totals[i];
    }
    std::vector<xString> left, right;
    xScholixAnalysisWindow::ComposeLines(f, left, right);

    EXPECT_EQ(L("rank_0") + " Mia", xScholixAnalysisWindow::TitleLine(f).Get());
    const std::vector<std::string> wantLeft = {
        "1234 " + L("points"),
        "0 " + L("months played"),
        "777 " + L("overall sales"),
        "42\xA0% " + L("of the level renaturated"),
        "3 " + L("conterminations remain"),
        "",
        L("buildings"),
        "4 " + L("residences"),
        "10 " + L("social buildings"),
        "5 " + L("farms"),
        "6 " + L("factorys"),
        "8 " + L("trade buildings"),
        "7 " + L("renaproducers"),
        "9 " + L("research buildings"),
    };
    const std::vector<std::string> wantRight = {
        L("level of knowledge"),
        std::string("100\xA0% ") + Knowledge::TypeToLocalizedName(0),
        std::string("100\xA0% ") + Knowledge::TypeToLocalizedName(1),
        std::string("50\xA0% ") + Knowledge::TypeToLocalizedName(2),
        std::string("0\xA0% ") + Knowledge::TypeToLocalizedName(3),
        std::string("0\xA0% ") + Knowledge::TypeToLocalizedName(4),
        "",
        L("infrastructure"),
        "120 " + L("meter") + " " + L("roads"),
        "0 " + L("meter") + " " + L("tracks"),
        "13 " + L("power providers"),
        "14 " + L("water providers"),
        "15 " + L("firedepartments"),
    };
    ASSERT_EQ(wantLeft.size(), left.size());
    for (size_t i = 0; i < left.size(); i++) EXPECT_EQ(wantLeft[i], left[i].Get()) << "left " << i;
    ASSERT_EQ(wantRight.size(), right.size());
    for (size_t i = 0; i < right.size(); i++) EXPECT_EQ(wantRight[i], right[i].Get()) << "right " << i;
    // The texts are the German ones of the table.
    EXPECT_EQ("Jahre gespielt", L("years played"));
    EXPECT_EQ("Wissensstand", L("level of knowledge"));

    f.displayYear = 2053;
    xScholixAnalysisWindow::ComposeLines(f, left, right);
    EXPECT_EQ("3 " + L("years played"), std::string(left[1].Get()));
    // Nothing left to renature reads as such, not as "0 ... remain".
    f.snapshot[StatisticSnapshot::ContaminationSources] = 0;
    f.snapshot[StatisticSnapshot::Farms] = 1;
    xScholixAnalysisWindow::ComposeLines(f, left, right);
    EXPECT_EQ(L("no contermination remains"), std::string(left[4].Get()));
    EXPECT_EQ("1 " + L("farm"), std::string(left[9].Get()));
}

// Time played counts months below a year and years from then on; one of
// anything is singular.
TEST_F(AnalysisLinesTest, PlayedTimeAndCountsChooseTheirNumber)
{
    struct Case {
        int year, month;
        const char* want;
    } cases[] = {
        {2011, 1, "0 Monate gespielt"}, {2011, 2, "1 Monat gespielt"},   {2011, 8, "7 Monate gespielt"},
        {2011, 12, "11 Monate gespielt"}, {2012, 1, "1 Jahr gespielt"}, {2012, 12, "1 Jahr gespielt"},
        {2014, 3, "3 Jahre gespielt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.want, std::string(xScholixAnalysisWindow::PlayedLine(c.year, c.month, 2011).Get()))
            << c.year << "-" << c.month;
    }
    // The contaminated patches are named as their tooltips name them; what
    // the buildings' line counts as making renaturation points is named as
    // the map names it.
    struct Count {
        xString line;
        const char* want;
    } counts[] = {
        {xScholixAnalysisWindow::SourcesLine(0), "Keine verseuchte Fl\xe4" "che mehr \xfc" "brig"},
        {xScholixAnalysisWindow::SourcesLine(1), "1 verseuchte Fl\xe4" "che ist noch \xfc" "brig"},
        {xScholixAnalysisWindow::SourcesLine(3), "3 verseuchte Fl\xe4" "chen sind noch \xfc" "brig"},
        {xScholixAnalysisWindow::CountLine(1, "renaproducer", "renaproducers"), "1 G\xe4rtnerei"},
        {xScholixAnalysisWindow::CountLine(3, "renaproducer", "renaproducers"), "3 G\xe4rtnereien"},
    };
    for (const Count& c : counts) EXPECT_EQ(c.want, std::string(c.line.Get()));
    EXPECT_EQ("1 Punkt", std::string(xScholixAnalysisWindow::CountLine(1, "point", "points").Get()));
    EXPECT_EQ("0 Punkte", std::string(xScholixAnalysisWindow::CountLine(0, "point", "points").Get()));
}

// The columns are built from figures a saved game may hold at either end
// of the int range: what is made of them (metres of way, years played)
// stays what the figures say, never wrapped to the other sign.
TEST_F(AnalysisLinesTest, FiguresAtTheEndsOfTheRange)
{
    struct Case {
        int tiles;
        const char* metres;
    } ways[] = {{0, "0"}, {INT_MAX, "21474836470"}, {INT_MIN, "-21474836480"}};
    for (const Case& c : ways) {
        xScholixAnalysisWindow::Figures f;
        f.snapshot[StatisticSnapshot::Streets] = c.tiles;
        f.snapshot[StatisticSnapshot::Tracks] = c.tiles;
        f.score = c.tiles;
        f.overallSales = c.tiles;
        std::vector<xString> left, right;
        xScholixAnalysisWindow::ComposeLines(f, left, right);
        ASSERT_EQ(13u, right.size());
        EXPECT_EQ(std::string(c.metres) + " " + L("meter") + " " + L("roads"), right[8].Get());
        EXPECT_EQ(std::string(c.metres) + " " + L("meter") + " " + L("tracks"), right[9].Get());
        EXPECT_EQ(std::to_string(c.tiles) + " " + L("overall sales"), left[2].Get());
    }
    struct Played {
        int year, month, startYear;
        const char* want;
    } played[] = {
        {INT_MAX, 12, INT_MIN, "2147483647 Jahre gespielt"},
        {INT_MAX, 1, 0, "2147483647 Jahre gespielt"},
        {INT_MIN, 1, INT_MAX, "0 Monate gespielt"},
        {0, 12, 0, "11 Monate gespielt"},
    };
    for (const Played& p : played) {
        EXPECT_EQ(p.want, std::string(xScholixAnalysisWindow::PlayedLine(p.year, p.month, p.startYear).Get()))
            << p.year << "-" << p.month << " from " << p.startYear;
    }
}

class HighscoreListTest : public MenuRun {
protected:
    xScholixHighscoreWindow* List() { return Current<xScholixHighscoreWindow>("xscholixhighscorewindow"); }
    void Fill(int n, const bool* uploaded, const char* const* icons)
    {
        Highscore* table = App()->GetHighscore();
        ASSERT_TRUE(table);
        table->Clear();
        for (int i = 0; i < n; i++) {
            HighscoreEntry e;
            xString name;
            name.Format("Spieler%d", i);
            e.SetName(name.Get());
            e.SetRankName("rank_1");
            e.SetRankIcon(icons[i]);
            e.SetAttr(HighscoreEntry::AttrScore, 1000 - i * 100);
            e.SetAttr(HighscoreEntry::AttrYear, 2051);
            e.SetKnowledge(2, 40);
            e.SetUploaded(uploaded[i]);
            ASSERT_TRUE(table->Insert(e));
        }
    }
    // A table of `n` entries named after `names`, the odd ones uploaded,
    // each with the longest rank.
    void FillNamed(int n, const char* const* names)
    {
        Highscore* table = App()->GetHighscore();
        ASSERT_TRUE(table);
        table->Clear();
        for (int i = 0; i < n; i++) {
            HighscoreEntry e;
            e.SetName(names[i]);
            e.SetRankName("rank_1");
            e.SetRankIcon("rank_small_1");
            e.SetAttr(HighscoreEntry::AttrScore, 98765 - i);
            e.SetAttr(HighscoreEntry::AttrYear, 2051);
            e.SetUploaded(i % 2 == 1);
            ASSERT_TRUE(table->Insert(e));
        }
    }
};

// Five entries, the second and fourth uploaded: upload buttons in rows 0,
// 2 and 4 only; each row starts below the one before by its own picture's
// height plus 0.01.
TEST_F(HighscoreListTest, RowsWithMixedUploadedFlags)
{
    const bool uploaded[5] = {false, true, false, true, false};
    const char* const icons[5] = {"rank_small_1", "rank_default_1", "rank_small_1", "rank_small_1", "rank_small_1"};
    ASSERT_NO_FATAL_FAILURE(Fill(5, uploaded, icons));
    Enter(ScholixServer::HighscoreList);
    xScholixHighscoreWindow* list = List();
    ASSERT_TRUE(list);
    EXPECT_TRUE(Widget(list, "highscorebg"));
    auto* header = static_cast<xGuiTextLabel*>(Widget(list, "highscoreheader"));
    ASSERT_TRUE(header);
    EXPECT_STREQ("Bestenliste", header->GetText());
    EXPECT_TRUE(Widget(list, "BackToMainMenu"));

    float y = 0.28f;
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        xString n;
        n.Format("icon%d", i);
        xGuiWidget* icon = Widget(list, n.Get());
        ASSERT_TRUE(icon);
        EXPECT_NEAR(y, icon->GetRect().top, 1e-5f);
        // A row is as tall as its icon or its four lines, whichever is
        // taller: the rows never overlap.
        float lines = 0.003f;
        for (const char* line : {"namelabel%d", "renalabel%d", "economiclabel%d", "knowledgelabel%d"}) {
            n.Format(line, i);
            auto* label = static_cast<xGuiTextLabel*>(Widget(list, n.Get()));
            ASSERT_TRUE(label);
            lines += label->GetTextExtent().y;
        }
        y += std::max(gui->ComputeScreenSpaceBrushSize(icons[i]).y, 0.02f + lines) + 0.01f;
        n.Format("uploadbutton_%d", i);
        EXPECT_EQ(!uploaded[i], nullptr != Widget(list, n.Get()));
        EXPECT_EQ(!uploaded[i], nullptr != list->GetUploadButton(i));
        n.Format("namelabel%d", i);
        auto* name = static_cast<xGuiTextLabel*>(Widget(list, n.Get()));
        ASSERT_TRUE(name);
        xString want;
        want.Format("%s Spieler%d - %d %s - 2051 - ", L("rank_1").c_str(), i, 1000 - i * 100, L("points").c_str());
        EXPECT_EQ(0, strncmp(want.Get(), name->GetText(), strlen(want.Get()))) << name->GetText();
        n.Format("knowledgelabel%d", i);
        auto* know = static_cast<xGuiTextLabel*>(Widget(list, n.Get()));
        ASSERT_TRUE(know);
        // Separated by commas, as the economy line above it.
        want.Format("%s: 0\xA0%%, %s: 0\xA0%%, %s: 40\xA0%%, %s: 0\xA0%%, %s: 0\xA0%%", Knowledge::TypeToLocalizedName(0),
                    Knowledge::TypeToLocalizedName(1), Knowledge::TypeToLocalizedName(2),
                    Knowledge::TypeToLocalizedName(3), Knowledge::TypeToLocalizedName(4));
        EXPECT_STREQ(want.Get(), know->GetText());
    }
    // The rows below the picture of a taller rank are further apart.
    EXPECT_GT(Widget(list, "icon2")->GetRect().top - Widget(list, "icon1")->GetRect().top,
              Widget(list, "icon1")->GetRect().top - Widget(list, "icon0")->GetRect().top);

    // Uploaded meanwhile: the button hides at the next frame, the others
    // stay.
    xGuiTextButton* up2 = list->GetUploadButton(2);
    ASSERT_TRUE(up2);
    App()->GetHighscore()->GetEntry(2).SetUploaded(true);
    ASSERT_TRUE(Frames(1));
    EXPECT_FALSE(up2->IsShown());
    EXPECT_TRUE(list->GetUploadButton(0)->IsShown());
    EXPECT_TRUE(list->GetUploadButton(4)->IsShown());

    // An upload button opens the upload window for its entry; a program
    // without that window logs it and opens nothing. The list stays.
    ASSERT_NO_FATAL_FAILURE(Click(list->GetUploadButton(0)));
    EXPECT_EQ(ScholixServer::HighscoreList, App()->GetState());
    EXPECT_FALSE(list->IsClosing());
    if (ks->FindClass("xscholixsubmithiscorewindow")) {
        const std::vector<xGuiWidget*> upload = Windows("xscholixsubmithiscorewindow");
        ASSERT_EQ(1u, upload.size());
        // The upload window is modal: the player cancels it to go on.
        ASSERT_NO_FATAL_FAILURE(Click(Widget(upload[0], "CancelButton")));
        for (int i = 0; i < 100 && !Windows("xscholixsubmithiscorewindow").empty(); i++) ASSERT_TRUE(Frames(1));
        EXPECT_TRUE(Windows("xscholixsubmithiscorewindow").empty());
    } else {
        EXPECT_NE(std::string::npos,
                  xtest::ReadFile(LogFile()).find("window class 'xscholixsubmithiscorewindow' is not registered"));
    }

    ASSERT_NO_FATAL_FAILURE(Click(Widget(list, "BackToMainMenu")));
    EXPECT_TRUE(list->IsClosing());
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
}

TEST_F(HighscoreListTest, AnEmptyTableShowsOnlyTheFrame)
{
    App()->GetHighscore()->Clear();
    Enter(ScholixServer::HighscoreList);
    xScholixHighscoreWindow* list = List();
    ASSERT_TRUE(list);
    EXPECT_TRUE(Widget(list, "BackToMainMenu"));
    EXPECT_FALSE(Widget(list, "icon0"));
    EXPECT_FALSE(Widget(list, "namelabel0"));
    EXPECT_FALSE(list->GetUploadButton(0));
}

// The hall of fame with five entries of one name, the longest rank and
// upload buttons beside the name lines, at 1024 x 768 and 800 x 600.
class HighscoreNameTest : public HighscoreListTest, public ::testing::WithParamInterface<bool> {
protected:
    HighscoreNameTest()
    {
        if (GetParam()) args = {"-failsave"};
    }
};

TEST_P(HighscoreNameTest, EveryNameFitsItsLine)
{
    for (const std::string& name : xtest::CompanyNames()) {
        SCOPED_TRACE(name);
        const char* const names[5] = {name.c_str(), name.c_str(), name.c_str(), name.c_str(), name.c_str()};
        FillNamed(5, names);
        Highscore* table = App()->GetHighscore();
        Enter(ScholixServer::HighscoreList);
        xScholixHighscoreWindow* list = List();
        ASSERT_TRUE(list);
        const auto texts = xtest::DrawnTexts(list, [this] { return Frames(1); });
        // The small display has no font below 12 pixels and no room for a
        // further line: there the widest name is shortened.
        EXPECT_TRUE(xtest::NameFits(texts, name, GetParam()));
        // What the table keeps is the name as it was given.
        EXPECT_STREQ(name.c_str(), table->GetEntry(0).GetName());
        Enter(ScholixServer::MainMenu);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HighscoreNameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "At800" : "At1024"; });

// The hall of fame shows every line whole, at 1024 x 768 and 800 x 600,
// with one to five entries of names with umlauts, tails and accented
// capitals: each text's glyphs as drawn stand inside the rectangle that
// clips them, and so do, in every line's label, the glyphs of every
// character an entry can hold, laid out where the label lays out its
// text (the face's accents reach above a line's cell, its cedilla below).
class HighscoreLinesTest : public HighscoreListTest, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    HighscoreLinesTest()
    {
        if (std::get<0>(GetParam())) args = {"-failsave"};
    }
};

TEST_P(HighscoreLinesTest, EveryLineIsWhole)
{
    const int n = std::get<1>(GetParam());
    const char* const names[5] = {"J\xf6rg M\xfc\xdfigg\xe4nger", "\xc4pfel & Bl\xfcten gGmbH",
                                  "\xc5\xc7\xc0\xca\xd6 gjpqy \xe7\xb8", "\xd6ko Quelle", "Gipfel Jugend"};
    FillNamed(n, names);
    Enter(ScholixServer::HighscoreList);
    xScholixHighscoreWindow* list = List();
    ASSERT_TRUE(list);
    const float H = (float)xGfxServer2::Instance()->GetDisplayMode().GetHeight();
    auto whole = [H](const xGuiRect& ink, const xGuiRect& clip) {
        if (ink.top >= clip.top - 1e-6f && ink.bottom <= clip.bottom + 1e-6f && ink.left >= clip.left - 1e-6f &&
            ink.right <= clip.right + 1e-6f) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "rows " << ink.top * H << " to " << ink.bottom * H << " in "
                                             << clip.top * H << " to " << clip.bottom * H;
    };
    const auto texts = xtest::DrawnTexts(list, [this] { return Frames(1); });
    int lines = 0;
    for (const xGuiServer::DrawnText& t : texts) {
        SCOPED_TRACE(t.widget.Get());
        ASSERT_TRUE(t.inked) << t.text.Get();
        EXPECT_TRUE(whole(t.ink, t.clip)) << t.text.Get();
        if (strstr(t.widget.Get(), "label")) lines++;
    }
    EXPECT_EQ(4 * n, lines);

    const std::string every = xGuiPrintableChars().Get();
    for (int i = 0; i < n; i++) {
        for (const char* line : {"namelabel%d", "renalabel%d", "economiclabel%d", "knowledgelabel%d"}) {
            xString w;
            w.Format(line, i);
            SCOPED_TRACE(w.Get());
            auto* label = static_cast<xGuiTextLabel*>(Widget(list, w.Get()));
            ASSERT_TRUE(label);
            const xGuiTextMeasure measure("test", label, label->GetFont());
            ASSERT_TRUE(measure.IsValid());
            const xGuiRect r = label->GetTextRect(false);
            const float rect[4] = {r.left, r.top, r.right, r.bottom};
            float ink[4], clip[4];
            ASSERT_TRUE(xGfxServer2::Instance()->GetTextInkBox(every.c_str(), rect, label->GetTextFlags(), ink, clip));
            // Only the rows count: the line of every character is wider
            // than any line of the list.
            EXPECT_TRUE(
                whole(xGuiRect(clip[0], ink[1], clip[2], ink[3]), xGuiRect(clip[0], clip[1], clip[2], clip[3])));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, HighscoreLinesTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2, 3, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int>>& i) {
                             return std::string(std::get<0>(i.param) ? "At800" : "At1024") + "With" +
                                    std::to_string(std::get<1>(i.param));
                         });

class LevelEndTest : public InGameTest {
protected:
    // The game's data files count as unmodified, so that the level's end
    // makes a highscore entry.
    void SetUp() override
    {
        GameMaster::SetDataFileList(kNoFiles, 0);
        InGameTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(GameMaster::Instance()->IsCheated());
    }
    void TearDown() override
    {
        InGameTest::TearDown();
        GameMaster::SetDataFileList(nullptr, 0);
    }
    // Leaves the level through the in-game menu's exit and its box's OK,
    // and returns the analysis that follows (a test failure and null when
    // it does not come).
    xScholixAnalysisWindow* QuitToAnalysis()
    {
        xGuiWidget* menu = gui->NewWindow("xguiingamemenu", true);
        ClickNamed(menu, "quitButton");
        xGuiWindow* quit = Window("xquitgamemessagebox");
        EXPECT_TRUE(quit);
        if (!quit) return nullptr;
        ClickNamed(quit, "OkButton");
        if (!FramesUntil(ScholixServer::Analysis) || !Frames(3)) {
            ADD_FAILURE() << "no analysis";
            return nullptr;
        }
        xRoot* cur = App()->GetCurrentWindow();
        EXPECT_TRUE(cur && cur->IsA("xscholixanalysiswindow"));
        return (cur && cur->IsA("xscholixanalysiswindow")) ? static_cast<xScholixAnalysisWindow*>(cur) : nullptr;
    }
    static const CrcTableEntry kNoFiles[1];
};

const CrcTableEntry LevelEndTest::kNoFiles[1] = {{"", 0}};

// The in-game menu's exit, then OK: the analysis of this level, which
// ends in its start year; continue leads to the main menu, and its hall
// of fame button to the list.
TEST_F(LevelEndTest, ExitShowsTheAnalysisThenTheMainMenuAndTheHallOfFame)
{
    // A year's statistics with sales, so that the level has a score to
    // enter.
    StatisticManager::Instance()->AddSalesRevenue(10000);
    StatisticManager::Instance()->OnNewYear();
    const int before = App()->GetHighscore()->CountEntries();
    xScholixAnalysisWindow* analysis = QuitToAnalysis();
    ASSERT_TRUE(analysis);
    EXPECT_TRUE(analysis->IsShown());
    ASSERT_TRUE(analysis->GetLeftView() && analysis->GetRightView());
    ASSERT_TRUE(analysis->GetTitleView());
    EXPECT_EQ(1, analysis->GetTitleView()->GetNumLines());
    EXPECT_EQ(14, analysis->GetLeftView()->GetNumLines());
    EXPECT_EQ(13, analysis->GetRightView()->GetNumLines());
    EXPECT_EQ("0 " + L("months played"), std::string(analysis->GetLeftView()->GetLine(1)));
    EXPECT_EQ("10000 " + L("overall sales"), std::string(analysis->GetLeftView()->GetLine(2)));
    EXPECT_EQ(L("level of knowledge"), std::string(analysis->GetRightView()->GetLine(0)));
    // The picture is the level's default rank, left at 0.15.
    ASSERT_TRUE(analysis->GetRankIcon());
    EXPECT_STREQ("rank_default_0", analysis->GetRankIcon()->GetDefaultBrush());
    EXPECT_FLOAT_EQ(0.15f, analysis->GetRankIcon()->GetRect().left);
    // Continue: centred, its bottom at 0.85.
    xGuiWidget* cont = analysis->GetContinueButton();
    ASSERT_TRUE(cont);
    EXPECT_NEAR(0.5f, 0.5f * (cont->GetRect().left + cont->GetRect().right), 1e-5f);
    EXPECT_NEAR(0.85f, cont->GetRect().bottom, 1e-5f);
    const int after = App()->GetHighscore()->CountEntries();

    xRef<xRoot> ref(analysis);
    Click(cont);
    EXPECT_EQ(ScholixServer::MainMenu, App()->GetRequestedState());
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    ASSERT_TRUE(UntilGone(ref));

    ASSERT_TRUE(Frames(3));
    xRoot* main = App()->GetCurrentWindow();
    ASSERT_TRUE(main && main->IsA("xscholixmainmenuwindow"));
    ClickNamed(main, "HiscoreButton");
    ASSERT_TRUE(FramesUntil(ScholixServer::HighscoreList));
    ASSERT_TRUE(Frames(3));
    xRoot* list = App()->GetCurrentWindow();
    ASSERT_TRUE(list && list->IsA("xscholixhighscorewindow"));
    EXPECT_TRUE(Find(list, "BackToMainMenu"));
    // The entry made at the level's end shows with its upload button.
    ASSERT_EQ(before + 1, after);
    EXPECT_TRUE(Find(list, "icon0"));
    EXPECT_TRUE(Find(list, "uploadbutton_0"));
}

// The analysis of the test level with each company name, at 1024 x 768
// and 800 x 600: the name whole inside its widget, crossing no other text.
class AnalysisNameTest : public LevelEndTest, public ::testing::WithParamInterface<bool> {
protected:
    AnalysisNameTest()
    {
        if (GetParam()) args = {"-failsave"};
    }
};

TEST_P(AnalysisNameTest, EveryNameFitsItsColumn)
{
    for (const std::string& name : xtest::CompanyNames()) {
        SCOPED_TRACE(name);
        Preferences::Instance()->SetString("PlayerName", name.c_str());
        auto* analysis = static_cast<xScholixAnalysisWindow*>(gui->NewWindow("xscholixanalysiswindow", true));
        ASSERT_TRUE(analysis);
        ASSERT_TRUE(Frames(3));
        const auto texts = xtest::DrawnTexts(analysis, [this] { return Frames(1); });
        EXPECT_TRUE(xtest::NameFits(texts, name, false));
        analysis->Release();
        ASSERT_TRUE(Frames(1));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, AnalysisNameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "At800" : "At1024"; });

// One knowledge figure from the bar through the analysis to the highscore
// entry that the hall of fame shows: rounded half up, held to 0..100.
TEST_F(LevelEndTest, TheBarTheAnalysisAndTheEntryShowOneKnowledgeFigure)
{
    GameMaster* gm = GameMaster::Instance();
    EventManager* em = EventManager::Instance();
    const int area = Knowledge::Agriculture;
    const std::string name = Knowledge::TypeToLocalizedName(area);
    struct Case {
        int points, total, percent;
    } cases[] = {
        {71, 200, 36}, {133, 200, 67}, {2, 3, 67}, {999, 1000, 100}, {1, 3, 33}, {7, 20, 35}, {250, 200, 100},
        {5, 0, 0},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + "/" + std::to_string(c.total));
        // The level's events award exactly the total in the area.
        for (int i = 0; i < em->GetNumEvents(); i++) em->GetEvent(i).SetState(Event::Inactive);
        Event e;
        e.SetName(xString(("wissen" + std::to_string(serial++)).c_str()));
        e.SetType(Event::Landwirtschaft);
        e.SetNumber(1);
        if (c.total > 0) e.ParsePositiveActions(xString(("knowledge=Landwirtschaft+" + std::to_string(c.total)).c_str()));
        e.SetState(Event::Waiting);
        em->AddEvent(e);
        em->ComputeKnowledgeTotals();
        ASSERT_EQ(c.total, em->GetTotalKnowledge(area));
        gm->AddKnowledge(area, c.points - gm->GetKnowledge(area));

        std::vector<xString> left, right;
        xScholixAnalysisWindow::ComposeLines(xScholixAnalysisWindow::ReadFigures(), left, right);
        ASSERT_GT(right.size(), (size_t)(1 + area));
        EXPECT_EQ(std::to_string(c.percent) + "\xA0% " + name, std::string(right[1 + area].Get()));
        EXPECT_EQ(c.percent, App()->MakeHighscoreEntry().GetKnowledge(area));
        EXPECT_EQ(c.percent, xScholixControlMenu::KnowledgePercent(c.points, c.total));
    }
}

// The level ends, the player plays on ("Weiterspielen"), saves, loads and
// leaves years later with more money, sales and knowledge: the analysis and
// the entry in the hall of fame show the day the level ended, beside the
// points that stopped counting then.
TEST_F(LevelEndTest, PlayingOnAfterTheEndLeavesTheDayItEndedInTheAnalysisAndTheHallOfFame)
{
    GameScore* score = GameScore::Instance();
    GameMaster* gm = GameMaster::Instance();
    const int area = Knowledge::Renaturation;
    const int total = EventManager::Instance()->GetTotalKnowledge(area);
    ASSERT_GT(total, 10);
    score->SetMoney(12345);
    // A year's statistics with sales, so that the level has a score to
    // enter.
    StatisticManager::Instance()->AddSalesRevenue(4000);
    StatisticManager::Instance()->OnNewYear();
    gm->AddKnowledge(area, total / 10 - gm->GetKnowledge(area));

    // The end event's actions, as the level's end plays them.
    Event ending;
    ASSERT_TRUE(ending.ParsePositiveActions(xString("endlevel")));
    EventManager::Instance()->PlayActions(ending.GetPositiveActions(), EventActionPlayer::PositiveActions);
    ASSERT_TRUE(score->IsScoreFrozen());
    const int endSales = StatisticManager::Instance()->GetOverallSales();
    const int endKnowledge = Knowledge::Percent(gm->GetKnowledge(area), total);
    const GameTimeStamp endDate = gm->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp());
    const std::string endPlayed =
        xScholixAnalysisWindow::PlayedLine(endDate.GetYear(), endDate.GetMonth(), gm->GetStartYear()).Get();
    ASSERT_TRUE(Frames(2));
    xGuiWindow* box = Window("xendlevelmessagebox");
    ASSERT_TRUE(box);
    xRef<xRoot> boxRef(box);
    ClickNamed(box, "CancelButton");
    ASSERT_TRUE(UntilGone(boxRef));
    EXPECT_EQ(ScholixServer::GameState, App()->GetState());
    EXPECT_FALSE(game->IsPaused());

    // Two years on, richer; saved and loaded; then more still.
    GameTime::Instance()->SetYear(GameTime::Instance()->GetYear() + 2);
    score->AddMoney(50000);
    StatisticManager::Instance()->AddSalesRevenue(6000);
    gm->AddKnowledge(area, total / 2);
    ASSERT_TRUE(App()->GameSave("weiter.scholixflorantis"));
    ASSERT_TRUE(App()->GameLoad("weiter.scholixflorantis"));
    ASSERT_TRUE(FramesUntil(ScholixServer::GameState));
    score = GameScore::Instance();
    gm = GameMaster::Instance();
    score->AddMoney(1000);
    ASSERT_TRUE(score->IsScoreFrozen());
    // What the player leaves with differs in every figure.
    ASSERT_NE(12345, score->GetMoney());
    ASSERT_NE(endSales, StatisticManager::Instance()->GetOverallSales());
    ASSERT_NE(endKnowledge, Knowledge::Percent(gm->GetKnowledge(area), total));
    const GameTimeStamp leaveDate = gm->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp());
    ASSERT_NE(endPlayed, xScholixAnalysisWindow::PlayedLine(leaveDate.GetYear(), leaveDate.GetMonth(),
                                                            gm->GetStartYear()).Get());

    ASSERT_EQ(0, App()->GetHighscore()->CountEntries());
    xScholixAnalysisWindow* analysis = QuitToAnalysis();
    ASSERT_TRUE(analysis);
    ASSERT_TRUE(analysis->GetLeftView() && analysis->GetRightView());
    EXPECT_EQ(endPlayed, std::string(analysis->GetLeftView()->GetLine(1)));
    EXPECT_EQ(std::to_string(endSales) + " " + L("overall sales"), std::string(analysis->GetLeftView()->GetLine(2)));
    EXPECT_EQ(std::to_string(endKnowledge) + "\xA0% " + Knowledge::TypeToLocalizedName(area),
              std::string(analysis->GetRightView()->GetLine(1 + area)));

    ASSERT_EQ(1, App()->GetHighscore()->CountEntries());
    const HighscoreEntry& entry = App()->GetHighscore()->GetEntry(0);
    EXPECT_EQ(12345, entry.GetAttr(HighscoreEntry::AttrMoney));
    EXPECT_EQ(endSales, entry.GetAttr(HighscoreEntry::AttrSales));
    EXPECT_EQ(endDate.GetYear(), entry.GetAttr(HighscoreEntry::AttrYear));
    EXPECT_EQ(endKnowledge, entry.GetKnowledge(area));
}

// The savannah level won within its first year, as its renaturation play
// wins it (content/scenarios/renaturation/): its contaminated patches
// wrecked, the gauge full. The newest stored statistics are the level's
// first frame; the analysis, the hall of fame and the entry show the level
// as it ends.
class ShippedLevelEndTest : public LevelEndTest {
protected:
    ShippedLevelEndTest() { this->levelsFolder = X_HOME_DIR "/levels/"; }

    std::string RenaTooltip()
    {
        xGuiWidget* tip = Find(gui->GetRootWindowPointer(), "ReNaTooltipLabel");
        return tip && tip->GetTooltip() ? tip->GetTooltip() : "";
    }
};

TEST_F(ShippedLevelEndTest, ALevelWonInItsFirstYearEndsAsItStands)
{
    ASSERT_EQ(1, StatisticManager::Instance()->GetNumSnapshots());
    ASSERT_EQ(2, StatisticManager::Instance()->GetLastSnapshot().GetAttribute(StatisticSnapshot::ContaminationSources));
    std::vector<std::pair<int, int>> wrecks;
    std::istringstream play(xtest::ReadFile(X_HOME_DIR "/content/scenarios/renaturation/testlevel_0.txt"));
    for (std::string line; std::getline(play, line);) {
        int day, row, col;
        char kind[16];
        if (4 == sscanf(line.c_str(), "%d %15s %d %d", &day, kind, &row, &col) && 0 == strcmp(kind, "wreck")) {
            wrecks.push_back({row, col});
        }
    }
    ASSERT_EQ(2u, wrecks.size());
    // The patches go by one name in their tooltips, the status readout, the
    // analysis and the hall of fame.
    const char* const gauge[3] = {"Stand: 2 verseuchte Fl\xe4" "chen sind noch \xfc" "brig",
                                  "Stand: 1 verseuchte Fl\xe4" "che ist noch \xfc" "brig",
                                  "Stand: 0 verseuchte Fl\xe4" "chen sind noch \xfc" "brig"};
    const std::string none = "Keine verseuchte Fl\xe4" "che mehr \xfc" "brig";
    EXPECT_EQ(0u, RenaTooltip().find(gauge[0])) << RenaTooltip();
    Infrastructure* infra = Infrastructure::Instance();
    GameScore::Instance()->AddMoney(100000);
    for (size_t i = 0; i < wrecks.size(); i++) {
        const GridCoordinate tile(wrecks[i].first, wrecks[i].second);
        ASSERT_TRUE(infra->GetTerrain()->TileAt(tile).HasStructure());
        Structure* s = infra->GetTerrain()->TileAt(tile).GetStructure();
        ASSERT_TRUE(s->IsA("contermination"));
        vector4 color;
        const std::string tip = s->GetStatusText(color).Get();
        EXPECT_EQ(0u, tip.find("Verseuchte Fl\xe4" "che (")) << tip;
        xRef<xRoot> patch(s);
        infra->GetWreckingBall()->TearDown(s);
        for (int f = 0; f < 300 && patch.isvalid() && Structure::Wrecked != s->GetState(); f++) {
            usleep(5000);
            ASSERT_TRUE(Frames(1));
        }
        // The status readout counts the patch until it is gone.
        const std::string left = "Stand: " + std::to_string(wrecks.size() - 1 - i) + " ";
        for (int f = 0; f < 400 && std::string::npos == RenaTooltip().find(left); f++) {
            usleep(5000);
            ASSERT_TRUE(Frames(1));
        }
        // One left reads in the singular.
        EXPECT_EQ(0u, RenaTooltip().find(gauge[i + 1])) << RenaTooltip();
    }
    Renaturation* rena = Renaturation::Instance();
    rena->AddPoints(rena->GetMaxPoints());
    rena->TakePoints(rena->GetMaxPoints());
    ASSERT_EQ(100, rena->GetPercentage());
    ASSERT_EQ(1, StatisticManager::Instance()->GetNumSnapshots());

    ASSERT_EQ(0, App()->GetHighscore()->CountEntries());
    auto* box = static_cast<xGuiMessageBox*>(gui->NewWindow("xendlevelmessagebox", true));
    ASSERT_TRUE(box);
    box->PressOk();
    ASSERT_TRUE(FramesUntil(ScholixServer::Analysis));
    ASSERT_TRUE(Frames(3));
    xRoot* cur = App()->GetCurrentWindow();
    ASSERT_TRUE(cur && cur->IsA("xscholixanalysiswindow"));
    auto* analysis = static_cast<xScholixAnalysisWindow*>(cur);
    ASSERT_TRUE(analysis->GetLeftView());
    EXPECT_EQ("100\xA0% " + L("of the level renaturated"), std::string(analysis->GetLeftView()->GetLine(3)));
    EXPECT_EQ(none, std::string(analysis->GetLeftView()->GetLine(4)));

    ASSERT_EQ(1, App()->GetHighscore()->CountEntries());
    const HighscoreEntry& entry = App()->GetHighscore()->GetEntry(0);
    EXPECT_EQ(100, entry.GetAttr(HighscoreEntry::AttrRenaturated));
    EXPECT_EQ(0, entry.GetAttr(HighscoreEntry::AttrContaminations));

    // The hall of fame says the same.
    xRef<xRoot> ref(analysis);
    Click(analysis->GetContinueButton());
    ASSERT_TRUE(FramesUntil(ScholixServer::MainMenu));
    ASSERT_TRUE(UntilGone(ref));
    ASSERT_TRUE(Frames(3));
    ClickNamed(App()->GetCurrentWindow(), "HiscoreButton");
    ASSERT_TRUE(FramesUntil(ScholixServer::HighscoreList));
    ASSERT_TRUE(Frames(3));
    const std::string row = "100\xA0% " + L("of the level renaturated") + " - " + none;
    bool shown = false;
    std::function<void(xRoot*)> look = [&](xRoot* r) {
        for (xRoot* c = r->GetHead(); c; c = c->GetSucc()) {
            if (c->IsA("xguitextlabel") && row == static_cast<xGuiTextLabel*>(c)->GetText()) shown = true;
            look(c);
        }
    };
    look(App()->GetCurrentWindow());
    EXPECT_TRUE(shown) << row;
}
