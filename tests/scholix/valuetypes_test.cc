//------------------------------------------------------------------------------
//  The economy's value types: products, time stamps, grid coordinates,
//  footprints, ground records, specializations and knowledge areas.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/economy/product.h"
#include "scholix/economy/gametimestamp.h"
#include "scholix/world/gridcoordinate.h"
#include "scholix/world/footprint.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/productdistributionchannel.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/knowledge.h"
#include <cstring>

// Keys match only exactly. A lowercase first letter, a trailing space or the empty string each map
// to 14. Type 13 is named "InvalidType" by TypeToString, just as -1 is.
TEST(Product, KeysAreCaseSensitiveAndThirteenIsNoType)
{
    const struct {
        const char* key;
        int type;
    } cases[] = {
        {"Arbeiter", 0}, {"ReNa", 3}, {"Medikamente", 12}, {"arbeiter", 14}, {"Arbeiter ", 14}, {"", 14},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type, Product::StringToType(c.key)) << c.key;
    }
    EXPECT_STREQ("Kaese", Product::TypeToString(10));
    EXPECT_STREQ("InvalidType", Product::TypeToString(13));
    EXPECT_STREQ("InvalidType", Product::TypeToString(-1));

    // A default-constructed product has the invalid type, and its name reads the same way.
    Product invalid;
    EXPECT_EQ(Product::InvalidType, invalid.GetType());
    EXPECT_STREQ("InvalidType", invalid.GetTypeName().Get());
    EXPECT_EQ(9, Product(xString("Brot")).GetType());
    // A key that resolves to no type is fatal in the string constructor, so lowercase "brot" fails
    // where "Brot" gave 9. An out-of-range number trips the range check instead.
    X_EXPECT_FATAL(Product p(xString("brot")), "InvalidType != this->type");
    X_EXPECT_FATAL(Product p(13), "newType >= 0 && newType < Product::NumProducts");
}

TEST(Product, QuantityRaisesThePeak)
{
    Product p(4);
    // The peak keeps the highest quantity ever set. Setting 5 and then 2 leaves quantity 2 and
    // peak 5.
    p.SetQuantity(5);
    p.SetQuantity(2);
    EXPECT_EQ(2, p.GetQuantity());
    EXPECT_EQ(5, p.GetPeakQuantity());
    p.SetPrice(0);
    // A price of 0 is accepted, but a negative quantity or value is fatal.
    X_EXPECT_FATAL(p.SetQuantity(-1), "v >= 0");
    X_EXPECT_FATAL(p.SetValue(-3), "v >= 0");
}

// Day counts use 28-day months and 12-month years, so a year has 336 days. For example, 4033 = 12
// * 336 + 1 gives year 12, month 1, day 1, and 335 = 11 * 28 + 27 gives month 12, day 27.
TEST(GameTimeStamp, DayCounts)
{
    const struct {
        int count, year, month, day;
    } cases[] = {
        {0, 0, 1, 0}, {27, 0, 1, 27}, {28, 0, 2, 0}, {335, 0, 12, 27}, {336, 1, 1, 0}, {4033, 12, 1, 1},
    };
    for (const auto& c : cases) {
        // Each stamp starts with system time 12.5 and date 9/9/9. This shows that SetDayCount
        // replaces every field, resetting the system time to 0.
        GameTimeStamp t(12.5, 9, 9, 9);
        t.SetDayCount(c.count);
        EXPECT_EQ(c.year, t.GetYear()) << c.count;
        EXPECT_EQ(c.month, t.GetMonth()) << c.count;
        EXPECT_EQ(c.day, t.GetDay()) << c.count;
        EXPECT_EQ(0.0, t.GetSystemTime());
        EXPECT_EQ(c.count, t.GetDayCount());
    }

    // The clock's day 28 and a counted day 0 of the next month meet.
    GameTimeStamp clockDay(3.0, 0, 1, 28), countedDay(0.0, 0, 2, 0);
    // Month 1, day 28 counts 0 * 28 + 28 = 28, the same as month 2, day 0, so DaysSince between
    // them is 0.
    EXPECT_EQ(28, clockDay.GetDayCount());
    EXPECT_EQ(28, countedDay.GetDayCount());
    EXPECT_EQ(0, clockDay.DaysSince(countedDay));
    // A default stamp's month 0 counts like month 1.
    EXPECT_EQ(0, GameTimeStamp().GetDayCount());
    EXPECT_EQ(5, GameTimeStamp(0.0, 0, 1, 5).DaysSince(GameTimeStamp()));

    GameTimeStamp later(0.0, 2, 3, 4);
    // DaysSince is the difference of the two counts, so it turns negative when the argument is
    // later.
    EXPECT_EQ(-later.GetDayCount(), GameTimeStamp().DaysSince(later));
    // The stamp starts at count 2 * 28 + 10 = 66. Going back 1000 days ends at year 0, month 1,
    // day 0, not at a negative count.
    GameTimeStamp back = GameTimeStamp(7.0, 0, 3, 10).AddDays(-1000);
    EXPECT_EQ(0, back.GetYear());
    EXPECT_EQ(1, back.GetMonth());
    EXPECT_EQ(0, back.GetDay());
    // Month 12, day 27 is count 335. One more day rolls to year 1, month 1, day 0 and clears the
    // system time.
    GameTimeStamp ahead = GameTimeStamp(7.0, 0, 12, 27).AddDays(1);
    EXPECT_EQ(1, ahead.GetYear());
    EXPECT_EQ(1, ahead.GetMonth());
    EXPECT_EQ(0, ahead.GetDay());
    EXPECT_EQ(0.0, ahead.GetSystemTime());
    X_EXPECT_FATAL(GameTimeStamp().SetDayCount(-1), "v >= 0");
}

