//------------------------------------------------------------------------------
//  TechTreeManager
//------------------------------------------------------------------------------
#include "scholix/network/techtreemanager.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structure.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/buildings/renaturation.h"
#include "kernel/xkernelserver.h"

// The class is registered under "xroot"; Instance asserts, so it may only be called while one
// object exists.
X_IMPLEMENT_SINGLETON_CLASS(TechTreeManager, "xroot");

TechTreeManager* TechTreeManager::Singleton = 0;

// The constructor claims the single Singleton slot and looks up the "structure" class, which Open
// uses to assert that every template child is a structure.
TechTreeManager::TechTreeManager() : techArray(16, 16), builtArray(16, 16), isOpen(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->structureClass = xKernelServer::Instance()->FindClass("structure");
    x_assert(0 != this->structureClass);
}

TechTreeManager::~TechTreeManager()
{
    Singleton = 0;
}

TechTreeManager* TechTreeManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Call this once, after the structure factory holds its templates. Each child of the factory's
// root becomes one entry keyed by its specialization, holding its name and the specializations it
// depends on. Until then IsOpen is false and the script command refuses to answer.
void TechTreeManager::Open()
{
    x_assert(!this->isOpen);
    xRoot* root = StructureFactory::Instance()->GetRootOfStructures();
    for (xRoot* cur = root->GetHead(); cur; cur = cur->GetSucc()) {
        x_assert(cur->IsA(this->structureClass));
        Structure* s = static_cast<Structure*>(cur);
        TechEntry entry;
        entry.name = s->GetName();
        entry.specialization = s->GetSpecialization();
        for (int i = 0; i < s->GetNumStructureDependencies(); i++) {
            entry.dependencies.Append(s->GetStructureDependencyAt(i));
        }
        this->techArray.Add(entry.specialization, entry);
    }
    this->isOpen = true;
}

//------------------------------------------------------------------------------
//  the rule

int TechTreeManager::EntryIndex(int spec) const
{
    // Callers treat a missing specialization as a broken precondition: the assert fires and -1
    // would be used as an index. The size test keeps FindIndex from running on an empty array.
    int index = (this->techArray.Size() > 0) ? this->techArray.FindIndex(spec) : -1;
    x_assert2(index >= 0, "this->techArray.HasKey(spec)");
    return index;
}

// The checks run in order. The template named as the game master's tech tree limit is never
// enabled. Then the current year must reach the template's year demand, the renatured percentage
// must reach its percent demand, and every dependency specialization must be built. For example, a
// demand of 30 percent with 25 renatured gives false.
bool TechTreeManager::CheckEntry(const TechEntry& entry, Structure* structure)
{
    if (GameMaster::Instance()->GetTechTreeLimit() == entry.name) return false;
    x_assert(structure);
    if (GameTime::Instance()->GetYear() < structure->GetYearDependency()) return false;
    // Without a renaturation area nothing has been renatured yet.
    int percent = Renaturation::HasInstance() ? Renaturation::Instance()->GetPercentage() : 0;
    if (percent < structure->GetRenaPercentDependency()) return false;
    for (int i = 0; i < entry.dependencies.Size(); i++) {
        if (!this->IsBuilt(entry.dependencies[i])) return false;
    }
    return true;
}

bool TechTreeManager::CheckSpecialization(int spec)
{
    // The specialization is judged by the entry EntryIndex finds for it and by the template the
    // factory finds for it, so every stage sharing that specialization gets this one verdict.
    const TechEntry& entry = this->techArray.GetElementAt(this->EntryIndex(spec));
    Structure* structure = StructureFactory::Instance()->FindTemplateBySpecialization(spec);
    return this->CheckEntry(entry, structure);
}

Structure* TechTreeManager::KnownTemplate(const xString& templateName, const char* caller)
{
    // An empty name skips the lookup; either way a miss is logged with the caller's name and 0 is
    // returned, which the public callers turn into false or a no-op.
    Structure* structure = templateName.IsEmpty() ? 0 : StructureFactory::Instance()->FindTemplateOrNull(templateName);
    if (0 == structure) {
        x_printf("TechTreeManager::%s(): no structure template '%s'\n", caller, templateName.Get());
    }
    return structure;
}

bool TechTreeManager::IsStructureEnabled(const xString& templateName)
{
    Structure* structure = this->KnownTemplate(templateName, "IsStructureEnabled");
    if (0 == structure) return false;
    // The entry made from that very template: stages that share one
    // specialization keep their own demands.
    int spec = structure->GetSpecialization();
    // A linear scan looks for the entry with both the same specialization and the same name; only
    // when none matches does the fallback judge by specialization alone.
    for (int i = 0; i < this->techArray.Size(); i++) {
        const TechEntry& entry = this->techArray.GetElementAt(i);
        if ((entry.specialization == spec) && (entry.name == structure->GetName())) {
            return this->CheckEntry(entry, structure);
        }
    }
    return this->CheckSpecialization(spec);
}

//------------------------------------------------------------------------------
//  built specializations

void TechTreeManager::AddBuiltSpecialization(int spec)
{
    // Built specializations form a set: a repeated add is ignored, and the specialization serves
    // as both key and value.
    x_assert(spec >= 0 && spec <= StructureSpecialization::NumSpecializations);
    int dummy;
    if (!this->builtArray.Find(spec, dummy)) {
        this->builtArray.Add(spec, spec);
    }
}

void TechTreeManager::AddBuiltStructure(const xString& name)
{
    x_assert(!name.IsEmpty());
    // Here the template lookup is asserted to succeed, unlike the logging lookup that the seen and
    // enabled methods use.
    Structure* structure = StructureFactory::Instance()->FindTemplate(name);
    x_assert(structure);
    this->AddBuiltSpecialization(structure->GetSpecialization());
}

bool TechTreeManager::IsBuilt(int spec) const
{
    int dummy;
    return this->builtArray.Find(spec, dummy);
}

// Each built specialization gives one name, taken from the entry found for it, in builtArray
// order; a built specialization without an entry trips EntryIndex.
xArray<xString> TechTreeManager::GetBuiltNames() const
{
    xArray<xString> names;
    for (int i = 0; i < this->builtArray.Size(); i++) {
        int spec = this->builtArray.GetElementAt(i);
        names.Append(this->techArray.GetElementAt(this->EntryIndex(spec)).name);
    }
    return names;
}

//------------------------------------------------------------------------------
//  seen flags

void TechTreeManager::MarkStructureSeen(const xString& templateName)
{
    Structure* structure = this->KnownTemplate(templateName, "MarkStructureSeen");
    if (0 == structure) return;
    int spec = structure->GetSpecialization();
    // Seen flags live on the entry found by specialization, so marking one template also covers
    // any other template that maps to that entry.
    this->techArray.GetElementAt(this->EntryIndex(spec)).seen = true;
}

bool TechTreeManager::IsStructureSeen(const xString& templateName)
{
    Structure* structure = this->KnownTemplate(templateName, "IsStructureSeen");
    if (0 == structure) return false;
    int spec = structure->GetSpecialization();
    return this->techArray.GetElementAt(this->EntryIndex(spec)).seen;
}

void TechTreeManager::MarkEnabledSeen()
{
    for (int i = 0; i < this->techArray.Size(); i++) {
        TechEntry& entry = this->techArray.GetElementAt(i);
        // The test ignores the entry itself and judges only its specialization, so entries sharing
        // a specialization are marked or left alone together; flags already set are never cleared.
        if (this->CheckSpecialization(entry.specialization)) entry.seen = true;
    }
}
