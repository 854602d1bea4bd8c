//------------------------------------------------------------------------------
//  The structure factory over the shipped templates and over a small
//  templates folder (tests/data/templates): loading, lookups, creating.
//------------------------------------------------------------------------------
#include "scholix/network/street.h"
#include "scholix/network/track.h"
#include "scholix/buildingfixture.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/buildings/researchestablishment.h"
#include "scholix/economy/knowledge.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>
#include <set>

class StructureFactoryTest : public BuildingTest {
protected:
    // The object's saved script, written into the folder under that name.
    static std::string SavedText(xRoot* o, const xtest::TempDir& dir, const std::string& file)
    {
        const std::string path = dir.File(file);
        EXPECT_TRUE(o->SaveAs(path.c_str()));
        return xtest::ReadFile(path);
    }
    void SetUp() override
    {
        BuildingTest::SetUp();
        root = ks->New("xroot", "/game/game/infrastructure/refstructures");
        factory = static_cast<StructureFactory*>(ks->New("structurefactory", "/game/game/infrastructure/builders/factory"));
        ASSERT_TRUE(factory);
        factory->SetRootOfStructures(root);
    }
    // "data:" becomes the small templates folder.
    void UseTestTemplates()
    {
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", X_TEST_DATA_DIR "/templates/"));
    }
    Structure* Template(const char* name) { return factory->FindTemplate(xString(name)); }

    xRoot* root = nullptr;
    StructureFactory* factory = nullptr;
};

TEST_F(StructureFactoryTest, ShippedTemplatesAndTableLoad)
{
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    EXPECT_TRUE(factory->AreTemplatesLoaded());
    int n = 0;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        Structure* s = static_cast<Structure*>(c);
        EXPECT_STREQ(s->GetName(), s->GetResourceName().Get());
        n++;
    }
    EXPECT_EQ(48, n);
    Structure* market = Template("markt");
    ASSERT_TRUE(market);
    EXPECT_EQ(2500, market->GetConstructionCosts());
    EXPECT_EQ(2, market->GetFootprint().GetHeight());
    EXPECT_EQ(3, market->GetFootprint().GetWidth());
    Structure* street = Template("Strasse");
    ASSERT_TRUE(street);
    EXPECT_TRUE(street->IsA(ks->FindClass("street")));
    EXPECT_EQ(50, street->GetConstructionCosts());
    // Loading again replaces the templates instead of adding to them.
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    n = 0;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) n++;
    EXPECT_EQ(48, n);
}

