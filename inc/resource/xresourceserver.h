#ifndef X_RESOURCESERVER_H
#define X_RESOURCESERVER_H
//------------------------------------------------------------------------------
//  xResourceServer (at "/sys/servers/resource"): keeps every resource in one
//  of nine pools ("/sys/share/rsrc/mesh", ...), one per resource type, so
//  that a file used by many objects is loaded once.
//
//  A resource is found by its full name and its class: two names that only
//  look alike once shortened to an object name, and two users of one name
//  that want different classes (a mesh and a shadow caster of the same
//  file), get objects of their own. The object name of a resource is its
//  name shortened to the last 31 characters with '.', '/', ':' and '\'
//  turned into '_'; a newcomer whose shortened name is taken gets a
//  numbered variant.
//
//  The pool walks (unload, reload, device loss) visit the members that were
//  in the pool when the walk began: members may create and release siblings
//  while they unload or load.
//
//  The device that resources call (SetDevice) is set by the graphics server
//  for its lifetime; it is kept apart from the server object, since either
//  may be made first.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "resource/xresource.h"
#include "resource/xresourcedevice.h"

class xResourceServer : public xRoot {
public:
    xResourceServer();
    virtual ~xResourceServer();
    static xResourceServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }
    // The graphics device the resources call; null while there is no
    // graphics server.
    static xResourceDevice* GetDevice() { return device; }
    static void SetDevice(xResourceDevice* d) { device = d; }

    // The resource of that full name in the pool of the type, or null.
    // Adds no reference.
    virtual xResource* FindResource(const char* rsrcName, int type);
    // The resource of that name and class (or a subclass) in the pool of
    // the type, with one more reference; created unloaded when there is
    // none. A null name gives a new resource named "unique<n>". The caller
    // owns one reference.
    virtual xResource* NewResource(const char* className, const char* rsrcName, int type);
    virtual void UnloadResources(int typeMask);
    // Loads every unloaded resource of the pools; false when any load
    // failed.
    virtual bool ReloadResources(int typeMask);
    virtual void OnLost(int typeMask);
    virtual void OnRestored(int typeMask);

    // The object name for a resource name, into buf (at least 32 bytes).
    // Without a name: "unique<n>" with the next number.
    void GetResourceId(const char* rsrcName, char* buf, int bufSize);
    // The pool of one type bit.
    xRoot* GetResourcePool(int type);
    int GetNumResources(int type);
    int GetResourceByteSize(int type);

private:
    enum { NumPools = 9 };
    enum WalkOp { WalkUnload, WalkReload, WalkLost, WalkRestored };
    bool Walk(int typeMask, WalkOp op);
    bool WalkPool(xRoot* pool, WalkOp op);
    // The pool index of a type bit, or -1.
    static int PoolIndex(int type);

    static xResourceServer* Singleton;
    static xResourceDevice* device;
    int uniqueNameCounter;
    xRef<xRoot> pools[NumPools];
    xClass* resourceClass;
};

#endif
