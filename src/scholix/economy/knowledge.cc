//------------------------------------------------------------------------------
//  Knowledge
//------------------------------------------------------------------------------
#include "scholix/economy/knowledge.h"
#include "locale/xlocaleserver.h"
#include <cstring>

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
    return ValidType(type) ? kLocaleIds[type] : 0;
}

const char* Knowledge::TypeToLocalizedName(int type)
{
    if (!ValidType(type)) {
        return "InvalidType";
    }
    return xLocaleServer::Instance()->GetLocaleText(kLocaleIds[type]);
}
