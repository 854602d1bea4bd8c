//------------------------------------------------------------------------------
//  TechTreeManager
//------------------------------------------------------------------------------
#include "scholix/techtreemanager.h"
#include "scholix/structurespecialization.h"
#include "kernel/xkernelserver.h"

// Records which structure specializations have been built at least once, as a keyed set in
// builtArray where each key maps to itself. AddBuiltSpecialization ignores a specialization
// already present, so repeated builds leave a single entry, and IsBuilt answers by lookup.
X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(TechTreeManager, "xroot");

TechTreeManager* TechTreeManager::Singleton = 0;

TechTreeManager::TechTreeManager() : builtArray(16, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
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

void TechTreeManager::AddBuiltSpecialization(int spec)
{
    x_assert(spec >= 0 && spec <= StructureSpecialization::NumSpecializations);
    int dummy;
    if (!this->builtArray.Find(spec, dummy)) {
        this->builtArray.Add(spec, spec);
    }
}

bool TechTreeManager::IsBuilt(int spec) const
{
    int dummy;
    return this->builtArray.Find(spec, dummy);
}
