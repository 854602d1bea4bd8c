//------------------------------------------------------------------------------
//  The game master's tables and state: prices, demand and wages, the
//  communications and their activation, product visualisations, the state
//  text; the shipped tables.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/product.h"
#include "scholix/economy/ticker.h"
#include "scholix/economy/crctable.h"
#include "scholix/economy/shippedtables.h"
#include "gameutil/audioplayer.h"
#include "gui/xguitextview.h"
#include "koval/xkovalserver.h"
#include "kernel/xfileserver2.h"
#include "base/xcodepage.h"
#include "support/xtestsupport.h"
#include <cstring>

namespace {
// SetUp passes this to SetDataFileList with a count of 0, so the game master is given a list of no
// entries. The single element only gives the array a size; TearDown sets the static list back to
// nullptr.
const CrcTableEntry kTablesNoFiles[1] = {{"", 0}};
using Rows = std::vector<std::vector<std::string>>;

// The first row holds the column titles, and each later row is one year. Each product column is
// read together with the column right after it: for year 0 product 4 reads 5 from "Gemuese", its
// demand reads 30 from "JA", and the wage reads 20 from "Lohn".
const Rows kPrices = {
    {"Year", "Lohn", "Gemuese", "JA", "Getreide", "Menge"},
    {"0", "20", "5", "30", "3", "2"},
    {"1", "22", "6", "31", "4", "4"},
    {"2", "24", "7", "32", "5", "6"},
};

// Row 1 describes the columns and is not read.
const Rows kCommunications = {
    {"Name", "Tooltip", "kovalPage", "IconBrush", "Kategorie", "Zeile", "Spalte"},
    {"Beschreibung", "", "", "", "", "", ""},
    {"Alpha", "comm soil", "7", "iconA", "Landwirtschaft", "1", "2"},
    {"Beta", "comm health", "8", "iconB", "HumanFlorantis", "0", "0"},
    {"Gamma", "comm seeds", "9", "iconC", "Landwirtschaft", "0", "1"},
};
}

// Each test gets one game master with its game time, ticker, content server and audio player, plus
// a temporary folder for the spreadsheet files written by Table.
class GameMasterTablesTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        // The data file list is static, so it is set here for each test and cleared again in
        // TearDown.
        GameMaster::SetDataFileList(kTablesNoFiles, 0);
        // The tests below read the effects of activating a communication back from these objects:
        // a variable of the content server, a sound request of the audio player and messages of
        // the ticker.
        koval = static_cast<xKovalServer*>(ks->New("xkovalserver", "/sys/servers/koval"));
        audio = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
        // FindSoundIndex in Requested and in ShippedTablesLoad only works with an opened player,
        // so the test stops here if Open fails.
        ASSERT_TRUE(audio->Open());
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        ticker = static_cast<Ticker*>(ks->New("ticker", "/game/game/ticker"));
    }
    void TearDown() override
    {
        GameMaster::SetDataFileList(nullptr, 0);
        EconomyTest::TearDown();
    }
    // Writes the rows as a workbook into the temporary folder and returns its path. Writing the
    // same name again replaces the file, which TablesParsedOnceUntilTheFileChanges uses to change
    // a table between two loads.
    xString Table(const std::string& name, const Rows& rows)
    {
        std::string path = dir.File(name);
        xtest::WriteFile(path, Workbook(rows));
        return xString(path.c_str());
    }
    // The tests call audio->Trigger() between checks, so each check sees only the requests made
    // since the previous trigger.
    bool Requested(const char* sound) { return audio->IsStartRequested(audio->FindSoundIndex(sound)); }

    xtest::TempDir dir;
    xKovalServer* koval = nullptr;
    AudioPlayer* audio = nullptr;
    GameTime* gt = nullptr;
    GameMaster* gm = nullptr;
    Ticker* ticker = nullptr;
};

//------------------------------------------------------------------------------
//  prices, demand, wages