TEST_F(StructureFactoryTest, LoadsOnlyXFilesAndTheTableOverrides)
{
    UseTestTemplates();
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    // Sorted listing (upper-cased, so "_" after letters); the subfolder,
    // notes.txt and felsen.x.bak are skipped.
    std::vector<std::string> names;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) names.push_back(c->GetName());
    EXPECT_EQ((std::vector<std::string>{"backstube", "felsen", "genlabor", "gleisbruecke", "gleis_1", "gleis_2",
                                        "gleis_3", "haendler", "labor_a", "labor_b", "langbruecke", "schiene",
                                        "weg"}),
              names);
    EXPECT_STREQ("haendler", Template("haendler")->GetResourceName().Get());

    // The "Markt" row found the template of that specialization.
    Structure* market = Template("haendler");
    EXPECT_EQ(market, Template("Markt"));
    EXPECT_EQ(2500, market->GetConstructionCosts());
    EXPECT_EQ(250, market->GetWreckingCosts());
    EXPECT_EQ(30, market->GetMaintenanceCosts());
    EXPECT_EQ(2, market->GetFootprint().GetHeight());
    EXPECT_EQ(3, market->GetFootprint().GetWidth());
    EXPECT_FLOAT_EQ(4.5f, market->GetLivingQualityInfluenceRange());
    EXPECT_EQ(2, market->GetLivingQualityInfluence());
    EXPECT_FLOAT_EQ(1.5f, market->GetProductivityInfluenceRange());
    EXPECT_FLOAT_EQ(0.25f, market->GetProductivityInfluence());
    EXPECT_STREQ("BuildingProfit", market->GetIdleSound().GetSoundName().Get());

    // Slot 2 without slot 1 adds one input after the script's; the end
    // product comes with an empty stock-out; an empty sound cell keeps the
    // script's sound.
    Building* bakery = static_cast<Building*>(Template("backstube"));
    ASSERT_EQ(2, bakery->GetNumIncomingProducts());
    EXPECT_EQ(Workers, bakery->GetIncomingProduct(0).GetType());
    EXPECT_EQ(Grain, bakery->GetIncomingProduct(1).GetType());
    EXPECT_EQ(2, bakery->GetIncomingProduct(1).GetQuantity());
    EXPECT_EQ(0, bakery->GetStockIn(1).GetQuantity());
    EXPECT_EQ(Bread, bakery->GetOutgoingProduct().GetType());
    EXPECT_EQ(4, bakery->GetOutgoingProduct().GetQuantity());
    EXPECT_EQ(Bread, bakery->GetStockOut().GetType());
    EXPECT_EQ(0, bakery->GetStockOut().GetQuantity());
    EXPECT_STREQ("ProductBread", bakery->GetWorkingSound().GetSoundName().Get());

    // A plain structure takes the costs but no products.
    Structure* rock = Template("felsen");
    EXPECT_EQ(75, rock->GetWreckingCosts());
    EXPECT_EQ(-1, rock->GetLivingQualityInfluence());
}

TEST_F(StructureFactoryTest, Lookups)
{
    UseTestTemplates();
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    // The first in child order, of any class.
    int genetics = StructureSpecialization::FromString(xString("BiotechGenetik"));
    EXPECT_EQ(Template("genlabor"), factory->FindTemplateBySpecialization(genetics));
    EXPECT_EQ(nullptr, factory->FindTemplateBySpecialization(StructureSpecialization::FromString(xString("Schule"))));
    // Research labs need the exact class.
    EXPECT_EQ(Template("labor_a"), factory->FindResearchLabByKnowledgeType(Knowledge::StringToType("Genetik")));
    EXPECT_EQ(Template("labor_b"), factory->FindResearchLabByKnowledgeType(Knowledge::StringToType("Landwirtschaft")));
    X_EXPECT_FATAL(factory->FindResearchLabByKnowledgeType(Knowledge::StringToType("Mikroflorantis")),
                   "no research lab for knowledge type");
    // Names from scripts or the player never end the program.
    EXPECT_EQ(nullptr, factory->FindTemplateOrNull(xString("nirgendwo")));
    EXPECT_EQ(Template("haendler"), factory->FindTemplateOrNull(xString("Markt")));
    X_EXPECT_FATAL(factory->FindTemplate(xString("nirgendwo")), "nirgendwo");
}

TEST_F(StructureFactoryTest, CreateBuilding)
{
    UseTestTemplates();
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    xRoot* world = ks->New("xroot", "/game/world");
    Building* b = factory->CreateBuilding(xString("backstube"), xString("b1"), world);
    ASSERT_TRUE(b);
    EXPECT_EQ(world, b->GetParent());
    EXPECT_EQ(world->GetHead(), b);
    EXPECT_STREQ("b1", b->GetName());
    EXPECT_EQ(1800, b->GetConstructionCosts());
    // The templates are untouched.
    EXPECT_EQ(Template("backstube")->GetParent(), root);
    EXPECT_EQ(nullptr, factory->CreateBuilding(xString("felsen"), xString("b2"), world));
    EXPECT_EQ(nullptr, factory->CreateBuilding(xString("nirgendwo"), xString("b3"), world));
    EXPECT_EQ(b, world->GetHead());
    EXPECT_EQ(nullptr, b->GetSucc());
}

