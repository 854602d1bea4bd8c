#ifndef XMANSIONSTATUSWINDOW_H
#define XMANSIONSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xMansionStatusWindow (class "xmansionstatuswindow"): the status window of
//  the player's mansion. Its label column is covered by the rank picture
//  "usericon"; the value column has the status, the costs, an empty line,
//  the player's name, rank and score (in place of every base row).
//------------------------------------------------------------------------------
#include "scholixgui/xbuildingstatuswindow.h"

class xGuiLabel;

class xMansionStatusWindow : public xBuildingStatusWindow {
public:
    virtual ~xMansionStatusWindow();
    virtual void UpdateStatusInfo() override;

    // Null when not shown, or headless.
    xGuiLabel* GetUserIcon() const { return this->refUserIcon.get_unsafe(); }

protected:
    virtual void CreateExtraWidgets(const vector2& size, const vector2& button) override;
    virtual void ReleaseExtraWidgets() override;

private:
    xRef<xGuiLabel> refUserIcon;
};

#endif
