//------------------------------------------------------------------------------
//  xScholixGraphWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixgraphwidget.h"
#include "guitext.h"
#include "pdapagecheck.h"
#include "gui/xguicanvas.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholixgui/xscholixcanvas.h"
#include <algorithm>

X_IMPLEMENT_CLASS_NOCMDS(xScholixGraphWidget, "xguiwidget");

using scholixgui::Text;

namespace {

// One legend column: its text key, the canvas curve it labels and its colour.
struct LegendRow {
    const char* key;
    int curve;  // -1 for the headings
    vector4 color;
};

// Row 0 is the heading column. The other rows map to canvas curves 3, 1, 0, 2 and 4, each coloured
// with its curve's colour.
const LegendRow Rows[xScholixGraphWidget::NumRows] = {
    {"value", -1, vector4(0.0f, 0.0f, 0.0f, 1.0f)},
    {"Count of population", 3, xScholixCanvas::CurveColors[3]},
    {"Investment", 1, xScholixCanvas::CurveColors[1]},
    {"Profit", 0, xScholixCanvas::CurveColors[0]},
    {"Count of buildings", 2, xScholixCanvas::CurveColors[2]},
    {"Count of workerslots", 4, xScholixCanvas::CurveColors[4]},
};

// The label is named prefix plus row, e.g. "valueLabel2". It is created in the current kernel
// directory, so the caller must have pushed the parent first.
xGuiTextLabel* NewLabel(const char* prefix, int r, const char* text, const vector4& color, const xGuiRect& rect)
{
    xString name;
    name.Format("%s%d", prefix, r);
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->NewTyped("xguitextlabel", name.Get()));
    x_assert2(label, prefix);
    label->SetFont("GuiSmall");
    label->SetTextBorder(vector2(0.0f, 0.0f));
    label->SetText(text);
    label->SetColor(color);
    label->SetRect(rect);
    return label;
}

}  // namespace

xScholixGraphWidget::xScholixGraphWidget()
{
}

xScholixGraphWidget::~xScholixGraphWidget()
{
}

bool xScholixGraphWidget::CanShow(xString& why) const
{
    if (!xPdaPageCanShow("xScholixGraphWidget", why)) return false;
    return true;
}

void xScholixGraphWidget::OnShow()
{
    x_assert(!this->IsShown());
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    const xGuiRect& rect = this->GetRect();
    const float W = rect.right - rect.left;
    const float H = rect.bottom - rect.top;
    // The canvas shows at most MaxSnapshots of the recorded snapshots.
    const int n = std::min((int)MaxSnapshots, StatisticManager::Instance()->GetNumSnapshots());

    // The columns share the width equally; with W = 0.6 and six rows, c = 0.1 and row 2 spans 0.2
    // to 0.3.
    const float c = W / (float)NumRows;
    for (int r = 0; r < NumRows; r++) {
        const LegendRow& row = Rows[r];
        const float left = (float)r * c, right = (float)(r + 1) * c;
        // Each row owns two labels, slot 2r for its name on top and slot 2r+1 for its maximum
        // below.
        this->refTextLabels[2 * r] =
            NewLabel("valueLabel", r, Text(row.key), row.color, xGuiRect(left, 0.0f, right, 0.02f));
        this->refTextLabels[2 * r + 1] =
            NewLabel("maxLabel", r, (0 == r) ? Text("max") : "0", row.color, xGuiRect(left, 0.02f, right, 0.04f));
    }

    auto* canvas = static_cast<xScholixCanvas*>(ks->NewTyped("xscholixcanvas", "diagramm"));
    x_assert2(canvas, "diagramcanvas");
    canvas->textColor = vector4(0.25f, 0.25f, 0.25f, 1.0f);
    canvas->fontName = "GuiSmall";
    canvas->showYValues = false;
    canvas->showXValues = true;
    // One snapshot has no interval to divide.
    canvas->numXTicks = std::max(0, n - 2);
    canvas->SetNumSnapshots(n);
    canvas->numYTicks = 7;
    canvas->SetRect(xGuiRect(0.0f, 0.04f, W, H));
    this->refCanvas = canvas;
    // The canvas is shown here, before the maxima are read from it below.
    canvas->OnShow();
    ks->PopCwd();

    // This starts at row 1 because row 0 has no curve (-1) and keeps its "max" text.
    for (int r = 1; r < NumRows; r++) {
        xString text;
        text.Format("%d", canvas->GetMaximum(Rows[r].curve));
        this->refTextLabels[2 * r + 1]->SetText(text.Get());
    }
}

void xScholixGraphWidget::OnHide()
{
    for (auto& ref : this->refTextLabels) {
        xGuiReleasePart(ref);
        x_assert(!ref.isvalid());
    }
    xGuiReleasePart(this->refCanvas);
    xGuiWidget::OnHide();
}
