//------------------------------------------------------------------------------
//  xScholixAnalysisWindow
//------------------------------------------------------------------------------
#include "scholixgui/xscholixanalysiswindow.h"
#include "locale/percenttext.h"
#include "fitname.h"
#include "fullscreen.h"
#include "guitext.h"
#include "gameutil/preferences.h"
#include "gui/xguievent.h"
#include "gui/xguifont.h"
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
#include <algorithm>
#include <cstdarg>
#include <cstdint>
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

// Appends a line to a view, broken at blanks where it is wider than the
// view: the small display's font is wide against the columns, and a text
// view cuts what does not fit. The rest of a line goes below, indented.
// Headless there is no font to measure with, and the line stays whole.
void AppendFitted(xGuiTextView* view, const xString& line)
{
    const xGuiTextMeasure measure("xScholixAnalysisWindow", view, view->GetFont());
    if (!measure.IsValid()) {
        view->AppendLine(line.Get());
        return;
    }
    // The text starts and ends a border inside the view; a pixel's slack
    // for the glyphs' overhang.
    const float room = view->GetRect().Width() - 2.0f * view->GetBorder() - 0.004f;
    const auto fits = [&measure, room](const xString& s) { return measure.Extent(s.Get()).x <= room; };
    xString rest = line;
    const char* indent = "";
    for (;;) {
        xString whole(indent);
        whole.Append(rest.Get());
        if (fits(whole)) {
            view->AppendLine(whole.Get());
            break;
        }
        // The longest head that ends before a blank and fits; a single
        // word wider than the view stays whole.
        const char* s = rest.Get();
        int cut = -1;
        for (int i = (int)strlen(s) - 1; i > 0; i--) {
            if (s[i] != ' ') continue;
            xString head(indent);
            head.AppendRange(s, (uint)i);
            if (fits(head)) {
                cut = i;
                break;
            }
        }
        if (cut < 0) {
            view->AppendLine(whole.Get());
            break;
        }
        xString head(indent);
        head.AppendRange(s, (uint)cut);
        view->AppendLine(head.Get());
        while (s[cut] == ' ') cut++;
        rest = xString(s + cut);
        indent = "   ";
    }
}

} // namespace

xScholixAnalysisWindow::Figures::Figures()
    : rankKey(""), playerName(""), score(0), displayYear(0), displayMonth(1), startYear(0), overallSales(0),
      renaturation(0)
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
    this->refTitleView.Invalidate();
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
            const GameTimeStamp date = master->InternalToDisplayDate(GameTime::Instance()->GetTimeStamp());
            f.displayYear = date.GetYear();
            f.displayMonth = date.GetMonth();
        }
        for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
            f.knowledgePoints[i] = master->GetKnowledge(i);
            f.knowledgeTotal[i] = EventManager::HasInstance() ? EventManager::Instance()->GetTotalKnowledge(i) : 0;
        }
    }
    if (StatisticManager::HasInstance()) {
        // The town as the level ends, not as the newest stored snapshot
        // saw it: that may be the level's first frame.
        StatisticManager* stats = StatisticManager::Instance();
        f.overallSales = stats->GetOverallSales();
        const StatisticSnapshot now = stats->GetDisplaySnapshot();
        for (int i = 0; i < StatisticSnapshot::NumAttrs; i++) f.snapshot[i] = now.GetAttribute(i);
    }
    if (Renaturation::HasInstance()) f.renaturation = Renaturation::Instance()->GetPercentage();
    // A level that has ended shows the day it ended, however long the
    // player played on after it: the score stopped counting then too.
    if (GameScore::HasInstance() && GameScore::Instance()->HasLevelEnd()) {
        const GameScore::LevelEnd& end = GameScore::Instance()->GetLevelEnd();
        if (GameMaster::HasInstance()) {
            const GameTimeStamp date = GameMaster::Instance()->InternalToDisplayDate(end.town.GetDate());
            f.displayYear = date.GetYear();
            f.displayMonth = date.GetMonth();
        }
        f.overallSales = end.overallSales;
        for (int i = 0; i < StatisticSnapshot::NumAttrs; i++) f.snapshot[i] = end.town.GetAttribute(i);
        f.renaturation = end.town.GetAttribute(StatisticSnapshot::RenaPercentage);
        for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) f.knowledgePoints[i] = end.knowledge[i];
    }
    return f;
}

xString xScholixAnalysisWindow::CountLine(int n, const char* one, const char* many)
{
    return Line("%d %s", n, Text(1 == n ? one : many));
}

// Said as the next step rather than as a failure: a level is won by its
// story, often with patches left.
xString xScholixAnalysisWindow::SourcesLine(int sources)
{
    if (0 == sources) return xString(Text("no contermination remains"));
    return CountLine(sources, "contermination remains", "conterminations remain");
}

xString xScholixAnalysisWindow::PlayedLine(int displayYear, int displayMonth, int startYear)
{
    // A game starts on the first of January of the start year. Widened:
    // the years of a saved game may lie as far apart as ints go.
    const long long years = (long long)displayYear - startYear;
    const long long months = years * 12 + displayMonth - 1;
    if (months < 12) return CountLine((int)std::max(0LL, months), "month played", "months played");
    return CountLine((int)std::min<long long>(years, INT32_MAX), "year played", "years played");
}