// Look-ups by resource name follow the templates' list as it changes: a
// renamed, added, moved or removed template is found (or not) at once, the
// first in list order winning.
TEST_F(StructureFactoryTest, LookupsByResourceNameFollowTheTemplates)
{
    UseTestTemplates();
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    Structure* trader = Template("haendler");
    ASSERT_TRUE(trader);
    EXPECT_EQ(trader, factory->FindTemplateOrNull(xString("haendler")));

    trader->SetResourceName("kraemer");
    EXPECT_EQ(nullptr, factory->FindTemplateOrNull(xString("haendler")));
    EXPECT_EQ(trader, factory->FindTemplateOrNull(xString("kraemer")));

    // A second template of that name: the first in the list is found.
    Structure* other = static_cast<Structure*>(ks->New("structure", "/game/other"));
    other->SetResourceName("kraemer");
    other->Remove();
    root->AddTail(other);
    EXPECT_EQ(trader, factory->FindTemplateOrNull(xString("kraemer")));
    other->Remove();
    root->AddHead(other);
    EXPECT_EQ(other, factory->FindTemplateOrNull(xString("kraemer")));
    other->Release();
    EXPECT_EQ(trader, factory->FindTemplateOrNull(xString("kraemer")));
    trader->Release();
    EXPECT_EQ(nullptr, factory->FindTemplateOrNull(xString("kraemer")));
    EXPECT_TRUE(factory->FindTemplateOrNull(xString("weg")));

    // A template swapped for a named one from elsewhere while the count,
    // the first and the last template stay as they were.
    Structure* newcomer = static_cast<Structure*>(ks->New("structure", "/game/newcomer"));
    newcomer->SetResourceName("neu");
    Structure* felsen = Template("felsen");
    Structure* last = static_cast<Structure*>(root->GetTail());
    ASSERT_NE(felsen, root->GetHead());
    ASSERT_NE(felsen, last);
    EXPECT_EQ(felsen, factory->FindTemplateOrNull(xString("felsen")));
    felsen->Remove();
    newcomer->Remove();
    root->AddTail(newcomer);
    last->Remove();
    root->AddTail(last);
    EXPECT_EQ(newcomer, factory->FindTemplateOrNull(xString("neu")));
    EXPECT_EQ(nullptr, factory->FindTemplateOrNull(xString("felsen")));
    EXPECT_EQ(last, factory->FindTemplateOrNull(xString(last->GetResourceName())));
    felsen->Release();

    // Sorting keeps every name's template.
    root->Sort();
    EXPECT_EQ(newcomer, factory->FindTemplateOrNull(xString("neu")));
    EXPECT_EQ(last, factory->FindTemplateOrNull(xString(last->GetResourceName())));
}

