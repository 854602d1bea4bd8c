#ifndef X_KERNELSERVER_H
#define X_KERNELSERVER_H
//------------------------------------------------------------------------------
//  xKernelServer: the one kernel object. It owns the class registry, the
//  root of the object tree, the working object and its stack, the log
//  handler and the first servers (file, persistence, remote, time).
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "kernel/xclass.h"
#include "kernel/xroot.h"
#include "kernel/xdefaultloghandler.h"
#include "util/xhashlist.h"
#include "kernel/xref.h"
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

class xFileServer2;
class xPersistServer;
class xTimeServer;
class xRemoteServer;
class xEnv;

class xKernelServer {
public:
    xKernelServer();
    ~xKernelServer();

    // The global instance, or null when no kernel server exists.
    static xKernelServer* Instance() { return ks; }
    static xKernelServer* ks;

    // class registry
    void AddPackage(void (*packageFunc)(xKernelServer*));
    void AddModule(const char* name, xClassInitFunc initFunc, xClassNewFunc newFunc);
    void AddClass(const char* superClassName, xClass* cl);
    xClass* FindClass(const char* className);
    xRoot* NewUnnamed(const char* className);
    xHashList* GetClassList() { return &this->classList; }

    // objects
    xRoot* New(const char* className, const char* path);
    xRoot* NewNoFail(const char* className, const char* path);
    // Lookup-or-create that refuses an existing object of another class:
    // null (with a log line) when the object at the path is not `className`
    // or derived from it.
    xRoot* NewTyped(const char* className, const char* path);
    xRoot* Lookup(const char* path);
    void SetCwd(xRoot* o);
    xRoot* GetCwd() const { return this->cwd; }
    void PushCwd(xRoot* o);
    xRoot* PopCwd();
    // Objects may nest at most this many levels below the root; creating
    // a deeper one fails (a tree that deep would overflow the stack when
    // it is released or walked).
    enum { MaxDepth = 256 };

    //--------------------------------------------------------------------------
    //  Confinement of a user file's load (saved games, levels, options;
    //  see xPersistServer::LoadConfined). While a confinement root is
    //  pushed, the script-facing entry points ask the kernel before they
    //  act: the Tcl commands new, sel, delete and the "path.command"
    //  dispatch, the binary loader's _new, _sel and command records. The
    //  commands get, source and exit are refused outright.
    //  - Paths are relative to the working object, which stays inside the
    //    root's subtree: an absolute path, or ".." above the root, is
    //    refused.
    //  - Commands run only on the root and its descendants.
    //  - Denied classes are neither created nor commanded: every server
    //    (a singleton class) and the classes that reach outside the tree
    //    (files, file servers, archives, shared memory, preferences,
    //    script and persistence servers; see DenyClassInConfinement).
    //  - Denied commands never run, on any object: save, saveas and clone,
    //    which write files or create objects anywhere.
    //  - The root itself cannot be deleted.
    //  - A root pushed with `rootAnyClass` may be of a denied class (a
    //    singleton loaded from a user file, as a level's terrain): its own
    //    commands run, save the denied commands; nothing else of a denied
    //    class does.
    //  Object arguments may name any object: a saved game refers to
    //  objects of the running game by their full paths.
    //  Each check returns false (or null) with the reason in `why`.
    void PushConfinement(xRoot* root, bool rootAnyClass = false);
    void PopConfinement();
    bool IsConfined() const { return !this->confinement.empty(); }
    // The innermost root, or null (none, or it died: then nothing passes).
    xRoot* GetConfinementRoot() const;
    // Whether the innermost root was pushed with `rootAnyClass`.
    bool IsConfinementRootAnyClass() const;
    // True when not confined, or `o` is the root or below it.
    bool IsInsideConfinement(const xRoot* o) const;
    // Lookup for a selection: null with an empty `why` when the object
    // does not exist.
    xRoot* LookupConfined(const char* path, xString& why);
    bool MayCreate(const char* className, const char* path, xString& why);
    bool MayRun(xRoot* obj, const xCmdProto* proto, xString& why);
    bool MayDelete(xRoot* obj, xString& why);
    // A class (and its subclasses) that confined loads may not create or
    // command; a command (by code) that they may not run.
    void DenyClassInConfinement(const char* className);
    void DenyCmdInConfinement(xFourCC id);
    bool IsClassDenied(xClass* cl);

    xRoot* Load(const char* path);
    xRoot* LoadAs(const char* path, const char* name);
    void ReplaceFileServer(const char* className);
    void Trigger();

    // logging
    void SetLogHandler(xLogHandler* handler);
    xLogHandler* GetLogHandler() const { return this->logHandler; }
    void Print(const char* fmt, ...) X_PRINTF(2, 3);
    void Message(const char* fmt, ...) X_PRINTF(2, 3);

    xFileServer2* GetFileServer() const { return this->fileServer; }
    xPersistServer* GetPersistServer() const { return this->persistServer; }
    xTimeServer* GetTimeServer() const { return this->timeServer; }
    xRemoteServer* GetRemoteServer() const { return this->remoteServer; }
    xRoot* GetRoot() const { return this->root; }

private:
    xRoot* CheckedNew(const char* className, const char* path, bool dieOnError);
    // Walks a relative path from the working object inside the
    // confinement; `create` lets missing parts stand for objects that a
    // creation would make (they are inside). The object reached (null
    // for a missing or would-be-created one) and false with `why` when
    // the walk leaves the subtree.
    bool WalkConfined(const char* path, bool create, xRoot*& reached, xString& why);

    xFileServer2* fileServer;
    xPersistServer* persistServer;
    xTimeServer* timeServer;
    xRemoteServer* remoteServer;
    xHashList classList;
    xRoot* root;
    xRoot* cwd;
    // References, not pointers: a script may delete an object that an
    // outer caller pushed.
    std::deque<xRef<xRoot>> cwdStack;
    struct Confinement {
        Confinement(xRoot* r, bool any) : root(r), rootAnyClass(any) {}
        xRef<xRoot> root;
        bool rootAnyClass;
    };
    std::deque<Confinement> confinement;
    std::vector<std::string> deniedClasses;
    std::vector<xFourCC> deniedCmds;
    std::unordered_map<const xClass*, bool> deniedCache;
    xDefaultLogHandler* defaultLogHandler;
    xLogHandler* logHandler;
    // Scripts may delete "/sys/var"; the trigger then publishes nothing.
    xRef<xEnv> varMemHighWaterSize;
    xRef<xEnv> varMemTotalSize;
    xRef<xEnv> varMemTotalCount;
    long long memHighWater;
};

// The kernel's class package.
void x_addkernelpackage(xKernelServer* ks);

#endif
