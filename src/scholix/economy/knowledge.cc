//------------------------------------------------------------------------------
//  Knowledge
//------------------------------------------------------------------------------
#include "scholix/economy/knowledge.h"
#include "locale/xlocaleserver.h"
#include <cmath>
#include <cstring>

// Both tables are indexed by knowledge type: kKeys holds the names read and written as text,
// kLocaleIds the ids looked up in the locale server.
static const char* const kKeys[Knowledge::NumKnowledgeTypes] = {
    "Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik", "HumanFlorantis",
};
static const char* const kLocaleIds[Knowledge::NumKnowledgeTypes] = {
    "Renaturation", "Agriculture", "Microflorantis", "Genetics", "HumanFlorantis",
};

static bool ValidType(int type)
{
    return (type >= 0) && (type < Knowledge::NumKnowledgeTypes);
}

int Knowledge::StringToType(const char* s)
{
    x_assert(s);
    for (int i = 0; i < NumKnowledgeTypes; i++) {
        // Only an exact, case-sensitive match counts; a string matching no key goes to x_error.
        if (0 == strcmp(s, kKeys[i])) {
            return i;
        }
    }
    x_error("Knowledge::StringToType: invalid string '%s'", s);
}

const char* Knowledge::TypeToString(int type)
{
    if (!ValidType(type)) {
        x_error("Knowledge::TypeToString(): invalid type!");
    }
    return kKeys[type];
}

const char* Knowledge::TypeToLocaleId(int type)
{
    // An invalid type gives a null pointer here, whereas TypeToLocalizedName gives the literal
    // InvalidType and TypeToString goes to x_error.
    return ValidType(type) ? kLocaleIds[type] : 0;
}

const char* Knowledge::TypeToLocalizedName(int type)
{
    if (!ValidType(type)) {
        return "InvalidType";
    }
    return xLocaleServer::Instance()->GetLocaleText(kLocaleIds[type]);
}

int Knowledge::Percent(int points, int total)
{
    if (total <= 0) return 0;
    // Held in double first: points far beyond the total make a quotient
    // that no int holds.
    const double percent = std::floor((double)points / (double)total * 100.0 + 0.5);
    if (percent < 0.0) return 0;
    if (percent > 100.0) return 100;
    return (int)percent;
}
