//------------------------------------------------------------------------------
//  xProviderStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xproviderstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/provider.h"
#include <cstdio>

// Status window for providers. It adds a row for the amount and name of the outgoing product and a
// row for productivity, each coloured by GradedRed. The constructor looks up the provider class
// once, and that class guards the cast.
X_IMPLEMENT_CLASS_NOCMDS(xProviderStatusWindow, "xbuildingstatuswindow");

xProviderStatusWindow::xProviderStatusWindow() : providerClass(xKernelServer::Instance()->FindClass("provider"))
{
    x_assert(this->providerClass);
}

void xProviderStatusWindow::UpdateStatusInfo()
{
    xBuildingStatusWindow::UpdateStatusInfo();
    Building* bld = this->GetBuilding();
    x_assert2(bld, "bld");
    // The class check is what permits the static cast below.
    x_assert(bld->IsA(this->providerClass));
    Provider* provider = static_cast<Provider*>(bld);
    char buf[64];

    const int n = provider->GetProvidedAmount();
    const Product& out = provider->GetOutgoingProduct();
    x_assert(out.GetPeakQuantity() >= 0);
    // The buffer of 64 holds any int and a trailing space; snprintf cuts off anything longer.
    snprintf(buf, sizeof(buf), "%d ", n);
    xString value(buf);
    value.Append(out.GetDisplayName());
    const float fn = static_cast<float>(n);
    this->AppendRow(Caption("provides").Get(), value.Get(), GradedRed(1.0f - fn * fn));

    const float p = provider->GetProductivity();
    // A productivity p of 0.5 gives GradedRed(0.75), and a p of 1 gives GradedRed(0).
    this->AppendRow(Caption("productivity").Get(), PercentText(Percent(p)).Get(), GradedRed(1.0f - p * p));
}
