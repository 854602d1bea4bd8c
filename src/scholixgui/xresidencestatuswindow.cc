//------------------------------------------------------------------------------
//  xResidenceStatusWindow
//------------------------------------------------------------------------------
#include "scholixgui/xresidencestatuswindow.h"
#include "kernel/xkernelserver.h"
#include "scholix/buildings/residence.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/population.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/tools/infrastructure.h"
#include <cmath>

// Status window for residences, built on the provider rows. It adds occupancy and living quality,
// then a verdict on the house's upgrade. If there is no upgrade, two rows say so. If the tech tree
// has not enabled the upgrade, WriteTechTreeReason names the first standing cause. Otherwise
// WriteUpgradeVerdict checks living quality, spare water and power and full occupancy. It writes
// either "possible" with the town's free rooms, or "not possible" followed by one row for each
// unmet condition.
X_IMPLEMENT_CLASS_NOCMDS(xResidenceStatusWindow, "xproviderstatuswindow");

namespace {
// Product type ids, used for the incoming-product lookups, the infrastructure queries and the
// display names.
const int kPower = 1;
const int kWater = 2;

// Returns the quantity of the first incoming product of the type, or 0 when the building takes
// none.
int IncomingQuantity(const Building* b, int type)
{
    for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
        if (type == b->GetIncomingProduct(i).GetType()) return b->GetIncomingProduct(i).GetQuantity();
    }
    return 0;
}

// What the town produces of a type beyond its demand, per day.
int FreeAmount(int type)
{
    // Without infrastructure nothing is spare, so any positive need fails.
    if (!Infrastructure::HasInstance()) return 0;
    const Infrastructure* infra = Infrastructure::Instance();
    // A deficit counts as nothing spare: production 120 against demand 150 gives 0, not -30.
    const int spare = infra->GetDailyProduction(type) - infra->GetDailyDemand(type);
    return (spare > 0) ? spare : 0;
}

// floor(v + 0.5): halves round up.
int Round(double v)
{
    // For example, 2.5 becomes 3 and -2.5 becomes -2.
    return static_cast<int>(std::floor(v + 0.5));
}

// 1 - ratio^2 as a graded red, the ratio taken as 0..1: a negative living
// quality is as far from its goal as none.
vector4 Shortfall(float numerator, float denominator)
{
    // With nothing required there is no shortfall to colour.
    if (denominator == 0.0f) return xBuildingStatusWindow::normalColor;
    float ratio = numerator / denominator;
    ratio = (ratio < 0.0f) ? 0.0f : ((ratio > 1.0f) ? 1.0f : ratio);
    // Shortfall(3, 4): the ratio is 0.75, which gives GradedRed(0.4375).
    return xBuildingStatusWindow::GradedRed(1.0f - ratio * ratio);
}
} // namespace

xResidenceStatusWindow::xResidenceStatusWindow()
{
    this->residenceClass = xKernelServer::Instance()->FindClass("residence");
    x_assert2(this->residenceClass, "this->residenceClass");
}

xResidenceStatusWindow::~xResidenceStatusWindow() {}

void xResidenceStatusWindow::UpdateStatusInfo()
{
    // The provider rows come first, and the residence rows follow.
    xProviderStatusWindow::UpdateStatusInfo();
    Building* building = this->GetBuilding();
    x_assert2(building, "building");
    Residence* house = static_cast<Residence*>(building);

    const int residents = house->GetResidentCount();
    const int space = house->GetLivingSpace();
    xString value;
    value.Format("%d/%d", residents, space);
    // An empty house is red, a full one black; a house without places has
    // nothing to fill.
    const float fill = (0 == space) ? 1.0f : static_cast<float>(residents) / static_cast<float>(space);
    this->AppendRow((Text("occupants") + xString(": ")).Get(), value.Get(), Blend(fill));
    value.Format("%d", house->GetLivingQuality());
    this->AppendRow(Caption("living quality").Get(), value.Get());

    // An empty upgrade name ends the rows here, and WriteUpgradeVerdict is not called.
    if (house->GetUpgrade().IsEmpty()) {
        this->AppendRow(Caption("upgrade").Get(), (Text("not possible") + xString("!")).Get(), normalColor);
        this->AppendRow("", (Text("there exist no upgrade") + xString("!")).Get(), normalColor);
        return;
    }
    this->WriteUpgradeVerdict(house);
}

