//------------------------------------------------------------------------------
//  The visualization manager on a level of 10-unit tiles with a street
//  loop, a straight track of six tiles, a lake with an island and a
//  cluster of grown renaturation areas: a month's visualizations, minutes
//  of game frames on a stepped clock, and what every model stands on.
//------------------------------------------------------------------------------
#include "scholix/visualizationfixture.h"
#include "scholix/flow/visualizationmanager.h"
#include "scholix/flow/streetproductvisualization.h"
#include "scholix/flow/trackproductvisualization.h"
#include "scholix/flow/waterproductvisualization.h"
#include "scholix/flow/natureproductvisualization.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/product.h"
#include "scholix/economy/crctable.h"
#include <cmath>

namespace {

// Handed to GameMaster::SetDataFileList in SetUp together with a count of 0; TearDown sets the
// list back to null with a count of 0.
const CrcTableEntry kRunNoFiles[1] = {{"", 0}};

// Each string is one row of tiles, with 18 rows of 28 columns. The track is row 6, columns 1 to 6,
// and one test tears down its columns 4 to 6. The lake spans rows 8 to 16 and columns 15 to 26,
// with a single non-lake tile at row 11, column 21.
const std::vector<std::string> kLevel = {
    "gggggggggggggggggggggggggggg",
    "gSSSSSSggggRRRgggggggggggggg",
    "gSggggSggggRRRgggggggggggggg",
    "gSggggSggggggggggggggggggggg",
    "gSSSSSSggggggggggggggggggggg",
    "gggggggggggggggggggggggggggg",
    "gTTTTTTggggggggggggggggggggg",
    "gggggggggggggggggggggggggggg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwgwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggwwwwwwwwwwwwg",
    "gggggggggggggggggggggggggggg",
};

} // namespace

