#ifndef XSCHOLIXCOMMUNICATIONWIDGET_H
#define XSCHOLIXCOMMUNICATIONWIDGET_H
//------------------------------------------------------------------------------
//  xScholixCommunicationWidget (class "xscholixcommunicationwidget"): the
//  PDA's message archive. It shows one button per communication category
//  ("CategorieButton<cat>"): disabled while the category has nothing
//  available, blinking while it has unread messages. Choosing one hides
//  the buttons and shows that category's page ("CategorieWidget<cat>").
//  Every showing rebuilds it from the game master's lists.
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

private:
    xArray<xRef<xGuiWidget>> categorieWidgets;
    xArray<xRef<xGuiWidget>> categorieButtons;
};

#endif
