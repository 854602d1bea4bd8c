#ifndef SCHOLIX_STRUCTUREFACTORY_H
#define SCHOLIX_STRUCTUREFACTORY_H
//------------------------------------------------------------------------------
//  StructureFactory (class "structurefactory", one instance): loads the
//  structure templates (the object scripts in "data:buildings", then the
//  economic and sound values of the buildings table, which override the
//  scripts) below a root node, finds templates by resource name,
//  specialization or knowledge area, and clones them into the world.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xstring.h"
#include <cstdint>
#include <vector>

class Structure;
class Building;
class xClass;
class Street;
class Track;
class Bridge;

class StructureFactory : public xRoot {
public:
    StructureFactory();
    virtual ~StructureFactory();
    static StructureFactory* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    void SetRootOfStructures(xRoot* v);
    xRoot* GetRootOfStructures() const;

    // Releases all templates, then loads the template scripts and the table
    // of that name. Broken data (no templates, no table, a row naming no
    // template, an unknown key, a product listed twice, a basic-supply need
    // of 0) ends the program with a message.
    void LoadStructures(const xString& filename);
    bool AreTemplatesLoaded() const { return this->templatesLoaded; }

    // By resource name (byte-wise), then by specialization key; an unknown
    // key is fatal.
    Structure* FindTemplate(const xString& name) const;
    // As FindTemplate, but an unknown specialization key answers null: for
    // names that come from scripts or the player.
    Structure* FindTemplateOrNull(const xString& name) const;
    // The first template in child order with that specialization, or null.
    Structure* FindTemplateBySpecialization(int spec) const;
    // The first template of exactly the research-establishment class with
    // that knowledge area; none is fatal.
    Structure* FindResearchLabByKnowledgeType(int type) const;
    // The same, null when there is none (for table checks that name the
    // faulty row themselves).
    Structure* FindResearchLabOrNull(int type) const;

    // A clone of a building template, appended to the parent and
    // initialised; null for an unknown name or a template of another class.
    Building* CreateBuilding(const xString& templateName, const xString& name, xRoot* parent);
    // A clone of a street template, appended to the parent, initialised
    // only on request; null as for buildings.
    Street* CreateStreet(const xString& templateName, const xString& name, xRoot* parent, bool init);
    // A clone of a track template, appended to the parent, initialised
    // only on request; null as for buildings.
    Track* CreateTrack(const xString& templateName, const xString& name, xRoot* parent, bool init);
    // A clone of a bridge template that builds its pieces from this
    // factory's templates; not initialised. Null as for buildings.
    Bridge* CreateBridge(const xString& templateName, const xString& name, xRoot* parent);

private:
    static StructureFactory* Singleton;

    Structure* FindByResourceName(const xString& name) const;
    void LoadTemplateScripts();
    void LoadTable(const xString& filename);
    void CheckBasicSupplyNeeds() const;
    // The clone of t named `name`, moved below the parent.
    Structure* CloneTo(Structure* t, const xString& name, xRoot* parent);
    // A clone of a template of that class (or one derived from it), or null.
    Structure* CloneOfClass(xClass* cl, const xString& templateName, const xString& name, xRoot* parent);

    // The templates by the hash of their resource names (open
    // addressing), taken at a template revision and with the count, head
    // and tail of the templates' folder: every street and building a town
    // places looks its template up. While the names are unique, any
    // template's place in the list does not matter; with a name twice,
    // look-ups walk the list for the first. A name the index misses is
    // looked for in the list, so a template that came in unseen is found.
    struct TemplateSlot {
        Structure* t;
        uint32_t hash;
    };
    struct TemplateIndex {
        unsigned long long revision = 0;
        int count = -1;
        const xRoot* head = nullptr;
        const xRoot* tail = nullptr;
        bool unique = false;
        std::vector<TemplateSlot> slots;
    };
    // Whether the index still describes the templates.
    bool IndexIsCurrent(const xRoot* root) const;
    void Reindex(xRoot* root) const;
    mutable TemplateIndex templateIndex;

    xRef<xRoot> refRootOfStructures;
    xClass* buildingClass;
    xClass* researchEstablishmentClass;
    xClass* residenceClass;
    xClass* streetClass;
    xClass* trackClass;
    xClass* bridgeClass;
    bool templatesLoaded;
};

#endif
