#ifndef XRESEARCHSTATUSWINDOW_H
#define XRESEARCHSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xResearchStatusWindow (class "xresearchstatuswindow"): the status window
//  of a research establishment. After the base rows it names the research
//  area and the player's knowledge level in it, in percent of what the
//  level's events can award. The picture "knowlabel" shows that level in
//  eleven steps ("know_" + area tag + "_0" .. "_10"), chosen when the
//  window is shown, in the row of the OK button at its left end.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xClass;
class xGuiLabel;

class xResearchStatusWindow : public xBuildingStatusWindow {
public:
    xResearchStatusWindow();
    virtual ~xResearchStatusWindow();

    virtual void OnShow() override;
    virtual void UpdateStatusInfo() override;

    // Null when not shown, or headless.
    xGuiLabel* GetKnowLabel() const { return this->refKnowLabel.get_unsafe(); }

    // The share of an area's knowledge the player has, 0 when the level
    // can award none: truncated for the picture's step, rounded for the
    // row; a share beyond the int range stops at its end.
    static int KnowledgePercent(int knowledge, int total, bool rounded);
    // "know_" + the area's tag + "_" + step, step = percent / 10 (at most
    // 10); an area outside 0..4 is fatal.
    static xString KnowledgeBrush(int area, int percent);

protected:
    virtual void CreateExtraWidgets(const vector2& size, const vector2& button) override;
    virtual void ReleaseExtraWidgets() override;

private:
    // The establishment (asserted to be one) and its area's figures.
    void Figures(int& area, int& knowledge, int& total) const;

    // Looked up by each window.
    xClass* researchEstablishmentClass;
    xRef<xGuiLabel> refKnowLabel;
};

#endif
