//------------------------------------------------------------------------------
//  xBuildingStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"
#include "plaintitle.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

X_IMPLEMENT_CLASS_NOCMDS(xBuildingStatusWindow, "xguiclientwindow");

const vector4 xBuildingStatusWindow::normalColor(0.0f, 0.0f, 0.0f, 1.0f);
// Full red (1, 0, 0) stands at 4:1 against the white outline; this darker
// red at 7.2:1, so that even the small glyphs, blended with the outline at
// their edges, keep the 4.5:1 that text of this size needs.
const vector4 xBuildingStatusWindow::warningColor(0.7f, 0.0f, 0.0f, 1.0f);
const vector4 xBuildingStatusWindow::outlineColor(1.0f, 1.0f, 1.0f, 1.0f);

namespace {

const char* const StandardInterior = "innenansichtstandardbg";
// The size of the default interior picture and of "button_n" on the
// reference display (1024 x 768), for the headless window that has no
// skin to measure them by.
const vector2 HeadlessWindowSize(400.0f / 1024.0f, 400.0f / 768.0f);
const vector2 HeadlessButtonSize(96.0f / 1024.0f, 24.0f / 768.0f);
// Stands for the font's line height in the headless columns.
const float HeadlessLineHeight = 0.02f;

float Clamp01(float v)
{
    return (v < 0.0f) ? 0.0f : ((v > 1.0f) ? 1.0f : v);
}

}  // namespace

xBuildingStatusWindow::xBuildingStatusWindow()
    : hasWorkerControls(false), windowLeft(0.2f), windowTop(0.2f), windowSize(0.0f, 0.0f)
{
}

xBuildingStatusWindow::~xBuildingStatusWindow()
{
    this->refCurrentWorkersLabel.Invalidate();
    this->refWorkerSlider.Invalidate();
    this->refBuilding.Invalidate();
    this->refOkButton.Invalidate();
    this->refDataTextView.Invalidate();
    this->refTextView.Invalidate();
}

void xBuildingStatusWindow::SetBuilding(Building* b)
{
    x_assert(b);
    this->refBuilding.Set(b);
}

Building* xBuildingStatusWindow::GetBuilding() const
{
    return static_cast<Building*>(this->refBuilding.get_unsafe());
}

xGuiTextView* xBuildingStatusWindow::GetTextView() const
{
    x_assert(this->refTextView.isvalid());
    return this->refTextView.get_unsafe();
}

xGuiTextView* xBuildingStatusWindow::GetDataTextView() const
{
    x_assert(this->refDataTextView.isvalid());
    return this->refDataTextView.get_unsafe();
}

xGuiTextLabel* xBuildingStatusWindow::GetCurrentWorkersLabel() const
{
    x_assert(this->refCurrentWorkersLabel.isvalid());
    return this->refCurrentWorkersLabel.get_unsafe();
}

//------------------------------------------------------------------------------
//  colours and texts
//------------------------------------------------------------------------------
vector4 xBuildingStatusWindow::GradedRed(float r)
{
    return vector4(Clamp01(r) * warningColor.x, 0.0f, 0.0f, 1.0f);
}

vector4 xBuildingStatusWindow::Blend(float t)
{
    t = Clamp01(t);
    return warningColor * (1.0f - t) + normalColor * t;
}

vector4 xBuildingStatusWindow::ShortfallColor(float numerator, float denominator)
{
    if (denominator == 0.0f) return normalColor;
    const float ratio = numerator / denominator;
    return GradedRed(1.0f - ratio * ratio);
}

xString xBuildingStatusWindow::Text(const char* key)
{
    return xString(xLocaleServer::Instance()->GetLocaleText(key));
}

xString xBuildingStatusWindow::Caption(const char* key)
{
    xString s = Text(key);
    s.Append(":");
    return s;
}

int xBuildingStatusWindow::Percent(float v)
{
    return static_cast<int>(std::floor(v * 100.0f + 0.5f));
}

//------------------------------------------------------------------------------
//  rows
//------------------------------------------------------------------------------
// The lines are only collected here: the columns are fitted to all rows at
// once (LayOutRows), so that no label is measured against a column that a
// later row widens.
void xBuildingStatusWindow::AppendRow(const char* label, const char* value, const vector4& color)
{
    this->AppendLabel(label, color);
    this->AppendValue(value, color);
}

