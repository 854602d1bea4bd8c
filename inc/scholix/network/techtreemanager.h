#ifndef SCHOLIX_TECHTREEMANAGER_H
#define SCHOLIX_TECHTREEMANAGER_H
//------------------------------------------------------------------------------
//  TechTreeManager (class "techtreemanager", one instance,
//  "/game/game/techtreemanager"): decides which structures the player may
//  build, remembers which specializations have been completed at least once
//  (a structure reports its own when its construction ends) and which
//  building buttons the player has looked at. A demolished structure does
//  not take its specialization back.
//
//  A structure is enabled when the game year and the renaturation
//  percentage have reached its template's demands and every specialization
//  it depends on has been built, unless the level's "TecTreeLimit" names
//  it. The answer is computed anew on every question.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xkeyarray.h"
#include "util/xarray.h"
#include "util/xstring.h"

class Structure;
class xClass;

class TechTreeManager : public xRoot {
public:
    TechTreeManager();
    virtual ~TechTreeManager();
    static TechTreeManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Makes one entry per template of the structure factory, in child
    // order; entries of one specialization keep that order.
    void Open();
    bool IsOpen() const { return this->isOpen; }

    // The rule for a specialization (any one of its entries answers).
    bool IsSpecializationEnabled(int spec) { return this->CheckSpecialization(spec); }
    // The rule for the template of that name, with that template's own
    // entry. An unknown name answers false with a log line.
    bool IsStructureEnabled(const xString& templateName);

    // Adds the specialization to the built set unless it is there already.
    void AddBuiltSpecialization(int spec);
    // The same for the specialization of the template of that name.
    void AddBuiltStructure(const xString& templateName);
    bool IsBuilt(int spec) const;
    int GetNumBuilt() const { return this->builtArray.Size(); }
    // The built specializations in ascending order.
    int GetBuiltAt(int index) const { return this->builtArray.GetKeyAt(index); }
    // For every built specialization in ascending order the template name
    // of its entry.
    xArray<xString> GetBuiltNames() const;

    // The seen flag of the entry of the template's specialization; an
    // unknown name changes nothing (log line) and reads as not seen.
    void MarkStructureSeen(const xString& templateName);
    bool IsStructureSeen(const xString& templateName);
    // Sets the seen flag of every entry whose specialization is enabled.
    void MarkEnabledSeen();

private:
    struct TechEntry {
        xString name;
        int specialization = 0;
        xArray<int> dependencies;
        bool seen = false;
    };

    static TechTreeManager* Singleton;

    // The index of an entry of that specialization; none is fatal.
    int EntryIndex(int spec) const;
    bool CheckSpecialization(int spec);
    bool CheckEntry(const TechEntry& entry, Structure* structure);
    // The template of that name, or null with a log line naming the caller.
    Structure* KnownTemplate(const xString& templateName, const char* caller);

    xKeyArray<TechEntry> techArray;
    xKeyArray<int> builtArray;
    xClass* structureClass;
    bool isOpen;
};

#endif
