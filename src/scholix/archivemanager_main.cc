//------------------------------------------------------------------------------
//  ArchiveManager
//------------------------------------------------------------------------------
#include "scholix/archivemanager.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(ArchiveManager, "xroot");

ArchiveManager* ArchiveManager::Singleton = 0;

// Only one manager may exist at a time: the constructor asserts that none is registered, then
// registers itself, and the destructor clears the registration.
ArchiveManager::ArchiveManager() : isOpen(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

ArchiveManager::~ArchiveManager()
{
    if (this->isOpen) this->Close();
    x_assert(Singleton);
    Singleton = 0;
}

ArchiveManager* ArchiveManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Open and Close must alternate, each asserting the opposite state, and the destructor closes a
// manager that was left open.
void ArchiveManager::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
}

void ArchiveManager::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}