xString xScholixAnalysisWindow::TitleLine(const Figures& f)
{
    return Line("%s %s", Text(f.rankKey), f.playerName);
}

void xScholixAnalysisWindow::ComposeLines(const Figures& f, std::vector<xString>& left, std::vector<xString>& right)
{
    left.clear();
    right.clear();
    left.push_back(CountLine(f.score, "point", "points"));
    left.push_back(PlayedLine(f.displayYear, f.displayMonth, f.startYear));
    left.push_back(Line("%d %s", f.overallSales, Text("overall sales")));
    left.push_back(Line("%s %s", PercentText(f.renaturation).Get(), Text("of the level renaturated")));
    left.push_back(SourcesLine(f.snapshot[StatisticSnapshot::ContaminationSources]));
    left.push_back(xString(""));
    left.push_back(xString(Text("buildings")));
    struct Count {
        int attr;
        const char* one;
        const char* key;
    };
    static const Count buildings[] = {
        {StatisticSnapshot::Residences, "residence", "residences"},
        {StatisticSnapshot::Consumers, "social building", "social buildings"},
        {StatisticSnapshot::Farms, "farm", "farms"},
        {StatisticSnapshot::Producers, "factory", "factorys"},
        {StatisticSnapshot::MarketsAndExporters, "trade building", "trade buildings"},
        {StatisticSnapshot::RenaProducers, "renaproducer", "renaproducers"},
        {StatisticSnapshot::ResearchEstablishments, "research building", "research buildings"},
    };
    for (const Count& c : buildings) left.push_back(CountLine(f.snapshot[c.attr], c.one, c.key));

    right.push_back(xString(Text("level of knowledge")));
    for (int i = 0; i < Knowledge::NumKnowledgeTypes; i++) {
        right.push_back(Line("%s %s", PercentText(Knowledge::Percent(f.knowledgePoints[i], f.knowledgeTotal[i])).Get(),
                             Knowledge::TypeToLocalizedName(i)));
    }
    right.push_back(xString(""));
    right.push_back(xString(Text("infrastructure")));
    // The statistics count tiles; a tile is ten metres of way. Widened: a
    // count near the int limit has more metres than an int holds.
    right.push_back(Line("%lld %s %s", f.snapshot[StatisticSnapshot::Streets] * 10LL, Text("meter"), Text("roads")));
    right.push_back(Line("%lld %s %s", f.snapshot[StatisticSnapshot::Tracks] * 10LL, Text("meter"), Text("tracks")));
    static const Count services[] = {
        {StatisticSnapshot::PowerPlants, "power provider", "power providers"},
        {StatisticSnapshot::WaterProviders, "water provider", "water providers"},
        {StatisticSnapshot::FireDepartments, "firedepartment", "firedepartments"},
    };
    for (const Count& c : services) right.push_back(CountLine(f.snapshot[c.attr], c.one, c.key));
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
    const float rightX = w - 0.15f;
    const float midX = leftX + (w - is.x - 0.35f) * 0.5f;
    const Figures f = ReadFigures();

    // The rank and the company name head both columns: a name of 23 of the
    // widest glyphs is wider than one column at either display size. Where
    // the line is wider still, the name goes below the rank, and only a
    // name wider than both columns is shortened.
    xGuiTextView* tv = static_cast<xGuiTextView*>(ks->New("xguitextview", "TitleView"));
    tv->SetFont("GuiDefault");
    tv->SetTextColor(white);
    tv->SetRect(xGuiRect(leftX, bandTop, rightX, bandBottom));
    const std::vector<xString> title =
        scholixgui::CaptionAndName("xScholixAnalysisWindow", tv, TitleLine(f), Text(f.rankKey), f.playerName);
    tv->BeginAppend();
    for (const xString& s : title) AppendFitted(tv, s);
    tv->EndAppend();
    const float titleBottom = bandTop + (float)tv->GetNumLines() * tv->GetLineHeight();
    tv->SetRect(xGuiRect(leftX, bandTop, rightX, titleBottom));
    tv->Show();
    this->refTitleView = tv;

    xGuiTextView* lv = static_cast<xGuiTextView*>(ks->New("xguitextview", "LeftView"));
    lv->SetFont("GuiDefault");
    lv->SetTextColor(white);
    lv->SetRect(xGuiRect(leftX, titleBottom, midX, bandBottom));
    lv->Show();
    this->refLeftView = lv;
    xGuiTextView* rv = static_cast<xGuiTextView*>(ks->New("xguitextview", "RightView"));
    rv->SetFont("GuiDefault");
    rv->SetTextColor(white);
    rv->SetRect(xGuiRect(midX, titleBottom, rightX, bandBottom));
    rv->Show();
    this->refRightView = rv;
    ks->PopCwd();

    std::vector<xString> left, right;
    ComposeLines(f, left, right);
    lv->BeginAppend();
    for (const xString& s : left) AppendFitted(lv, s);
    lv->EndAppend();
    rv->BeginAppend();
    for (const xString& s : right) AppendFitted(rv, s);
    rv->EndAppend();

    this->UpdateLayout(this->GetRect());
}

void xScholixAnalysisWindow::OnHide()
{
    xGuiReleasePart(this->refBackground);
    xGuiReleasePart(this->refCloseButton);
    xGuiReleasePart(this->refIcon);
    xGuiReleasePart(this->refTitleView);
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