void xBuildingStatusWindow::AppendRow(const char* label, const char* value)
{
    this->AppendLabel(label);
    this->AppendValue(value);
}

void xBuildingStatusWindow::AppendLabel(const char* text)
{
    this->pendingLabels.push_back(PendingLine{xString(text), vector4(), false});
}

void xBuildingStatusWindow::AppendLabel(const char* text, const vector4& color)
{
    this->pendingLabels.push_back(PendingLine{xString(text), color, true});
}

void xBuildingStatusWindow::AppendValue(const char* text)
{
    this->pendingValues.push_back(PendingLine{xString(text), vector4(), false});
}

void xBuildingStatusWindow::AppendValue(const char* text, const vector4& color)
{
    this->pendingValues.push_back(PendingLine{xString(text), color, true});
}

//------------------------------------------------------------------------------
//  subclass hooks
//------------------------------------------------------------------------------
void xBuildingStatusWindow::CreateExtraWidgets(const vector2& /*size*/, const vector2& /*button*/)
{
}

void xBuildingStatusWindow::ReleaseExtraWidgets()
{
}

//------------------------------------------------------------------------------
//  showing
//------------------------------------------------------------------------------
void xBuildingStatusWindow::OnShow()
{
    // Scripts can show any window: one without its building (never given,
    // or torn down before the window was shown) has nothing to show and
    // closes again.
    if (!this->refBuilding.isvalid()) {
        x_printf("xBuildingStatusWindow: shown without a building, closed\n");
        this->hasWorkerControls = false;
        xGuiClientWindow::OnShow();
        this->Close();
        return;
    }
    Building* building = this->GetBuilding();
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiSkin* skin = gui->GetSkin();
    this->hasWorkerControls = (building->CountPeakWorkersNeeded() > 0) && building->Producing();

    xString brush = building->GetWindowBrush();
    if (brush.IsEmpty()) brush = StandardInterior;
    this->SetDefaultBrush(brush.Get());
    const vector2 size = skin ? gui->ComputeScreenSpaceBrushSize(brush.Get()) : HeadlessWindowSize;
    const vector2 button = skin ? gui->ComputeScreenSpaceBrushSize("button_n") : HeadlessButtonSize;
    this->windowSize = size;

    this->SetModal(true);
    this->SetWindowFlags(xGuiClientWindow::TitleBar | xGuiClientWindow::Movable);
    this->SetRect(xGuiRect(this->windowLeft, this->windowTop, this->windowLeft + size.x, this->windowTop + size.y));
    xGuiClientWindow::OnShow();
    // The client window sets a minimum of its own from the title height.
    this->SetMinSize(size);
    this->SetMaxSize(size);
    if (xGuiTextButton* bar = scholixgui::ClearTitleBarBrushes(this)) bar->SetColor(normalColor);
    this->SetTitle(StructureSpecialization::ToLocalizedName(building->GetSpecialization()));

    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    this->CreateChildren(size, button, nullptr != skin);
    if (skin) this->CreateExtraWidgets(size, button);
    ks->PopCwd();
    this->UpdateLayout(this->GetRect());
}

