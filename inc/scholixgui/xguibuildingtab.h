#ifndef XGUIBUILDINGTAB_H
#define XGUIBUILDINGTAB_H
//------------------------------------------------------------------------------
//  xGuiBuildingTab (class "xguibuildingtab"): the construction menu of the
//  control bar. A block of tab buttons "TabButton<i>", two to a row, stands
//  above a grid of building and script buttons; every tab owns a grid of
//  rows by columns and only the active tab's grid is visible.
//
//  Scripts set the descriptions (dimension first: setting it discards all
//  others): brushes, tooltips, the building or script line of every cell.
//  The buttons are made each time the menu is shown, named
//  "PanelButton<tab>_<column>_<row>", all of the size of tab 0's cell
//  (0, 0), and destroyed each time it is hidden; the active tab stays. A
//  cell with a script line becomes a script button. A tab button blinks
//  while any button of its grid blinks.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "kernel/xref.h"
#include "util/xstring.h"
#include <vector>

class xGuiCheckButton;
class xGuiBuildingButton;

class xGuiBuildingTab : public xGuiFormLayout {
public:
    struct PanelEntry {
        xString defaultBrush;
        xString pressedBrush;
        xString disabledBrush;
        xString highlightBrush;
        xString building;
        xString scriptCode;
        xString target;
        xString tooltip;
    };
    struct TabEntry {
        xString defaultBrush;
        xString activeBrush;
        xString highlightBrush;
        xString tooltip;
        // numCols x numRows, the cell of column x and row y at x + y * numCols.
        std::vector<PanelEntry> panels;
    };

    xGuiBuildingTab();
    virtual ~xGuiBuildingTab();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);
    // Not before a dimension was set.
    virtual bool CanShow(xString& why) const;

    // All counts above 0; every description set before is discarded.
    void SetDimension(int tabs, int rows, int cols);
    int GetNumTabs() const { return this->numTabs; }
    int GetNumRows() const { return this->numRows; }
    int GetNumCols() const { return this->numCols; }
    bool ValidTab(int tab) const { return (tab >= 0) && (tab < this->numTabs); }
    bool ValidCell(int tab, int row, int col) const
    {
        return this->ValidTab(tab) && (row >= 0) && (row < this->numRows) && (col >= 0) && (col < this->numCols);
    }

    void SetButtonSpacing(float x, float y) { this->buttonSpacing = vector2(x, y); }
    const vector2& GetButtonSpacing() const { return this->buttonSpacing; }
    // Top, bottom, left, right.
    void SetButtonBorder(const vector4& b) { this->buttonBorder = b; }
    const vector4& GetButtonBorder() const { return this->buttonBorder; }
    void SetTabSpacing(float s) { this->tabSpacing = s; }
    float GetTabSpacing() const { return this->tabSpacing; }

    TabEntry& Tab(int tab);
    PanelEntry& Cell(int tab, int row, int col);

    int GetActiveTab() const { return this->activeTab; }
    // While shown, else null.
    xGuiCheckButton* GetTabButton(int tab) const;
    xGuiBuildingButton* GetPanelButton(int tab, int row, int col) const;

    // Turns on the active tab's button and shows its grid only.
    void ShowActiveTab();

private:
    void ReleaseChildren();

    int numTabs;
    int numRows;
    int numCols;
    int activeTab;
    vector2 buttonSpacing;
    vector4 buttonBorder;
    float tabSpacing;
    std::vector<TabEntry> tabs;
    std::vector<xRef<xGuiCheckButton>> refTabButtons;
    // One grid per tab, as the descriptions.
    std::vector<std::vector<xRef<xGuiBuildingButton>>> refPanelButtons;
};

#endif
