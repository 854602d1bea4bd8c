//------------------------------------------------------------------------------
//  The building status windows: the base window's rows, columns, slider
//  and closing, and the production rows of the provider, water producer,
//  factory and farm windows, on canned buildings.
//------------------------------------------------------------------------------
#include "statuswindowfixture.h"

TEST_F(StatusWindowTest, HeadlessTheWindowOpensWithItsColumnsAndNoParts)
{
    xBuildingStatusWindow* w = OpenByClick(B("schule"));
    ASSERT_TRUE(w);
    std::vector<Row> rows = Rows(w);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(Caption("Status"), rows[0].label) << Dump(rows);
    EXPECT_FALSE(w->GetOkButton());
    EXPECT_FALSE(w->GetWorkerSlider());
    w->Release();
}
