//------------------------------------------------------------------------------
//  xResearchStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xresearchstatuswindow.h"
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/researchestablishment.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/knowledge.h"
#include "scholix/flow/eventmanager.h"
#include <cmath>
#include <cstdint>

X_IMPLEMENT_CLASS_NOCMDS(xResearchStatusWindow, "xbuildingstatuswindow");

xResearchStatusWindow::xResearchStatusWindow()
{
    this->researchEstablishmentClass = xKernelServer::Instance()->FindClass("researchestablishment");
    x_assert2(this->researchEstablishmentClass, "this->researchEstablishmentClass");
}

xResearchStatusWindow::~xResearchStatusWindow()
{
    this->refKnowLabel.Invalidate();
}

int xResearchStatusWindow::KnowledgePercent(int knowledge, int total, bool rounded)
{
    // A level whose events award nothing in the area leaves nothing to know.
    if (total == 0) return 0;
    double share = static_cast<double>(knowledge) / total * 100.0;
    if (rounded) share = std::floor(share + 0.5);
    // Knowledge far beyond a small total gives a share no int holds.
    if (share >= 2147483647.0) return INT32_MAX;
    if (share <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(share);
}

xString xResearchStatusWindow::KnowledgeBrush(int area, int percent)
{
    static const char* const tags[Knowledge::NumKnowledgeTypes] = {"rena", "agri", "micr", "gene", "huma"};
    if ((area < 0) || (area >= Knowledge::NumKnowledgeTypes)) x_error("Unknown research area!");
    int step = percent / 10;
    if (step > 10) step = 10;
    if (step < 0) step = 0;
    xString name;
    name.Format("know_%s_%d", tags[area], step);
    return name;
}

void xResearchStatusWindow::Figures(int& area, int& knowledge, int& total) const
{
    Building* blding = this->GetBuilding();
    x_assert2(blding, "blding");
    x_assert2(blding->IsInstanceOf(this->researchEstablishmentClass),
              "blding->IsInstanceOf(this->researchEstablishmentClass)");
    area = static_cast<ResearchEstablishment*>(blding)->GetResearchArea();
    if ((area < 0) || (area >= Knowledge::NumKnowledgeTypes)) x_error("Unknown research area!");
    knowledge = GameMaster::Instance()->GetKnowledge(area);
    total = EventManager::HasInstance() ? EventManager::Instance()->GetTotalKnowledge(area) : 0;
}

void xResearchStatusWindow::OnShow()
{
    xBuildingStatusWindow::OnShow();
    // Nothing more where the base built no columns.
    if (!this->refTextView.isvalid() || !this->refDataTextView.isvalid()) return;
    int area = 0, knowledge = 0, total = 0;
    this->Figures(area, knowledge, total);
    // The rows are there from the start, not only after the first frame.
    this->RefillRows();
}

// The picture follows the knowledge at the showing and stays while the
// window is open. It stands in the row of the OK button, at its left end:
// over the label column it would hide labels.
void xResearchStatusWindow::CreateExtraWidgets(const vector2& /*size*/, const vector2& button)
{
    int area = 0, knowledge = 0, total = 0;
    this->Figures(area, knowledge, total);
    const xString brush = KnowledgeBrush(area, KnowledgePercent(knowledge, total, false));
    auto* label = static_cast<xGuiLabel*>(xKernelServer::Instance()->New("xguilabel", "knowlabel"));
    x_assert(label);
    label->SetDefaultBrush(brush.Get());
    const vector2 size = xGuiServer::Instance()->ComputeScreenSpaceBrushSize(brush.Get());
    const float left = 10.0f / 1024.0f, top = 326.0f / 768.0f + 0.5f * (button.y - size.y);
    label->SetRect(xGuiRect(left, top, left + size.x, top + size.y));
    // The columns end above it.
    for (xGuiTextView* column : {this->GetTextView(), this->GetDataTextView()}) {
        xGuiRect r = column->GetRect();
        if (r.bottom > top) r.bottom = top;
        column->SetRect(r);
    }
    xString tip = Text("progress in knowledge field");
    tip.Append("\n");
    tip.Append(Knowledge::TypeToLocalizedName(area));
    label->SetTooltip(tip.Get());
    label->Show();
    this->refKnowLabel = label;
}

void xResearchStatusWindow::ReleaseExtraWidgets()
{
    if (this->refKnowLabel.isvalid()) xGuiReleasePart(this->refKnowLabel);
}

void xResearchStatusWindow::UpdateStatusInfo()
{
    xBuildingStatusWindow::UpdateStatusInfo();
    int area = 0, knowledge = 0, total = 0;
    this->Figures(area, knowledge, total);
    this->AppendRow((Text("research area") + xString(": ")).Get(), Knowledge::TypeToLocalizedName(area));
    xString label;
    label.Format("%s:", Text("knowledgelevel").Get());
    this->AppendRow(label.Get(), PercentText(KnowledgePercent(knowledge, total, true)).Get());
}
