#ifndef XSCHOLIXANALYSISWINDOW_H
#define XSCHOLIXANALYSISWINDOW_H
//------------------------------------------------------------------------------
//  xScholixAnalysisWindow (class "xscholixanalysiswindow"): the full-screen
//  summary of a finished level, opened by the application state Analysis.
//  The rank picture on the left, two text columns beside it (the rank,
//  score, years, sales, renaturation and buildings on the left; the
//  knowledge areas and the infrastructure on the right) and a continue
//  button that leads to the main menu.
//
//  Every figure is read from the running game at the moment the window is
//  shown, the town's counts included (not the newest stored statistics,
//  which may date from the level's first frame); of a level that has
//  ended, those of the day it ended, which the game keeps for a player who
//  plays on. The window keeps none of its own. Shown, it needs the GUI
//  server's current skin.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "scholix/economy/knowledge.h"
#include "scholix/economy/statisticsnapshot.h"
#include "util/xstring.h"
#include <vector>

class xGuiLabel;
class xGuiTextButton;

class xScholixAnalysisWindow : public xGuiClientWindow {
public:
    // The figures the two columns show, as read from the game.
    struct Figures {
        Figures();
        const char* rankKey;
        const char* playerName;
        int score;
        int displayYear;
        // 1..12: the month of the display date.
        int displayMonth;
        int startYear;
        int overallSales;
        int renaturation;
        // The town's statistic attributes at the level's end, by index
        // (the money among them).
        int snapshot[StatisticSnapshot::NumAttrs];
        int knowledgePoints[Knowledge::NumKnowledgeTypes];
        int knowledgeTotal[Knowledge::NumKnowledgeTypes];
    };

    // "1 Jahr", "3 Jahre", "7 Monate": a level of under a year counts its
    // months, so that months of play never read as "0 Jahre".
    static xString PlayedLine(int displayYear, int displayMonth, int startYear);
    // The number and the locale text of `one` for 1, of `many` otherwise.
    static xString CountLine(int n, const char* one, const char* many);
    // What is left to clear: none, one or n contaminated patches.
    static xString SourcesLine(int sources);

    xScholixAnalysisWindow();
    virtual ~xScholixAnalysisWindow();

    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Not without the GUI server's skin.
    virtual bool CanShow(xString& why) const override;

    // The rank and the company name, the line above both columns.
    static xString TitleLine(const Figures& f);
    // The lines of the left and right column.
    static void ComposeLines(const Figures& f, std::vector<xString>& left, std::vector<xString>& right);
    // The figures of the running game (the score recomputed first).
    static Figures ReadFigures();

    xGuiTextButton* GetContinueButton() const { return this->refCloseButton.get_unsafe(); }
    xGuiTextView* GetTitleView() const { return this->refTitleView.get_unsafe(); }
    xGuiTextView* GetLeftView() const { return this->refLeftView.get_unsafe(); }
    xGuiTextView* GetRightView() const { return this->refRightView.get_unsafe(); }
    xGuiLabel* GetRankIcon() const { return this->refIcon.get_unsafe(); }

private:
    xRef<xGuiLabel> refBackground;
    xRef<xGuiTextButton> refCloseButton;
    xRef<xGuiLabel> refIcon;
    xRef<xGuiTextView> refTitleView;
    xRef<xGuiTextView> refLeftView;
    xRef<xGuiTextView> refRightView;
};

#endif