TEST_F(StructureFactoryTest, CreateStreetOnlyFromStreetTemplatesAndInitialisesOnRequest)
{
    UseTestTemplates();
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    xRoot* world = ks->New("xroot", "/game/world");
    EXPECT_EQ(nullptr, factory->CreateStreet(xString("backstube"), xString("s0"), world, true));
    EXPECT_EQ(nullptr, factory->CreateStreet(xString("nirgendwo"), xString("s0"), world, true));
    EXPECT_EQ(nullptr, world->GetHead());

    Street* s = factory->CreateStreet(xString("weg"), xString("s1"), world, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(world, s->GetParent());
    EXPECT_STREQ("weg_gerade", s->GetStraightVisual().GetResourceName().Get());
    EXPECT_TRUE(s->IsStreetPiece());
    EXPECT_FALSE(s->GetLevelRendererElement().IsLinked());
    // By its specialization key as well.
    EXPECT_TRUE(factory->CreateStreet(xString("Strasse"), xString("s2"), world, false));
    // A piece is made below its parent, whatever the current folder holds
    // under that name.
    xRoot* elsewhere = ks->New("xroot", "/game/elsewhere");
    xRoot* namesake = ks->New("xroot", "/game/elsewhere/s3");
    ks->PushCwd(elsewhere);
    Street* s3 = factory->CreateStreet(xString("weg"), xString("s3"), world, false);
    ks->PopCwd();
    ASSERT_TRUE(s3);
    EXPECT_NE(static_cast<xRoot*>(s3), namesake);
    EXPECT_EQ(world, s3->GetParent());
    EXPECT_EQ(elsewhere, namesake->GetParent());
    EXPECT_EQ(1, elsewhere->GetNumChildren());
    // No street is a building.
    EXPECT_EQ(nullptr, factory->CreateBuilding(xString("weg"), xString("b"), world));
}

// Streets and tracks copy their template directly; the piece must save
// exactly as one cloned by running the template's script. A template
// value the script would refuse sends the copy the script way.
TEST_F(StructureFactoryTest, DirectPieceClonesSaveAsScriptClones)
{
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    xRoot* world = ks->New("xroot", "/game/world");
    xtest::TempDir dir;
    auto saved = [&](xRoot* o, const std::string& file) { return SavedText(o, dir, file); };
    auto compare = [&](Structure* t, int i) {
        xRoot* byScript = t->Clone(("script" + std::to_string(i)).c_str());
        ASSERT_TRUE(byScript);
        byScript->Remove();
        world->AddTail(byScript);
        const xString name(("direct" + std::to_string(i)).c_str());
        Structure* direct = t->IsA(ks->FindClass("street"))
                                ? static_cast<Structure*>(factory->CreateStreet(xString(t->GetName()), name, world, false))
                                : static_cast<Structure*>(factory->CreateTrack(xString(t->GetName()), name, world, false));
        ASSERT_TRUE(direct);
        EXPECT_EQ(world, direct->GetParent());
        EXPECT_EQ(t->GetClass(), direct->GetClass());
        EXPECT_EQ(saved(byScript, "a" + std::to_string(i)), saved(direct, "b" + std::to_string(i))) << t->GetName();
    };
    // The shipped street, then the test folder's street and track.
    int pieces = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
            if (c->IsA(ks->FindClass("lane"))) compare(static_cast<Structure*>(c), pieces++);
        }
        if (0 == pass) {
            EXPECT_EQ(1, pieces);
            UseTestTemplates();
            factory->LoadStructures(xString("data:tables/buildings.xml"));
        }
    }
    EXPECT_EQ(3, pieces);

    Street* street = static_cast<Street*>(Template("weg"));
    ASSERT_TRUE(street);
    Street* fresh = static_cast<Street*>(ks->New("street", "/game/fresh"));
    EXPECT_TRUE(fresh->CopyTemplateValues(*street));
    street->SetBuildAnimationTime(1e300);
    compare(street, pieces);
    EXPECT_LT(static_cast<Structure*>(world->GetTail())->GetBuildAnimationTime(), 1e300);
    Street* refused = static_cast<Street*>(ks->New("street", "/game/refused"));
    EXPECT_FALSE(refused->CopyTemplateValues(*street));
}

