#ifndef XSCHOLIXCOMMUNICATIONCATEGORIEWIDGET_H
#define XSCHOLIXCOMMUNICATIONCATEGORIEWIDGET_H
//------------------------------------------------------------------------------
//  xScholixCommunicationCategorieWidget (class
//  "xscholixcommunicationcategoriewidget"): one category page of the PDA's
//  message archive: the category's header picture and one icon button
//  ("CommButton<i>", i the position in the category's list of available
//  communications) per message on a grid of 5 rows and 10 columns, its
//  title beside it ("CommTitle<i>") up to the next icon of its row. The
//  category's name ("HeaderTitle") stands beside the header. A message
//  keeps the column the table gives it; the rows of a column are filled
//  from the top, in the table's order of rows. An unread icon blinks; a
//  click marks it read and opens its content page when no other page is
//  open.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "scholix/economy/gamemaster.h"
#include "util/xarray.h"
#include <vector>

class xScholixCommunicationCategorieWidget : public xGuiWidget {
public:
    xScholixCommunicationCategorieWidget();
    virtual ~xScholixCommunicationCategorieWidget();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    void SetCategorie(int cat)
    {
        x_assert2(cat >= 0 && cat < GameMaster::NumCommunicationCategories,
                  "cat >= 0 && cat < GameMaster::NumCommunicationCategories");
        this->commCategorie = cat;
    }
    int GetCategorie() const { return this->commCategorie; }

    int GetNumCommButtons() const { return this->commButtons.Size(); }
    xGuiWidget* GetCommButton(int i) const { return this->commButtons[i].button.get_unsafe(); }
    xGuiWidget* GetCommTitle(int i) const { return this->commButtons[i].title.get_unsafe(); }
    xGuiWidget* GetHeader() const { return this->refHeader.get_unsafe(); }
    xGuiWidget* GetHeaderTitle() const { return this->refHeaderTitle.get_unsafe(); }

    // The locale ID of a category's name.
    static const char* CategorieNameId(int cat);
    // A grid cell; CompactCells gives the cells the messages take, from
    // the table's cells of the available ones (in the same order).
    struct Cell {
        int row = 0;
        int column = 0;
    };
    static std::vector<Cell> CompactCells(const std::vector<Cell>& cells);

private:
    struct CommButton {
        int position = 0;
        xRef<xGuiWidget> button;
        xRef<xGuiWidget> title;
    };
    int commCategorie;
    xArray<CommButton> commButtons;
    xRef<xGuiWidget> refHeader;
    xRef<xGuiWidget> refHeaderTitle;
};

#endif