void xBuildingStatusWindow::CreateChildren(const vector2& size, const vector2& button, bool withSkin)
{
    xKernelServer* ks = xKernelServer::Instance();
    const float W = size.x, H = size.y, bh = button.y;
    // The OK button, the slider and its caption are measured by the skin:
    // headless the window keeps only its columns.
    const bool controls = withSkin && this->hasWorkerControls;
    float ey = 0.0f;
    if (withSkin) {
        xGuiTextButton* ok = xGuiNewDialogButton("OkButton", Text("ok").Get(), "GuiDefault", button);
        x_assert2(ok, "okButton");
        const float left = 272.0f / 1024.0f, top = 326.0f / 768.0f;
        ok->SetRect(xGuiRect(left, top, left + button.x, top + bh));
        ok->Show();
        this->refOkButton = ok;
    }
    if (controls) {
        auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "currentworkersLabel"));
        label->SetColor(normalColor);
        label->SetAlignment(xGuiTextLabel::AlignLeft);
        label->SetFont("GuiDefault");
        label->SetTextBorder(vector2(0.0f, 0.0f));
        label->SetText("test");
        ey = label->GetTextExtent().y;
        const float top = H - 2.2f * ey - 1.1f * bh - 0.045f;
        label->SetRect(xGuiRect(0.024f, top, W - 0.022f, top + ey));
        label->Show();
        this->refCurrentWorkersLabel = label;

        Building* building = this->GetBuilding();
        const float peak = static_cast<float>(building->CountPeakWorkersNeeded());
        auto* slider = static_cast<xGuiHoriSliderGroup*>(ks->New("xguihorislidergroup", "WorkerSlider"));
        slider->leftWidth = 0.0f;
        slider->rightWidth = 0.0f;
        slider->minValue = 0.0f;
        // The value is truncated: the right end must reach the peak itself.
        slider->maxValue = peak + 0.001f;
        slider->value = static_cast<float>(building->CountWorkersNeeded());
        slider->knobSize = 0.2f * peak;
        const float sliderTop = H - 1.1f * ey - 1.1f * bh - 0.045f;
        slider->SetRect(xGuiRect(0.022f, sliderTop, 0.25884375f, sliderTop + 10.0f / 768.0f));
        slider->Show();
        this->refWorkerSlider = slider;
    }
    const float m = controls ? 0.022f : 0.02f;
    const float left = m + 0.002f;
    const float A = W - left - 0.022f;
    const float bottom = H - 2.2f * ey - 1.1f * bh - 0.045f;
    auto* labels = static_cast<xGuiTextView*>(ks->New("xguitextview", "TextView"));
    labels->SetFont("GuiDefault");
    labels->SetBorder(0.0f);
    labels->SetTextOutline(outlineColor);
    if (!withSkin) labels->SetLineHeight(HeadlessLineHeight);
    labels->SetRect(xGuiRect(left, 0.045f, left + LabelShare * A, bottom));
    labels->Show();
    this->refTextView = labels;

    auto* values = static_cast<xGuiTextView*>(ks->New("xguitextview", "DataTextView"));
    values->SetFont("GuiDefault");
    values->SetBorder(0.0f);
    values->SetTextOutline(outlineColor);
    if (!withSkin) values->SetLineHeight(HeadlessLineHeight);
    const float valuesLeft = left + LabelShare * A + 5.0f / 1024.0f;
    values->SetRect(xGuiRect(valuesLeft, 0.045f, valuesLeft + (1.0f - LabelShare) * A, bottom));
    values->Show();
    this->refDataTextView = values;
}

void xBuildingStatusWindow::OnHide()
{
    this->ReleaseExtraWidgets();
    xGuiReleasePart(this->refOkButton);
    x_assert(!this->refOkButton.isvalid());
    xGuiReleasePart(this->refWorkerSlider);
    x_assert(!this->refWorkerSlider.isvalid());
    xGuiReleasePart(this->refCurrentWorkersLabel);
    x_assert(!this->refCurrentWorkersLabel.isvalid());
    xGuiReleasePart(this->refTextView);
    xGuiReleasePart(this->refDataTextView);
    xGuiClientWindow::OnHide();
}

void xBuildingStatusWindow::RefillRows()
{
    this->pendingLabels.clear();
    this->pendingValues.clear();
    this->UpdateStatusInfo();
    this->LayOutRows();
    this->pendingLabels.clear();
    this->pendingValues.clear();
}

namespace {

// The lines of a text broken at blanks to the view's width (no break
// without a font); an empty text is one empty line.
std::vector<xString> Pieces(xGuiTextView* view, const xString& text)
{
    // The font layer takes no empty text to break.
    if (text.IsEmpty()) return {text};
    xString broken;
    view->BreakText(text, broken);
    xArray<xString> lines;
    broken.Tokenize("\n", lines);
    std::vector<xString> out;
    for (int i = 0; i < lines.Size(); i++) out.push_back(lines[i]);
    if (out.empty()) out.push_back(xString());
    return out;
}

// The width of the text and of its widest word, in the current font.
void Measure(const xString& text, float& whole, float& word)
{
    whole = word = 0.0f;
    if (text.IsEmpty()) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    whole = gfx->GetTextExtent(text.Get()).x;
    const char* p = text.Get();
    while (*p) {
        const char* end = strchr(p, ' ');
        const std::string w = end ? std::string(p, end - p) : std::string(p);
        if (!w.empty()) word = std::max(word, gfx->GetTextExtent(w.c_str()).x);
        if (!end) break;
        p = end + 1;
    }
}

}  // namespace

