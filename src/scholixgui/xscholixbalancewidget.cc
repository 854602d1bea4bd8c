//------------------------------------------------------------------------------
//  xScholixBalanceWidget
//------------------------------------------------------------------------------
#include "scholixgui/xscholixbalancewidget.h"
#include "guitext.h"
#include "pdapagecheck.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/economy/statisticsnapshot.h"
#include <algorithm>
#include <cstdint>

// Shows a balance sheet of the town's last statistic snapshot in two text views, with keys on the
// left and figures on the right. Below them sit a wage slider, its caption and a label with the
// chosen and the standard wage. OnShow builds the parts and fills the views. OnFrame keeps the
// wage label in step with the slider and notes whether the knob has left its starting wage. OnHide
// writes the slider's wage to the GameMaster only if it moved, then releases every part and clears
// wageSliderSet and wageMoved.
X_IMPLEMENT_CLASS_NOCMDS(xScholixBalanceWidget, "xguiwidget");

using scholixgui::Text;

// Grey is the colour of the wage caption, the data label and the views' default text; headings are
// drawn in black.
const vector4 xScholixBalanceWidget::LabelColor(0.25f, 0.25f, 0.25f, 1.0f);
const vector4 xScholixBalanceWidget::HeadingColor(0.0f, 0.0f, 0.0f, 1.0f);
// A deep green and a deep red: the small figures' thin strokes read
// lighter than their colour, and full red stays under 4:1 even on white.
const vector4 xScholixBalanceWidget::IncomeColor(0.0f, 0.4f, 0.0f, 1.0f);
const vector4 xScholixBalanceWidget::CostColor(0.7f, 0.0f, 0.0f, 1.0f);

namespace {

// Formats a figure as a plain decimal for the right column.
xString Number(int v)
{
    xString s;
    s.Format("%d", v);
    return s;
}

}  // namespace

xScholixBalanceWidget::xScholixBalanceWidget() : wageSliderSet(false), wageMoved(false), startWage(0.0f)
{
}

xScholixBalanceWidget::~xScholixBalanceWidget()
{
}

// The slider reaches at least 100 and at least the current and standard wages, but never past
// GameMaster::MaxWage. A current wage of 150 with a standard of 120 gives 150; 80 with 60 gives
// 100.
float xScholixBalanceWidget::SliderMaximum(int currentWage, int standardWage)
{
    return (float)std::min(GameMaster::MaxWage, std::max(100, std::max(currentWage, standardWage)));
}

// Turns a slider value into a whole wage in 0..MaxWage by cutting off the fraction: 42.7 gives 42,
// and a negative value gives 0.
int xScholixBalanceWidget::SliderWage(float value)
{
    // The largest wage is exact in a float; NaN fails both tests.
    if (value >= (float)GameMaster::MaxWage) return GameMaster::MaxWage;
    if (!(value > 0.0f)) return 0;
    return (int)value;
}

bool xScholixBalanceWidget::CanShow(xString& why) const
{
    // Showing needs both the PDA page check and a skin; why receives the first reason that fails.
    if (!xPdaPageCanShow("xScholixBalanceWidget", why)) return false;
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xScholixBalanceWidget: no current skin for the wage slider";
        return false;
    }
    return true;
}