TEST_F(GameMasterTablesTest, PricesByYear)
{
    gm->LoadPrices(Table("prices.xml", kPrices));
    EXPECT_TRUE(gm->PricesLoaded());
    // HasPriceFor only asks whether the table has a column for the type; IsMarketable is a
    // separate answer, false for 5 here.
    EXPECT_TRUE(gm->HasPriceFor(4));
    EXPECT_FALSE(gm->HasPriceFor(9));
    EXPECT_TRUE(gm->IsMarketable(4));
    EXPECT_FALSE(gm->IsMarketable(5));
    EXPECT_FALSE(gm->IsMarketable(9));

    // A year the table does not list takes the highest year's row, also
    // before the first year. Years come back: a figure kept for one year
    // is not the next one's.
    const struct {
        // Years -1 and 5 both lie outside 0..2 and read 7, 32 and 24 from the row of year 2. The
        // repeated year 0 after them shows that no figure from an earlier year sticks.
        int year, price, quantity, wage;
    } cases[] = {
        {-1, 7, 32, 24}, {0, 5, 30, 20}, {0, 5, 30, 20}, {1, 6, 31, 22}, {5, 7, 32, 24}, {0, 5, 30, 20},
    };
    for (const auto& c : cases) {
        // The Current getters follow the game time's year, so it is set first; GetPrice takes the
        // year as an argument instead.
        gt->SetYear(c.year);
        EXPECT_EQ(c.price, gm->GetPrice(4, c.year)) << c.year;
        EXPECT_EQ(c.price, gm->GetCurrentPrice(4)) << c.year;
        EXPECT_EQ(c.quantity, gm->GetCurrentDemand(4)) << c.year;
        EXPECT_EQ(c.wage, gm->GetStandardWage()) << c.year;
    }
    // A type without a price column is fatal on either path, and a second LoadPrices on the same
    // game master is refused.
    X_EXPECT_FATAL(gm->GetCurrentPrice(9), "HasPriceFor\\(type\\)");
    X_EXPECT_FATAL(gm->GetPrice(9, 0), "success");
    X_EXPECT_FATAL(gm->LoadPrices(Table("again.xml", kPrices)), "!this->pricesLoaded");
}

