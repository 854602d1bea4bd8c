//------------------------------------------------------------------------------
//  xMansionStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xmansionstatuswindow.h"
#include "gameutil/preferences.h"
#include "fitname.h"
#include "gui/xguilabel.h"
#include "gui/xguitextview.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/building.h"
#include "scholix/economy/gamescore.h"

// Status window for the mansion, built on the building status window. CreateExtraWidgets adds a
// picture label over the label column, and ReleaseExtraWidgets releases it. The destructor only
// drops the reference to that label. UpdateStatusInfo writes only into the value column: status,
// maintenance costs, a blank separator, the player name, and the rank and score from a freshly
// computed game score.
X_IMPLEMENT_CLASS_NOCMDS(xMansionStatusWindow, "xbuildingstatuswindow");

xMansionStatusWindow::~xMansionStatusWindow()
{
    // Only the reference is dropped here; releasing the widget itself is left to
    // ReleaseExtraWidgets.
    this->refUserIcon.Invalidate();
}

void xMansionStatusWindow::CreateExtraWidgets(const vector2& /*size*/, const vector2& /*button*/)
{
    auto* icon = static_cast<xGuiLabel*>(xKernelServer::Instance()->New("xguilabel", "usericon"));
    x_assert(icon);
    // The brush is named after the default rank, while the rank row below shows the current rank.
    icon->SetDefaultBrush(GameScore::Instance()->GetDefaultRankName().Get());
    // The picture takes the label column's place: the mansion's rows have
    // no labels.
    icon->SetRect(this->GetTextView()->GetRect());
    icon->Show();
    this->refUserIcon = icon;
}

void xMansionStatusWindow::ReleaseExtraWidgets()
{
    if (this->refUserIcon.isvalid()) xGuiReleasePart(this->refUserIcon);
}

// Replaces the base rows: only the value column is written.
void xMansionStatusWindow::UpdateStatusInfo()
{
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    GameScore* score = GameScore::Instance();
    // Rank and score are read after this call, so both rows show the score as it stands at this
    // update.
    score->ComputeScore();

    xString line = Text("Status");
    line.Append(": ");
    line.Append(building->GetStatusLine());
    this->AppendValue(line.Get());

    const int maintenanceCosts = building->GetMaintenanceCosts();
    x_assert(maintenanceCosts >= 0);
    line.Format("%s: %d", Text("maintenance costs").Get(), maintenanceCosts);
    this->AppendValue(line.Get());

    // An empty value row separates the building's figures from the player's.
    this->AppendValue("");

    const char* name = Preferences::HasInstance() ? Preferences::Instance()->GetString("PlayerName") : nullptr;
    // Without preferences or without the key, the name is empty and the row shows only the
    // caption.
    if (!name) name = "";
    const xString caption = Text("player name");
    // The joined line is passed along with its parts, so CaptionAndName can keep it on one row or
    // split caption and name into several rows.
    line.Format("%s %s", caption.Get(), name);
    // A long name goes below its caption, as wide as the column allows.
    for (const xString& s :
         scholixgui::CaptionAndName("xMansionStatusWindow", this->GetDataTextView(), line, caption.Get(), name)) {
        this->AppendValue(s.Get());
    }

    line.Format("%s: %s", Text("rank").Get(), Text(score->GetRankName().Get()).Get());
    this->AppendValue(line.Get());

    line.Format("%s: %d", Text("score").Get(), score->GetScore());
    this->AppendValue(line.Get());
}
