#ifndef SCHOLIX_KNOWLEDGE_H
#define SCHOLIX_KNOWLEDGE_H
//------------------------------------------------------------------------------
//  Knowledge: the five areas of research, 0..4, with their German keys
//  ("Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik",
//  "HumanFlorantis") and display names from the locale table.
//------------------------------------------------------------------------------

class Knowledge {
public:
    enum {
        Renaturation = 0,
        Agriculture = 1,
        Microflorantis = 2,
        Genetics = 3,
        HumanFlorantis = 4,
        NumKnowledgeTypes = 5,
    };

    // The area of a key; an unknown key is fatal.
    static int StringToType(const char* s);
    // The key of an area; any other value is fatal.
    static const char* TypeToString(int type);
    // The display name of an area, "InvalidType" for other values.
    static const char* TypeToLocalizedName(int type);
    // The locale identifier of an area's display name; null for others.
    static const char* TypeToLocaleId(int type);
    // The points reached of those the level's events award, in whole
    // percent, rounded half up and held to 0..100; 0 where the events
    // award nothing. Every readout of an area's knowledge and the
    // highscore entry take it from here, so a game shows one figure.
    static int Percent(int points, int total);
};

#endif