// The tables are parsed once per process, but a file that changed between
// two loads is read anew, a broken one is never kept, and a workbook in use
// outlives its replacement.
TEST_F(GameMasterTablesTest, TablesParsedOnceUntilTheFileChanges)
{
    const xString prices = Table("cached.xml", kPrices);
    gm->LoadPrices(prices);
    EXPECT_EQ(5, gm->GetPrice(4, 0));
    // The counter is read after the first load, so every parse that follows is counted from here.
    const int parses = ShippedWorkbookParses();
    xString error;
    std::shared_ptr<const xXmlSpreadSheet> held = ShippedWorkbook(prices.Get(), error);
    ASSERT_TRUE(held);
    // A second request for an unchanged file returns the same shared object and does not raise the
    // parse count.
    EXPECT_EQ(held, ShippedWorkbook(prices.Get(), error));
    EXPECT_EQ(parses, ShippedWorkbookParses());

    Rows changed = kPrices;
    // Cell [1][2] is year 0's "Gemuese", so 5 becomes 50, and the rewritten file is parsed once
    // more.
    changed[1][2] = "50";
    Table("cached.xml", changed);
    std::shared_ptr<const xXmlSpreadSheet> again = ShippedWorkbook(prices.Get(), error);
    ASSERT_TRUE(again);
    EXPECT_EQ(parses + 1, ShippedWorkbookParses());
    EXPECT_STREQ("50", again->GetTable(0)->Cell(1, "Gemuese").GetText().Get());
    // The workbook held from before keeps its old cell, because the shared pointer outlives the
    // replacement in the cache.
    EXPECT_STREQ("5", held->GetTable(0)->Cell(1, "Gemuese").GetText().Get());

    xtest::WriteFile(prices.Get(), "<Workbook>");
    // A broken file is parsed on each request and reports an error every time, which adds two
    // parses to the earlier one.
    for (int i = 0; i < 2; i++) {
        error = "";
        EXPECT_FALSE(ShippedWorkbook(prices.Get(), error));
        EXPECT_FALSE(error.IsEmpty());
    }
    EXPECT_EQ(parses + 3, ShippedWorkbookParses());
    // Writing the good table back makes the next request parse again and return the original value
    // 5.
    Table("cached.xml", kPrices);
    again = ShippedWorkbook(prices.Get(), error);
    ASSERT_TRUE(again);
    EXPECT_STREQ("5", again->GetTable(0)->Cell(1, "Gemuese").GetText().Get());
    const std::string missing = dir.File("none.xml");
    error = "";
    EXPECT_FALSE(ShippedWorkbook(missing.c_str(), error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST_F(GameMasterTablesTest, DemandRisesAQuarterPerExportFlag)
{
    // In year 1 the base demand is 2, small enough that rounding the quarter steps matters.
    gm->LoadPrices(
        Table("prices.xml", {{"Year", "Lohn", "Gemuese", "JA"}, {"0", "20", "5", "30"}, {"1", "20", "5", "2"}}));
    const struct {
        int flags, year, demandChange, demand;
    } cases[] = {
        {0, 0, 0, 30},
        {2, 0, 0, 45},   // 30 + floor(0.5 * 30 + 0.5)
        {2, 0, -3, 42},
        {4, 0, 0, 60},
        // 25 * 0.01f * 2 + 0.5 stays just below 1 when widened.
        {1, 1, 0, 2},
        {2, 1, 0, 3},
    };
    for (const auto& c : cases) {
        // Switches on the first c.flags transports and switches off the rest, so each case starts
        // from its own count rather than from the previous one.
        for (int i = 0; i < GameMaster::NumExportTransports; i++) gm->SetExportTransport(i, i < c.flags);
        // AddDemandChange adds a difference, so subtracting the current change sets it to
        // c.demandChange. For example, 2 flags and -3 give 45 - 3 = 42: the event change is added
        // after the flags have scaled the demand.
        gm->AddDemandChange(4, c.demandChange - gm->GetDemandChange(4));
        EXPECT_EQ(c.demand, gm->GetDemand(4, c.year)) << c.flags << " flags, year " << c.year;
    }
    // Four flags already give 60, a full quarter for each of four transports, so index 4 lies past
    // the last one.
    X_EXPECT_FATAL(gm->SetExportTransport(4, true), "type >= 0 && type < NumExportTransports");
}

TEST_F(GameMasterTablesTest, SellingPriceIsPriceAndEventChange)
{
    gm->LoadPrices(Table("prices.xml", kPrices));
    gt->SetYear(1);
    // Year 1's price for product 4 is 6. Event changes add up, 3 - 1 = 2, which gives a selling
    // price of 8.
    EXPECT_EQ(6, gm->GetSellingPrice(4));
    gm->AddPriceChange(4, 3);
    gm->AddPriceChange(4, -1);
    EXPECT_EQ(8, gm->GetSellingPrice(4));
    X_EXPECT_FATAL(gm->GetSellingPrice(12), "HasPriceFor\\(type\\)");
}

TEST_F(GameMasterTablesTest, BrokenPriceTablesAreFatal)
{
    const struct {
        Rows rows;
        const char* fatal;
    } cases[] = {
        {{{"Jahr", "Lohn", "Brot", "JA"}, {"0", "1", "2", "3"}}, "there must be a \\('Year'\\) column"},
        {{{"Year", "Brot", "JA"}, {"0", "2", "3"}}, "there must be a wage \\('Lohn'\\) column"},
        {{{"Year", "Lohn", "Brot"}, {"0", "1", "2"}}, "productPriceCol \\+ 1 < numCols"},
        {{{"Year", "Lohn", "Bread", "JA"}, {"0", "1", "2", "3"}}, "this->productDescs.Size\\(\\) > 0"},
        {{{"Year", "Lohn", "Brot", "JA"}}, "pDesc.productPrice.Size\\(\\) > 0"},
    };
    for (const auto& c : cases) {
        X_EXPECT_FATAL(gm->LoadPrices(Table("broken.xml", c.rows)), c.fatal) << c.fatal;
    }
    std::string missing = dir.File("none.xml");
    X_EXPECT_FATAL(gm->LoadPrices(xString(missing.c_str())),
                   "GameMaster::LoadPrices\\(\\): File `" + missing + "' could not be found.");
    // A file that is there but broken is reported with what is wrong.
    const std::string broken = dir.File("broken.xml");
    // A file that is not a workbook and a workbook without a worksheet each give their own
    // message, apart from the one for a missing file.
    xtest::WriteFile(broken, "<Book/>");
    X_EXPECT_FATAL(gm->LoadPrices(xString(broken.c_str())),
                   "GameMaster::LoadPrices\\(\\): File `" + broken +
                       "' is no readable workbook: the document element is not a Workbook\\.");
    xtest::WriteFile(broken, "<Workbook/>");
    X_EXPECT_FATAL(gm->LoadPrices(xString(broken.c_str())), "File `" + broken + "' holds no worksheet\\.");
}

//------------------------------------------------------------------------------
//  communications

TEST_F(GameMasterTablesTest, CommunicationRecords)
{
    EXPECT_TRUE(gm->LoadCommunications(Table("comm.xml", kCommunications)));
    // The description row is skipped, so three records remain, indexed 0 to 2 in table order.
    ASSERT_EQ(3, gm->GetNumCommunications());
    const GameMaster::Communication& a = gm->GetCommunication(0);
    EXPECT_EQ(0, a.index);
    EXPECT_STREQ("Alpha", a.name.Get());
    // The record does not hold the Tooltip cell's text as written; "comm soil" becomes the text
    // that the ticker later shows.
    EXPECT_STREQ("Gesunder Boden", a.tooltip.Get());
    EXPECT_EQ(7, a.kovalPage);
    EXPECT_STREQ("iconA", a.iconBrush.Get());
    // The category names are turned into numbers: "Landwirtschaft" gives 1 and "HumanFlorantis"
    // gives 4.
    EXPECT_EQ(1, a.categorie);
    EXPECT_EQ(1, a.row);
    EXPECT_EQ(2, a.column);
    EXPECT_EQ(4, gm->GetCommunication(1).categorie);
    int index = -1;
    EXPECT_TRUE(gm->FindCommunication(xString("Gamma"), index));
    EXPECT_EQ(2, index);
    // Names are matched case by case. A record that was loaded is still not available until it is
    // activated.
    EXPECT_FALSE(gm->HasCommunication(xString("gamma")));
    EXPECT_FALSE(gm->IsCommunicationAvailable(xString("Alpha")));

    X_EXPECT_FATAL(gm->IsCommunicationAvailable(xString("Delta")),
                   "GameMaster::IsCommunicationAvailable\\(\\) Unknown communication 'Delta'!");
    X_EXPECT_FATAL(gm->ActivateCommunication(xString("Delta")),
                   "GameMaster::ActivateCommunication\\(\\) Unknown communication 'Delta'!");
    X_EXPECT_FATAL(gm->GetCommunication(3), "index >= 0 && index < this->communications.Size\\(\\)");
    // The category range check rejects 5, so the categories run from 0 to 4.
    X_EXPECT_FATAL(gm->GetNumAvailableCommunications(5), "categorie >= 0 && categorie < NumCommunicationCategories");
    X_EXPECT_FATAL(GameMaster::CommunicationCategorieStringToType(xString("Genetics")),
                   "GameMaster::CommunicationCategorieStringToType\\(\\) Unknown categorie: 'Genetics'");
}

TEST_F(GameMasterTablesTest, BrokenCommunicationTablesAreFatal)
{
    // A name the state text would split could never be read back from a
    // saved game.
    for (const char* name : {"Alpha_2", "Alpha(2)", "A,B"}) {
        // rows[3] is Beta's row, which the message calls row 3. Each name holds a character that
        // the state text uses as a separator.
        Rows rows = kCommunications;
        rows[3][0] = name;
        xString file = Table("comm.xml", rows);
        X_EXPECT_FATAL(gm->LoadCommunications(file), "row 3 of `" + std::string(file.Get()) + "' holds one of")
            << name;
    }
    Rows noPage = kCommunications;
    // Renaming one expected title is enough to make the load fail and name that title.
    noPage[0][2] = "Seite";
    X_EXPECT_FATAL(gm->LoadCommunications(Table("comm.xml", noPage)), "invalid column title 'kovalPage'");
    std::string missing = dir.File("none.xml");
    X_EXPECT_FATAL(gm->LoadCommunications(xString(missing.c_str())),
                   "GameMaster::LoadCommunications\\(\\): File `" + missing + "' could not be found.");
}

TEST_F(GameMasterTablesTest, ActivationPostsUnlocksAndIsIdempotent)
{
    gm->LoadCommunications(Table("comm.xml", kCommunications));
    // Beta's page is unlocked already and stays so.
    koval->SetVariable("nArchive8", 2);
    // Alpha's page was locked.
    koval->SetVariable("nArchive7", 0);

    // Activating Alpha sets its page variable from 0 to 1, while Beta's 2 is left alone. Each
    // activation asks for the "Mail" sound.
    gm->ActivateCommunication(xString("Alpha"));
    EXPECT_TRUE(Requested("Mail"));
    audio->Trigger();
    gm->ActivateCommunication(xString("Beta"));
    EXPECT_TRUE(Requested("Mail"));
    audio->Trigger();

    int value = -1;
    EXPECT_TRUE(koval->GetVariable("nArchive7", value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(koval->GetVariable("nArchive8", value));
    EXPECT_EQ(2, value);
    // One message each, as good news, waiting for the control bar's view.
    ASSERT_EQ(2, ticker->GetNumWaitingMessages());
    // The messages wait in the ticker until it has a text view. Until then it shows no lines.
    EXPECT_EQ(0, ticker->GetNumLines());

    EXPECT_TRUE(gm->IsCommunicationAvailable(xString("Alpha")));
    // Alpha counts in category 1 and Beta in category 4. Category 0 has nothing, so it reports no
    // unread communication.
    EXPECT_EQ(1, gm->GetNumAvailableCommunications(1));
    EXPECT_EQ(1, gm->GetNumAvailableCommunications(4));
    EXPECT_STREQ("Beta", gm->GetAvailableCommunication(4, 0).name.Get());
    EXPECT_TRUE(gm->HasUnreadCommunications(1));
    EXPECT_FALSE(gm->HasUnreadCommunications(0));

    // Again: nothing changes, nothing is posted, nothing plays.
    const std::string state = gm->StateToString();
    // A second activation leaves the state text, the ticker queue and the sound requests
    // unchanged.
    gm->ActivateCommunication(xString("Alpha"));
    EXPECT_EQ(state, gm->StateToString());
    EXPECT_EQ(2, ticker->GetNumWaitingMessages());
    EXPECT_FALSE(Requested("Mail"));

    // The messages carry the tooltip.
    xGuiTextView* view = static_cast<xGuiTextView*>(ks->New("xguitextview", "/gui/view"));
    view->SetLineHeight(0.25f);
    ticker->SetTextView(view);
    ticker->Trigger();
    ASSERT_EQ(2, view->GetNumLines());
    // The lines come in activation order and each carries the record's tooltip, not its name.
    EXPECT_STREQ("Neue Nachricht verf\xfcgbar: 'Gesunder Boden'", view->GetLine(0));
    EXPECT_STREQ("Neue Nachricht verf\xfcgbar: 'Gesundheit in der Stadt'", view->GetLine(1));
    EXPECT_TRUE(view->GetLineColor(0).IsEqual(ticker->GetColor(0), 0.0f));

    int index = -1;
    // Beta, which was activated last, is popped first. When nothing is left, the call returns
    // false and leaves index as it was.
    ASSERT_TRUE(gm->PopUnreadCommunication(index));
    EXPECT_EQ(1, index);
    EXPECT_FALSE(gm->HasUnreadCommunications(4));
    ASSERT_TRUE(gm->PopUnreadCommunication(index));
    EXPECT_EQ(0, index);
    index = -1;
    EXPECT_FALSE(gm->PopUnreadCommunication(index));
    EXPECT_EQ(-1, index);
    // Still available after reading.
    EXPECT_EQ(1, gm->GetNumAvailableCommunications(1));
}

TEST_F(GameMasterTablesTest, ReadingByIndexAndPage)
{
    gm->LoadCommunications(Table("comm.xml", kCommunications));
    gm->ActivateCommunication(xString("Alpha"));
    gm->ActivateCommunication(xString("Gamma"));
    gm->ActivateCommunication(xString("Beta"));

    const std::string before = gm->StateToString();
    // Index 7 and page 99 match no communication, so both calls change nothing, as the unchanged
    // state text shows.
    gm->NotifyReadCommunication(7);
    gm->NotifyReadCommunicationByPage(99);
    EXPECT_EQ(before, gm->StateToString());

    // Page 9 belongs to Gamma, so only Gamma is marked read. Alpha stays unread in category 1
    // until it is read by its index.
    gm->NotifyReadCommunicationByPage(9);
    EXPECT_FALSE(gm->IsCommunicationUnread(2));
    EXPECT_TRUE(gm->IsCommunicationUnread(0));
    EXPECT_TRUE(gm->HasUnreadCommunications(1));
    gm->NotifyReadCommunication(0);
    EXPECT_FALSE(gm->HasUnreadCommunications(1));
    int index = -1;
    ASSERT_TRUE(gm->PopUnreadCommunication(index));
    EXPECT_EQ(1, index);

    // A global entry without its category entry is a broken state.
    gm->StringToState(xString("unreadGlobal(Alpha)_"));
    X_EXPECT_FATAL(gm->PopUnreadCommunication(index),
                   "GameMaster::PopUnreadCommunication\\(\\) found communication index '0' in the global unread "
                   "messages, but not in the categorie '1'!");
    X_EXPECT_FATAL(gm->NotifyReadCommunication(0),
                   "GameMaster::NotifyReadCommunication\\(\\) found communication index '0'");
}

//------------------------------------------------------------------------------
//  product visualisations

namespace {
// The nine column titles, in the order that each data row below fills them.
const std::vector<std::string> kVisualTitles = {"Produkt", "ResourceName", "Fahrbahn", "Abstand", "Geschwindigkeit",
                                                "Ben\xc3\xb6tigt", "ReNa Prozent", "Level", "Sound"};
const std::vector<std::string> kVisualDescription = {"Beschreibung", "", "", "", "", "", "", "", ""};
}

TEST_F(GameMasterTablesTest, ProductVisualizations)
{
    // Both "Brot" rows end up under product 9 in table order and the "ReNa" row under product 3.
    // Product 4 is absent, so it gets an empty list.
    gm->LoadProductVisualizations(Table("pv.xml", {kVisualTitles,
                                                   kVisualDescription,
                                                   {"Brot", "lkw", "Street", "0.25", "2.5", "", "", "", ""},
                                                   {"Brot", "zug", "Track", "0", "4", "Brot", "30", "2", "TrainDrive"},
                                                   {"ReNa", "voegel", "Nature", "0", "1", "", "", "-1", "Birds"}}));
    EXPECT_TRUE(gm->ProductVisualizationsLoaded());
    const xArray<ProductVisualizationDescription>& bread = gm->GetProductVisualizationDescription(9);
    ASSERT_EQ(2, bread.Size());
    EXPECT_STREQ("lkw", bread[0].GetResourceName().Get());
    EXPECT_EQ(ProductVisualizationDescription::Street, bread[0].GetDriveWayType());
    EXPECT_FLOAT_EQ(0.25f, bread[0].GetDistance());
    EXPECT_FLOAT_EQ(2.5f, bread[0].GetSpeed());
    // Empty cells keep the defaults.
    EXPECT_STREQ("", bread[0].GetNeededProduct().Get());
    EXPECT_EQ(0, bread[0].GetRenaPercent());
    // An empty Level cell gives -1, the lowest value that BrokenProductVisualizationsAreFatal
    // still accepts.
    EXPECT_EQ(-1, bread[0].GetLevel());
    EXPECT_STREQ("", bread[0].GetSound().Get());
    EXPECT_EQ(ProductVisualizationDescription::Track, bread[1].GetDriveWayType());
    EXPECT_STREQ("Brot", bread[1].GetNeededProduct().Get());
    EXPECT_EQ(30, bread[1].GetRenaPercent());
    EXPECT_EQ(2, bread[1].GetLevel());
    EXPECT_STREQ("TrainDrive", bread[1].GetSound().Get());
    EXPECT_EQ(1, gm->GetProductVisualizationDescription(3).Size());
    EXPECT_EQ(0, gm->GetProductVisualizationDescription(4).Size());
    X_EXPECT_FATAL(gm->GetProductVisualizationDescription(13),
                   "productType >= 0 && productType < Product::NumProducts");
}

TEST_F(GameMasterTablesTest, BrokenProductVisualizationsAreFatal)
{
    // In each message, "row:'2'" counts the title and description rows, so it means the single
    // data row.
    const struct {
        std::vector<std::string> row;
        std::string fatal;
    } cases[] = {
        {{"Bread", "lkw", "Street", "0", "1", "", "", "", ""},
         "GameMaster::LoadProductVisualizations\\(\\): Invalid ProductType:'Bread' row:'2'!"},
        {{"Brot", "lkw", "Strasse", "0", "1", "", "", "", ""},
         "Unknown drive way type 'Strasse'. Check productvisuals.xml!"},
        {{"Brot", "lkw", "Street", "0", "1", "", "-1", "", ""}, "percent >= 0"},
        {{"Brot", "lkw", "Street", "0", "1", "", "", "5", ""}, "level >= -1 && level < Game::NumLevel"},
        // A vehicle without a speed above 0 would never arrive, or run
        // backwards.
        {{"Brot", "lkw", "Street", "0", "0", "", "", "", ""},
         "GameMaster::LoadProductVisualizations\\(\\): Invalid Geschwindigkeit:'0' row:'2'!"},
        {{"Brot", "lkw", "Street", "0", "-2.5", "", "", "", ""}, "Invalid Geschwindigkeit:'-2.5' row:'2'!"},
    };
    for (const auto& c : cases) {
        X_EXPECT_FATAL(gm->LoadProductVisualizations(Table("pv.xml", {kVisualTitles, kVisualDescription, c.row})),
                       c.fatal);
    }
    // The title must be the table's o with diaeresis.
    std::vector<std::string> plainTitles = kVisualTitles;
    plainTitles[5] = "Benoetigt";
    Rows plain = {plainTitles, kVisualDescription, {"Brot", "lkw", "Street", "0", "1", "", "", "", ""}};
    // The expected title differs from "Benoetigt", so that title is refused as invalid.
    X_EXPECT_FATAL(gm->LoadProductVisualizations(Table("pv.xml", plain)), "invalid column title 'Ben.tigt'");

    std::string two = dir.File("two.xml");
    std::string book = Workbook({kVisualTitles});
    // Copies the worksheet element and inserts the copy before the closing tag, so the workbook
    // holds two tables.
    size_t sheet = book.find(" <Worksheet");
    size_t end = book.find("</Workbook>");
    book.insert(end, book.substr(sheet, end - sheet));
    xtest::WriteFile(two, book);
    X_EXPECT_FATAL(gm->LoadProductVisualizations(xString(two.c_str())),
                   "spread sheet '" + two + "' contains more then one table!");
    std::string missing = dir.File("none.xml");
    X_EXPECT_FATAL(gm->LoadProductVisualizations(xString(missing.c_str())),
                   "Can't load product visualizations spread sheet '" + missing + "'!");
}

//------------------------------------------------------------------------------
//  state text

TEST_F(GameMasterTablesTest, FreshStateTextRoundTrips)
{
    gm->LoadCommunications(Table("comm.xml", kCommunications));
    const std::string fresh = gm->StateToString();
    xArray<xString> tokens(0, 64);
    // A fresh state still has a token for every entry, and none for communications. The prod
    // entries fill positions 1 to 13 before demand begins at 14.
    EXPECT_EQ(45, xString(fresh.c_str()).Tokenize("_", tokens));
    EXPECT_STREQ("residence(0)", tokens[0].Get());
    EXPECT_STREQ("prod(Arbeiter,0)", tokens[1].Get());
    EXPECT_STREQ("prod(Strom,0)", tokens[2].Get());
    EXPECT_STREQ("demand(Arbeiter,0)", tokens[14].Get());
    EXPECT_STREQ("know(Renaturierung,0)", tokens[40].Get());

    // Loading the fresh text sets the production change back, so the text written afterwards
    // equals the fresh one.
    gm->AddProductionChange(4, 5);
    gm->StringToState(fresh.c_str());
    EXPECT_EQ(fresh, gm->StateToString());
}

TEST_F(GameMasterTablesTest, StateWithAdjustmentsAndCommunicationsRoundTrips)
{
    gm->LoadCommunications(Table("comm.xml", kCommunications));
    gm->AddResidenceQuality(-4);
    gm->AddProductionChange(4, 15);
    gm->AddDemandChange(12, -7);
    gm->AddPriceChange(9, 3);
    gm->AddKnowledge(2, 40);
    gm->ActivateCommunication(xString("Gamma"));
    gm->ActivateCommunication(xString("Beta"));
    gm->ActivateCommunication(xString("Alpha"));
    gm->NotifyReadCommunication(1);
    const std::string state = gm->StateToString();
    // Category 1 comes first, with Gamma and Alpha in activation order, each listed as available
    // and unread by category. Then comes Beta in category 4, without unreadByCat because it was
    // read. The global unread list closes the communications.
    EXPECT_NE(nullptr, strstr(state.c_str(), "residence(-4)_prod(Arbeiter,0)_"));
    EXPECT_NE(nullptr, strstr(state.c_str(),
                              "available(Gamma)_available(Alpha)_unreadByCat(Gamma)_unreadByCat(Alpha)_"
                              "available(Beta)_unreadGlobal(Gamma)_unreadGlobal(Alpha)_"));

    // Loading zeroes the rest first; the residence quality only changes by
    // its token.
    gm->StringToState(xString("prod(Arbeiter,3)_available(Beta)_"));
    // Production change 4 returns to 0 because it is missing from the text, while entry 0 takes
    // the 3 that the text gives.
    EXPECT_EQ(0, gm->GetProductionChange(4));
    EXPECT_EQ(3, gm->GetProductionChange(0));
    EXPECT_EQ(-4, gm->GetResidenceQuality());
    EXPECT_FALSE(gm->IsCommunicationAvailable(xString("Alpha")));

    gm->StringToState(state.c_str());
    EXPECT_EQ(state, gm->StateToString());
    EXPECT_EQ(15, gm->GetProductionChange(4));
    EXPECT_EQ(-7, gm->GetDemandChange(12));
    EXPECT_EQ(3, gm->GetPriceChange(9));
    EXPECT_EQ(40, gm->GetKnowledge(2));
    int index = -1;
    // After the full text is loaded, Alpha, the last activated, is popped first, as before the
    // save.
    ASSERT_TRUE(gm->PopUnreadCommunication(index));
    EXPECT_EQ(0, index);

    // Numbers read like atoi; consecutive separators give no empty token.
    gm->StringToState(xString("__residence(12abc)__know(Genetik,-2)_"));
    // "12abc" reads as 12, and the empty tokens between the double separators are skipped.
    EXPECT_EQ(12, gm->GetResidenceQuality());
    EXPECT_EQ(-2, gm->GetKnowledge(3));
}

TEST_F(GameMasterTablesTest, DamagedStateTextsAreFatal)
{
    gm->LoadCommunications(Table("comm.xml", kCommunications));
    const struct {
        const char* text;
        const char* fatal;
    } cases[] = {
        {"residence(1)_wage(3)_", "GameMaster::StringToState\\(\\): invalid keyword 'wage'!"},
        {"available(Delta)_", "GameMaster::StringToState\\(\\): Can't find communication 'Delta'!"},
        {"prod(Bread,1)_", "index < this->size"},
        {"know(Physik,1)_", "Physik"},
        {"prod(Brot)_", "index < this->numElements"},
    };
    for (const auto& c : cases) {
        X_EXPECT_FATAL(gm->StringToState(xString(c.text)), c.fatal) << c.text;
    }
}

//------------------------------------------------------------------------------
//  the shipped tables

namespace {
// The title line of a shipped learning page, in the game's code page.
std::string ShippedPageTitle(int page)
{
    xString path;
    // The page file of a learning page, found through the file server's assigns. A page without
    // "title=" gives a text that no ticker message matches.
    path.Format("data:koval/rt/page%d.txt", page);
    const std::string file = xtest::ReadFile(xFileServer2::Instance()->ManglePath(path.Get()).Get());
    const size_t at = file.find("title=");
    if (std::string::npos == at) return "(page " + std::to_string(page) + " has no title)";
    const size_t begin = at + strlen("title=");
    // If there is no newline after the title, find returns npos and substr takes the rest of the
    // file.
    return x_utf8tocp1252(file.substr(begin, file.find('\n', begin) - begin).c_str());
}
}

// The ticker announces each report by the title that its page in the PDA
// carries, so a pupil finds in the PDA what the ticker named.
TEST_F(GameMasterTablesTest, EveryShippedReportIsAnnouncedByItsPagesTitle)
{
    ASSERT_TRUE(gm->LoadCommunications(xString("data:tables/communication.xml")));
    ASSERT_GT(gm->GetNumCommunications(), 0);
    for (int c = 0; c < gm->GetNumCommunications(); c++) {
        const GameMaster::Communication& comm = gm->GetCommunication(c);
        gm->ActivateCommunication(comm.name);
        // Each activation must add exactly one waiting message, so message c belongs to
        // communication c.
        ASSERT_EQ(c + 1, ticker->GetNumWaitingMessages());
        EXPECT_EQ("Neue Nachricht verf\xfcgbar: '" + ShippedPageTitle(comm.kovalPage) + "'",
                  std::string(ticker->GetWaitingMessage(c).text.Get()))
            << comm.name.Get();
    }
}

TEST_F(GameMasterTablesTest, ShippedTablesLoad)
{
    gm->LoadPrices(xString("data:tables/prices.xml"));
    gm->LoadProductVisualizations(xString("data:tables/productvisuals.xml"));
    EXPECT_TRUE(gm->LoadCommunications(xString("data:tables/communication.xml")));

    // Every good has a price and a wage above 0; the basic supplies and
    // renaturation points have none.
    for (int year : {0, 3, 50}) {
        gt->SetYear(year);
        EXPECT_GT(gm->GetStandardWage(), 0) << year;
        for (int type = 4; type < Product::NumProducts; type++) {
            EXPECT_GT(gm->GetCurrentPrice(type), 0) << type;
            EXPECT_GT(gm->GetCurrentDemand(type), 0) << type;
        }
    }
    // Types 0 to 3 have no price column, while the loop above covers 4 up to NumProducts.
    for (int type = 0; type < 4; type++) EXPECT_FALSE(gm->HasPriceFor(type)) << type;
    EXPECT_TRUE(gm->IsMarketable(9));
    EXPECT_FALSE(gm->IsMarketable(5));

    // Every communication category has some; each activates and its name
    // survives the state text.
    for (int c = 0; c < gm->GetNumCommunications(); c++) {
        const GameMaster::Communication& comm = gm->GetCommunication(c);
        EXPECT_EQ(nullptr, strstr(comm.tooltip.Get(), "Localize")) << comm.name.Get();
        gm->ActivateCommunication(comm.name);
    }
    for (int categorie = 0; categorie < GameMaster::NumCommunicationCategories; categorie++) {
        EXPECT_GT(gm->GetNumAvailableCommunications(categorie), 0) << categorie;
    }
    const std::string state = gm->StateToString();
    // With every communication activated, the state text holds all their names, and it must come
    // back unchanged.
    gm->StringToState(state.c_str());
    EXPECT_EQ(state, gm->StateToString());

    // Every good has a look on the ways, and every sound is in the sound
    // table.
    for (int type = 4; type < Product::NumProducts; type++) {
        EXPECT_GT(gm->GetProductVisualizationDescription(type).Size(), 0) << type;
    }
    for (int type = 0; type < Product::NumProducts; type++) {
        const xArray<ProductVisualizationDescription>& list = gm->GetProductVisualizationDescription(type);
        for (int i = 0; i < list.Size(); i++) {
            const xString& sound = list[i].GetSound();
            if (!sound.IsEmpty()) {
                // Empty sound cells are skipped. Any other sound must have an index of at least 0
                // in the opened player.
                EXPECT_GE(audio->FindSoundIndex(sound.Get()), 0) << sound.Get();
            }
        }
    }
}
