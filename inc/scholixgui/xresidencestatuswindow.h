#ifndef XRESIDENCESTATUSWINDOW_H
#define XRESIDENCESTATUSWINDOW_H
//------------------------------------------------------------------------------
//  xResidenceStatusWindow (class "xresidencestatuswindow"): the status
//  window of a residence other than the player's mansion. After the
//  provider rows it shows how full the house is, its living quality and
//  whether it can be upgraded to the next residence type, with the reasons
//  when it cannot: the only place that explains the upgrade rules to the
//  player, so the rules here follow the upgrade builder's.
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"
#include "util/xstring.h"

class xClass;
class Residence;
class Structure;

class xResidenceStatusWindow : public xProviderStatusWindow {
public:
    xResidenceStatusWindow();
    virtual ~xResidenceStatusWindow();

    virtual void UpdateStatusInfo() override;

private:
    // The verdict rows for a house with an upgrade key.
    void WriteUpgradeVerdict(Residence* house);
    // Why the tech tree keeps the upgrade template back.
    void WriteTechTreeReason(Structure* upgrade);

    // Looked up by each window: class objects belong to the kernel server
    // that made them.
    xClass* residenceClass;
};

#endif
