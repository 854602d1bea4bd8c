//------------------------------------------------------------------------------
//  Structures: the template commands and their saving and cloning, the
//  state machine on the stepped game clock with its sounds, footprints and
//  orientation, the ground dependency checks, drawing and the info texts,
//  and the level renderer's entry.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include "scholix/buildings/structurespecialization.h"
#include "support/xtestsupport.h"
#include "kernel/xenv.h"
#include <set>

namespace {

// Every one of the 47 commands, the getters and the removal included.
const char* const kTemplate =
    "# ---\n"
    "# $parser:xtclserver$ $class:structure$\n"
    "# ---\n"
    ".setvisualrepresentation \"meshes:haus.n2\"\n"
    ".setbuildanimrepresentation \"meshes:haus_bau.n2\"\n"
    ".setwreckanimrepresentation \"meshes:haus_abriss.n2\"\n"
    ".setworkingrepresentation \"\"\n"
    ".setfootprint 2 3\n"
    ".addgrounddependency \"water\"\n"
    ".removegrounddependencies\n"
    ".addgrounddependency \"stone\"\n"
    ".addgrounddependency \"sand\"\n"
    ".addstructuredependency \"Wasserturm\"\n"
    ".addstructuredependency \"Wasserwerk\"\n"
    ".setbuildanimationtime 12.5\n"
    ".setwreckanimationtime 0.5\n"
    ".setspecialization \"Wohnen02\"\n"
    ".getspecialization\n"
    ".setconstructioncosts 1500\n"
    ".getconstructioncosts\n"
    ".setwreckingcosts -200\n"
    ".getwreckingcosts\n"
    ".setmaintenancecosts 40\n"
    ".getmaintenancecosts\n"
    ".setstrictgrounddependencies true\n"
    ".setupgrade \"wohnhaus_02\" 2\n"
    ".getupgrade\n"
    ".setdowngrade \"\" 0\n"
    ".getdowngrade\n"
    ".setresourcename \"wohnhaus_01\"\n"
    ".getresourcename\n"
    ".setlivingqualityinfluence -3\n"
    ".getlivingqualityinfluence\n"
    ".setlivingqualityinfluencerange 12.5\n"
    ".getlivingqualityinfluencerange\n"
    ".setproductivityinfluence -0.25\n"
    ".getproductivityinfluence\n"
    ".setproductivityinfluencerange 8\n"
    ".getproductivityinfluencerange\n"
    ".setidlesound \"BuildingProfit\"\n"
    ".getidlesound\n"
    ".setworkingsound \"BuildingTask\"\n"
    ".getworkingsound\n"
    ".setbuildsound \"BuildRoad\"\n"
    ".getbuildsound\n"
    ".setwrecksound \"BuildTrack\"\n"
    ".getwrecksound\n"
    ".setdumbsound \"\"\n"
    ".getdumbsound\n"
    ".setyeardependency 3\n"
    ".getyeardependency\n"
    ".setrenapercentdependency 40\n"
    ".getrenapercentdependency\n"
    "# ---\n"
    "# Eof\n";

// What saving it writes: the fixed order, the dependencies as they stand,
// no getter, no removal, no sound without a name.
const char* const kSaved =
    "# ---\n"
    "# $parser:xtclserver$ $class:structure$\n"
    "# ---\n"
    ".setvisualrepresentation \"meshes:haus.n2\"\n"
    ".setbuildanimrepresentation \"meshes:haus_bau.n2\"\n"
    ".setwreckanimrepresentation \"meshes:haus_abriss.n2\"\n"
    ".setworkingrepresentation \"\"\n"
    ".setbuildanimationtime 12.500000\n"
    ".setwreckanimationtime 0.500000\n"
    ".setfootprint 2 3\n"
    ".setspecialization \"Wohnen02\"\n"
    ".setconstructioncosts 1500\n"
    ".setwreckingcosts -200\n"
    ".setmaintenancecosts 40\n"
    ".setstrictgrounddependencies true\n"
    ".addgrounddependency \"stone\"\n"
    ".addgrounddependency \"grass\"\n"
    ".addstructuredependency \"Wasserturm\"\n"
    ".addstructuredependency \"Wasserwerk\"\n"
    ".setyeardependency 3\n"
    ".setrenapercentdependency 40\n"
    ".setupgrade \"wohnhaus_02\" 2\n"
    ".setdowngrade \"\" 0\n"
    ".setresourcename \"wohnhaus_01\"\n"
    ".setlivingqualityinfluence -3\n"
    ".setlivingqualityinfluencerange 12.500000\n"
    ".setproductivityinfluence -0.250000\n"
    ".setproductivityinfluencerange 8.000000\n"
    ".setidlesound \"BuildingProfit\"\n"
    ".setworkingsound \"BuildingTask\"\n"
    ".setbuildsound \"BuildRoad\"\n"
    ".setwrecksound \"BuildTrack\"\n"
    "# ---\n"
    "# Eof\n";

} // namespace

