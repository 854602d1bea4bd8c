//------------------------------------------------------------------------------
//  xScholixAnalysisWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixanalysiswindow.h"
#include "fullscreen.h"
#include "guitext.h"
#include "gameutil/preferences.h"
#include "gui/xguievent.h"
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gamescore.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/buildings/statisticmanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholixgui/scholixapplication.h"
#include <cstdarg>
#include <cstring>

X_IMPLEMENT_CLASS_NOCMDS(xScholixAnalysisWindow, "xguiclientwindow");

using scholixgui::Text;

namespace {

xString Line(const char* fmt, ...) X_PRINTF(1, 2);
xString Line(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    xString s;
    s.FormatV(fmt, args);
    va_end(args);
    return s;
}

} // namespace

xScholixAnalysisWindow::Figures::Figures()
    : rankKey(""), playerName(""), score(0), displayYear(0), startYear(0), overallSales(0), renaturation(0)
{
    memset(this->snapshot, 0, sizeof(this->snapshot));
    memset(this->knowledgePoints, 0, sizeof(this->knowledgePoints));
    memset(this->knowledgeTotal, 0, sizeof(this->knowledgeTotal));
}

xScholixAnalysisWindow::xScholixAnalysisWindow()
{
    this->SetFadeTimes(0.5, 0.5);
}

xScholixAnalysisWindow::~xScholixAnalysisWindow()
{
    this->refBackground.Invalidate();
    this->refCloseButton.Invalidate();
    this->refIcon.Invalidate();
    this->refLeftView.Invalidate();
    this->refRightView.Invalidate();
}

bool xScholixAnalysisWindow::CanShow(xString& why) const
{
    if (!xGuiServer::HasInstance() || !xGuiServer::Instance()->GetSkin()) {
        why = "xScholixAnalysisWindow: no skin";
        return false;
    }
    return true;
}

int xScholixAnalysisWindow::KnowledgePercent(int points, int total)
{
    if (total <= 0) return 0;
    return (int)((double)points / (double)total * 100.0);
}

xScholixAnalysisWindow::Figures xScholixAnalysisWindow::ReadFigures()
{
    Figures f;
    if (GameScore::HasInstance()) {
        GameScore* score = GameScore::Instance();
        score->ComputeScore();
        f.score = score->GetScore();
        f.rankKey = score->GetRankName().Get();
    }
    if (Preferences::HasInstance()) {
        const char* name = Preferences::Instance()->GetString("PlayerName");
        if (name) f.playerName = name;
    }
    if (GameMaster::HasInstance()) {
        GameMaster* master = GameMaster::Instance();
        f.startYear = master->GetStartYear();
        f.displayYear = f.startYear;
        if (GameTime::HasInstance()) {
            f.displayYear = master->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp()).GetYear();
        }
        for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
            f.knowledgePoints[i] = master->GetKnowledge(i);
            f.knowledgeTotal[i] = EventManager::HasInstance() ? EventManager::Instance()->GetTotalKnowledge(i) : 0;
        }
    }
    if (StatisticManager::HasInstance()) {
        StatisticManager* stats = StatisticManager::Instance();
        for (int i = 0; i < stats->GetNumSnapshots(); i++) {
            f.overallSales += stats->GetSnapshot(i).GetAttribute(StatisticSnapshot::SalesRevenue);
        }
        if (stats->GetNumSnapshots() > 0) {
            const StatisticSnapshot& last = stats->GetLastSnapshot();
            for (int i = 0; i < StatisticSnapshot::NumAttrs; i++) f.snapshot[i] = last.GetAttribute(i);
        } else {
            x_printf("xScholixAnalysisWindow: no statistics yet, their figures show 0\n");
        }
    }
    if (Renaturation::HasInstance()) f.renaturation = Renaturation::Instance()->GetPercentage();
    return f;
}

void xScholixAnalysisWindow::ComposeLines(const Figures& f, std::vector<xString>& left, std::vector<xString>& right)
{
    left.clear();
    right.clear();
    left.push_back(Line("%s %s", Text(f.rankKey), f.playerName));
    left.push_back(Line("%d %s", f.score, Text("points")));
    left.push_back(Line("%d %s", f.displayYear - f.startYear, Text("years played")));
    left.push_back(Line("%d %s", f.overallSales, Text("overall sales")));
    left.push_back(Line("%d%% %s", f.renaturation, Text("of the level renaturated")));
    left.push_back(Line("%d %s", f.snapshot[StatisticSnapshot::ContaminationSources], Text("conterminations remain")));
    left.push_back(xString(""));
    left.push_back(xString(Text("buildings")));
    struct Count {
        int attr;
        const char* key;
    };
    static const Count buildings[] = {
        {StatisticSnapshot::Residences, "residences"},
        {StatisticSnapshot::Consumers, "social buildings"},
        {StatisticSnapshot::Farms, "farms"},
        {StatisticSnapshot::Producers, "factorys"},
        {StatisticSnapshot::MarketsAndExporters, "trade buildings"},
        {StatisticSnapshot::RenaProducers, "renaproducers"},
        {StatisticSnapshot::ResearchEstablishments, "research buildings"},
    };
    for (const Count& c : buildings) left.push_back(Line("%i %s", f.snapshot[c.attr], Text(c.key)));

    right.push_back(xString(Text("level of knowledge")));
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
        right.push_back(Line("%d%% %s", KnowledgePercent(f.knowledgePoints[i], f.knowledgeTotal[i]),
                             Knowledge::TypeToLocalizedName(i)));
    }
    right.push_back(xString(""));
    right.push_back(xString(Text("infrastructure")));
    // The statistics count tiles; a tile is ten metres of way.
    right.push_back(Line("%d %s %s", f.snapshot[StatisticSnapshot::Streets] * 10, Text("meter"), Text("roads")));
    right.push_back(Line("%d %s %s", f.snapshot[StatisticSnapshot::Tracks] * 10, Text("meter"), Text("tracks")));
    static const Count services[] = {
        {StatisticSnapshot::PowerPlants, "power providers"},
        {StatisticSnapshot::WaterProviders, "water providers"},
        {StatisticSnapshot::FireDepartments, "firedepartments"},
    };
    for (const Count& c : services) right.push_back(Line("%i %s", f.snapshot[c.attr], Text(c.key)));
}