void xScholixBalanceWidget::OnShow()
{
    x_assert(!this->IsShown());
    xGuiWidget::OnShow();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    const xGuiRect& rect = this->GetRect();
    const float W = rect.right - rect.left;
    const float H = rect.bottom - rect.top;

    auto* label = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", "WageSliderLabel"));
    x_assert2(label, "WageSliderLabel");
    label->SetAlignment(xGuiTextLabel::AlignLeft);
    label->SetText(Text("wage"));
    label->SetFont("GuiDefault");
    label->SetColor(LabelColor);
    label->SetTextBorder(vector2(0.0f, 0.0f));
    const vector2 ext = label->GetTextExtent();
    const float tw = ext.x, th = ext.y;
    // The caption's own text extent sizes the bottom rows. Caption and data label share one text
    // row just above the slider, and the slider fills the last 1.1 text heights of the widget.
    label->SetRect(xGuiRect(0.0f, H - 2.2f * th, tw, H - 1.2f * th));
    this->refTextLabels[0] = label;
    label->OnShow();

    auto* data = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", "wageSliderDataLabel"));
    x_assert2(data, "wageSliderDataLabel");
    data->SetAlignment(xGuiTextLabel::AlignLeft);
    data->SetFont("GuiDefault");
    data->SetColor(LabelColor);
    data->SetTextBorder(vector2(0.0f, 0.0f));
    // Starts just right of the caption's width and runs to the widget's right edge;
    // UpdateDataLabel sets its text.
    data->SetRect(xGuiRect(tw + 0.005f, H - 2.2f * th, W, H - 1.2f * th));
    this->refTextLabels[1] = data;
    data->OnShow();

    GameMaster* gm = GameMaster::Instance();
    const int wage = gm->GetCurrentWage();
    auto* slider = static_cast<xGuiHoriSliderGroup*>(ks->NewTyped("xguihorislidergroup", "salaryslider"));
    x_assert2(slider, "salaryslider");
    slider->leftWidth = 0.0f;
    slider->rightWidth = 0.0f;
    slider->minValue = 0.0f;
    slider->maxValue = SliderMaximum(wage, gm->GetStandardWage());
    slider->SetValue((float)wage);
    // The starting wage is kept so CheckMoved can tell a drag. wageSliderSet marks that OnHide may
    // write the wage back.
    this->wageSliderSet = true;
    this->wageMoved = false;
    this->startWage = (float)wage;
    slider->knobSize = 10.0f;
    slider->SetRect(xGuiRect(0.0f, H - 1.1f * th, W, H));
    this->refSlider = slider;
    slider->OnShow();

    auto* left = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "LeftView"));
    x_assert2(left, "LeftView");
    left->SetFont("GuiDefault");
    left->SetTextColor(LabelColor);
    left->SetRect(xGuiRect(0.0f, 0.03f, 0.5f * W, H - 0.03f));
    this->refLeftView = left;
    left->OnShow();
    auto* right = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "RightView"));
    x_assert2(right, "RightView");
    right->SetFont("GuiDefault");
    right->SetTextColor(LabelColor);
    right->SetRect(xGuiRect(0.5f * W, 0.03f, W, H - 0.03f));
    this->refRightView = right;
    right->OnShow();
    ks->PopCwd();

    StatisticManager* statsManager = StatisticManager::Instance();
    // GetLastSnapshot needs at least one stored snapshot.
    x_assert(statsManager->GetNumSnapshots() > 0);
    const StatisticSnapshot& s = statsManager->GetLastSnapshot();
    const int revenue = s.GetAttribute(StatisticSnapshot::SalesRevenue);
    const int received = s.GetAttribute(StatisticSnapshot::MoneyReceived);
    const int lost = s.GetAttribute(StatisticSnapshot::MoneyLost);
    const int construction = s.GetAttribute(StatisticSnapshot::ConstructionCosts);
    const int lanes = s.GetAttribute(StatisticSnapshot::LaneCosts);
    const int maintenance = s.GetAttribute(StatisticSnapshot::MaintenanceCosts);
    const int wages = s.GetAttribute(StatisticSnapshot::Wages);
    // Widened: the figures are saturated ints, their sums need not be.
    const long long subtotal = (long long)revenue - maintenance - wages;
    // Example: revenue 1000, maintenance 300 and wages 200 give a subtotal of 500. With 50
    // received, 20 lost, 40 for lanes and 100 for construction, the total is 390.
    const long long total = subtotal + received - lost - lanes - construction;
    // Clamps a widened sum into the int range for display, so an overflowing total shows INT32_MAX
    // or INT32_MIN.
    auto clampInt = [](long long v) { return (int)std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v)); };

    left->BeginAppend();
    right->BeginAppend();
    // Each helper appends to both views at once, so a key and its figure stay on the same line; a
    // heading puts an empty line in the right view.
    auto heading = [&](const char* key) {
        left->AppendColoredLine(Text(key), HeadingColor);
        right->AppendLine("");
    };
    auto row = [&](const char* key, long long v, const vector4& color) {
        left->AppendColoredLine(Text(key), color);
        right->AppendColoredLine(Number(clampInt(v)).Get(), color);
    };
    auto blank = [&]() {
        left->AppendLine("");
        right->AppendLine("");
    };
    heading("income");
    row("revenue from sold products", revenue, IncomeColor);
    row("income total", revenue, IncomeColor);
    blank();
    heading("costs");
    row("maintenancecost of buildings", maintenance, CostColor);
    row("wagecost", wages, CostColor);
    row("total costs", (long long)maintenance + wages, CostColor);
    blank();
    // The subtotal and the total switch to the cost colour when they are negative.
    row("subtotal", subtotal, subtotal < 0 ? CostColor : IncomeColor);
    blank();
    heading("investment");
    row("construction of buildings", construction, CostColor);
    row("construction of infrastructure", lanes, CostColor);
    blank();
    heading("extras");
    row("extra revenue", received, IncomeColor);
    row("extra costs", lost, CostColor);
    blank();
    row("totalsum", total, total < 0 ? CostColor : IncomeColor);

    left->UpdateSlider();
    right->UpdateSlider();
    left->SetRect(left->GetRect());
    right->SetRect(right->GetRect());
    this->UpdateDataLabel();
}

void xScholixBalanceWidget::CheckMoved()
{
    // Once the knob differs from the starting wage the flag stays set, even if the knob is moved
    // back.
    if (this->refSlider.isvalid() && (this->refSlider->GetValue() != this->startWage)) this->wageMoved = true;
}

void xScholixBalanceWidget::UpdateDataLabel()
{
    if (!this->refTextLabels[1].isvalid()) return;
    // Shows the slider's wage followed by the standard wage in brackets; with no slider the wage
    // reads 0.
    const int value = this->refSlider.isvalid() ? SliderWage(this->refSlider->GetValue()) : 0;
    xString text;
    text.Format("%d (%d)", value, GameMaster::Instance()->GetStandardWage());
    this->refTextLabels[1]->SetText(text.Get());
}

// Each frame records a drag and refreshes the wage label before the base frame runs.
void xScholixBalanceWidget::OnFrame()
{
    this->CheckMoved();
    this->UpdateDataLabel();
    xGuiWidget::OnFrame();
}

void xScholixBalanceWidget::OnHide()
{
    for (auto& ref : this->refTextLabels) {
        xGuiReleasePart(ref);
        x_assert(!ref.isvalid());
    }
    // The slider's value has to be read before the slider is released. The wage is written only
    // when OnShow set up the slider and the knob moved.
    if (this->refSlider.isvalid()) {
        this->CheckMoved();
        if (this->wageSliderSet && this->wageMoved) {
            const int wage = SliderWage(this->refSlider->GetValue());
            GameMaster::Instance()->SetCurrentWage(wage);
        }
        xGuiReleasePart(this->refSlider);
    }
    // Cleared so a later show starts with no pending wage change.
    this->wageSliderSet = false;
    this->wageMoved = false;
    xGuiReleasePart(this->refLeftView);
    xGuiReleasePart(this->refRightView);
    xGuiWidget::OnHide();
}