// The label column is as wide as its widest label, from its share of the
// window up to half the width; a label wider than that is broken at blanks
// (no word of it is ever cut), and so is every value wider than its
// column. A row's value stands beside the first line of its label: beside
// the last one, the label's last words and the value read as a row of
// their own ("Produktivität: 10 %" under "positiver Einfluss auf die").
// Further lines of either go on below, the other column left empty
// beside them.
void xBuildingStatusWindow::LayOutRows()
{
    xGuiTextView* labels = this->GetTextView();
    xGuiTextView* values = this->GetDataTextView();
    if (labels->ValidateFont() && values->ValidateFont()) {
        labels->ApplyFont();
        float widest = 0.0f, labelWord = 0.0f;
        for (const PendingLine& l : this->pendingLabels) {
            float whole, word;
            Measure(l.text, whole, word);
            widest = std::max(widest, whole);
            labelWord = std::max(labelWord, word);
        }
        values->ApplyFont();
        float valueWord = 0.0f;
        for (const PendingLine& v : this->pendingValues) {
            float whole, word;
            Measure(v.text, whole, word);
            valueWord = std::max(valueWord, word);
        }
        const xGuiRect l = labels->GetRect(), v = values->GetRect();
        const float left = l.left, gap = v.left - l.right, right = v.right;
        const float shared = right - left - gap;
        // A little more than the text, as the glyph boxes are whole pixels.
        const float slack = 2.0f / 1024.0f;
        float width = std::min(std::max(widest + slack, LabelShare * shared), MaxLabelShare * shared);
        width = std::max(width, labelWord + slack);
        width = std::min(width, shared - valueWord - slack);
        width = std::max(width, LabelShare * shared);
        labels->SetRect(xGuiRect(left, l.top, left + width, l.bottom));
        values->SetRect(xGuiRect(left + width + gap, v.top, right, v.bottom));
    }
    labels->BeginAppend();
    values->BeginAppend();
    const size_t rows = std::max(this->pendingLabels.size(), this->pendingValues.size());
    const PendingLine none{xString(""), vector4(), false};
    auto append = [](xGuiTextView* view, const PendingLine& line, const char* text) {
        if (line.colored) view->AppendColoredLine(text, line.color);
        else view->AppendLine(text);
    };
    // A window that writes one column only (the mansion's values beside
    // its picture) leaves the other one empty.
    const bool withLabels = !this->pendingLabels.empty(), withValues = !this->pendingValues.empty();
    for (size_t i = 0; i < rows; i++) {
        const PendingLine& label = (i < this->pendingLabels.size()) ? this->pendingLabels[i] : none;
        const PendingLine& value = (i < this->pendingValues.size()) ? this->pendingValues[i] : none;
        const std::vector<xString> lp = Pieces(labels, label.text);
        const std::vector<xString> vp = Pieces(values, value.text);
        for (size_t k = 0; k < std::max(lp.size(), vp.size()); k++) {
            if (withLabels) append(labels, label, (k < lp.size()) ? lp[k].Get() : "");
            if (withValues) append(values, value, (k < vp.size()) ? vp[k].Get() : "");
        }
    }
    values->EndAppend();
    labels->EndAppend();
}

//------------------------------------------------------------------------------
//  every frame
//------------------------------------------------------------------------------
void xBuildingStatusWindow::OnFrame()
{
    if (this->refBuilding.isvalid() && this->IsShown()) {
        x_assert(this->refTextView.isvalid() && this->refDataTextView.isvalid());
        this->RefillRows();
        xGuiTextView* labels = this->GetTextView();
        xGuiTextView* values = this->GetDataTextView();
        labels->SetRect(labels->GetRect());
        values->SetRect(values->GetRect());
    }
    // The slider writes into the building only while it stands: a building
    // torn down meanwhile closes the window instead.
    if (this->refBuilding.isvalid() && this->refWorkerSlider.isvalid()) {
        const int n = static_cast<int>(this->refWorkerSlider->GetValue());
        this->GetBuilding()->SetIncomingProductQuantity(0, n);
    }
    if (!this->refBuilding.isvalid()) this->Close();
    xGuiWindow::OnFrame();
}

