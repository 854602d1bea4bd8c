#ifndef XSCHOLIXCOMMUNICATIONWIDGET_H
#define XSCHOLIXCOMMUNICATIONWIDGET_H
//------------------------------------------------------------------------------
//  xScholixCommunicationWidget (class "xscholixcommunicationwidget"): the
//  PDA's message archive. It shows one button per communication category
//  ("CategorieButton<cat>"): disabled while the category has nothing
//  available, blinking while it has unread messages. Choosing one hides
//  the buttons and shows that category's page ("CategorieWidget<cat>").
//  Above the buttons a line ("StartLabel") says what the PDA holds; beside
//  each button its category's name and how many messages it holds, how
//  many of them unread ("CategorieLabel<cat>"). Every showing rebuilds it
//  from the game master's lists.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "util/xarray.h"

class xScholixCommunicationWidget : public xGuiWidget {
public:
    xScholixCommunicationWidget();
    virtual ~xScholixCommunicationWidget();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    void UpdateCategorieButtons();
    void SelectCategorie(int cat);

    int GetNumCategorieButtons() const { return this->categorieButtons.Size(); }
    xGuiWidget* GetCategorieButton(int i) const { return this->categorieButtons[i].get_unsafe(); }
    xGuiWidget* GetCategorieWidget(int i) const { return this->categorieWidgets[i].get_unsafe(); }
    // The start page's line under the category's name, e.g. "2 Nachrichten,
    // 1 neu" (engine text).
    static xString CountLine(int available, int unread);

private:
    xArray<xRef<xGuiWidget>> categorieWidgets;
    xArray<xRef<xGuiWidget>> categorieButtons;
    // The start page's texts: the line on top, then one per category.
    xArray<xRef<xGuiWidget>> startLabels;
};

#endif
