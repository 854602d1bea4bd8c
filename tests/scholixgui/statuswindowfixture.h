#ifndef TEST_STATUSWINDOWFIXTURE_H
#define TEST_STATUSWINDOWFIXTURE_H
//------------------------------------------------------------------------------
//  Building status windows on canned buildings: the "feedbacktown" level
//  (one building of each status-window kind: "haus", "wasserturm",
//  "windrad", "markt", "schule", "labor", "spedition", "farm", "baeckerei",
//  "feuerwehr", "rena") in an open game with a headless GUI server (no
//  skin). A window is opened as the feedback manager opens it, or by class
//  name; its rows are read back as label and value text with their colours
//  after one frame of the window.
//------------------------------------------------------------------------------
#include "scholix/feedbackfixture.h"
#include "openstatuswindow.h"
#include "scholixgui/xbuildingstatuswindow.h"
#include "gui/xguitextview.h"
#include "locale/xlocaleserver.h"
#include <cmath>
#include <string>
#include <vector>

class StatusWindowTest : public FeedbackTest {
protected:
    struct Row {
        std::string label;
        std::string value;
        vector4 labelColor;
        vector4 valueColor;
    };

    void SetUp() override
    {
        FeedbackTest::SetUp();
        OpenGui();
    }

    // A left click on the building, as a player opens its window: the
    // status window then open, or null.
    xBuildingStatusWindow* OpenByClick(Building* b)
    {
        Click(b, 0);
        return Current();
    }
    // A window of that class on the building, shown.
    xBuildingStatusWindow* Open(const char* className, Building* b) { return xtest::OpenStatusWindow(gui, className, b); }
    // The open status window (of any kind), or null.
    xBuildingStatusWindow* Current()
    {
        return static_cast<xBuildingStatusWindow*>(gui->FindWindowByClass("xbuildingstatuswindow", nullptr));
    }

    // One frame of the window (rows rebuilt), then its rows. Label and value
    // columns must have the same number of lines.
    std::vector<Row> Rows(xBuildingStatusWindow* w)
    {
        std::vector<Row> rows;
        w->OnFrame();
        if (!w->IsShown()) return rows;
        xGuiTextView* l = w->GetTextView();
        xGuiTextView* v = w->GetDataTextView();
        EXPECT_EQ(l->GetNumLines(), v->GetNumLines()) << "the columns must stay paired";
        const int n = std::min(l->GetNumLines(), v->GetNumLines());
        for (int i = 0; i < n; i++) {
            rows.push_back(Row{l->GetLine(i), v->GetLine(i), l->GetLineColor(i), v->GetLineColor(i)});
        }
        return rows;
    }
    // The first row whose label is that text (e.g. Caption("Status")), or
    // null.
    static const Row* FindRow(const std::vector<Row>& rows, const std::string& label)
    {
        for (const Row& r : rows) {
            if (r.label == label) return &r;
        }
        return nullptr;
    }
    // The row's index, or -1.
    static int RowIndex(const std::vector<Row>& rows, const std::string& label)
    {
        for (size_t i = 0; i < rows.size(); i++) {
            if (rows[i].label == label) return static_cast<int>(i);
        }
        return -1;
    }
    // All rows as text, one "label | value" a line, for failure messages.
    static std::string Dump(const std::vector<Row>& rows)
    {
        std::string s;
        for (const Row& r : rows) s += r.label + " | " + r.value + "\n";
        return s;
    }

    // A locale text, and one followed by ":" as the windows write captions.
    static std::string Caption(const char* key) { return L(key) + ":"; }

    static bool SameColor(const vector4& a, const vector4& b, float eps = 1e-4f)
    {
        return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
               std::fabs(a.w - b.w) <= eps;
    }
    static std::string ColorText(const vector4& c)
    {
        char buf[96];
        snprintf(buf, sizeof(buf), "(%g, %g, %g, %g)", c.x, c.y, c.z, c.w);
        return buf;
    }
    // The warning red at strength r.
    static vector4 Red(float r) { return vector4(r * xBuildingStatusWindow::warningColor.x, 0.0f, 0.0f, 1.0f); }
    static vector4 Black() { return vector4(0.0f, 0.0f, 0.0f, 1.0f); }
};

// Both lines of the row in that colour.
#define EXPECT_ROW_COLOR(row, color)                                                                         \
    do {                                                                                                     \
        EXPECT_TRUE(SameColor((row).labelColor, (color)))                                                    \
            << (row).label << ": label " << ColorText((row).labelColor) << " != " << ColorText(color);      \
        EXPECT_TRUE(SameColor((row).valueColor, (color)))                                                    \
            << (row).label << ": value " << ColorText((row).valueColor) << " != " << ColorText(color);      \
    } while (0)

#endif
