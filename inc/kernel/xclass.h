#ifndef X_CLASS_H
#define X_CLASS_H
//------------------------------------------------------------------------------
//  xClass: a registered class: registry name (lower case), proper name,
//  superclass, instance size, the create function and the script command
//  tables (own commands by name, all commands of the chain by code).
//------------------------------------------------------------------------------
#include "util/xhashnode.h"
#include "util/xhashlist.h"
#include "util/xkeyarray.h"
#include "util/xstring.h"
#include "kernel/xcmdproto.h"

class xKernelServer;
class xRoot;
class xClass;

typedef bool (*xClassInitFunc)(xClass* cl, xKernelServer* ks);
typedef void* (*xClassNewFunc)();

class xClass : public xHashNode {
public:
    // The init function runs inside the construction.
    xClass(const char* name, xKernelServer* ks, xClassInitFunc initFunc, xClassNewFunc newFunc);
    ~xClass();

    xRoot* NewObject();

    void BeginCmds();
    void AddCmd(const char* protoDef, xFourCC id, xCmdProc cmdProc);
    void EndCmds();
    xCmdProto* FindCmdByName(const char* name);
    xCmdProto* FindCmdById(xFourCC id);
    // The class's own commands (null when it registers none).
    xHashList* GetCmdList() const { return this->cmdList; }

    const char* GetProperName() const { return this->properName.Get(); }
    void SetProperName(const char* n) { this->properName = n; }
    // The registry name.
    const char* GetName() const { return xHashNode::GetName(); }
    xClass* GetSuperClass() const { return this->superClass; }
    void SetSuperClass(xClass* cl);
    int GetInstanceSize() const { return this->instanceSize; }
    void SetInstanceSize(int size) { this->instanceSize = size; }
    int GetRefCount() const { return this->refCount; }
    void AddRef() { this->refCount++; }
    void RemRef() { x_assert(this->refCount > 0); this->refCount--; }
    // True when this class is `cl` or derives from it.
    bool IsA(const xClass* cl) const;

    // Servers allow one instance (of the class and its subclasses) at a
    // time; creating a second one by name fails instead of tripping the
    // class's own singleton assertion. Instances are counted along the
    // class chain.
    void SetSingleton(bool b) { this->singleton = b; }
    bool IsSingleton() const { return this->singleton; }
    int GetNumInstances() const { return this->numInstances; }
    // The singleton class of the chain that already has an instance, or
    // null when a new object of this class may be made.
    const xClass* FindOccupiedSingleton() const;
    void InstanceCreated();
    void InstanceDestroyed();

private:
    xKernelServer* kernelServer;
    xClass* superClass;
    xString properName;
    xHashList* cmdList;
    xKeyArray<xCmdProto*>* cmdTable;
    int refCount;
    int instanceSize;
    bool singleton;
    int numInstances;
    xClassInitFunc initFunction;
    xClassNewFunc newFunction;
};

// Class modules. Every class's _main file says:
//     X_IMPLEMENT_CLASS(xFoo, "xroot");   // the superclass registry name
// and its _cmds file defines `void xFoo_initcmds(xClass* cl)`. The package
// registers it with X_ADD_MODULE(ks, xFoo, "xfoo"). A class without
// commands of its own uses X_IMPLEMENT_CLASS_NOCMDS; a server of which one
// instance may exist at a time X_IMPLEMENT_SINGLETON_CLASS(_NOCMDS).
#define X_CLASS_MODULE_FUNCS(CLASS, SUPERNAME, SINGLETON, INITCMDS) \
    bool CLASS##_init(xClass* cl, xKernelServer* ks)                \
    {                                                               \
        cl->SetProperName(#CLASS);                                  \
        cl->SetInstanceSize((int)sizeof(CLASS));                    \
        cl->SetSingleton(SINGLETON);                                \
        ks->AddClass(SUPERNAME, cl);                                \
        INITCMDS;                                                   \
        return true;                                                \
    }                                                               \
    void* CLASS##_new() { return static_cast<xRoot*>(new CLASS()); }

#define X_IMPLEMENT_CLASS(CLASS, SUPERNAME)                         \
    void CLASS##_initcmds(xClass* cl);                              \
    X_CLASS_MODULE_FUNCS(CLASS, SUPERNAME, false, CLASS##_initcmds(cl))

#define X_IMPLEMENT_CLASS_NOCMDS(CLASS, SUPERNAME)                  \
    X_CLASS_MODULE_FUNCS(CLASS, SUPERNAME, false, (void)0)

#define X_IMPLEMENT_SINGLETON_CLASS(CLASS, SUPERNAME)               \
    void CLASS##_initcmds(xClass* cl);                              \
    X_CLASS_MODULE_FUNCS(CLASS, SUPERNAME, true, CLASS##_initcmds(cl))

#define X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(CLASS, SUPERNAME)        \
    X_CLASS_MODULE_FUNCS(CLASS, SUPERNAME, true, (void)0)

#define X_DECLARE_MODULE(CLASS)                                     \
    bool CLASS##_init(xClass* cl, xKernelServer* ks);               \
    void* CLASS##_new()

#define X_ADD_MODULE(KS, CLASS, NAME)                               \
    do {                                                            \
        X_DECLARE_MODULE(CLASS);                                    \
        (KS)->AddModule(NAME, CLASS##_init, CLASS##_new);           \
    } while (0)

#endif