void xScholixAnalysisWindow::OnShow()
{
    xGuiServer* gui = xGuiServer::Instance();
    x_assert2(gui->GetSkin(), "skin");
    this->DismissOtherInstances();
    scholixgui::MakeFullScreen(this, "bgmain");
    xGuiClientWindow::OnShow();

    const float w = this->GetRect().Width();
    const float h = this->GetRect().Height();
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);

    xGuiLabel* bg = static_cast<xGuiLabel*>(ks->New("xguilabel", "analysisbg"));
    bg->SetDefaultBrush("blackbg");
    bg->SetRect(xGuiRect(0.1f, 0.3f, w - 0.1f, h - 0.1f));
    bg->Show();
    this->refBackground = bg;

    const vector2 bs = gui->ComputeScreenSpaceBrushSize("buttonlarge_n");
    xGuiTextButton* b = static_cast<xGuiTextButton*>(ks->New("xguitextbutton", "analysisclose"));
    b->SetText(Text("continue"));
    b->SetFont("FontLarge");
    b->SetDefaultBrush("buttonlarge_n");
    b->SetPressedBrush("buttonlarge_p");
    b->SetHighlightBrush("buttonlarge_h");
    b->SetColor(gui->GetSkin()->GetColor(xGuiSkin::ButtonTextColor));
    b->SetMinSize(bs);
    b->SetMaxSize(bs);
    const float bx = (w - bs.x) * 0.5f;
    const float bBottom = h - 0.15f;
    b->SetRect(xGuiRect(bx, bBottom - bs.y, bx + bs.x, bBottom));
    b->Show();
    this->refCloseButton = b;

    // The columns and the picture share the band between the background's
    // top margin and the button.
    const float bandTop = 0.35f;
    const float bandBottom = h - 0.15f - bs.y;
    const char* iconBrush = GameScore::HasInstance() ? GameScore::Instance()->GetDefaultRankName().Get() : "";
    const vector2 is = gui->ComputeScreenSpaceBrushSize(iconBrush);
    xGuiLabel* icon = static_cast<xGuiLabel*>(ks->New("xguilabel", "analysisicon"));
    icon->SetDefaultBrush(iconBrush);
    icon->SetMinSize(is);
    icon->SetMaxSize(is);
    const float iy = bandTop + (bandBottom - bandTop - is.y) * 0.5f;
    icon->SetRect(xGuiRect(0.15f, iy, 0.15f + is.x, iy + is.y));
    icon->Show();
    this->refIcon = icon;

    const vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const float leftX = is.x + 0.2f;
    const float midX = leftX + (w - is.x - 0.35f) * 0.5f;
    xGuiTextView* lv = static_cast<xGuiTextView*>(ks->New("xguitextview", "LeftView"));
    lv->SetFont("GuiDefault");
    lv->SetTextColor(white);
    lv->SetRect(xGuiRect(leftX, bandTop, midX, bandBottom));
    lv->Show();
    this->refLeftView = lv;
    xGuiTextView* rv = static_cast<xGuiTextView*>(ks->New("xguitextview", "RightView"));
    rv->SetFont("GuiDefault");
    rv->SetTextColor(white);
    rv->SetRect(xGuiRect(midX, bandTop, w - 0.15f, bandBottom));
    rv->Show();
    this->refRightView = rv;
    ks->PopCwd();

    std::vector<xString> left, right;
    ComposeLines(ReadFigures(), left, right);
    lv->BeginAppend();
    for (const xString& s : left) lv->AppendLine(s.Get());
    lv->EndAppend();
    rv->BeginAppend();
    for (const xString& s : right) rv->AppendLine(s.Get());
    rv->EndAppend();

    this->UpdateLayout(this->GetRect());
}

void xScholixAnalysisWindow::OnHide()
{
    xGuiReleasePart(this->refBackground);
    xGuiReleasePart(this->refCloseButton);
    xGuiReleasePart(this->refIcon);
    xGuiReleasePart(this->refLeftView);
    xGuiReleasePart(this->refRightView);
    xGuiClientWindow::OnHide();
}

void xScholixAnalysisWindow::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* w = event.GetWidget();
    if (w && xGuiEvent::Action == event.GetType() && this->refCloseButton.isvalid() &&
        w == this->refCloseButton.get_unsafe()) {
        if (ScholixApplication* app = ScholixApplication::Get()) app->SetState(ScholixApplication::MainMenu);
        this->Close();
    }
    xGuiClientWindow::OnEvent(event);
}