TEST(GameTimeStamp, OrderIgnoresTheSystemTime)
{
    // Only the date orders stamps. A larger system time neither moves a date later nor makes equal
    // dates unequal.
    EXPECT_TRUE(GameTimeStamp(9.0, 1, 1, 1) < GameTimeStamp(0.0, 1, 2, 0));
    EXPECT_FALSE(GameTimeStamp(0.0, 1, 2, 0) < GameTimeStamp(9.0, 1, 1, 1));
    EXPECT_FALSE(GameTimeStamp(0.0, 1, 2, 3) < GameTimeStamp(5.0, 1, 2, 3));
    EXPECT_TRUE(GameTimeStamp(5.0, 0, 12, 27) < GameTimeStamp(0.0, 1, 1, 0));
}

TEST(GridAndFootprint, RowComesFirst)
{
    // The row z comes first in the constructor, so swapping the arguments gives a different
    // coordinate.
    GridCoordinate g(3, 7);
    EXPECT_EQ(7, g.GetX());
    EXPECT_EQ(3, g.GetZ());
    EXPECT_TRUE(g != GridCoordinate(7, 3));
    EXPECT_TRUE(g == GridCoordinate(3, 7));

    // Footprint takes height and then width. A width can later be set to 0, but a new footprint
    // needs a positive height.
    Footprint f(2, 5);
    EXPECT_EQ(2, f.GetHeight());
    EXPECT_EQ(5, f.GetWidth());
    f.SetWidth(0);
    EXPECT_EQ(0, f.GetWidth());
    X_EXPECT_FATAL(Footprint(0, 1), "h > 0");
    X_EXPECT_FATAL(f.SetHeight(-1), "v >= 0");
}

class GroundTest : public EconomyTest {};

TEST_F(GroundTest, SlotsAreNeverOverwrittenAndClearWhenTheTargetDies)
{
    Ground g;
    EXPECT_TRUE(g.IsUsable());
    EXPECT_EQ(Ground::Grass, g.GetGroundType());
    EXPECT_FALSE(g.HasStructure());
    EXPECT_FALSE(g.HasChannel(Ground::Street));

    auto* street = static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", "/street"));
    auto* other = static_cast<ProductDistributionChannel*>(ks->New("productdistributionchannel", "/other"));
    auto* house = static_cast<Structure*>(ks->New("structure", "/house"));
    g.SetChannel(Ground::Street, street);
    EXPECT_EQ(street, g.GetChannel(Ground::Street));
    EXPECT_FALSE(g.HasChannel(Ground::Track));
    // A filled channel slot refuses a second channel until it is cleared. Clearing an empty slot
    // twice passes, and type 2 fails the validity check.
    X_EXPECT_FATAL(g.SetChannel(Ground::Street, other), "!HasChannel\\(type\\)");
    X_EXPECT_FATAL(g.HasChannel(2), "ValidChannelType\\(type\\)");
    g.ClearChannel(Ground::Street);
    g.ClearChannel(Ground::Street);
    g.SetChannel(Ground::Street, other);
    EXPECT_EQ(other, g.GetChannel(Ground::Street));

    g.SetStructure(house);
    EXPECT_EQ(house, g.GetStructure());
    // The dying objects clear the tile.
    house->Release();
    other->Release();
    EXPECT_FALSE(g.HasStructure());
    EXPECT_FALSE(g.HasChannel(Ground::Street));
    X_EXPECT_FATAL(g.GetStructure(), "HasStructure\\(\\)");
    // The first street channel is no longer on the tile, so releasing it last leaves the tile
    // untouched.
    street->Release();

    // Flood IDs must be positive; 0 is fatal.
    X_EXPECT_FATAL(g.SetFloodID(0), "v > 0");
}

