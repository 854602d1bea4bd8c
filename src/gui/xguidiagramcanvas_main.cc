//------------------------------------------------------------------------------
//  xGuiDiagramCanvas
//------------------------------------------------------------------------------
#include "gui/xguidiagramcanvas.h"
#include "gui/xguicanvas.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiDiagramCanvas, "xguiformlayout");

// textColor starts at zero on all four channels, the value ranges start at 0, and each axis has 5
// ticks.
xGuiDiagramCanvas::xGuiDiagramCanvas()
    : topMargin(0.0f), bottomMargin(0.01f), leftMargin(0.01f), rightMargin(0.0f), arrowSize(0.01f),
      showAxisTexts(false), showXValues(false), showYValues(false), xAxisText("x"), yAxisText("y"),
      textColor(0.0f, 0.0f, 0.0f, 0.0f), xMin(0), xMax(0), yMin(0), yMax(0), numXTicks(5), numYTicks(5)
{
}

xGuiDiagramCanvas::~xGuiDiagramCanvas()
{
}

xGuiTextLabel* xGuiDiagramCanvas::GetLabel(int i) const
{
    // The index must be one of the NumLabels label slots.
    x_assert(i >= 0 && i < NumLabels);
    return this->refTextLabel[i].get_unsafe();
}

xGuiTextLabel* xGuiDiagramCanvas::NewLabel(const char* name, int index, const char* text)
{
    // The label is created under the current working directory, which OnShow sets to this node.
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->NewTyped("xguitextlabel", name));
    x_assert2(label, "label");
    label->SetText(text);
    label->SetColor(this->textColor);
    label->SetFont(this->fontName.Get());
    // The text is set before the extent is measured, and minimum equals maximum, so each label is
    // fixed to exactly the size of its text.
    const vector2 extent = label->GetTextExtent();
    label->SetMinSize(extent);
    label->SetMaxSize(extent);
    label->SetTextBorder(vector2(0.0f, 0.0f));
    this->refTextLabel[index] = label;
    return label;
}

void xGuiDiagramCanvas::Curve(const float (*lines)[4], int n)
{
    // OnShow creates the canvas before the first call. Each call draws one curve in textColor made
    // of n lines.
    xGuiCanvas* canvas = this->refCanvas.get_unsafe();
    canvas->BeginCurve(this->textColor);
    for (int i = 0; i < n; i++) canvas->AddLine(lines[i][0], lines[i][1], lines[i][2], lines[i][3]);
    canvas->EndCurve();
}

static xString Number(int i)
{
    xString s;
    s.AppendInt(i);
    return s;
}

