//------------------------------------------------------------------------------
//  xResourceServer: the pools, resource names and the pool walks.
//------------------------------------------------------------------------------
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"
#include <cstdio>
#include <vector>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(xResourceServer, "xroot");

xResourceServer* xResourceServer::Singleton = 0;
xResourceDevice* xResourceServer::device = 0;

// Pool paths by type bit, lowest bit first.
static const char* const PoolPaths[] = {
    "/sys/share/rsrc/bundle",
    "/sys/share/rsrc/mesh",
    "/sys/share/rsrc/tex",
    "/sys/share/rsrc/shd",
    "/sys/share/rsrc/anim",
    "/sys/share/rsrc/sndrsrc",
    "/sys/share/rsrc/sndinst",
    "/sys/share/rsrc/font",
    "/sys/share/rsrc/other",
};

// Creates one pool node per type bit, pool i at PoolPaths[i]; a second server asserts.
xResourceServer::xResourceServer() : uniqueNameCounter(0), resourceClass(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    xKernelServer* ks = xKernelServer::Instance();
    for (int i = 0; i < NumPools; i++) {
        xRoot* pool = ks->New("xroot", PoolPaths[i]);
        this->pools[i] = pool;
    }
    this->resourceClass = ks->FindClass("xresource");
    x_assert(this->resourceClass);
}

// Every resource is unloaded before any pool goes, and pools are released in reverse order of
// creation.
xResourceServer::~xResourceServer()
{
    x_assert(Singleton);
    Singleton = 0;
    this->Walk(xResource::AllResourceTypes, WalkUnload);
    for (int i = NumPools - 1; i >= 0; i--) {
        if (this->pools[i].isvalid()) {
            xRoot* pool = this->pools[i].get_unsafe();
            this->pools[i].Invalidate();
            pool->Release();
        }
    }
}

xResourceServer* xResourceServer::Instance()
{
    x_assert(0 != Singleton);
    return Singleton;
}

// Only single-bit types map to a pool: 1 << 2 gives 2, while a mask with several bits set, or
// zero, gives -1.
int xResourceServer::PoolIndex(int type)
{
    for (int i = 0; i < NumPools; i++) {
        if (type == (1 << i)) return i;
    }
    return -1;
}

xRoot* xResourceServer::GetResourcePool(int type)
{
    int i = PoolIndex(type);
    x_assert2(i >= 0, "false");
    return this->pools[i].get_unsafe();
}

// Unnamed resources get unique0, unique1 and so on. Otherwise the last 31 characters are kept,
// with each '.', '/', ':' and '\' turned into '_', e.g. "data:mesh/tree.n3d" becomes
// "data_mesh_tree_n3d". The buffer must hold 32 bytes.
void xResourceServer::GetResourceId(const char* rsrcName, char* buf, int bufSize)
{
    x_assert(buf);
    x_assert(bufSize >= 32);
    if (!rsrcName) {
        snprintf(buf, bufSize, "unique%d", this->uniqueNameCounter++);
        return;
    }
    size_t len = strlen(rsrcName);
    const char* src = (len > 31) ? rsrcName + (len - 31) : rsrcName;
    int i = 0;
    for (; src[i]; i++) {
        char c = src[i];
        buf[i] = (c == '.' || c == '/' || c == ':' || c == '\\') ? '_' : c;
    }
    buf[i] = 0;
}

// Matches the full resource name rather than the object name, which may be shortened or numbered.
xResource* xResourceServer::FindResource(const char* rsrcName, int type)
{
    x_assert(rsrcName);
    xRoot* pool = this->GetResourcePool(type);
    x_assert(pool);
    for (xRoot* cur = pool->GetHead(); cur; cur = cur->GetSucc()) {
        x_assert(cur->IsA(this->resourceClass));
        xResource* rsrc = static_cast<xResource*>(cur);
        if (0 == strcmp(rsrc->GetResourceName(), rsrcName)) return rsrc;
    }
    return 0;
}