void xResidenceStatusWindow::WriteUpgradeVerdict(Residence* house)
{
    const xString notPossible = Text("not possible") + xString("!");
    Structure* structure = StructureFactory::Instance()->FindTemplateBySpecialization(
        StructureSpecialization::FromString(house->GetUpgrade()));
    x_assert2(structure, "structure");
    // A disabled upgrade stops here with its tech tree reason; quality, resources and occupancy
    // are not checked.
    if (!TechTreeManager::Instance()->IsStructureEnabled(xString(structure->GetName()))) {
        this->AppendRow(Caption("upgrade").Get(), notPossible.Get(), warningColor);
        this->WriteTechTreeReason(structure);
        return;
    }
    x_assert2(structure->IsA(this->residenceClass), "structure->IsA(this->residenceClass)");
    Residence* upgrade = static_cast<Residence*>(structure);

    const int quality = house->GetLivingQuality();
    const int required = upgrade->GetRequiredLivingQuality();
    // A requirement of zero or less makes no demand on quality.
    const bool qualityMet = (required <= 0) || (quality >= required);

    // Water and power: the town must spare half as much again as the
    // upgraded house needs beyond this one.
    bool waterMet = true, powerMet = true;
    int waterNeed = 0, powerNeed = 0;
    const int freeWater = FreeAmount(kWater), freePower = FreeAmount(kPower);
    // Needs are computed only when the upgrade takes water or power at all; otherwise both
    // conditions stay met.
    if ((IncomingQuantity(upgrade, kWater) > 0) || (IncomingQuantity(upgrade, kPower) > 0)) {
        // Worked example: the upgrade takes 10 water and the house takes 4, so (10 - 4) * 1.5 = 9.
        // With 8 spare, water is not met.
        waterNeed = Round((IncomingQuantity(upgrade, kWater) - IncomingQuantity(house, kWater)) * 1.5);
        waterMet = (waterNeed <= 0) || (freeWater >= waterNeed);
        powerNeed = Round((IncomingQuantity(upgrade, kPower) - IncomingQuantity(house, kPower)) * 1.5);
        powerMet = (powerNeed <= 0) || (freePower >= powerNeed);
    }

    // A house with no places counts as full (0 >= 0).
    const bool fullMet = house->GetResidentCount() >= house->GetLivingSpace();

    if (qualityMet && waterMet && powerMet && fullMet) {
        this->AppendRow(Caption("upgrade").Get(), (Text("possible") + xString("!")).Get(), normalColor);
        if (Population::HasInstance()) {
            const Population* town = Population::Instance();
            // Worked example: 250 living spaces give 200 wanted people. With 180 people, the row
            // reads "20 free rooms in town". With 200 or more people, no row is written.
            const int wanted = Round(0.8 * town->GetNumLivingSpaceInTown());
            const int people = town->GetNumPeopleInTown();
            if (people < wanted) {
                const int n = wanted - people;
                xString rooms;
                rooms.Format("%d %s", n, Text((n <= 1) ? "free room in town" : "free rooms in town").Get());
                this->AppendRow("", rooms.Get(), normalColor);
            }
        }
        return;
    }

    // One header row follows, then a row for each unmet condition in this order: occupancy,
    // quality, water, power.
    this->AppendRow(Caption("upgrade").Get(), notPossible.Get(), warningColor);
    if (!fullMet) this->AppendRow("", Text("house must be fully used").Get(), warningColor);
    xString value;
    if (!qualityMet) {
        value.Format("%d %s!", required, Text("needed").Get());
        this->AppendRow(Caption("living quality").Get(), value.Get(),
                        Shortfall(static_cast<float>(quality), static_cast<float>(required)));
    }
    const xString resources = Caption("resources");
    if (!waterMet) {
        value.Format("%d %s %s.", waterNeed, Product(kWater).GetDisplayName().Get(), Text("needed").Get());
        // The colour grades spare water against the need: 8 free of 9 needed gives GradedRed(1 -
        // 0.79), a faint red.
        this->AppendRow(resources.Get(), value.Get(),
                        Shortfall(static_cast<float>(freeWater), static_cast<float>(waterNeed)));
    }
    if (!powerMet) {
        value.Format("%d %s %s.", powerNeed, Product(kPower).GetDisplayName().Get(), Text("needed").Get());
        // Below a water reason the power reason continues its caption.
        this->AppendRow(waterMet ? resources.Get() : "", value.Get(),
                        Shortfall(static_cast<float>(freePower), static_cast<float>(powerNeed)));
    }
}

// The first cause the tech tree has, in the order of the building buttons'
// tooltips. Only causes still standing are named: a dependency already
// built, a year already reached or a share already renatured is no reason,
// and a cause this window does not know gets a plain line instead of
// ending the game.
void xResidenceStatusWindow::WriteTechTreeReason(Structure* upgrade)
{
    // A level limit on this upgrade outranks every other cause.
    if (GameMaster::HasInstance() && (GameMaster::Instance()->GetTechTreeLimit() == xString(upgrade->GetName()))) {
        this->AppendRow("", Text("disabled in this level").Get(), warningColor);
        return;
    }
    TechTreeManager* tree = TechTreeManager::Instance();
    xString names;
    for (int i = 0; i < upgrade->GetNumStructureDependencies(); i++) {
        const int spec = upgrade->GetStructureDependencyAt(i);
        // A dependency stands as a reason unless it is both enabled and built. Every standing one
        // is joined into the same row with ", ".
        if (tree->IsSpecializationEnabled(spec) && tree->IsBuilt(spec)) continue;
        if (!names.IsEmpty()) names += ", ";
        names += StructureSpecialization::ToLocalizedName(spec);
    }
    if (!names.IsEmpty()) {
        this->AppendRow(Caption("dependency").Get(), names.Get(), warningColor);
        return;
    }
    xString value;
    const int year = upgrade->GetYearDependency();
    // A year is a reason only when it is positive, when the game time and the game master exist,
    // and when the current year is earlier.
    if ((year > 0) && GameTime::HasInstance() && GameMaster::HasInstance() && (GameTime::Instance()->GetYear() < year)) {
        const GameTimeStamp from(0.0, year, 1, 1);
        // The required year is shown converted to the display calendar, not as the internal year.
        value.Format("%s %d", Text("Available from").Get(), GameMaster::Instance()->InternalToDisplayDate(from).GetYear());
        this->AppendRow("", value.Get(), warningColor);
        return;
    }
    const int percent = upgrade->GetRenaPercentDependency();
    // Without renaturation the share counts as 0, so any nonzero requirement shows.
    const int renatured = Renaturation::HasInstance() ? Renaturation::Instance()->GetPercentage() : 0;
    // A required percentage of 0 means no renaturation demand.
    if ((0 != percent) && (renatured < percent)) {
        value.Format("%s %s", PercentText(percent).Get(), Text("of the level must be renaturated").Get());
        this->AppendRow("", value.Get(), warningColor);
        return;
    }
    // Reached when none of the known causes applies.
    this->AppendRow("", Text("not available").Get(), warningColor);
}