void xGuiDiagramCanvas::OnShow()
{
    // Showing twice without an OnHide in between is not allowed; OnHide releases the canvas.
    x_assert(!this->refCanvas.isvalid());
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    // When axis texts are off the label is still created with empty text, because the value labels
    // and the canvas are attached to it.
    xGuiTextLabel* yAxis = this->NewLabel("yaxislabel", YAxisLabel, this->showAxisTexts ? this->yAxisText.Get() : "");
    this->AttachForm(yAxis, Top, 0.005f);
    this->AttachForm(yAxis, Left, 0.005f);
    yAxis->OnShow();

    xGuiTextLabel* xAxis = this->NewLabel("xaxislabel", XAxisLabel, this->showAxisTexts ? this->xAxisText.Get() : "");
    this->AttachForm(xAxis, Bottom, 0.0f);
    this->AttachForm(xAxis, Right, 0.005f);
    xAxis->OnShow();

    // A text set for a range end replaces its number.
    const xString yMinStr = this->yMinText.IsEmpty() ? Number(this->yMin) : this->yMinText;
    const xString yMaxStr = this->yMaxText.IsEmpty() ? Number(this->yMax) : this->yMaxText;
    const xString xMinStr = this->xMinText.IsEmpty() ? Number(this->xMin) : this->xMinText;
    const xString xMaxStr = this->xMaxText.IsEmpty() ? Number(this->xMax) : this->xMaxText;
    // The middle of the range, for y as for x: with yMin above 0 half of
    // yMax would lie outside it.
    const xString yHalfStr = this->yMinText.IsEmpty() ? Number(this->yMin + (this->yMax - this->yMin) / 2) : xString();
    // The half text uses integer division; for example, xMin 2 and xMax 7 give 2 + 5 / 2 = 4. When
    // a min text is set the half text is empty.
    const xString xHalfStr = this->xMinText.IsEmpty() ? Number(this->xMin + (this->xMax - this->xMin) / 2) : xString();

    // A hidden value gets a single space rather than nothing, but the label is still created
    // because other widgets attach to it.
    xGuiTextLabel* yMinL = this->NewLabel("yminlabel", YMinLabel, this->showYValues ? yMinStr.Get() : " ");
    this->AttachForm(yMinL, Left, 0.0005f);
    // The y min label is raised by its own text height, so it sits above the row of x value
    // labels.
    this->AttachForm(yMinL, Bottom, yMinL->GetTextExtent().y + 0.0005f);
    yMinL->OnShow();

    // The half label stays blank when it would repeat the min label; for example, yMin 0 and yMax
    // 1 give a half of 0, which equals "0".
    const bool yHalfShown = this->showYValues && (yHalfStr != xString(yMinL->GetText()));
    xGuiTextLabel* yHalfL = this->NewLabel("yhalflabel", YHalfLabel, yHalfShown ? yHalfStr.Get() : " ");
    this->AttachForm(yHalfL, Left, 0.0005f);
    this->AttachPos(yHalfL, VCenter, 0.5f);
    yHalfL->OnShow();

    xGuiTextLabel* yMaxL = this->NewLabel("ymaxlabel", YMaxLabel, this->showYValues ? yMaxStr.Get() : " ");
    this->AttachForm(yMaxL, Left, 0.0005f);
    this->AttachWidget(yMaxL, Top, yAxis, 0.0005f);
    yMaxL->OnShow();

    xGuiTextLabel* xMinL = this->NewLabel("xminlabel", XMinLabel, this->showXValues ? xMinStr.Get() : " ");
    this->AttachForm(xMinL, Bottom, 0.0f);
    // The x value labels start just right of the y max label.
    this->AttachWidget(xMinL, Left, yMaxL, 0.005f);
    xMinL->OnShow();

    const bool xHalfShown = this->showXValues && (xHalfStr != xString(xMinL->GetText()));
    xGuiTextLabel* xHalfL = this->NewLabel("xhalflabel", XHalfLabel, xHalfShown ? xHalfStr.Get() : " ");
    this->AttachForm(xHalfL, Bottom, 0.0f);
    this->AttachPos(xHalfL, HCenter, 0.5f);
    xHalfL->OnShow();

    xGuiTextLabel* xMaxL = this->NewLabel("xmaxlabel", XMaxLabel, this->showXValues ? xMaxStr.Get() : " ");
    this->AttachForm(xMaxL, Bottom, 0.0f);
    this->AttachWidget(xMaxL, Right, xAxis, 0.005f);
    xMaxL->OnShow();

    auto* canvas = static_cast<xGuiCanvas*>(ks->NewTyped("xguicanvas", "diagramcanvas"));
    x_assert2(canvas, "canvas");
    // The canvas fills the space bounded by the y axis label above, the x min label below, the y
    // max label on the left and the x axis label on the right.
    this->AttachWidget(canvas, Top, yAxis, 0.005f);
    this->AttachWidget(canvas, Bottom, xMinL, 0.005f);
    this->AttachWidget(canvas, Left, yMaxL, 0.005f);
    this->AttachWidget(canvas, Right, xAxis, 0.005f);
    this->refCanvas = canvas;

    const float T = this->topMargin, B = this->bottomMargin, L = this->leftMargin, R = this->rightMargin;
    const float A = this->arrowSize;
    // Lines use canvas units from 0 to 1. With the default margins (T 0, B 0.01, L 0.01, R 0), the
    // y axis starts at (0.01, 0) and the x axis row is at y 0.99, each with a length of 0.99.
    const float yAxisLine[1][4] = {{L, T, 0.0f, 1.0f - B - T}};
    this->Curve(yAxisLine, 1);
    const float xAxisLine[1][4] = {{L, 1.0f - B, 1.0f - R - L, 0.0f}};
    this->Curve(xAxisLine, 1);
    // The arrowheads are drawn at the canvas corners, not at the margin points.
    const float yArrow[2][4] = {{0.0f, A, A, -A}, {A, 0.0f, A, A}};
    this->Curve(yArrow, 2);
    const float xArrow[2][4] = {{1.0f - A, 1.0f - 2.0f * A, A, A}, {1.0f, 1.0f - A, -A, A}};
    this->Curve(xArrow, 2);
    // The ticks count from the canvas edges, not from the margins.
    const float sy = (1.0f - B - T) / (float)(this->numYTicks + 1);
    // With the default margins and 5 ticks, sy = 0.99 / 6 = 0.165, so ticks are placed at 0.165,
    // 0.33, up to 0.825, each 2L long from the left edge.
    for (int i = 1; i <= this->numYTicks; i++) {
        const float tick[1][4] = {{0.0f, (float)i * sy, 2.0f * L, 0.0f}};
        this->Curve(tick, 1);
    }
    const float sx = (1.0f - L - R) / (float)(this->numXTicks + 1);
    for (int i = 1; i <= this->numXTicks; i++) {
        const float tick[1][4] = {{(float)i * sx, 1.0f, 0.0f, -2.0f * B}};
        this->Curve(tick, 1);
    }

    // The canvas is shown only after all curves have been added, and the layout is updated before
    // the working directory is restored.
    canvas->OnShow();
    this->UpdateLayout(this->GetRect());
    ks->PopCwd();
}

void xGuiDiagramCanvas::OnHide()
{
    xGuiReleasePart(this->refCanvas);
    for (int i = 0; i < NumLabels; i++) xGuiReleasePart(this->refTextLabel[i]);
    // Attachments are cleared after the children are released, leaving nothing attached for the
    // next OnShow.
    this->ClearAttachments();
}