xResource* xResourceServer::NewResource(const char* className, const char* rsrcName, int type)
{
    x_assert(className);
    x_assert(type != xResource::InvalidResourceType);
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* pool = this->GetResourcePool(type);
    x_assert2(pool, "rsrcPool");

    // A named request returns an existing resource of the same class and name with one more
    // reference; an unnamed request always creates a new one.
    if (rsrcName) {
        xClass* cl = ks->FindClass(className);
        x_assert(cl);
        for (xRoot* cur = pool->GetHead(); cur; cur = cur->GetSucc()) {
            xResource* rsrc = static_cast<xResource*>(cur);
            if (cur->IsA(cl) && (0 == strcmp(rsrc->GetResourceName(), rsrcName))) {
                rsrc->AddRef();
                return rsrc;
            }
        }
    }

    char id[32];
    this->GetResourceId(rsrcName, id, sizeof(id));
    // Another resource may hold the shortened name already; number the
    // newcomer, keeping the name within 31 characters.
    char objName[32];
    strcpy(objName, id);
    // Tries the id, then id~1, id~2 and so on, trimming the id so the result stays within 31
    // characters; a 31-character id with "~1" keeps 29 of its characters.
    for (int n = 1; pool->Find(objName); n++) {
        char suffix[16];
        int sl = snprintf(suffix, sizeof(suffix), "~%d", n);
        int keep = (int)strlen(id);
        if (keep + sl > 31) keep = 31 - sl;
        snprintf(objName, sizeof(objName), "%.*s%s", keep, id, suffix);
    }

    // New creates relative to the current directory, so pushing the pool puts the object inside
    // it; PopCwd restores the previous one.
    ks->PushCwd(pool);
    xRoot* obj = ks->New(className, objName);
    ks->PopCwd();
    x_assert(obj);
    x_assert(obj->IsA(this->resourceClass));
    xResource* rsrc = static_cast<xResource*>(obj);
    // Stores the full name for lookups, or the generated id when none was given.
    rsrc->SetResourceName(rsrcName ? rsrcName : id);
    rsrc->SetResourceType(type);
    return rsrc;
}

bool xResourceServer::WalkPool(xRoot* pool, WalkOp op)
{
    // Members create and release siblings while they unload or load (shadow
    // casters, mesh arrays): walk a snapshot that keeps every member alive
    // until its turn. A member whose only remaining holder is the walk has
    // been let go meanwhile and is skipped.
    std::vector<xResource*> members;
    for (xRoot* cur = pool->GetHead(); cur; cur = cur->GetSucc()) {
        x_assert2(cur->IsA(this->resourceClass), "cur->IsA(this->resourceClass)");
        cur->AddRef();
        members.push_back(static_cast<xResource*>(cur));
    }
    bool result = true;
    for (xResource* rsrc : members) {
        // After the walk's own AddRef, a count of 1 means only the walk still holds the member.
        if (rsrc->GetRefCount() > 1) {
            switch (op) {
            case WalkUnload: rsrc->Unload(); break;
            case WalkReload:
                // Only unloaded members are loaded; every one is tried, and the result is false if
                // any load fails.
                if (rsrc->IsUnloaded()) result &= rsrc->Load();
                break;
            case WalkLost: rsrc->OnLost(); break;
            case WalkRestored: rsrc->OnRestored(); break;
            }
        }
        rsrc->Release();
    }
    return result;
}

bool xResourceServer::Walk(int typeMask, WalkOp op)
{
    // Bundles hold references to meshes, textures and animations, so unloading or reloading those
    // types also covers the bundles that hold them.
    if ((op == WalkUnload || op == WalkReload) && (typeMask & (xResource::Mesh | xResource::Texture | xResource::Animation))) {
        typeMask |= xResource::Bundle;
    }
    bool result = true;
    // Bits run upward from 1 to below InvalidResourceType; each set bit's pool is walked, skipping
    // a pool that no longer resolves.
    for (int bit = 1; bit < xResource::InvalidResourceType; bit <<= 1) {
        if (typeMask & bit) {
            int i = PoolIndex(bit);
            x_assert2(i >= 0, "false");
            xRoot* pool = this->pools[i].get_unsafe();
            if (pool) result &= this->WalkPool(pool, op);
        }
    }
    return result;
}

void xResourceServer::UnloadResources(int typeMask)
{
    this->Walk(typeMask, WalkUnload);
}

bool xResourceServer::ReloadResources(int typeMask)
{
    return this->Walk(typeMask, WalkReload);
}

void xResourceServer::OnLost(int typeMask)
{
    this->Walk(typeMask, WalkLost);
}

void xResourceServer::OnRestored(int typeMask)
{
    this->Walk(typeMask, WalkRestored);
}

int xResourceServer::GetNumResources(int type)
{
    int n = 0;
    // Counts every member of the pool, loaded or not.
    for (xRoot* cur = this->GetResourcePool(type)->GetHead(); cur; cur = cur->GetSucc()) n++;
    return n;
}

int xResourceServer::GetResourceByteSize(int type)
{
    int size = 0;
    // Sums each member's GetByteSize; a resource without its own override adds 0.
    for (xRoot* cur = this->GetResourcePool(type)->GetHead(); cur; cur = cur->GetSucc()) {
        x_assert2(cur->IsA(this->resourceClass), "cur->IsA(this->resourceClass)");
        size += static_cast<xResource*>(cur)->GetByteSize();
    }
    return size;
}