TEST(Ground, GroundNames)
{
    // Names index the four ground types and round-trip. Matching is case-sensitive: "Stone" and
    // "lava" fall back to Grass, and index 4 is named "grass".
    const char* names[] = {"grass", "stone", "water", "agrar"};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(i, Ground::StringToType(xString(names[i])));
        EXPECT_STREQ(names[i], Ground::TypeToString(i));
    }
    EXPECT_EQ(Ground::Grass, Ground::StringToType(xString("Stone")));
    EXPECT_EQ(Ground::Grass, Ground::StringToType(xString("lava")));
    EXPECT_STREQ("grass", Ground::TypeToString(4));
}

class NamesTest : public EconomyTest {};

TEST_F(NamesTest, SpecializationKeys)
{
    const struct {
        const char* key;
        int spec;
        const char* name;
    } cases[] = {
        {"Wasserwerk", 0, "Wasserwerk"},
        {"Domizil", 38, "Domizil"},
        {"Streetbridge1x1", 43, "Stra\xDF" "enbr\xFC" "cke (1 Feld)"},
        {"Trackbridge1x5", 50, "Schienenbr\xFC" "cke (5 Felder)"},
        {"CHotel02", 75, "Altes Hotel"},
        {"DummyHouse01", 76, "Geb\xE4ude 1"},
        {"DummyHouse10", 85, "Geb\xE4ude 10"},
        {"Unknown", 86, "Unknown"},
    };
    // Each key round-trips through FromString and ToString. Unknown, at 86, is itself a valid key,
    // while 87 and -1 are fatal.
    for (const auto& c : cases) {
        EXPECT_EQ(c.spec, StructureSpecialization::FromString(xString(c.key))) << c.key;
        EXPECT_STREQ(c.key, StructureSpecialization::ToString(c.spec));
        EXPECT_STREQ(c.name, StructureSpecialization::ToLocalizedName(c.spec)) << c.key;
    }
    // The locale id for 82 is spelled differently from its specialization key.
    EXPECT_STREQ("DummyBuilding07", StructureSpecialization::ToLocaleId(82));
    // Key lookup is case-sensitive. An unmatched key is fatal with a message that quotes it.
    X_EXPECT_FATAL(StructureSpecialization::FromString(xString("wasserwerk")),
                   "StructureSpecialization::FromString\\(\\): Error can't convert 'wasserwerk'! Unknown "
                   "Specialization!");
    X_EXPECT_FATAL(StructureSpecialization::ToString(87), "false");
    X_EXPECT_FATAL(StructureSpecialization::ToLocalizedName(-1), "false");
}

TEST_F(NamesTest, KnowledgeAreas)
{
    const char* keys[] = {"Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik", "HumanFlorantis"};
    // Each of the five keys round-trips. TypeToString is fatal for 5, but the localized name of 6
    // only falls back to "InvalidType".
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
        EXPECT_EQ(i, Knowledge::StringToType(keys[i]));
        EXPECT_STREQ(keys[i], Knowledge::TypeToString(i));
    }
    EXPECT_STREQ("Landwirtschaft", Knowledge::TypeToLocalizedName(Knowledge::Agriculture));
    EXPECT_STREQ("InvalidType", Knowledge::TypeToLocalizedName(6));
    X_EXPECT_FATAL(Knowledge::StringToType("Genetics"), "Knowledge::StringToType: invalid string 'Genetics'");
    X_EXPECT_FATAL(Knowledge::TypeToString(5), "Knowledge::TypeToString\\(\\): invalid type!");
}

// Every display name the value types ask for is a row of the shipped
// locale table.
TEST_F(NamesTest, ShippedLocaleTableHasEveryDisplayName)
{
    // Locale ids are gathered for every product, every specialization below Unknown, each
    // knowledge area and the twelve month keys.
    std::vector<std::string> ids;
    for (int i = 0; i < Product::NumProducts; i++) ids.push_back(Product::TypeToLocaleId(i));
    for (int i = 0; i < StructureSpecialization::Unknown; i++) ids.push_back(StructureSpecialization::ToLocaleId(i));
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) ids.push_back(Knowledge::TypeToLocaleId(i));
    for (const char* m : {"january", "february", "march", "april", "may", "june", "july", "august", "september",
                          "october", "november", "december"}) {
        ids.push_back(m);
    }
    for (const auto& id : ids) {
        // A missing row comes back as text beginning with the ten characters "Localize: ", so each
        // id must give text without that prefix.
        EXPECT_NE(0, strncmp("Localize: ", locale->GetLocaleText(id.c_str()), 10)) << id;
    }
    EXPECT_STREQ("Medikamente", Product::TypeToLocalizedName(12));
    // Localized names for type 13 fall back to "InvalidType" instead of failing.
    EXPECT_STREQ("InvalidType", Product::TypeToLocalizedName(13));
    EXPECT_STREQ("Gem\xFCse", Product(4).GetDisplayName().Get());
}
