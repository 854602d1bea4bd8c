//------------------------------------------------------------------------------
//  ProductVisualizationDescription
//------------------------------------------------------------------------------
#include "scholix/economy/productvisualizationdescription.h"
#include <cstring>

namespace {
// The game's number of levels; the game class takes this over.
namespace Game {
const int NumLevel = 5;
}

const char* const kDriveWayTypes[ProductVisualizationDescription::NumDriveWayTypes] = {
    "Street", "Track", "Air", "Water", "Nature",
};
}

// Defaults: no drive way type, speed 1, distance 0, renaPercent 0 and level -1.
ProductVisualizationDescription::ProductVisualizationDescription()
    : driveWayType(NoDriveWayType), speed(1.0f), distance(0.0f), renaPercent(0), level(-1)
{
}

ProductVisualizationDescription::~ProductVisualizationDescription()
{
}

void ProductVisualizationDescription::SetDriveWayType(const xString& s)
{
    for (int i = 0; i < NumDriveWayTypes; i++) {
        // The text must equal one of the five names, e.g. Track gives 1; on no match the type is
        // left as it was and x_error is called.
        if (s == kDriveWayTypes[i]) {
            this->driveWayType = i;
            return;
        }
    }
    x_error("Unknown drive way type '%s'. Check productvisuals.xml!\n", s.Get());
}

void ProductVisualizationDescription::SetRenaPercent(int percent)
{
    x_assert(percent >= 0);
    // Only negative values are refused; no upper bound is checked here.
    this->renaPercent = percent;
}

void ProductVisualizationDescription::SetLevel(int level)
{
    // Accepts -1, the constructor's default, up to Game::NumLevel - 1, that is -1 to 4.
    x_assert(level >= -1 && level < Game::NumLevel);
    this->level = level;
}