// Buildings copy their template directly too: every shipped building, of
// every class, saves exactly as one cloned by running the template's
// script (both prepared for placing alike). A value the script would
// refuse sends the copy the script way.
TEST_F(StructureFactoryTest, DirectBuildingClonesSaveAsScriptClones)
{
    factory->LoadStructures(xString("data:tables/buildings.xml"));
    xRoot* world = ks->New("xroot", "/game/world");
    xtest::TempDir dir;
    auto saved = [&](xRoot* o, const std::string& file) { return SavedText(o, dir, file); };
    auto compare = [&](Building* t, int i) {
        Building* byScript = static_cast<Building*>(t->Clone(("script" + std::to_string(i)).c_str()));
        ASSERT_TRUE(byScript);
        byScript->Remove();
        world->AddTail(byScript);
        byScript->InitInstance();
        Building* direct = factory->CreateBuilding(xString(t->GetName()), xString(("direct" + std::to_string(i)).c_str()), world);
        ASSERT_TRUE(direct);
        EXPECT_EQ(world, direct->GetParent());
        EXPECT_EQ(t->GetClass(), direct->GetClass());
        EXPECT_EQ(saved(byScript, "a" + std::to_string(i)), saved(direct, "b" + std::to_string(i))) << t->GetName();
    };
    xClass* buildingClass = ks->FindClass("building");
    std::set<std::string> classes;
    int buildings = 0;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA(buildingClass)) continue;
        compare(static_cast<Building*>(c), buildings++);
        classes.insert(c->GetClass()->GetName());
    }
    EXPECT_EQ(42, buildings);
    // With the pieces and bridges, every template.
    int templates = 0;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) templates++;
    EXPECT_EQ(48, templates);
    // All classes that write values of their own are among them.
    for (const char* cl : {"building", "exporter", "farm", "market", "renaconsumer", "researchestablishment",
                           "residence", "waterprovider"}) {
        EXPECT_EQ(1u, classes.count(cl)) << cl;
    }

    // A template value the commands refuse: the copy says no, and the
    // factory's clone comes the script way, with the value refused.
    Building* t = nullptr;
    for (xRoot* c = root->GetHead(); c && !t; c = c->GetSucc()) {
        if (c->GetClass() == ks->FindClass("residence")) t = static_cast<Building*>(c);
    }
    ASSERT_TRUE(t);
    t->SetBuildAnimationTime(1e300);
    Building* fresh = static_cast<Building*>(ks->New("residence", "/game/fresh"));
    EXPECT_FALSE(fresh->CopyTemplateValues(*t));
    Building* refused = factory->CreateBuilding(xString(t->GetName()), xString("refused"), world);
    ASSERT_TRUE(refused);
    EXPECT_LT(refused->GetBuildAnimationTime(), 1e300);
}

TEST_F(StructureFactoryTest, BrokenDataIsFatal)
{
    UseTestTemplates();
    X_EXPECT_FATAL(factory->LoadStructures(xString("data:emptyname.xml")),
                   "Don't found structure '<invalid>' - row '2'");
    X_EXPECT_FATAL(factory->LoadStructures(xString("data:fehlt.xml")), "File `data:fehlt.xml' could not be found");
    xtest::TempDir temp;
    const std::string broken = temp.File("broken.xml");
    xtest::WriteFile(broken, "<Workbook><Worksheet>");
    X_EXPECT_FATAL(factory->LoadStructures(xString(broken.c_str())),
                   "File `" + broken + "' is no readable workbook: .+\\.");
    X_EXPECT_FATAL(factory->LoadStructures(xString("data:zerosupply.xml")), "'haendler' needs 0 of 'Strom'");
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", X_TEST_DATA_DIR "/templates/buildings/"));
    X_EXPECT_FATAL(factory->LoadStructures(xString("data:tables/buildings.xml")), "Directory `data:buildings' does not exists");
}

//------------------------------------------------------------------------------
//  The tech tree over the small templates: labor_a (BiotechGenetik) waits for
//  year 3 and a built "Markt"; genlabor shares its specialization without
//  demands; level 1 disables labor_b.

class TechTreeTest : public StructureFactoryTest {
protected:
    void SetUp() override
    {
        StructureFactoryTest::SetUp();
        UseTestTemplates();
        factory->LoadStructures(xString("data:tables/buildings.xml"));
        ASSERT_TRUE(gm->LoadLevelSettings(xString("data:level.xml")));
        gm->SetCurrentLevel(0);
        techTree->Open();
    }
    bool Enabled(const char* name) { return techTree->IsStructureEnabled(xString(name)); }
    int Spec(const char* key) { return StructureSpecialization::FromString(xString(key)); }
};

