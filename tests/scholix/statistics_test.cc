//------------------------------------------------------------------------------
//  Statistic snapshots: the product tables, profit figures and the text
//  form saved games store.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/economy/statisticsnapshot.h"
#include <cstring>

namespace {
// A product entry of one type; the snapshot sums quantity and value per type.
Product Sale(int type, int quantity, int value)
{
    Product p(type);
    p.SetQuantity(quantity);
    p.SetValue(value);
    return p;
}

// Builds the attributes section from n copies of value joined by '|', so any n other than 27 gives
// a damaged text.
std::string Attributes(int n, const char* value = "0")
{
    std::string s = "attributes(";
    for (int i = 0; i < n; i++) s += std::string(i ? "|" : "") + value;
    return s + ")";
}
}

TEST(StatisticSnapshot, SalesOfOneTypeAreSummedAndSorted)
{
    StatisticSnapshot s;
    // The two type 9 sales merge into one entry of 3 + 2 = 5 units worth 30 + 25 = 55, and the
    // text lists the types in ascending order, 4 before 9.
    s.AddSoldProduct(Sale(9, 3, 30));
    s.AddSoldProduct(Sale(4, 0, 0));
    s.AddSoldProduct(Sale(9, 2, 25));
    ASSERT_EQ(2, s.GetNumSold());
    EXPECT_EQ(5, s.GetSoldProduct(9).GetQuantity());
    EXPECT_EQ(55, s.GetSoldProduct(9).GetValue());
    // Stored, but a quantity of 0 is no sale.
    EXPECT_FALSE(s.HasProductBeenSold(4));
    EXPECT_FALSE(s.HasProductBeenProduced(9));
    X_EXPECT_FATAL(s.GetSoldProduct(4), "this->HasProductBeenSold\\(productType\\)");
    EXPECT_STREQ("attributes(0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0)produced(empty)"
                 "sold(4:0:0|9:5:55)date(0)",
                 s.ToString().Get());
}

TEST(StatisticSnapshot, ProfitAndOperatingResult)
{
    StatisticSnapshot s;
    const int values[][2] = {{StatisticSnapshot::SalesRevenue, 1000}, {StatisticSnapshot::ConstructionCosts, 100},
                             {StatisticSnapshot::LaneCosts, 20}, {StatisticSnapshot::MaintenanceCosts, 50},
                             {StatisticSnapshot::Wages, 300}, {StatisticSnapshot::Money, 99999}};
    for (const auto& v : values) s.SetAttribute(v[0], v[1]);
    // Profit takes all four costs from the revenue, 1000 - 100 - 20 - 50 - 300 = 530; the
    // operating result takes only maintenance and wages, 1000 - 50 - 300 = 650. Money plays no
    // part in either.
    EXPECT_EQ(530, s.GetProfit());
    EXPECT_EQ(650, s.GetOperatingResult());
}

TEST(StatisticSnapshot, TextRoundTrips)
{
    StatisticSnapshot s;
    // Attribute i holds i*10 - 50, so attribute 0 is -50 and attribute 26 is 210.
    for (int i = 0; i < StatisticSnapshot::NumAttrs; i++) s.SetAttribute(i, i * 10 - 50);
    s.AddProducedProduct(Sale(12, 4, 80));
    s.AddProducedProduct(Sale(5, 10, 0));
    s.SetDate(GameTimeStamp(12.5, 2, 3, 7));
    xString text = s.ToString();
    // Produced entries come out sorted by type. The date 735 matches 2*336 + (3-1)*28 + 7 for year
    // 2, month 3, day 7; the system time 12.5 is not written, so it reads back as 0.0.
    EXPECT_NE(nullptr, strstr(text.Get(), "produced(5:10:0|12:4:80)sold(empty)date(735)"));

    StatisticSnapshot back(text);
    EXPECT_STREQ(text.Get(), back.ToString().Get());
    EXPECT_EQ(-50, back.GetAttribute(0));
    EXPECT_EQ(210, back.GetAttribute(26));
    EXPECT_EQ(0, back.GetNumSold());
    EXPECT_EQ(2, back.GetDate().GetYear());
    EXPECT_EQ(3, back.GetDate().GetMonth());
    EXPECT_EQ(7, back.GetDate().GetDay());
    EXPECT_EQ(0.0, back.GetDate().GetSystemTime());

    // Sections in any order; an entry that occurs twice is summed; reading
    // replaces what the snapshot held.
    back.FromString(xString(("date(28)sold(9:1:5|9:2:6)" + Attributes(27, "7x")).c_str()));
    // '7x' reads as 7, the two type 9 sales sum to 3 units worth 11, and produced is empty because
    // reading discards what the snapshot held; date(28) gives month 2.
    EXPECT_EQ(7, back.GetAttribute(13));
    EXPECT_EQ(3, back.GetSoldProduct(9).GetQuantity());
    EXPECT_EQ(11, back.GetSoldProduct(9).GetValue());
    EXPECT_EQ(0, back.GetNumProduced());
    EXPECT_EQ(2, back.GetDate().GetMonth());
}

TEST(StatisticSnapshot, DamagedTextsAreFatal)
{
    const struct {
        std::string text;
        const char* fatal;
    } cases[] = {
        {Attributes(26), "26 attributes instead of 27"},
        {Attributes(28), "28 attributes instead of 27"},
        {"bought(empty)", "StatisticSnapshot::FromString\\(\\): Unkown keyword 'bought'!"},
        {Attributes(27) + "sold", "no value for 'sold'"},
        {"sold(4:1)", "bad product entry '4:1'"},
        {"sold(13:1:1)", "bad product entry '13:1:1'"},
        {"produced(4:-1:1)", "bad product entry '4:-1:1'"},
        {"produced(4:1:-1)", "bad product entry '4:1:-1'"},
        {"date(-1)", "bad date '-1'"},
    };
    for (const auto& c : cases) {
        // Each text is read by a fresh snapshot: wrong attribute counts, an unknown keyword, a
        // keyword without a value, an entry with two fields, type 13, a negative quantity or
        // value, and a negative date are all fatal.
        X_EXPECT_FATAL(StatisticSnapshot s(xString(c.text.c_str())), c.fatal) << c.text;
    }
}
