#ifndef SCHOLIX_STRUCTURESPECIALIZATION_H
#define SCHOLIX_STRUCTURESPECIALIZATION_H
//------------------------------------------------------------------------------
//  StructureSpecialization: the kind of a structure within its class, a
//  number 0..86 with a German key (templates, tech tree) and a locale
//  identifier for its display name. 86 is "Unknown".
//------------------------------------------------------------------------------
#include "util/xstring.h"

class StructureSpecialization {
public:
    enum {
        NumSpecializations = 87,
        Unknown = 86,
    };

    // The key; a number outside 0..86 is a programming error.
    static const char* ToString(int spec);
    // The display name; 86 gives "Unknown" without a lookup.
    static const char* ToLocalizedName(int spec);
    // The locale identifier of the display name (86: "Unknown").
    static const char* ToLocaleId(int spec);
    // The number of a key; an unknown key is fatal.
    static int FromString(const xString& key);
    // The number of a key, or -1 for a key that names none.
    static int Find(const xString& key);
};

#endif