TEST_F(TechTreeTest, YearDependenciesAndOwnEntries)
{
    gt->SetYear(2);
    EXPECT_FALSE(Enabled("labor_a"));
    // The other stage of the specialization has no demands of its own.
    EXPECT_TRUE(Enabled("genlabor"));
    techTree->AddBuiltStructure(xString("haendler"));
    EXPECT_FALSE(Enabled("labor_a"));
    gt->SetYear(3);
    EXPECT_TRUE(Enabled("labor_a"));
    EXPECT_TRUE(Enabled("backstube"));
    // Unknown names answer false instead of ending the game.
    EXPECT_FALSE(Enabled("nirgendwo"));
    EXPECT_FALSE(Enabled(""));
}

TEST_F(TechTreeTest, TheLevelLimitDisablesOneTemplate)
{
    EXPECT_TRUE(Enabled("labor_b"));
    gm->SetCurrentLevel(1);
    for (const char* spec : {"Markt", "GrossBaeckerei", "BiotechGenetik"}) techTree->AddBuiltSpecialization(Spec(spec));
    EXPECT_FALSE(Enabled("labor_b"));
    EXPECT_FALSE(techTree->IsSpecializationEnabled(Spec("BiotechLandwirtschaft")));
    EXPECT_TRUE(Enabled("haendler"));
}

TEST_F(TechTreeTest, BuiltNamesOnceInSpecializationOrder)
{
    techTree->AddBuiltStructure(xString("labor_b"));
    techTree->AddBuiltStructure(xString("haendler"));
    techTree->AddBuiltStructure(xString("Markt"));
    ASSERT_EQ(2, techTree->GetNumBuilt());
    xArray<xString> names = techTree->GetBuiltNames();
    ASSERT_EQ(2, names.Size());
    std::vector<std::string> got = {names[0].Get(), names[1].Get()};
    std::vector<std::string> want = Spec("Markt") < Spec("BiotechLandwirtschaft")
                                        ? std::vector<std::string>{"haendler", "labor_b"}
                                        : std::vector<std::string>{"labor_b", "haendler"};
    EXPECT_EQ(want, got);
    X_EXPECT_FATAL(techTree->AddBuiltStructure(xString("nirgendwo")), "nirgendwo");
}

TEST_F(TechTreeTest, SeenFlags)
{
    EXPECT_FALSE(techTree->IsStructureSeen(xString("haendler")));
    techTree->MarkStructureSeen(xString("Markt"));
    EXPECT_TRUE(techTree->IsStructureSeen(xString("haendler")));
    techTree->MarkStructureSeen(xString("nirgendwo"));
    EXPECT_FALSE(techTree->IsStructureSeen(xString("nirgendwo")));

    // After a load everything available now stops blinking.
    gm->SetCurrentLevel(1);
    techTree->MarkEnabledSeen();
    EXPECT_TRUE(techTree->IsStructureSeen(xString("backstube")));
    EXPECT_FALSE(techTree->IsStructureSeen(xString("labor_b")));
    X_EXPECT_FATAL(techTree->IsSpecializationEnabled(Spec("Schule")), "this->techArray.HasKey\\(spec\\)");
}

TEST_F(TechTreeTest, ScriptQuestion)
{
    std::string result;
    ASSERT_TRUE(Tcl("/game/game/techtreemanager.isstructureenabled haendler", &result));
    EXPECT_EQ("true", result);
    ASSERT_TRUE(Tcl("/game/game/techtreemanager.isstructureenabled labor_a", &result));
    EXPECT_EQ("false", result);
    ASSERT_TRUE(Tcl("/game/game/techtreemanager.isstructureenabled nirgendwo", &result));
    EXPECT_EQ("false", result);
    EXPECT_FALSE(Tcl("/game/game/techtreemanager.isstructureenabled {}", &result));
}