void xBuildingStatusWindow::OnEvent(const xGuiEvent& event)
{
    if ((xGuiEvent::ButtonUp == event.GetType()) && this->refOkButton.isvalid() &&
        (event.GetWidget() == this->refOkButton.get_unsafe())) {
        this->Close();
    }
    xGuiClientWindow::OnEvent(event);
}

bool xBuildingStatusWindow::OnKeyUp(int keyCode)
{
    if ((xGuiWindow::EscapeKey == keyCode) && !this->IsClosing()) this->Close();
    return xGuiWindow::OnKeyUp(keyCode);
}

//------------------------------------------------------------------------------
//  the base rows
//------------------------------------------------------------------------------
void xBuildingStatusWindow::UpdateStatusInfo()
{
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    char buf[128];

    // 1. the status line
    const bool problem = building->IsStockOutFull() || (building->GetBaseProductivity() <= 0.0f) ||
                         (building->CountMissingProducts() > 0) || (building->CountUnfetchedProducts() > 0) ||
                         (Structure::Idle == building->GetState());
    this->AppendRow(Caption("Status").Get(), building->GetStatusLine().Get(), problem ? warningColor : normalColor);

    // 2. maintenance costs
    const int costs = building->GetMaintenanceCosts();
    x_assert(costs >= 0);
    if (costs > 0) {
        snprintf(buf, sizeof(buf), "%d", costs);
        this->AppendRow(Caption("maintenance costs").Get(), buf, normalColor);
    }

    // 3. living quality influence
    const int lq = building->GetLivingQualityInfluence();
    if (0 != lq) {
        xString label = Text((lq > 0) ? "raises" : "lowers");
        label.Append(" ");
        label.Append(Text("living quality"));
        label.Append(":");
        snprintf(buf, sizeof(buf), "%d", std::abs(lq));
        this->AppendRow(label.Get(), buf, (lq > 0) ? normalColor : warningColor);
    }

    // 4. productivity influence
    const float p = building->GetProductivityInfluence();
    if (0.0f != p) {
        xString label = Text((p > 0.0f) ? "positive" : "negative");
        label.Append(" ");
        label.Append(Text("productivity influence"));
        label.Append(":");
        this->AppendRow(label.Get(), PercentText(Percent(std::fabs(p))).Get(), (p > 0.0f) ? normalColor : warningColor);
    }

    // 5. wage costs
    if (building->CountPeakWorkersNeeded() > 0) {
        snprintf(buf, sizeof(buf), "%d", building->CountWorkers() * GameMaster::Instance()->GetCurrentWage());
        this->AppendRow(Caption("wage costs").Get(), buf);
    }

    // 6. the workers caption over the slider
    if (this->refCurrentWorkersLabel.isvalid()) {
        xString text = Text("worker");
        snprintf(buf, sizeof(buf), ": (%d/%d)", building->CountWorkers(), building->CountWorkersNeeded());
        text.Append(buf);
        this->GetCurrentWorkersLabel()->SetText(text.Get());
    }

    // 7. resource needs
    const int n = building->GetNumIncomingProducts();
    if (n > 0) {
        this->AppendLabel(Caption("resource needs").Get());
        for (int i = 0; i < n; i++) {
            if (i > 0) this->AppendLabel("");
            const Product& in = building->GetIncomingProduct(i);
            const int quantity = building->GetStockIn(i).GetQuantity();
            const int peak = in.GetPeakQuantity();
            x_assert(quantity >= 0);
            x_assert(peak >= 0);
            xString value;
            snprintf(buf, sizeof(buf), "%d/%d ", quantity, peak);
            value.Append(buf);
            value.Append(in.GetDisplayName());
            this->AppendValue(value.Get(), ShortfallColor(static_cast<float>(quantity), static_cast<float>(peak)));
        }
    }
}
