#ifndef XBUILDINGSTATUSWINDOW_H
#define XBUILDINGSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xBuildingStatusWindow (class "xbuildingstatuswindow"), the base of a family:
//  the modal window that a left click on a building opens, showing that
//  building's status. The opener creates it hidden, hands it the building
//  and shows it. The class the opener chooses follows the building's kind
//  (each subclass has its own header):
//
//      xbuildingstatuswindow
//          xproviderstatuswindow
//              xwaterproducerstatuswindow
//              xresidencestatuswindow
//          xfactorystatuswindow
//              xfarmstatuswindow
//          xexporterstatuswindow
//          xmarketstatuswindow
//          xmansionstatuswindow
//          xresearchstatuswindow
//
//  The window is the building's interior picture (its window brush, else
//  "innenansichtstandardbg") at that picture's size, movable but neither
//  resizable nor closable by a button. It holds two text columns,
//  "TextView" (labels) and "DataTextView" (values), refilled every frame by
//  UpdateStatusInfo row by row, so that line N of one column belongs to
//  line N of the other, and fitted to the rows each time: the label
//  column takes the width its labels need (within bounds), and what is
//  still too wide is broken at blanks, so that no text is cut; an "OkButton"; and, for a producing building that
//  employs workers, the "WorkerSlider" that sets how many workers the
//  building asks for, with its caption "currentworkersLabel".
//
//  OK, Escape and the building's removal close the window. Without a skin
//  (the headless game and its tests) the window still shows its two
//  columns and rows, but builds no OK button, slider or caption: there is
//  nothing to measure them by.
//
//  Subclasses override UpdateStatusInfo, call their superclass's version
//  first (so the base rows come first) and append rows with AppendRow and
//  its kin. Widgets of their own are made in CreateExtraWidgets and freed
//  in ReleaseExtraWidgets, both called by the base at the right moment.
//------------------------------------------------------------------------------
#include "locale/percenttext.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "scholix/flow/buildingview.h"
#include "util/xstring.h"
#include <vector>

class Building;
class xGuiEvent;

class xBuildingStatusWindow : public xGuiClientWindow, public BuildingView {
public:
    xBuildingStatusWindow();
    virtual ~xBuildingStatusWindow();

    virtual bool OnKeyUp(int keyCode) override;
    virtual void OnShow() override;
    virtual void OnHide() override;
    virtual void OnFrame() override;
    virtual void OnEvent(const xGuiEvent& event) override;
    // Appends this window's rows to the two columns; subclasses call their
    // superclass's version first.
    virtual void UpdateStatusInfo();

    // The building the window shows (given before it is shown).
    virtual void SetBuilding(Building* b) override;
    // Null once the building is gone.
    Building* GetBuilding() const;

    // The columns and the workers caption while shown (asserted).
    xGuiTextView* GetTextView() const;
    xGuiTextView* GetDataTextView() const;
    xGuiTextLabel* GetCurrentWorkersLabel() const;
    // Null when not shown, or headless.
    xGuiTextButton* GetOkButton() const { return this->refOkButton.get_unsafe(); }
    xGuiHoriSliderGroup* GetWorkerSlider() const { return this->refWorkerSlider.get_unsafe(); }
    // Decided at each showing: the building employs workers (peak need
    // above 0) and produces.
    bool HasWorkerControls() const { return this->hasWorkerControls; }

    // The label column's share of the width both columns share: at least
    // LabelShare, and as much as its widest label needs up to
    // MaxLabelShare (beyond that labels are broken at blanks). The widest
    // word of a label widens it further, as far as the widest word of a
    // value leaves room.
    static constexpr float LabelShare = 0.37f;
    static constexpr float MaxLabelShare = 0.5f;

    // Row colours: healthy or neutral, and a problem. The rows stand on
    // the interior picture, bright and of every colour (a blue sky, a
    // green meadow): each line is drawn on an outline of outlineColor, so
    // that black and red alike keep the contrast of the other texts
    // wherever they stand.
    static const vector4 normalColor;
    static const vector4 warningColor;
    static const vector4 outlineColor;
    // A red of strength r (clamped to 0..1): warningColor's red times r,
    // green and blue 0, alpha 1.
    static vector4 GradedRed(float r);
    // From warningColor at 0 to normalColor at 1 (t clamped to 0..1).
    static vector4 Blend(float t);
    // r = 1 - ratio^2 as a graded red; a ratio with a denominator of 0
    // counts as 1 (normal colour).
    static vector4 ShortfallColor(float numerator, float denominator);

    // The locale text of a key, and the same followed by ":".
    static xString Text(const char* key);
    static xString Caption(const char* key);
    // floor(v * 100 + 0.5): a share as a whole percentage.
    static int Percent(float v);

protected:
    // Both columns emptied and filled again by UpdateStatusInfo.
    void RefillRows();
    // One row: a label and a value, both in that colour. A label or value
    // wider than its column is broken at blanks onto further rows, the
    // other column left empty beside them; the value starts beside the
    // label's first line.
    void AppendRow(const char* label, const char* value, const vector4& color);
    // One row in the views' own text colour.
    void AppendRow(const char* label, const char* value);
    // One line to a single column (rows must stay paired: callers append
    // to both columns). Broken at blanks like AppendRow's.
    void AppendLabel(const char* text);
    void AppendLabel(const char* text, const vector4& color);
    void AppendValue(const char* text);
    void AppendValue(const char* text, const vector4& color);

    // Called in OnShow with the window as the kernel's current object,
    // after the base children and before the layout, only with a skin:
    // subclasses make their own widgets here. `size` is the window's size
    // (W, H), `button` the size of the skin brush "button_n" (bw, bh).
    virtual void CreateExtraWidgets(const vector2& size, const vector2& button);
    // Called first in OnHide: subclasses free what CreateExtraWidgets made.
    virtual void ReleaseExtraWidgets();
    // The window's size (W, H) as laid out at the last showing.
    const vector2& GetWindowSize() const { return this->windowSize; }

    xRef<xGuiTextView> refTextView;
    xRef<xGuiTextView> refDataTextView;
    xRef<xGuiTextButton> refOkButton;
    xRef<xRoot> refBuilding;
    xRef<xGuiHoriSliderGroup> refWorkerSlider;
    xRef<xGuiTextLabel> refCurrentWorkersLabel;
    bool hasWorkerControls;
    float windowLeft;
    float windowTop;

private:
    void CreateChildren(const vector2& size, const vector2& button, bool withSkin);
    // Fits the columns to the collected lines and writes them to the views.
    void LayOutRows();
    vector2 windowSize;
    // The lines UpdateStatusInfo appended, one list per column; line N of
    // one belongs to line N of the other.
    struct PendingLine {
        xString text;
        vector4 color;
        bool colored;  // else the view's own colour
    };
    std::vector<PendingLine> pendingLabels;
    std::vector<PendingLine> pendingValues;
};

#endif