class StructureTest : public WorldTest {
protected:
    // Creates the structure through the kernel server at the given path; no terrain is set.
    Structure* NewStructure(const char* path) { return static_cast<Structure*>(ks->New("structure", path)); }
    // A placed structure on the test terrain, clock at `clock`.
    Structure* Placed(const char* path, double clock = 100.0)
    {
        // The clock is set first because a state change takes its start time from it.
        gt->SetSystemTime(clock);
        Structure* s = NewStructure(path);
        // terrain stays null until LoadTerrain runs, so structures made before that have none.
        if (terrain) s->SetTerrain(terrain);
        return s;
    }
    // Holds the template and saved files each test writes.
    xtest::TempDir dir;
};

// Every field the template commands reach, as text, the dependency flags
// left out.
static std::string Fields(Structure* s)
{
    // The fields are compared as one string, so any differing value, or a different number of
    // dependencies, makes two structures unequal.
    std::string f;
    auto add = [&](const std::string& v) { f += v + "|"; };
    add(s->GetVisual().GetResourceName().Get());
    add(s->GetBuildAnimVisual().GetResourceName().Get());
    add(s->GetWreckAnimVisual().GetResourceName().Get());
    add(s->GetWorkingVisual().GetResourceName().Get());
    // Both the template footprint and the current one, which follows the orientation, are
    // recorded.
    add(std::to_string(s->GetFootprint().GetHeight()) + "x" + std::to_string(s->GetFootprint().GetWidth()));
    add(std::to_string(s->GetCurrentFootprint().GetHeight()) + "x" +
        std::to_string(s->GetCurrentFootprint().GetWidth()));
    for (int i = 0; i < s->GetNumGroundDependencies(); i++) add("g" + std::to_string(s->GetGroundDependencyAt(i)));
    for (int i = 0; i < s->GetNumStructureDependencies(); i++) {
        add("s" + std::to_string(s->GetStructureDependencyAt(i)));
    }
    add(std::to_string(s->GetBuildAnimationTime()));
    add(std::to_string(s->GetWreckAnimationTime()));
    add(std::to_string(s->GetSpecialization()));
    add(std::to_string(s->GetConstructionCosts()));
    add(std::to_string(s->GetWreckingCosts()));
    add(std::to_string(s->GetMaintenanceCosts()));
    add(std::to_string(s->GetStrictGroundDependencies()));
    add(std::string(s->GetUpgrade().Get()) + "/" + std::to_string(s->GetUpgradeIndex()));
    add(std::string(s->GetDowngrade().Get()) + "/" + std::to_string(s->GetDowngradeIndex()));
    add(s->GetResourceName().Get());
    add(std::to_string(s->GetLivingQualityInfluence()));
    add(std::to_string(s->GetLivingQualityInfluenceRange()));
    add(std::to_string(s->GetProductivityInfluence()));
    add(std::to_string(s->GetProductivityInfluenceRange()));
    add(s->GetIdleSound().GetSoundName().Get());
    add(s->GetWorkingSound().GetSoundName().Get());
    add(s->GetBuildSound().GetSoundName().Get());
    add(s->GetWreckSound().GetSoundName().Get());
    add(s->GetDumbSound().GetSoundName().Get());
    add(std::to_string(s->GetYearDependency()));
    add(std::to_string(s->GetRenaPercentDependency()));
    return f;
}