// Adds to the visualization fixture the observer, statistics, renaturation and game master that
// the visualization manager is created after, plus a product-visuals table written for the test.
class VisualizationRunTest : public VisualizationTest {
protected:
    void SetUp() override
    {
        VisualizationTest::SetUp();
        ks->New("observer", "/game/game/observer");
        stats = static_cast<StatisticManager*>(ks->New("statisticmanager", "/game/game/statistic"));
        rena = static_cast<Renaturation*>(ks->New("renaturation", "/game/game/renaturation"));
        // The data-file list is set before the game master is created, and TearDown clears it only
        // after releasing that game master.
        GameMaster::SetDataFileList(kRunNoFiles, 0);
        gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
        // Vegetables go by lorry only, grain and cheese by train only, meat
        // by boat, drugs by plane; animals with renaturation.
        xtest::WriteFile(tmp.File("pv.xml"),
                         Workbook({{"Produkt", "ResourceName", "Fahrbahn", "Abstand", "Geschwindigkeit",
                                    "Ben\xc3\xb6tigt", "ReNa Prozent", "Level", "Sound"},
                                   {"Beschreibung", "", "", "", "", "", "", "", ""},
                                   {"Gemuese", "lkw_gemuese", "Street", "0.75", "10", "", "", "", ""},
                                   {"Gemuese", "lieferwagen_brot", "Street", "0.5", "12.5", "", "", "", ""},
                                   {"Getreide", "zug_getreide", "Track", "0", "20", "", "", "", ""},
                                   {"Kaese", "zug_waren", "Track", "0", "20", "", "", "", ""},
                                   {"Fleisch", "frachtschiff", "Water", "0", "7.5", "", "", "", ""},
                                   {"Medikamente", "flugzeug", "Air", "0", "40", "", "", "", ""},
                                   {"ReNa", "vogelschwarm", "Nature", "0", "7.5", "", "", "", ""}}));
        // Gemuese has two Street rows, with lane offsets 0.75 and 0.5. Each other product has
        // exactly one row, so its way is fixed.
        gm->LoadProductVisualizations(xString(tmp.File("pv.xml").c_str()));
        Map(kLevel);
        // The manager is created last, after the table is loaded and the level is mapped.
        vis = static_cast<VisualizationManager*>(ks->New("visualizationmanager", "/game/game/visualization"));
    }
    void TearDown() override
    {
        if (vis) vis->Release();
        if (gm) gm->Release();
        GameMaster::SetDataFileList(nullptr, 0);
        VisualizationTest::TearDown();
    }
    void Produce(const char* key, int quantity)
    {
        // Only the statistics are fed; OnNewMonth turns these produced quantities into
        // visualizations.
        Product p(Product::StringToType(key));
        p.SetQuantity(quantity);
        stats->AddProducedProduct(p);
    }
    // What the model stands on fits its way.
    ::testing::AssertionResult OnItsWay(ProductVisualization* v)
    {
        // The model's origin decides the tile that is checked, so a model is judged only by the
        // tile it is on.
        const vector3 o = Origin(*v);
        const GridCoordinate tile = TileOf(o);
        const int way = v->GetDescription().GetDriveWayType();
        switch (way) {
        case ProductVisualizationDescription::Street: return OnALane(o, v->GetDescription().GetDistance());
        case ProductVisualizationDescription::Track: {
            TrackProductVisualization* t = static_cast<TrackProductVisualization*>(v);
            const vector3 c = terrain->TileToPosition(tile);
            // A train must be on a track tile and at the tile centre's z. On the single-row track,
            // that means it stays on the row's centre line while it moves along x.
            if (t->IsTrackTile(tile) && std::fabs(o.z - c.z) < 1e-3f) return ::testing::AssertionSuccess();
            break;
        }
        case ProductVisualizationDescription::Water:
            if (static_cast<WaterProductVisualization*>(v)->IsOpenWater(tile)) return ::testing::AssertionSuccess();
            break;
        case ProductVisualizationDescription::Nature:
            if (static_cast<NatureProductVisualization*>(v)->IsNatureTile(tile)) return ::testing::AssertionSuccess();
            break;
        // Ways with no ground check, such as Air for planes, pass wherever the model is.
        default: return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "way " << way << " at " << o.x << "," << o.z;
    }
    // On a street tile, on the lane b beside a centre line, on a left turn
    // about the tile's centre or a right turn about one of its corners.
    ::testing::AssertionResult OnALane(const vector3& o, float b)
    {
        // For example, with b = 0.75 the lane runs 3.25 from the tile centre. A left turn is then
        // a quarter circle of radius 3.25 about the centre. A right turn has radius 1.75 about a
        // corner, because 5 − 3.25 = 1.75 = 2.5 − 0.75.
        const float eps = 2e-3f, lane = 2.5f + b;
        for (int z = 0; z < terrain->GetHeight(); z++) {
            for (int x = 0; x < terrain->GetWidth(); x++) {
                const GridCoordinate t(z, x);
                if (!terrain->TileAt(t).HasChannel(Ground::Street)) continue;
                const vector3 c = terrain->TileToPosition(t);
                const float dx = std::fabs(o.x - c.x), dz = std::fabs(o.z - c.z);
                // Skips street tiles whose 10 × 10 square, widened by eps, does not hold the
                // origin.
                if (dx > 5.0f + eps || dz > 5.0f + eps) continue;
                // Straight stretch: the origin is at lane distance from the centre along one axis.
                if (std::fabs(dx - lane) < eps || std::fabs(dz - lane) < eps) return ::testing::AssertionSuccess();
                if (std::fabs(std::hypot(dx, dz) - lane) < eps) return ::testing::AssertionSuccess();
                if (std::fabs(std::hypot(5.0f - dx, 5.0f - dz) - (2.5f - b)) < eps) {
                    return ::testing::AssertionSuccess();
                }
            }
        }
        return ::testing::AssertionFailure() << "off the lanes at " << o.x << "," << o.z;
    }
    // Runs seconds of frames; the positions of every model, in order.
    std::vector<vector3> Run(double seconds, int* maxTrains = nullptr, int* maxBoats = nullptr)
    {
        std::vector<vector3> out;
        // The clock steps 0.05 s per frame, so Run(240.0) plays 4800 frames. Each frame, Trigger
        // is called before Render.
        double t = gt->GetSystemTime();
        for (double end = t + seconds; t < end; t += 0.05) {
            gt->SetSystemTime(t);
            vis->Trigger();
            vis->Render();
            // The counts are sampled every frame, so they give the peak and not only the final
            // value.
            if (maxTrains) *maxTrains = std::max(*maxTrains, vis->GetNumTrainViz());
            if (maxBoats) *maxBoats = std::max(*maxBoats, vis->GetNumWaterViz());

            // Positions are appended by product type, then by index. Two runs therefore compare
            // frame by frame and model by model.
            for (int i = 0; i < Product::NumProducts; i++) {
                for (int k = 0; k < vis->GetNumVisualizations(i); k++) {
                    ProductVisualization* v = vis->GetVisualization(i, k);
                    EXPECT_TRUE(v->HasStarted());
                    EXPECT_TRUE(OnItsWay(v)) << "type " << i << " #" << k << " at " << t;
                    out.push_back(Origin(*v));
                }
            }
        }
        return out;
    }

    xtest::TempDir tmp;
    StatisticManager* stats = nullptr;
    Renaturation* rena = nullptr;
    GameMaster* gm = nullptr;
    VisualizationManager* vis = nullptr;
};

TEST_F(VisualizationRunTest, AMonthsVisualizationsKeepToTheirWays)
{
    for (const char* key : {"Gemuese", "Getreide", "Kaese", "Fleisch", "Medikamente"}) Produce(key, 24);
    // The renaturation gets a pool of 8 points and takes all 8, which gives the Nature
    // visualizations something to stand on.
    rena->SetMaxPoints(100);
    rena->SetNumPointsInPool(8);
    rena->TakePoints(8);
    // The seed is set after Open and before OnNewMonth, so each month's draws start from the same
    // state.
    auto month = [&](uint32_t seed) {
        vis->Open();
        vis->SetRandomState(seed);
        vis->OnNewMonth(4);
    };

    // The game's own generator does not move for the visualizations.
    x_srand(4711);
    // Records the first number the game generator gives after seeding with 4711, then reseeds it.
    // If the month or the frames drew from that generator, the check after Run would get a
    // different number.
    const int expected = x_rand();
    x_srand(4711);
    month(99);
    const int gemuese = Product::StringToType("Gemuese");
    EXPECT_EQ(6, vis->GetNumVisualizations(gemuese));
    for (int k = 0; k < 6; k++) {
        EXPECT_EQ(ProductVisualizationDescription::Street,
                  vis->GetVisualization(gemuese, k)->GetDescription().GetDriveWayType());
    }
    // Five trains for grain; cheese, by train only, gets none.
    EXPECT_EQ(5, vis->GetNumVisualizations(Product::StringToType("Getreide")));
    EXPECT_EQ(0, vis->GetNumVisualizations(Product::StringToType("Kaese")));
    EXPECT_EQ(6, vis->GetNumVisualizations(Product::ReNa));
    int maxTrains = 0, maxBoats = 0;
    const std::vector<vector3> first = Run(240.0, &maxTrains, &maxBoats);
    // These are peaks over all 4800 frames: never more than the five grain trains, and never more
    // than two boats.
    EXPECT_LE(maxTrains, 5);
    EXPECT_LE(maxBoats, 2);
    // Over 4800 frames this needs more than 1000 model positions in total.
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(expected, x_rand());
    // Trains reverse at the line's ends and planes fly on; lorries on a
    // loop without junctions and herds run out of activity.
    EXPECT_GT(vis->GetNumTrainViz(), 0);
    EXPECT_EQ(6, vis->GetNumVisualizations(Product::StringToType("Medikamente")));
    EXPECT_EQ(0, vis->GetNumVisualizations(gemuese));
    EXPECT_EQ(0, vis->GetNumVisualizations(Product::ReNa));
    vis->Close();

    // The same month again gives the same frames.
    gt->SetSystemTime(1000.0);
    month(99);
    EXPECT_EQ(first, Run(240.0));
    vis->Close();
}

TEST_F(VisualizationRunTest, AVisualizationWithoutAStartGoesInItsFirstTick)
{
    // A track of three tiles is no start for a train.
    for (int x = 4; x <= 6; x++) terrain->TileAt(GridCoordinate(6, x)).GetStructure()->SetState(Structure::TearDown);
    Produce("Getreide", 24);
    vis->Open();
    vis->OnNewMonth(4);
    const int grain = Product::StringToType("Getreide");
    // OnNewMonth still creates all five trains; only the first Trigger finds they have nowhere to
    // start.
    EXPECT_EQ(5, vis->GetNumVisualizations(grain));
    vis->Trigger();
    EXPECT_EQ(0, vis->GetNumVisualizations(grain));
    EXPECT_EQ(0, vis->GetNumTrainViz());
    vis->Close();
}

// Every model the shipped table names stands below "/resource/".
TEST_F(VisualizationRunTest, TheShippedTablesModelsExist)
{
    // A fresh game master, so the shipped table replaces the test table instead of adding to it.
    gm->Release();
    gm = static_cast<GameMaster*>(ks->New("gamemaster", "/game/game/master"));
    gm->LoadProductVisualizations(xString("data:tables/productvisuals.xml"));
    // Loading with "/" as the working directory places the resources at "/resource", as checked by
    // name below.
    ks->PushCwd(ks->Lookup("/"));
    xRoot* resources = ks->Load("data:resource.x");
    ks->PopCwd();
    ASSERT_TRUE(resources);
    EXPECT_STREQ("resource", resources->GetName());
    int rows = 0;
    for (int i = 0; i < Product::NumProducts; i++) {
        const xArray<ProductVisualizationDescription>& list = gm->GetProductVisualizationDescription(i);
        for (int k = 0; k < list.Size(); k++, rows++) {
            const std::string path = std::string("/resource/") + list[k].GetResourceName().Get();
            xRoot* model = ks->Lookup(path.c_str());
            ASSERT_TRUE(model) << path;
            EXPECT_TRUE(model->IsA("xtransformnode")) << path;
            // Street vehicles fit their lane.
            if (ProductVisualizationDescription::Street == list[k].GetDriveWayType()) {
                // Keeping the offset under 2.5 keeps a right turn's radius of 2.5 − offset (see
                // OnALane) above zero.
                EXPECT_LT(list[k].GetDistance(), 2.5f) << path;
            }
        }
    }
    // The count covers every row of the shipped table, across all products together.
    EXPECT_EQ(16, rows);
    resources->Release();
}
