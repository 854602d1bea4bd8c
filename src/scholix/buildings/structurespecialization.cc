//------------------------------------------------------------------------------
//  StructureSpecialization
//------------------------------------------------------------------------------
#include "scholix/buildings/structurespecialization.h"
#include "locale/xlocaleserver.h"

namespace {
// One row of the specialization table: the key that ToString returns and Find matches, and the
// locale identifier that ToLocaleId returns.
struct SpecName {
    const char* key;
    // Null: the key is its own locale identifier.
    const char* localeId;
};

// Rows are read by specialization number, so their order has to follow the numbering of
// StructureSpecialization. Find stops at the first key that matches, so if a key appeared twice,
// the later row could never be found by name.
const SpecName kSpecs[StructureSpecialization::NumSpecializations] = {
    {"Wasserwerk", "water works"},
    {"Wasserturm", "water tower"},
    {"Windkraftanlage", "windmill"},
    {"Wohnen01", "residence01"},
    {"Wohnen02", "residence02"},
    {"Wohnen03", "residence03"},
    {"Wohnen04", "residence04"},
    {"Wohnen05", "residence05"},
    {"Gaertnerei", "market garden"},
    {"GrossGaertnerei", "large market garden"},
    {"Baumschule", "tree nursery"},
    {"GrossBaumschule", "large tree nursery"},
    {"BotanischerGarten", "botanic garden"},
    {"Markt", "market"},
    {"FarmObstGemuese", "fruit and veg farm"},
    {"FarmGetreide", "grain farm"},
    {"FarmRinder", "cattle farm"},
    {"FarmSchweine", "swine farm"},
    {"FarmKraeuter", "herb farm"},
    {"GrossBaeckerei", "bakery"},
    {"GrossKaeserei", "dairy"},
    {"GrossMetzgerei", "butchery"},
    {"GrossPharmazie", "pharmacy"},
    {"BiotechLandwirtschaft", "biotech agriculture"},
    {"BiotechMikroflorantis", "biotech microflorantis"},
    {"BiotechGenetik", "biotech genetics"},
    {"BiotechHumanflorantis", "biotech human-florantis"},
    {"Schule", "school"},
    {"Bibliothek", "library"},
    {"Apotheke", "apothecary"},
    {"Krankenhaus", "hospital"},
    {"Spedition", "shipping"},
    {"Bahnhof", "station"},
    {"Hafen", "harbor"},
    {"Flugplatz", "airport"},
    {"Feuerwehr", "fire department"},
    {"EWerk", "power plant"},
    {"Umspannwerk", "transformer station"},
    {"Domizil", "domicile"},
    {"Schiene", "track"},
    {"SchienenBruecke", "track bridge"},
    {"Strasse", "street"},
    {"StrassenBruecke", "street bridge"},
    {"Streetbridge1x1", 0},
    {"Streetbridge1x3", 0},
    {"Streetbridge1x4", 0},
    {"Streetbridge1x5", 0},
    {"Trackbridge1x1", 0},
    {"Trackbridge1x3", 0},
    {"Trackbridge1x4", 0},
    {"Trackbridge1x5", 0},
    {"ReNaConsumer", 0},
    {"CPipeline1x1Ecke", 0},
    {"CPipeline2x2_1", 0},
    {"CPipeline2x2_2", 0},
    {"CPipeline4x1", 0},
    {"CPipelineEnde", 0},
    {"CStreetCross", 0},
    {"CStreetEnd01", 0},
    {"CStreetEnd02", 0},
    {"CStreetStraight01", 0},
    {"CStreetStraight02", 0},
    {"CMinetower", 0},
    {"CMineeingang", 0},
    {"CMine01", 0},
    {"CHotel01", 0},
    {"CPfabrik", 0},
    {"COellager", 0},
    {"COelpumpe", 0},
    {"CStrommast", 0},
    {"CBkbagger", 0},
    {"CBkkraftwerk", 0},
    {"Cfleck2x2", 0},
    {"Cfleck4x2", 0},
    {"Cfleck4x4", 0},
    {"CHotel02", 0},
    {"DummyHouse01", "DummyBuilding01"},
    {"DummyHouse02", "DummyBuilding02"},
    {"DummyHouse03", "DummyBuilding03"},
    {"DummyHouse04", "DummyBuilding04"},
    {"DummyHouse05", "DummyBuilding05"},
    {"DummyHouse06", "DummyBuilding06"},
    {"DummyHouse07", "DummyBuilding07"},
    {"DummyHouse08", "DummyBuilding08"},
    {"DummyHouse09", "DummyBuilding09"},
    {"DummyHouse10", "DummyBuilding10"},
    {"Unknown", 0},
};

// Every accessor below calls this before it indexes kSpecs, so an index outside 0 to
// NumSpecializations - 1 fails the assertion.
void CheckSpec(int spec)
{
    if ((spec < 0) || (spec >= StructureSpecialization::NumSpecializations)) {
        x_assert(false);
    }
}
}

// Returns the key exactly as it appears in the table, for example 'Markt' for that row. Find and
// FromString turn such a key back into the number.
const char* StructureSpecialization::ToString(int spec)
{
    CheckSpec(spec);
    return kSpecs[spec].key;
}

const char* StructureSpecialization::ToLocaleId(int spec)
{
    CheckSpec(spec);
    // A row with no locale identifier falls back to its own key. For example, 'CStreetCross' is
    // looked up under 'CStreetCross', while 'Markt' is looked up under 'market'.
    return kSpecs[spec].localeId ? kSpecs[spec].localeId : kSpecs[spec].key;
}

const char* StructureSpecialization::ToLocalizedName(int spec)
{
    CheckSpec(spec);
    // Unknown never goes through the locale server; it always gives the fixed text 'Unknown'.
    if (Unknown == spec) {
        return "Unknown";
    }
    // Any other specialization returns whatever text the locale server holds for the identifier
    // from ToLocaleId.
    return xLocaleServer::Instance()->GetLocaleText(ToLocaleId(spec));
}

// Compares the keys one by one, in table order, and returns -1 when no row matches. Callers that
// can live with an unknown name use this instead of FromString.
int StructureSpecialization::Find(const xString& key)
{
    for (int i = 0; i < NumSpecializations; i++) {
        if (key == kSpecs[i].key) {
            return i;
        }
    }
    return -1;
}

int StructureSpecialization::FromString(const xString& key)
{
    int spec = Find(key);
    if (spec >= 0) return spec;
    // An unknown key is fatal here. The error message names the key that failed.
    x_error("StructureSpecialization::FromString(): Error can't convert '%s'! Unknown Specialization!\n", key.Get());
}
