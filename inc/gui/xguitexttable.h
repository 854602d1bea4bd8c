#ifndef X_GUITEXTTABLE_H
#define X_GUITEXTTABLE_H
//------------------------------------------------------------------------------
//  xGuiTextTable (class "xguitexttable", below "xguiformlayout"): a grid of
//  text cells in one font ("GuiSmall"): columns side by side, each with its
//  share of the inner width (the table less its border on the left and
//  right), its colour and alignment, and rows one line high. Shown, it
//  asks its form for exactly the height of its rows. It takes no input and
//  is filled in code: SetSize, then SetColumn for each column and SetCell.
//  Headless (no font) the owner sets the line height.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include <vector>

class xFont2;

class xGuiTextTable : public xGuiFormLayout {
public:
    xGuiTextTable();
    virtual ~xGuiTextTable();
    virtual bool Render();
    virtual void OnShow();
    virtual void OnHide();

    // Empties every cell; the column records stay.
    void SetSize(int columns, int rows);
    int GetNumColumns() const { return this->numColumns; }
    int GetNumRows() const { return this->numRows; }
    // Alignment 0 left, 2 right, any other centred; share of the inner
    // width.
    void SetColumn(int i, const vector4& color, int alignment, float share);
    void SetCell(int column, int row, const char* text);
    const char* GetCell(int column, int row) const;
    // Left and right of a column in screen units.
    void GetColumnSpan(int column, float& left, float& right) const;

    bool ValidateFont();
    void SetFont(const char* name) { this->fontName = name; }
    const char* GetFont() const { return this->fontName.Get(); }
    void SetBorder(float b) { this->border = b; }
    float GetBorder() const { return this->border; }
    // Stands for the font's line height where there is no font (headless).
    void SetLineHeight(float h) { this->lineHeight = h; }
    float GetLineHeight() const { return this->lineHeight; }

private:
    struct Column {
        Column() : color(1.0f, 1.0f, 1.0f, 1.0f), alignment(0), relWidth(0.0f) {}
        vector4 color;
        int alignment;
        float relWidth;
    };
    int CellIndex(int column, int row) const;

    xRef<xFont2> refFont;
    float lineHeight;
    xString fontName;
    bool fontReported;
    float border;
    xArray<Column> columns;
    std::vector<xString> cells;
    int numColumns;
    int numRows;
};

#endif
