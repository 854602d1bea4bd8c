#ifndef XMARKETSTATUSWINDOW_H
#define XMARKETSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xMarketStatusWindow (class "xmarketstatuswindow"): the status window of a
//  market. After the base rows it lists the market's stock against its
//  local capacity and the stock of all markets against theirs, each row
//  graded by the emptier of the two. Its "ProductsButton" (left of the OK
//  button) opens the PDA on its products page and closes the window.
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xClass;

class xMarketStatusWindow : public xBuildingStatusWindow {
public:
    xMarketStatusWindow();
    virtual ~xMarketStatusWindow();

    virtual void OnEvent(const xGuiEvent& event) override;
    virtual void UpdateStatusInfo() override;

    // Null when not shown, or headless.
    xGuiTextButton* GetProductsButton() const { return this->refProductsButton.get_unsafe(); }

protected:
    virtual void CreateExtraWidgets(const vector2& size, const vector2& button) override;
    virtual void ReleaseExtraWidgets() override;

private:
    // Opens the PDA on its products page, where the graphics set puts it.
    void OpenProductsPage();

    xRef<xGuiTextButton> refProductsButton;
    // Looked up by each window: class objects belong to the kernel server
    // that made them.
    xClass* marketClass;
};

#endif