TEST_F(StructureTest, TemplatesSaveLoadAndCloneToTheSameFields)
{
    // Loading names the structure after the file stem, 'haus'.
    xtest::WriteFile(dir.File("haus.x"), kTemplate);
    Structure* s = static_cast<Structure*>(ks->Load(dir.File("haus.x").c_str()));
    ASSERT_TRUE(s);
    EXPECT_STREQ("haus", s->GetName());
    EXPECT_EQ(StructureSpecialization::FromString(xString("Wohnen02")), s->GetSpecialization());
    // "sand" counts as grass.
    ASSERT_EQ(2, s->GetNumGroundDependencies());
    // The first water entry was dropped by removegrounddependencies, leaving stone at index 0 and
    // sand, stored as grass, at index 1.
    EXPECT_EQ(Ground::Grass, s->GetGroundDependencyAt(1));
    EXPECT_EQ(12.5, s->GetBuildAnimationTime());

    ASSERT_TRUE(s->SaveAs(dir.File("first.x").c_str()));
    // Saving writes the fixed order of kSaved, with floats at six decimals and sand as grass,
    // whatever order the template used.
    EXPECT_EQ(kSaved, xtest::ReadFile(dir.File("first.x")));
    // Loading the saved file and saving it again gives the same text, so the saved form is stable.
    Structure* again = static_cast<Structure*>(ks->LoadAs(dir.File("first.x").c_str(), "again"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->SaveAs(dir.File("second.x").c_str()));
    EXPECT_EQ(xtest::ReadFile(dir.File("first.x")), xtest::ReadFile(dir.File("second.x")));
    EXPECT_EQ(Fields(s), Fields(again));

    // A clone has every field but the dependency flags, which start false.
    LoadTerrain();
    s->SetTerrain(terrain);
    // Rows 1..2, columns 2..3 of the test terrain have stone to the west in row 1, so the first
    // flag is set before cloning.
    s->SetGridArea(GridCoordinate(1, 2), GridCoordinate(2, 3));
    s->CheckGroundDependencies();
    ASSERT_TRUE(s->GetGroundDependencyFlagAt(0));
    // The clone keeps every field, but all its flags start false, so it is checked anew wherever
    // it is placed.
    Structure* clone = static_cast<Structure*>(s->Clone("clone"));
    ASSERT_TRUE(clone);
    EXPECT_EQ(Fields(s), Fields(clone));
    for (int i = 0; i < clone->GetNumGroundDependencies(); i++) EXPECT_FALSE(clone->GetGroundDependencyFlagAt(i));
    for (int i = 0; i < clone->GetNumStructureDependencies(); i++) {
        EXPECT_FALSE(clone->GetStructureDependencyFlagAt(i));
    }
}

TEST_F(StructureTest, ANewStructureHasItsDefaultsAndSavesNoSounds)
{
    Structure* s = NewStructure("/plain");
    EXPECT_EQ(Structure::South, s->GetOrientation());
    EXPECT_EQ(Footprint(1, 1), s->GetCurrentFootprint());
    EXPECT_EQ(10.0, s->GetBuildAnimationTime());
    EXPECT_EQ(0.25, s->GetWreckAnimationTime());
    // The default specialization 86 is saved as the name "Unknown".
    EXPECT_EQ(86, s->GetSpecialization());
    EXPECT_TRUE(s->GetTint().IsEqual(vector4(0.0f, 1.0f, 0.0f, 1.0f), 0.0f));
    EXPECT_TRUE(s->IsPlaceable());
    EXPECT_EQ(Structure::Unplaced, s->GetState());

    ASSERT_TRUE(s->SaveAs(dir.File("plain.x").c_str()));
    std::string text = xtest::ReadFile(dir.File("plain.x"));
    // No sound has a name, so saving writes no sound line at all.
    EXPECT_EQ(std::string::npos, text.find("sound")) << text;
    EXPECT_NE(std::string::npos, text.find(".setspecialization \"Unknown\"\n")) << text;
    Structure* loaded = static_cast<Structure*>(ks->LoadAs(dir.File("plain.x").c_str(), "loaded"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(Fields(s), Fields(loaded));
    EXPECT_TRUE(loaded->GetIdleSound().GetSoundName().IsEmpty());

    // PublishWatchers exposes the structure's name as the environment variable
    // /sys/var/Structure_name.
    loaded->PublishWatchers();
    xEnv* watched = static_cast<xEnv*>(ks->Lookup("/sys/var/Structure_name"));
    ASSERT_TRUE(watched);
    EXPECT_STREQ("loaded", watched->GetS());

    // Removing the ground dependencies counts them as met.
    loaded->AddGroundDependency(Ground::Water);
    // With the list emptied, GroundDependenciesMet is true even though no check has run.
    loaded->RemoveGroundDependencies();
    EXPECT_EQ(0, loaded->GetNumGroundDependencies());
    EXPECT_TRUE(loaded->GroundDependenciesMet());
}

TEST_F(StructureTest, CommandsRefuseValuesOutsideTheirLimits)
{
    NewStructure("/s");
    // Sand and Wasserwerk are listed first, so adding them again exercises the duplicate errors.
    ASSERT_TRUE(Tcl("/s.addgrounddependency sand; /s.addstructuredependency Wasserwerk"));
    struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"/s.setfootprint 0 2", "footprint height 0 is outside"},
        {"/s.setfootprint 2 -1", "footprint width -1 is outside"},
        {"/s.setbuildanimationtime -1", "build animation time -1 is outside"},
        {"/s.setwreckanimationtime -0.5", "wreck animation time -0.5 is outside"},
        {"/s.setconstructioncosts -5", "construction costs -5 is outside"},
        {"/s.setmaintenancecosts -1", "maintenance costs -1 is outside"},
        {"/s.setlivingqualityinfluencerange -2", "living quality influence range -2 is outside"},
        {"/s.setupgrade x -1", "upgrade index -1 is outside"},
        {"/s.setdowngrade x -3", "downgrade index -3 is outside"},
        {"/s.setspecialization wasserwerk", "unknown specialization 'wasserwerk'"},
        {"/s.addstructuredependency Nichts", "unknown specialization 'Nichts'"},
        {"/s.addgrounddependency grass", "ground dependency 'grass' is listed already"},
        {"/s.addgrounddependency lava", "ground dependency 'grass' is listed already"},
        {"/s.addstructuredependency Wasserwerk", "structure dependency 'Wasserwerk' is listed already"},
    };
    Structure* s = static_cast<Structure*>(ks->Lookup("/s"));
    const std::string before = Fields(s);
    // Every command fails with its message in r and Fields stays as it was, so no refused value is
    // applied even in part. Negative wrecking costs pass in the template, unlike negative
    // construction costs.
    for (const auto& c : cases) {
        std::string r;
        EXPECT_FALSE(Tcl(c.line, &r)) << c.line;
        EXPECT_NE(std::string::npos, r.find(c.message)) << c.line << ": " << r;
    }
    EXPECT_EQ(before, Fields(s));
    // Sand was stored as grass, so adding grass directly breaks the precondition and is fatal.
    X_EXPECT_FATAL(s->AddGroundDependency(Ground::Grass), "!HasGroundDependency\\(type\\)");
}

TEST_F(StructureTest, BuildTimeZeroLeavesBuildOnTheFirstFrameWithTime)
{
    Structure* s = Placed("/s", 50.0);
    // The specialization is what the tech tree marks as built when the structure leaves Build.
    s->SetSpecialization(StructureSpecialization::FromString(xString("Wasserwerk")));
    s->SetBuildAnimationTime(0.0);
    s->SetState(Structure::Build);
    EXPECT_EQ(50.0, s->GetStateStartTime());
    vector4 color;
    // With build time 0, the first trigger at the same clock value 50.0 keeps Build and shows
    // 100%, because the elapsed time has to exceed the build time, not equal it.
    s->Trigger();
    EXPECT_EQ(Structure::Build, s->GetState());
    EXPECT_STREQ("Im Bau: 100\xA0%", s->GetStatusText(color).Get());
    EXPECT_FALSE(techTree->IsBuilt(s->GetSpecialization()));

    // A millisecond later the structure turns Idle, the state start time becomes that clock value,
    // and the tech tree counts one built specialization.
    gt->SetSystemTime(50.001);
    s->Trigger();
    EXPECT_EQ(Structure::Idle, s->GetState());
    EXPECT_EQ(50.001, s->GetStateStartTime());
    EXPECT_TRUE(techTree->IsBuilt(s->GetSpecialization()));
    EXPECT_EQ(1, techTree->GetNumBuilt());
}

TEST_F(StructureTest, TimersCompareStrictlyAndTeardownLeavesTheCells)
{
    LoadTerrain();
    Structure* s = Placed("/s", 10.0);
    s->SetGridArea(GridCoordinate(2, 3), GridCoordinate(3, 4));
    for (int z = 2; z <= 3; z++)
        for (int x = 3; x <= 4; x++) terrain->TileAt(GridCoordinate(z, x)).SetStructure(s);
    s->SetState(Structure::Build);
    // Build began at 10.0 with the default build time 10.0: at 20.0 the elapsed 10 is not greater,
    // so Build stays; at 20.5 it turns Idle.
    gt->SetSystemTime(20.0);
    s->Trigger();
    EXPECT_EQ(Structure::Build, s->GetState());
    gt->SetSystemTime(20.5);
    s->Trigger();
    EXPECT_EQ(Structure::Idle, s->GetState());

    // TearDown starts at 20.5 with the default wreck time 0.25: at 20.75 it stays, and at 20.76 it
    // turns Wrecked and all four cells are cleared.
    s->SetState(Structure::TearDown);
    gt->SetSystemTime(20.75);
    s->Trigger();
    EXPECT_EQ(Structure::TearDown, s->GetState());
    EXPECT_TRUE(terrain->TileAt(GridCoordinate(2, 3)).HasStructure());
    gt->SetSystemTime(20.76);
    s->Trigger();
    EXPECT_EQ(Structure::Wrecked, s->GetState());
    for (int z = 2; z <= 3; z++)
        for (int x = 3; x <= 4; x++) EXPECT_FALSE(terrain->TileAt(GridCoordinate(z, x)).HasStructure());

    // A cell that holds another structure is a broken invariant.
    Structure* other = Placed("/other");
    other->SetGridArea(GridCoordinate(0, 0), GridCoordinate(0, 0));
    // Tile (0,0) never recorded other, so leaving its cells is fatal.
    other->SetState(Structure::TearDown);
    X_EXPECT_FATAL(other->LeaveCells(), "tile->GetStructure\\(\\) == this");
}

TEST_F(StructureTest, EnteringAStateStopsTheFiveSoundsThenStartsItsOwn)
{
    Structure* s = Placed("/s");
    ASSERT_TRUE(Tcl("/s.setidlesound BuildingProfit; /s.setworkingsound BuildingTask; /s.setbuildsound BuildRoad; "
                    "/s.setwrecksound BuildTrack; /s.setdumbsound Attention"));
    // Stops come in this order: working, idle, build, wreck, then dumb sound.
    const std::vector<std::string> stops = {"stop BuildingTask", "stop BuildingProfit", "stop BuildRoad",
                                            "stop BuildTrack", "stop Attention"};
    // Downgrade and TearDown both start the wreck sound; Wrecked starts none.
    struct {
        int state;
        const char* started;
    } cases[] = {
        {Structure::Build, "start BuildRoad"},     {Structure::Idle, "start BuildingProfit"},
        {Structure::Working, "start BuildingTask"}, {Structure::Dumb, "start Attention"},
        {Structure::Downgrade, "start BuildTrack"}, {Structure::TearDown, "start BuildTrack"},
        {Structure::Wrecked, nullptr},
    };
    // A sound never started has nothing to stop: it is not made for that.
    std::set<std::string> played;
    for (const auto& c : cases) {
        ClearSoundCalls();
        s->SetState(c.state);
        std::vector<std::string> expected;
        for (const std::string& stop : stops) {
            // substr(5) drops 'stop ' and substr(6) drops 'start ', so the expected stops are only
            // those of sounds already started.
            if (played.count(stop.substr(5))) expected.push_back(stop);
        }
        if (c.started) {
            expected.push_back(c.started);
            played.insert(std::string(c.started).substr(6));
        }
        EXPECT_EQ(expected, SoundCalls()) << Structure::StateToString(c.state);
    }
    ClearSoundCalls();
    // After the loop every started sound has been stopped, and entering Wrecked once more makes no
    // further call.
    s->SetState(Structure::Wrecked);
    EXPECT_TRUE(SoundCalls().empty());

    // A structure without sound names plays nothing.
    Structure* quiet = Placed("/quiet");
    ClearSoundCalls();
    quiet->SetState(Structure::Build);
    EXPECT_TRUE(SoundCalls().empty());
    // 8 is not a valid state, so SetState is fatal.
    X_EXPECT_FATAL(quiet->SetState(8), "ValidState\\(newState\\)");
}

TEST_F(StructureTest, StatesAndOrientationsHaveTheirNames)
{
    EXPECT_STREQ("teardown", Structure::StateToString(Structure::TearDown));
    // Names match case-sensitively: 'Working' gives InvalidState, and 8 has the empty name.
    EXPECT_EQ(Structure::Working, Structure::StateFromString("working"));
    EXPECT_EQ(Structure::InvalidState, Structure::StateFromString("Working"));
    EXPECT_STREQ("", Structure::StateToString(8));

    Structure* s = NewStructure("/s");
    s->SetFootprint(2, 3);
    struct {
        const char* name;
        int orientation;
        float yaw;
        int rows, cols;
    } cases[] = {
        {"north", Structure::North, 3.1415927f, 2, 3}, {"east", Structure::East, 1.5707964f, 3, 2},
        {"west", Structure::West, -1.5707964f, 3, 2},  {"south", Structure::South, 0.0f, 2, 3},
        {"up", Structure::South, 0.0f, 2, 3},
    };
    // The yaw is pi for north, pi/2 for east, -pi/2 for west and 0 for south, on both the
    // structure and its visual. East and west swap the 2 by 3 footprint to 3 by 2, and an unknown
    // name such as 'up' falls back to south.
    for (const auto& c : cases) {
        s->SetOrientation(c.name);
        EXPECT_EQ(c.orientation, s->GetOrientation()) << c.name;
        EXPECT_EQ(c.yaw, s->GetRotation().y) << c.name;
        EXPECT_EQ(c.yaw, s->GetVisual().GetRotation().y) << c.name;
        EXPECT_EQ(Footprint(c.rows, c.cols), s->GetCurrentFootprint()) << c.name;
    }
    s->SetOrientation("north");
    std::vector<std::string> turns;
    // Four clockwise turns from north pass east, south and west, then return to north.
    for (int i = 0; i < 4; i++) {
        s->RotateClockwise();
        turns.push_back(s->GetOrientationName());
    }
    EXPECT_EQ((std::vector<std::string>{"east", "south", "west", "north"}), turns);
}

TEST_F(StructureTest, GroundDependenciesLookAtTheInnerSidesOnly)
{
    LoadTerrain();
    // The test terrain's first rows: "sssggggwww", "ssggggggww", then grass
    // with water in the last column of rows 2 and 3.
    struct {
        int z0, x0, z1, x1;
        int ground;
        bool met;
    } cases[] = {
        {0, 3, 1, 4, Ground::Stone, true},    // stone to the west
        {2, 0, 3, 1, Ground::Stone, true},    // stone to the north
        {2, 2, 3, 3, Ground::Stone, false},   // stone only on the corner (1, 1)
        {5, 8, 6, 9, Ground::Water, false},   // at the east edge: nothing beyond it
        {2, 7, 3, 8, Ground::Water, true},    // water to the east
    };
    for (const auto& c : cases) {
        // A fresh structure per case, released afterwards, keeps dependencies from piling up
        // across the cases.
        Structure* s = NewStructure("/s");
        s->SetTerrain(terrain);
        s->AddGroundDependency(c.ground);
        s->SetGridArea(GridCoordinate(c.z0, c.x0), GridCoordinate(c.z1, c.x1));
        s->CheckGroundDependencies();
        EXPECT_EQ(c.met, s->GroundDependenciesMet()) << c.z0 << "," << c.x0;
        s->Release();
    }
}

TEST_F(StructureTest, TheStrictCheckWantsOneWholeEdgeOfTheFirstGround)
{
    LoadTerrain();
    Structure* s = NewStructure("/s");
    s->SetTerrain(terrain);
    // Without ground dependencies: the plain check passes, the strict fails.
    s->SetGridArea(GridCoordinate(4, 4), GridCoordinate(5, 5));
    // Without dependencies the plain check passes but the strict area check fails, since it looks
    // for an edge of the first ground.
    s->CheckGroundDependencies();
    EXPECT_TRUE(s->GroundDependenciesMet());
    s->CheckDependentBuildArea();
    EXPECT_FALSE(s->IsDependentAreaValid());

    // Rows 2..3, columns 8..9: grass in column 8, water in column 9.
    s->AddGroundDependency(Ground::Water);
    s->SetFootprint(2, 2);
    s->SetGridArea(GridCoordinate(2, 8), GridCoordinate(3, 9));
    struct {
        const char* orientation;
        bool valid;
    } cases[] = {{"east", true}, {"west", false}, {"north", false}, {"south", false}};
    // Facing east, the edge column 9 is water in both rows 2 and 3, a whole edge; no other side is
    // all water.
    for (const auto& c : cases) {
        s->SetOrientation(c.orientation);
        s->CheckDependentBuildArea();
        EXPECT_EQ(c.valid, s->IsDependentAreaValid()) << c.orientation;
    }
    s->SetOrientation("east");
    // An occupied tile, or a tile beyond the grid, fails it.
    Structure* other = NewStructure("/other");
    // Marking tile (2,8) as held by another structure fails the check until the tile is cleared.
    terrain->TileAt(GridCoordinate(2, 8)).SetStructure(other);
    s->CheckDependentBuildArea();
    EXPECT_FALSE(s->IsDependentAreaValid());
    terrain->TileAt(GridCoordinate(2, 8)).ClearStructure();
    // Columns 9..10 reach past the terrain's last column 9, which fails the check too.
    s->SetGridArea(GridCoordinate(2, 9), GridCoordinate(3, 10));
    s->CheckDependentBuildArea();
    EXPECT_FALSE(s->IsDependentAreaValid());
}

TEST_F(StructureTest, DrawingPicksTheVisualTimeAndColourOfTheState)
{
    const vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    const vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Structure* s = Placed("/s", 100.0);
    GfxObject& normal = s->GetVisual();

    // Unplaced: white when placeable, red when not.
    s->Render();
    EXPECT_EQ(0, normal.GetNumShaderOverrides());
    EXPECT_EQ(0.0, normal.GetTime());
    // When not placeable, red overrides both diffuse and ambient; placeable again, the overrides
    // are gone.
    s->SetPlaceable(false);
    s->Render();
    EXPECT_EQ(red, normal.GetShaderOverride("MatDiffuse"));
    EXPECT_EQ(red, normal.GetShaderOverride("MatAmbient"));
    s->SetPlaceable(true);
    s->Render();
    EXPECT_EQ(0, normal.GetNumShaderOverrides());

    // A pending tint shows for one frame.
    s->SetTint(vector4(0.2f, 0.4f, 0.6f, 0.5f));
    s->Render();
    EXPECT_EQ(vector4(0.2f, 0.4f, 0.6f, 0.5f), normal.GetShaderOverride("MatDiffuse"));
    EXPECT_FALSE(normal.HasShaderOverride("MatAmbient"));
    s->Render();
    EXPECT_EQ(0, normal.GetNumShaderOverrides());

    // Working without a working visual: the normal one, blue, at the clock.
    s->SetState(Structure::Working);
    gt->SetSystemTime(130.0);
    s->Render();
    EXPECT_EQ(blue, normal.GetShaderOverride("MatDiffuse"));
    EXPECT_EQ(blue, normal.GetShaderOverride("MatAmbient"));
    EXPECT_EQ(130.0, normal.GetTime());
    // Once a working visual is set it is drawn instead, without overrides, at the same clock time.
    ASSERT_TRUE(Tcl("/s.setworkingrepresentation meshes:arbeit.n2"));
    s->Render();
    EXPECT_EQ(0, s->GetWorkingVisual().GetNumShaderOverrides());
    EXPECT_EQ(130.0, s->GetWorkingVisual().GetTime());

    // Downgrading runs the construction backwards and stops at 0.
    s->SetBuildAnimationTime(10.0);
    // Downgrade starts at 130: at 134 the build animation runs back from 10 to 10 - 4 = 6, and at
    // 150 it would reach -10 but stops at 0.
    s->SetState(Structure::Downgrade);
    gt->SetSystemTime(134.0);
    s->Render();
    EXPECT_EQ(6.0, s->GetBuildAnimVisual().GetTime());
    gt->SetSystemTime(150.0);
    s->Render();
    EXPECT_EQ(0.0, s->GetBuildAnimVisual().GetTime());

    // Wrecked draws nothing.
    s->SetState(Structure::Wrecked);
    // The counter is reset first, so any draw of the wrecked structure would show.
    GfxObject::ResetNumRendered();
    s->Render();
    EXPECT_EQ(0, GfxObject::GetNumRendered());
}

TEST_F(StructureTest, StatusTextsFollowTheState)
{
    const vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    const vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    Structure* s = Placed("/s", 0.0);
    // With build time 8, one second in is 1/8 = 12.5%, shown as 13; twelve seconds in shows 150%.
    s->SetBuildAnimationTime(8.0);
    s->SetState(Structure::Build);
    struct {
        int state;
        double inState;
        const char* text;
        vector4 color;
    } cases[] = {
        {Structure::Build, 1.0, "Im Bau: 13\xA0%", black},
        // Not clamped past the end of the construction.
        {Structure::Build, 12.0, "Im Bau: 150\xA0%", black},
        {Structure::Downgrade, 0.0, "Wird zur\xfc" "ckgebaut", red},
        {Structure::TearDown, 0.0, "Wird abgerissen...", black},
        {Structure::Idle, 0.0, "", red},
        {Structure::Working, 0.0, "", black},
        {Structure::Dumb, 0.0, "", red},
        {Structure::Wrecked, 0.0, "", black},
    };
    for (const auto& c : cases) {
        // SetStateAt fixes the state start at 100 whatever the clock says, and the clock then
        // moves to 100 + inState.
        s->SetStateAt(c.state, 100.0);
        gt->SetSystemTime(100.0 + c.inState);
        // The grey start colour shows that GetStatusText writes a colour in every state.
        vector4 color(0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_STREQ(c.text, s->GetStatusText(color).Get()) << Structure::StateToString(c.state);
        EXPECT_EQ(c.color, color) << Structure::StateToString(c.state);
    }
}

TEST_F(StructureTest, TheLevelRendererEntryFollowsTheStructure)
{
    LoadTerrain();
    Structure* s = Placed("/s");
    // InitInstance links the structure's entry into the renderer's quad tree.
    s->InitInstance();
    LevelRendererElement& elm = s->GetLevelRendererElement();
    ASSERT_TRUE(elm.IsLinked());
    EXPECT_EQ(s, elm.GetStructure());

    // Headless a visual is a point at its position, 0.1 above the ground.
    struct {
        vector3 pos;
        int level;
    } moves[] = {
        {vector3(-9.0f, 0.0f, -9.0f), 4},
        {vector3(5.0f, 0.0f, 5.0f), 4},
        // Above or below the tree's height range only the root holds it.
        {vector3(-9.0f, 60.0f, -9.0f), 0},
        {vector3(2.0f, -30.0f, 2.0f), 0},
    };
    // Each move files the entry again: within the tree's height range it lands in a level 4 node
    // whose box holds the visual's box, while at height 60 or -30 only the root at level 0 holds
    // it.
    for (const auto& m : moves) {
        s->SetPosition(m.pos);
        const bbox3& box = s->GetCurrentVisual().GetWorldBox();
        EXPECT_EQ(m.pos + vector3(0.0f, 0.1f, 0.0f), box.vmin);
        ASSERT_TRUE(elm.GetNode());
        EXPECT_EQ(m.level, elm.GetNode()->Level()) << m.pos.x;
        if (m.level > 0) {
            EXPECT_TRUE(elm.GetNode()->GetBox().Contains(box));
        }
    }
    // A new state moves the entry to the state's visual.
    s->SetPosition(vector3(7.0f, 0.0f, -7.0f));
    // The state change makes the build animation visual current, and the entry's node then holds
    // that visual's box.
    s->SetState(Structure::Build);
    EXPECT_EQ(vector3(7.0f, 0.1f, -7.0f), s->GetBuildAnimVisual().GetWorldBox().vmin);
    EXPECT_TRUE(elm.GetNode()->GetBox().Contains(s->GetBuildAnimVisual().GetWorldBox()));

    // Gone with the structure.
    xQuadTree::Node* node = elm.GetNode();
    int before = node->GetNumElements();
    // Releasing the structure removes its one element from the node.
    s->Release();
    EXPECT_EQ(before - 1, node->GetNumElements());

    EXPECT_FALSE(renderer->GetShowDebug());
    // Each toggledebug call flips the debug flag.
    ASSERT_TRUE(Tcl("/game/game/infrastructure/levelrenderer.toggledebug"));
    EXPECT_TRUE(renderer->GetShowDebug());
    ASSERT_TRUE(Tcl("/game/game/infrastructure/levelrenderer.toggledebug"));
    EXPECT_FALSE(renderer->GetShowDebug());
}

namespace {
// Records the colours of the boxes drawn.
class BoxLog : public xShapeDrawer {
public:
    void BeginShapes() override { begun++; }
    // Only the matrix and colour are kept; the shape index is ignored.
    void DrawShape(int, const matrix44& m, const vector4& color) override { boxes.push_back({m, color}); }
    void EndShapes() override {}
    // Counts the boxes whose colour equals the given one exactly.
    int Count(const vector4& color) const
    {
        int n = 0;
        for (const auto& b : boxes) n += (b.second == color) ? 1 : 0;
        return n;
    }
    int begun = 0;
    std::vector<std::pair<matrix44, vector4>> boxes;
};
} // namespace

TEST_F(StructureTest, TheLevelRendererDrawsWhatTheViewHolds)
{
    LoadTerrain();
    Structure* s = Placed("/s");
    s->InitInstance();
    s->SetPosition(vector3(5.0f, 0.0f, 5.0f));
    // Squeezes the whole tree into the clip volume; shifted, it is outside.
    matrix44 all;
    // Scaling by 0.01 fits the whole tree into the clip volume, and shifting x by 5 moves
    // everything out of it.
    all.m[0][0] = 0.01f;
    all.m[1][1] = 0.01f;
    all.m[2][2] = 0.01f;
    matrix44 none = all;
    none.m[3][0] = 5.0f;

    GfxObject::ResetNumRendered();
    // The one structure in view is drawn once; the shifted view and the wrecked state add no
    // draws.
    renderer->Render(all);
    EXPECT_EQ(1, GfxObject::GetNumRendered());
    renderer->Render(none);
    EXPECT_EQ(1, GfxObject::GetNumRendered());
    s->SetState(Structure::Wrecked);
    renderer->Render(all);
    EXPECT_EQ(1, GfxObject::GetNumRendered());
    s->SetState(Structure::Idle);

    BoxLog drawer;
    xShapeDrawer::SetCurrent(&drawer);
    // With debug off, RenderDebug begins no shapes.
    renderer->RenderDebug(all);
    EXPECT_EQ(0, drawer.begun);
    renderer->ToggleDebug();
    renderer->RenderDebug(all);
    EXPECT_EQ(1, drawer.begun);
    // The structure's box in a node inside the view, then the 256 leaves.
    EXPECT_EQ(1, drawer.Count(vector4(1.0f, 0.0f, 0.0f, 0.5f)));
    EXPECT_EQ(256, drawer.Count(vector4(1.0f, 0.0f, 0.0f, 0.2f)));
    // The drawer is unset before it goes out of scope.
    xShapeDrawer::SetCurrent(nullptr);
}

namespace {
// Every node's structures, in the order the renderer draws them.
void Layout(const xQuadTree::Node* node, std::string& out)
{
    // Each node is written as [level,col,row: names] followed by its four children, so the string
    // records both the tree's shape and the order within each node.
    out += "[" + std::to_string(node->Level()) + "," + std::to_string(node->Col()) + "," +
           std::to_string(node->Row()) + ":";
    for (xNode* n = node->GetElementList().GetHead(); n; n = n->GetSucc()) {
        LevelRendererElement* elm = static_cast<LevelRendererElement*>(static_cast<xQuadTree::Element*>(n->GetPtr()));
        out += std::string(" ") + elm->GetStructure()->GetName();
    }
    out += "]";
    for (int i = 0; i < 4 && !node->IsLeaf(); i++) Layout(node->GetChild(i), out);
}
} // namespace

TEST_F(StructureTest, HeldRendererUpdatesFileTheTownAsUpdatesOneByOne)
{
    LoadTerrain();
    // Structures that move, change their look and die on the way; a held
    // renderer must end with the same nodes in the same order, and one
    // standing before the hold keeps its place.
    auto play = [this](bool hold) {
        Structure* before = Placed("/before");
        before->InitInstance();
        before->SetPosition(vector3(5.0f, 0.0f, 5.0f));
        // The hold starts only after 'before' is filed, so that structure is placed the usual
        // one-by-one way.
        if (hold) renderer->HoldUpdates();
        Structure* s[4];
        for (int i = 0; i < 4; i++) {
            s[i] = Placed(("/s" + std::to_string(i)).c_str());
            s[i]->InitInstance();
        }
        s[0]->SetPosition(vector3(-9.0f, 0.0f, -9.0f));
        s[1]->SetPosition(vector3(5.0f, 0.0f, 5.0f));
        s[2]->SetPosition(vector3(5.0f, 0.0f, 5.0f));
        s[0]->SetPosition(vector3(5.0f, 0.0f, 5.0f));
        s[1]->SetState(Structure::Build);
        s[3]->SetPosition(vector3(2.0f, -30.0f, 2.0f));
        // s2 is released during the hold and does not appear in the layout.
        s[2]->Release();
        s[0]->SetState(Structure::Build);
        EXPECT_EQ(hold, renderer->IsHoldingUpdates());
        // Releasing applies the held updates, after which the renderer is no longer holding.
        renderer->ReleaseUpdates();
        EXPECT_FALSE(renderer->IsHoldingUpdates());
        std::string layout;
        Layout(renderer->GetQuadTree().GetRoot(), layout);
        for (Structure* t : {before, s[0], s[1], s[3]}) {
            const bbox3& box = t->GetCurrentVisual().GetWorldBox();
            xQuadTree::Node* node = t->GetLevelRendererElement().GetNode();
            // Each remaining entry is in the root or in a node whose box contains its current
            // visual's box.
            EXPECT_TRUE(node && (node->Level() == 0 || node->GetBox().Contains(box))) << t->GetName();
            t->Release();
        }
        return layout;
    };
    const std::string oneByOne = play(false);
    EXPECT_NE(std::string::npos, oneByOne.find(" before s1 s0]")) << oneByOne;
    // The held run yields exactly the same layout string, node order included.
    EXPECT_EQ(oneByOne, play(true));
}

TEST_F(StructureTest, AHeldRendererThatDiesLetsItsStructuresGo)
{
    LoadTerrain();
    Structure* s = Placed("/s");
    s->InitInstance();
    renderer->HoldUpdates();
    s->SetPosition(vector3(5.0f, 0.0f, 5.0f));
    // Releasing the renderer while it holds updates unlinks the structure's entry; renderer is set
    // to null because it is gone.
    renderer->Release();
    renderer = nullptr;
    EXPECT_FALSE(s->GetLevelRendererElement().IsLinked());
    s->Release();
}
