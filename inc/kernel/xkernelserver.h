#ifndef X_KERNELSERVER_H
#define X_KERNELSERVER_H
//------------------------------------------------------------------------------
//  xKernelServer: the one kernel object. It owns the class registry, the
//  root of the object tree, the working object and its stack, the log
//  handler and the first servers (file, persistence, remote, time).
//------------------------------------------------------------------------------
#include "kernel/xtypes.h"
#include "kernel/xclass.h"
#include "kernel/xroot.h"
#include "kernel/xdefaultloghandler.h"
#include "util/xhashlist.h"
#include "util/xstack.h"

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

    xFileServer2* fileServer;
    xPersistServer* persistServer;
    xTimeServer* timeServer;
    xRemoteServer* remoteServer;
    xHashList classList;
    xRoot* root;
    xRoot* cwd;
    xStack<xRoot*> cwdStack;
    xDefaultLogHandler* defaultLogHandler;
    xLogHandler* logHandler;
    xEnv* varMemHighWaterSize;
    xEnv* varMemTotalSize;
    xEnv* varMemTotalCount;
};

// The kernel's class package.
void x_addkernelpackage(xKernelServer* ks);

#endif
