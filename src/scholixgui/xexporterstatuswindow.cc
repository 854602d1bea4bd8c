//------------------------------------------------------------------------------
//  xExporterStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xexporterstatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/exporter.h"

X_IMPLEMENT_CLASS_NOCMDS(xExporterStatusWindow, "xbuildingstatuswindow");

namespace {
// The exporters' sales bonus in percent, as their status line and the
// construction menu show it.
const int SalesBonus = 25;
}

void xExporterStatusWindow::UpdateStatusInfo()
{
    xBuildingStatusWindow::UpdateStatusInfo();
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    Exporter* exporter = static_cast<Exporter*>(building);
    const xString caption = Caption("export status");
    if (exporter->IsExporting()) {
        xString value = Text("exports goods");
        value.Append(". ");
        value.Append(Text("sales bonus"));
        value.Append(": ");
        value.Append(PercentText(SalesBonus));
        this->AppendRow(caption.Get(), value.Get(), normalColor);
        return;
    }
    if (0 == exporter->CountWorkers()) {
        this->AppendRow(caption.Get(), (Text("No exporting due to worker shortage") + xString("!")).Get(),
                        warningColor);
        return;
    }
    xString value;
    switch (exporter->GetTransportType()) {
    case Exporter::Rail: value = Text("no rail connection to level border") + xString("!"); break;
    case Exporter::Road: value = Text("no street connection to level border") + xString("!"); break;
    default: break;  // air and river are always connected
    }
    // AppendRow breaks the text at its own line feeds and at blanks.
    this->AppendRow(caption.Get(), value.Get(), warningColor);
}
