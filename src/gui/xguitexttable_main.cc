//------------------------------------------------------------------------------
//  xGuiTextTable
//------------------------------------------------------------------------------
#include "gui/xguitexttable.h"
#include "gui/xguifont.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xfont2.h"
#include "resource/xresourceserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiTextTable, "xguiformlayout");

// lineHeight stays 0 until a font gives it, so a table shown without a font sizes to zero height.
xGuiTextTable::xGuiTextTable()
    : lineHeight(0.0f), fontName("GuiSmall"), fontReported(false), border(0.005f), columns(0, 8), numColumns(0),
      numRows(0)
{
}

xGuiTextTable::~xGuiTextTable()
{
}

void xGuiTextTable::SetSize(int c, int r)
{
    x_assert((c >= 0) && (r >= 0));
    this->numColumns = c;
    this->numRows = r;
    // Every cell is emptied, even when the size does not change; e.g. 3 columns by 2 rows give 6
    // cells.
    this->cells.assign((size_t)c * (size_t)r, xString());
    while (this->columns.Size() < c) this->columns.Append(Column());
}

// i must be below the column count SetSize reached; alignment 0 draws left, 2 right and anything
// else centred, and share is the column's fraction of the inner width.
void xGuiTextTable::SetColumn(int i, const vector4& color, int alignment, float share)
{
    x_assert((i >= 0) && (i < this->columns.Size()));
    Column& col = this->columns[i];
    col.color = color;
    col.alignment = alignment;
    col.relWidth = share;
}

int xGuiTextTable::CellIndex(int column, int row) const
{
    x_assert((column >= 0) && (column < this->numColumns));
    x_assert((row >= 0) && (row < this->numRows));
    // Row-major: with 3 columns, cell (1, 2) is index 7.
    return column + row * this->numColumns;
}

void xGuiTextTable::SetCell(int column, int row, const char* text)
{
    x_assert(text);
    this->cells[this->CellIndex(column, row)] = text;
}

const char* xGuiTextTable::GetCell(int column, int row) const
{
    return this->cells[this->CellIndex(column, row)].Get();
}

void xGuiTextTable::GetColumnSpan(int column, float& left, float& right) const
{
    x_assert(this->columns.Size() >= this->numColumns);
    x_assert((column >= 0) && (column < this->numColumns));
    const xGuiRect r = this->GetScreenSpaceRect();
    // The inner width is the rectangle less border on each side; columns are laid from its left
    // edge in order, each taking its share times that width, and the shares are used as given, not
    // scaled to sum to 1.
    const float inner = (r.right - this->border) - (r.left + this->border);
    float x = r.left + this->border;
    for (int c = 0; c < column; c++) x += this->columns[c].relWidth * inner;
    // Worked: rectangle 0 to 1, border 0.005 and shares 0.5 and 0.5 give inner 0.99, so column 1
    // spans 0.5 to 0.995.
    left = x;
    right = x + this->columns[column].relWidth * inner;
}

bool xGuiTextTable::ValidateFont()
{
    return xGuiFindFontLineHeight("xGuiTextTable", this, this->fontName.Get(), this->refFont, this->fontReported,
                                  this->lineHeight);
}

void xGuiTextTable::OnShow()
{
    this->ValidateFont();
    // The height is fixed to rows times line height, e.g. 4 rows of 0.02 give 0.08, while the
    // width may range from 0 to 1.
    const float h = this->numRows * this->lineHeight;
    this->SetMinSize(vector2(0.0f, h));
    this->SetMaxSize(vector2(1.0f, h));
    xGuiWidget::OnShow();
}

void xGuiTextTable::OnHide()
{
    // The attachments stay for the next showing.
    xGuiWidget::OnHide();
}

bool xGuiTextTable::Render()
{
    if (!this->IsShown()) return false;
    xGuiServer* gui = xGuiServer::Instance();
    const xGuiRect r = this->GetScreenSpaceRect();
    // The brush is drawn whatever the font; text needs a font and at least one column.
    gui->DrawBrush(r, this->DefaultBrush());
    if (this->ValidateFont() && (this->numColumns > 0)) {
        x_assert(this->columns.Size() >= this->numColumns);
        xGfxServer2::Instance()->SetFont(this->refFont.get_unsafe());
        const float h = this->lineHeight;
        for (int c = 0; c < this->numColumns; c++) {
            const Column& col = this->columns[c];
            float left, right;
            this->GetColumnSpan(c, left, right);
            int flags = xGfxServer2::ExpandTabs;
            if (0 == col.alignment) flags |= xGfxServer2::Left;
            else if (2 == col.alignment) flags |= xGfxServer2::Right;
            else flags |= xGfxServer2::Center;
            // Row n fills the band from the top plus n line heights down to one line lower; empty
            // cells are skipped.
            for (int row = 0; row < this->numRows; row++) {
                // Same row-major index as CellIndex.
                const xString& text = this->cells[c + row * this->numColumns];
                if (text.IsEmpty()) continue;
                gui->DrawText(text.Get(), col.color, xGuiRect(left, r.top + row * h, right, r.top + (row + 1) * h),
                              flags);
            }
        }
    }
    return xGuiWidget::Render();
}
