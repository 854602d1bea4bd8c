//------------------------------------------------------------------------------
//  xKernelServer: class registry, object tree, working object, logging.
//------------------------------------------------------------------------------
#include "kernel/xkernelserver.h"
#include "kernel/xenv.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xremoteserver.h"
#include "kernel/xcmdproto.h"
#include "platform/os/xosmemory.h"
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

// The one kernel server: set by the constructor, which asserts it was null, and cleared again at
// the end of the destructor.
xKernelServer* xKernelServer::ks = nullptr;

// Paths are split in a buffer of this size; longer ones are refused rather
// than cut (a cut path may name another object).
static const int kPathBufSize = 512;
// The game registers a few hundred classes and looks them up by name for
// every object it makes: enough buckets that a look-up compares one name.
static const int kClassBuckets = 1024;

// The C library's memory figures cost a walk of its heap, and the trigger
// runs every frame; the values are read by a person, so a trigger reads
// them again once a second of real time. There is one kernel server at a
// time: a new one reads at its first trigger.
namespace {
struct MemReading {
    long long at = -1;  // steady clock, nanoseconds; -1: not read yet
    long long inUse = 0;
};
}  // namespace
// Every constructor resets this reading, so a new server's first Trigger reads the heap figures
// even if the last reading was taken less than a second ago.
static MemReading memReading;

// The order of steps matters. The log handler is set before anything can print. The kernel classes
// are registered before "xroot" is looked up. The root and working object exist before the servers
// are created under "/sys".
xKernelServer::xKernelServer()
    : fileServer(nullptr), persistServer(nullptr), timeServer(nullptr), remoteServer(nullptr),
      classList(kClassBuckets), root(nullptr), cwd(nullptr), defaultLogHandler(nullptr), logHandler(nullptr),
      memHighWater(0)
{
    x_assert(0 == ks);
    ks = this;
    xRoot::kernelServer = this;
    memReading = MemReading();

    // SetLogHandler opens the default handler and hands it to x_setloghandler; the server owns it
    // and deletes it in the destructor.
    this->defaultLogHandler = new xDefaultLogHandler;
    this->SetLogHandler(this->defaultLogHandler);

    // This must come before NewUnnamed("xroot") below, which finds nothing and returns null while
    // the class list is empty.
    x_addkernelpackage(this);

    // Classes that reach outside the object tree. Servers need no entry:
    // every singleton class is denied. A module that adds such a class
    // names it from its package.
    for (const char* name : { "xfilenode", "xfileserver2", "xscriptserver", "xpersistserver", "xremoteserver",
                              "xtimeserver", "xsharedmemory", "xprefserver" }) {
        // Each call also clears the cache of denial answers, so later look-ups see the whole list.
        this->DenyClassInConfinement(name);
    }
    // Saving writes a file anywhere; cloning creates below the working
    // object or at any path its name gives.
    for (xFourCC id : { 'SAVE', 'SVAS', 'CLON' }) {
        // MayRun refuses these command ids for any object while a confinement is pushed, whatever
        // its class.
        this->DenyCmdInConfinement(id);
    }

    // The root is made without a parent and named "/" afterwards; the working object starts at it,
    // so relative paths resolve from the root until SetCwd or PushCwd.
    this->root = this->NewUnnamed("xroot");
    x_assert(this->root);
    this->root->SetName("/");
    this->cwd = this->root;

    // NewTyped returns an object already at the path if it is of the class, and otherwise creates
    // it; CheckedNew creates "/sys" and "/sys/servers" as plain xroot objects on the way.
    this->fileServer = static_cast<xFileServer2*>(this->NewTyped("xfileserver2", "/sys/servers/file2"));
    x_assert(this->fileServer);
    this->persistServer = static_cast<xPersistServer*>(this->NewTyped("xpersistserver", "/sys/servers/persist"));
    x_assert(this->persistServer);
    this->remoteServer = static_cast<xRemoteServer*>(this->NewTyped("xremoteserver", "/sys/servers/remote"));
    x_assert(this->remoteServer);
    this->timeServer = static_cast<xTimeServer*>(this->NewTyped("xtimeserver", "/sys/servers/time"));
    x_assert(this->timeServer);
    // These three environment variables are what Trigger publishes the heap figures into.
    this->varMemHighWaterSize = static_cast<xEnv*>(this->NewTyped("xenv", "/sys/var/mem_highwatersize"));
    this->varMemTotalSize = static_cast<xEnv*>(this->NewTyped("xenv", "/sys/var/mem_totalsize"));
    this->varMemTotalCount = static_cast<xEnv*>(this->NewTyped("xenv", "/sys/var/mem_totalcount"));
    x_assert(this->varMemHighWaterSize.isvalid() && this->varMemTotalSize.isvalid() &&
             this->varMemTotalCount.isvalid());
    // Set to zero once; Trigger writes only the other two variables, so this keeps that value.
    this->varMemTotalCount->SetI(0);
}

// Teardown runs in reverse order. The log handler goes back to the default, then the servers are
// released. The references and stacks into the tree are emptied before the root is released. The
// classes are deleted next, and the log handler is closed and deleted last.
xKernelServer::~xKernelServer()
{
    // Messages of the shut-down go to standard output and the line buffer.
    if (this->logHandler != this->defaultLogHandler) {
        // SetLogHandler with null closes the custom handler and opens the default one again.
        this->SetLogHandler(nullptr);
    }

    // Each server pointer is nulled after its release, so nothing below reaches a released server
    // through this server.
    if (this->timeServer) {
        this->timeServer->Release();
        this->timeServer = nullptr;
    }
    if (this->persistServer) {
        this->persistServer->Release();
        this->persistServer = nullptr;
    }
    if (this->fileServer) {
        this->fileServer->Release();
        this->fileServer = nullptr;
    }
    if (this->remoteServer) {
        this->remoteServer->Release();
        this->remoteServer = nullptr;
    }
    // The variable references are dropped before the root is released.
    this->varMemHighWaterSize.Invalidate();
    this->varMemTotalSize.Invalidate();
    this->varMemTotalCount.Invalidate();
    // Both stacks hold references to objects in the tree; they are emptied before the root goes.
    this->cwdStack.clear();
    this->confinement.clear();

    // Nulled before the root is released, so the working object never names a freed object.
    this->cwd = nullptr;
    if (this->root) {
        this->root->Release();
        this->root = nullptr;
    }

    // Classes go in passes: a class whose subclasses are gone may go.
    bool destroyedAny = true;
    // The loop ends when the list is empty or a whole pass deleted nothing. Example: with A listed
    // before its subclass B, only B is at count zero. The first pass skips A and deletes B. If A's
    // count is then zero, the second pass deletes A. A third pass is never needed once the list is
    // empty.
    while (!this->classList.IsEmpty() && destroyedAny) {
        destroyedAny = false;
        xHashNode* n = this->classList.GetHead();
        while (n) {
            // The successor is read before Remove and delete, since n is gone afterwards.
            xHashNode* next = n->GetSucc();
            xClass* cl = static_cast<xClass*>(n);
            if (cl->GetRefCount() == 0) {
                cl->Remove();
                delete cl;
                destroyedAny = true;
            }
            n = next;
        }
    }
    // Classes still counted after a pass that deleted nothing are listed with their counts before
    // the fatal error.
    if (!this->classList.IsEmpty()) {
        this->Print("~xKernelServer(): ref_count error cleaning up class list!\n");
        this->Print("Offending classes:\n");
        for (xHashNode* n = this->classList.GetHead(); n; n = n->GetSucc()) {
            xClass* cl = static_cast<xClass*>(n);
            this->Print("%s: refcount %d\n", cl->GetName(), cl->GetRefCount());
        }
        x_error("xKernelServer: Refcount errors occured during cleanup, check log for details!\n");
    }

    // The handler in use is closed, then x_setloghandler is cleared before the default handler is
    // deleted.
    if (this->logHandler && this->logHandler->IsOpen()) {
        this->logHandler->Close();
    }
    this->logHandler = nullptr;
    x_setloghandler(nullptr);
    delete this->defaultLogHandler;
    this->defaultLogHandler = nullptr;
    ks = nullptr;
    xRoot::kernelServer = nullptr;
}

//------------------------------------------------------------------------------
//  class registry

void xKernelServer::AddPackage(void (*packageFunc)(xKernelServer*))
{
    // The package function registers its classes by calling back into this server.
    x_assert(packageFunc);
    packageFunc(this);
}

// A name already registered is ignored and the first registration stays; the class list is hashed
// by name.
void xKernelServer::AddModule(const char* name, xClassInitFunc initFunc, xClassNewFunc newFunc)
{
    x_assert(name && initFunc && newFunc);
    if (this->FindClass(name)) {
        return;
    }
    xClass* cl = new xClass(name, this, initFunc, newFunc);
    this->classList.AddTail(cl);
}

// The super class must already be registered; an unknown name goes to x_error.
void xKernelServer::AddClass(const char* superClassName, xClass* cl)
{
    x_assert(superClassName);
    x_assert(cl);
    xClass* superClass = this->FindClass(superClassName);
    if (!superClass) {
        x_error("xKernelServer::AddClass(): Could not open super class '%s'\n", superClassName);
    }
    cl->SetSuperClass(superClass);
}

// Hash look-up by name; null when no class of that name is registered.
xClass* xKernelServer::FindClass(const char* className)
{
    x_assert(className);
    return static_cast<xClass*>(this->classList.Find(className));
}

// The new object has no name and no parent, and Initialize is not called here. CheckedNew names
// it, attaches it and then initializes it; the constructor only names the root.
xRoot* xKernelServer::NewUnnamed(const char* className)
{
    x_assert(className);
    xClass* cl = this->FindClass(className);
    if (!cl) return nullptr;
    return cl->NewObject();
}

//------------------------------------------------------------------------------
//  objects

xRoot* xKernelServer::CheckedNew(const char* className, const char* path, bool dieOnError)
{
    // The result stays null on every failure path, and msg holds the reason reported at the end.
    x_assert(className && path);
    char msg[1024];
    msg[0] = 0;
    xRoot* result = nullptr;

    // strtok_r writes into the text it splits, so the path is copied into this buffer first.
    char buf[kPathBufSize];
    const size_t pathLen = strlen(path);
    if (pathLen >= sizeof(buf)) {
        snprintf(msg, sizeof(msg), "xKernelServer: path too long for new object of class '%s': '%.64s...'\n",
                 className, path);
    } else {
        memcpy(buf, path, pathLen + 1);
        // A leading '/' starts at the root; any other path starts at the working object.
        xRoot* cur = (path[0] == '/') ? this->root : this->cwd;
        int depth = 0;
        // depth starts as the number of ancestors of the start object, and the root's depth is 0.
        for (xRoot* p = cur->GetParent(); p; p = p->GetParent()) depth++;
        char* save = nullptr;
        // A path that is empty or made only of slashes gives no part, and no object is made.
        char* part = strtok_r(buf, "/", &save);
        if (!part) {
            snprintf(msg, sizeof(msg), "xKernelServer: Empty name for new object of class '%s'!\n", className);
        }
        while (part) {
            char* next = strtok_r(nullptr, "/", &save);
            // When the part exists, depth follows it: ".." steps up, "." stays, and any other name
            // goes one level down. Existing objects are never refused for depth or length.
            xRoot* child = cur->Find(part);
            if (child) {
                if (0 == strcmp(part, "..")) depth--;
                else if (0 != strcmp(part, ".")) depth++;
            } else if (++depth > MaxDepth) {
                snprintf(msg, sizeof(msg), "xKernelServer: Couldn't create object '%s': more than %d levels deep.\n",
                         path, (int)MaxDepth);
                break;
            } else if (cur->GetFullNameLength() + (cur->GetName()[0] != '/' ? 1 : 0) + strlen(part) >
                       xRoot::MaxFullNameLength) {
                // Every object must be nameable by its full path (script
                // results, object arguments, saved files).
                snprintf(msg, sizeof(msg),
                         "xKernelServer: Couldn't create object '%s': its full name would be longer than %u "
                         "characters.\n",
                         path, xRoot::MaxFullNameLength);
                break;
            }
            // Parts before the last one that don't exist become plain xroot objects. Each is
            // named, attached and then initialized, and the walk moves into it.
            if (next) {
                if (!child) {
                    child = this->NewUnnamed("xroot");
                    if (!child) {
                        snprintf(msg, sizeof(msg), "xKernelServer: Couldn't create object '%s' in path '%s'.\n",
                                 part, path);
                        break;
                    }
                    child->SetName(part);
                    cur->AddTail(child);
                    child->Initialize();
                }
                cur = child;
            } else {
                // An object already at the full path is returned as it is, whatever its class;
                // NewTyped is the caller that checks the class.
                if (child) {
                    result = child;
                } else {
                    xClass* cl = this->FindClass(className);
                    // Refuses a class, or a class whose super class, is a singleton that already
                    // has an object.
                    const xClass* occupied = cl ? cl->FindOccupiedSingleton() : nullptr;
                    if (occupied) {
                        // A script or a file asking for a second server.
                        snprintf(msg, sizeof(msg),
                                 "xKernelServer: Couldn't create object '%s' of class '%s': only one '%s' may exist.\n",
                                 path, className, occupied->GetName());
                        break;
                    }
                    // The class found above, not a second look-up by name.
                    xRoot* obj = cl ? cl->NewObject() : nullptr;
                    if (!obj) {
                        snprintf(msg, sizeof(msg), "xKernelServer: Couldn't create object '%s' of class '%s'.\n",
                                 path, className);
                        break;
                    }
                    // Named before it is attached and attached before Initialize, so Initialize
                    // sees the object at its place in the tree.
                    obj->SetName(part);
                    cur->AddTail(obj);
                    obj->Initialize();
                    result = obj;
                }
            }
            part = next;
        }
    }
    // With dieOnError, the failure goes to x_error; otherwise it is only printed and null is
    // returned.
    if (!result) {
        if (dieOnError) x_error("%s", msg);
        x_printf("%s", msg);
    }
    return result;
}

// For callers that treat a failed creation as fatal.
xRoot* xKernelServer::New(const char* className, const char* path)
{
    x_assert(className && path);
    xRoot* o = this->CheckedNew(className, path, true);
    x_assert(o);
    return o;
}

// For callers that check for null, such as loads driven by file contents.
xRoot* xKernelServer::NewNoFail(const char* className, const char* path)
{
    x_assert(className && path);
    return this->CheckedNew(className, path, false);
}

// An object at the path must be of the class or a subclass (IsA); otherwise null is returned and
// nothing is created.
xRoot* xKernelServer::NewTyped(const char* className, const char* path)
{
    x_assert(className && path);
    xRoot* existing = this->Lookup(path);
    if (existing) {
        xClass* cl = this->FindClass(className);
        if (!cl || !existing->IsA(cl)) {
            x_printf("xKernelServer: object '%s' exists and is of class '%s', not '%s'!\n", path,
                     existing->GetClass() ? existing->GetClass()->GetName() : "?", className);
            return nullptr;
        }
        return existing;
    }
    return this->NewNoFail(className, path);
}

// The length limit matches CheckedNew's buffer, and an empty path finds nothing.
xRoot* xKernelServer::Lookup(const char* path)
{
    x_assert(path);
    if (!path[0]) return nullptr;
    if (strlen(path) >= (size_t)kPathBufSize) {
        x_printf("xKernelServer::Lookup(): path too long: '%.64s...'\n", path);
        return nullptr;
    }
    return ((path[0] == '/') ? this->root : this->cwd)->FindPath(path);
}

// Null stands for the root.
void xKernelServer::SetCwd(xRoot* o)
{
    this->cwd = o ? o : this->root;
}

// The current working object is saved as a reference, then replaced as in SetCwd.
void xKernelServer::PushCwd(xRoot* o)
{
    this->cwdStack.emplace_back(this->cwd);
    this->cwd = o ? o : this->root;
}

// Returns the working object being left. An entry whose object was deleted resolves to null and is
// replaced by the root.
xRoot* xKernelServer::PopCwd()
{
    x_assert(!this->cwdStack.empty());
    xRoot* prev = this->cwd;
    // An object deleted while it was on the stack comes back as the root.
    this->cwd = this->cwdStack.back().get_unsafe();
    this->cwdStack.pop_back();
    if (!this->cwd) this->cwd = this->root;
    return prev;
}

//------------------------------------------------------------------------------
//  confinement

void xKernelServer::PushConfinement(xRoot* r, bool rootAnyClass)
{
    // Confinements nest; only the top entry counts in the checks below.
    x_assert(r);
    this->confinement.emplace_back(r, rootAnyClass);
}

void xKernelServer::PopConfinement()
{
    x_assert(!this->confinement.empty());
    this->confinement.pop_back();
}

// Null when nothing is pushed or the top root has been deleted.
xRoot* xKernelServer::GetConfinementRoot() const
{
    return this->confinement.empty() ? nullptr : this->confinement.back().root.get_unsafe();
}

bool xKernelServer::IsConfinementRootAnyClass() const
{
    return !this->confinement.empty() && this->confinement.back().rootAnyClass;
}

// Everything is inside when nothing is pushed. A deleted root makes nothing inside. Otherwise the
// parent chain of o is walked until it meets the root.
bool xKernelServer::IsInsideConfinement(const xRoot* o) const
{
    if (this->confinement.empty()) return true;
    const xRoot* r = this->GetConfinementRoot();
    if (!r) return false;
    for (; o; o = o->GetParent()) {
        if (o == r) return true;
    }
    return false;
}

// Returns false with a reason when the path would leave the confinement. reached is set only when
// every part exists and names an object; a path that is allowed but missing gives true with
// reached null.
bool xKernelServer::WalkConfined(const char* path, bool create, xRoot*& reached, xString& why)
{
    x_assert(path);
    reached = nullptr;
    // Unconfined, any path is allowed and reached is the plain Lookup result.
    if (!this->IsConfined()) {
        reached = this->Lookup(path);
        return true;
    }
    // Absolute paths are refused, since they can name anything from the root.
    if ('/' == path[0]) {
        why.Format("absolute path '%s'", path);
        return false;
    }
    char buf[kPathBufSize];
    if (strlen(path) >= sizeof(buf)) {
        why.Format("path too long '%.64s...'", path);
        return false;
    }
    x_strncpy(buf, path, sizeof(buf));
    xRoot* cur = this->cwd;
    // Every relative walk starts at the working object, so it must itself lie inside.
    if (!this->IsInsideConfinement(cur)) {
        why = "working object outside the loaded object";
        return false;
    }
    // The common case of a loaded file, a child's plain name, stays
    // inside whether or not the child exists; no lookup is needed.
    if (create && !strchr(path, '/') && (0 != strcmp(path, ".")) && (0 != strcmp(path, ".."))) return true;
    // Parts that a creation would make lie below `cur`; ".." steps back
    // out of them before it leaves `cur`.
    int virtualDepth = 0;
    char* save = nullptr;
    // Only existing objects are checked; a ".." that Find resolves to a parent outside is refused
    // at the check below.
    for (char* part = strtok_r(buf, "/", &save); part; part = strtok_r(nullptr, "/", &save)) {
        if (0 == strcmp(part, ".")) continue;
        if (virtualDepth > 0) {
            // Example: with create and "a/../b" where a is missing, a raises virtualDepth to 1,
            // ".." lowers it to 0, and b is then looked up in cur.
            virtualDepth += (0 == strcmp(part, "..")) ? -1 : 1;
            continue;
        }
        xRoot* next = cur->Find(part);
        if (!next) {
            // Without create, the first missing part ends the walk as allowed; there is nothing to
            // reach.
            if (!create) return true;
            virtualDepth++;
            continue;
        }
        if (!this->IsInsideConfinement(next)) {
            why.Format("path '%s' leads out of the loaded object", path);
            return false;
        }
        cur = next;
    }
    // Parts that only a creation would make leave reached null.
    if (0 == virtualDepth) reached = cur;
    return true;
}

// Null with an empty reason means not found; null with a reason means refused.
xRoot* xKernelServer::LookupConfined(const char* path, xString& why)
{
    xRoot* o = nullptr;
    why.Clear();
    if (!this->WalkConfined(path, false, o, why)) return nullptr;
    return o;
}

// A class the registry doesn't know is not refused here; the creation itself fails later.
bool xKernelServer::MayCreate(const char* className, const char* path, xString& why)
{
    x_assert(className && path);
    if (!this->IsConfined()) return true;
    xClass* cl = this->FindClass(className);
    if (cl && this->IsClassDenied(cl)) {
        why.Format("object of class '%s'", className);
        return false;
    }
    xRoot* existing = nullptr;
    return this->WalkConfined(path, true, existing, why);
}

bool xKernelServer::MayRun(xRoot* obj, const xCmdProto* proto, xString& why)
{
    x_assert(obj && proto);
    if (!this->IsConfined()) return true;
    if (!this->IsInsideConfinement(obj)) {
        why.Format("command '%s' of '%s', outside the loaded object", proto->GetCmdName(), obj->GetFullName().Get());
        return false;
    }
    // The confinement root, when pushed with rootAnyClass, may run its own class's commands even
    // if that class is denied; denied command ids still apply to it.
    const bool ownClass = (obj == this->GetConfinementRoot()) && this->IsConfinementRootAnyClass();
    if ((!ownClass && this->IsClassDenied(obj->GetClass())) ||
        (std::find(this->deniedCmds.begin(), this->deniedCmds.end(), proto->GetId()) != this->deniedCmds.end())) {
        why.Format("command '%s' of class '%s'", proto->GetCmdName(), obj->GetClass()->GetName());
        return false;
    }
    return true;
}

// The confinement root itself may not be deleted, only objects below it.
bool xKernelServer::MayDelete(xRoot* obj, xString& why)
{
    x_assert(obj);
    if (!this->IsConfined()) return true;
    if (!this->IsInsideConfinement(obj) || (obj == this->GetConfinementRoot())) {
        why.Format("delete '%s'", obj->GetFullName().Get());
        return false;
    }
    return true;
}

// Adding a name can change the answer for classes already cached, so the cache is emptied.
void xKernelServer::DenyClassInConfinement(const char* className)
{
    x_assert(className);
    this->deniedClasses.push_back(className);
    this->deniedCache.clear();
}

// Kept in a plain list that MayRun searches linearly.
void xKernelServer::DenyCmdInConfinement(xFourCC id)
{
    this->deniedCmds.push_back(id);
}

// The class and each of its super classes are checked. A singleton class or a listed name denies
// the class and all its subclasses. Example: denying "xfilenode" also denies any class derived
// from it. Answers are cached per class pointer until the list grows.
bool xKernelServer::IsClassDenied(xClass* cl)
{
    x_assert(cl);
    auto it = this->deniedCache.find(cl);
    if (it != this->deniedCache.end()) return it->second;
    bool denied = false;
    for (xClass* c = cl; c && !denied; c = c->GetSuperClass()) {
        denied = c->IsSingleton() ||
                 (std::find(this->deniedClasses.begin(), this->deniedClasses.end(), c->GetName()) !=
                  this->deniedClasses.end());
    }
    this->deniedCache[cl] = denied;
    return denied;
}

// A null name lets the persist server choose the object's name.
xRoot* xKernelServer::Load(const char* path)
{
    x_assert(path);
    x_assert(this->persistServer);
    return this->persistServer->LoadObject(path, nullptr);
}

xRoot* xKernelServer::LoadAs(const char* path, const char* name)
{
    x_assert(path && name);
    x_assert(this->persistServer);
    return this->persistServer->LoadObject(path, name);
}

// The old server is released before NewTyped looks at the path, and the result must still be a
// file server.
void xKernelServer::ReplaceFileServer(const char* className)
{
    x_assert(className);
    if (this->fileServer) {
        this->fileServer->Release();
        this->fileServer = nullptr;
    }
    this->fileServer = static_cast<xFileServer2*>(this->NewTyped(className, "/sys/servers/file2"));
    x_assert(this->fileServer);
    // The replacement must be a file server, not whatever sat there.
    x_assert(this->fileServer->IsA("xfileserver2"));
}

// A script may have deleted the value or given it another type.
static void PublishInt(xEnv* e, long long v)
{
    if (e && ((xArg::Int == e->GetType()) || (xArg::Void == e->GetType()))) {
        e->SetI((int)std::min<long long>(v, INT_MAX));
    }
}

// Runs every frame; the heap is walked at most once a second of steady-clock time.
void xKernelServer::Trigger()
{
    // The C library's figures: bytes in use (heap and mapped blocks) and
    // the highest of them seen by a reading. It does not count
    // allocations, so the count keeps its value.
    const long long now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    // The first call reads at once, since at starts at -1.
    if ((memReading.at < 0) || (now - memReading.at >= 1000000000LL)) {
        memReading.at = now;
        memReading.inUse = xOsHeapBytesInUse();
    }
    const long long inUse = memReading.inUse;
    // The high water is the largest reading this server has seen; it is never lowered.
    this->memHighWater = std::max(this->memHighWater, inUse);
    PublishInt(this->varMemHighWaterSize.get_unsafe(), this->memHighWater);
    PublishInt(this->varMemTotalSize.get_unsafe(), inUse);
}

//------------------------------------------------------------------------------
//  logging

void xKernelServer::SetLogHandler(xLogHandler* handler)
{
    // The old handler is closed before the switch. Null selects the default, and the new handler
    // is registered globally and opened.
    if (this->logHandler && this->logHandler->IsOpen()) {
        this->logHandler->Close();
    }
    this->logHandler = handler ? handler : this->defaultLogHandler;
    x_setloghandler(this->logHandler);
    if (this->logHandler) {
        this->logHandler->Open();
    }
}

// Print and Message differ only in the level passed to the handler in use.
void xKernelServer::Print(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    x_logva(this->logHandler, X_LOG_PRINT, fmt, args);
    va_end(args);
}

void xKernelServer::Message(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    x_logva(this->logHandler, X_LOG_MESSAGE, fmt, args);
    va_end(args);
}

//------------------------------------------------------------------------------
//  references

xRoot* x_lookupobject(const char* path)
{
    // Null when no kernel server exists or the path is null.
    xKernelServer* ks = xKernelServer::Instance();
    return (ks && path) ? ks->Lookup(path) : nullptr;
}

namespace {
// Shared paths by text, and the last caller's pointer that gave each slot
// its path: code names its paths with literals, so most calls are found
// by their pointer, and the text comparison that confirms it is short.
const size_t kMaxSharedPaths = 16384;
// Number of pointer-indexed slots in the cache of recent callers.
const size_t kRecentSlots = 1024;

struct SharedPaths {
    std::unordered_set<std::string> texts;
    struct Recent {
        const char* caller = nullptr;
        const char* shared = nullptr;
    } recent[kRecentSlots];
};

// Built on first use and kept for the rest of the run.
SharedPaths& Paths()
{
    // Never destroyed: references in static objects may outlive it.
    static SharedPaths* paths = new SharedPaths;
    return *paths;
}
} // namespace

// Returns one stored copy per distinct path text. owned reports whether the caller got a private
// copy instead of the shared one.
const char* x_sharedpath(const char* path, bool& owned)
{
    owned = false;
    if (!path || !path[0]) return nullptr;
    SharedPaths& paths = Paths();
    // The slot comes from the caller's pointer, with its low 3 bits dropped. Example: pointer
    // 0x1000 gives 0x200 = 512, and 512 % 1024 = 512.
    SharedPaths::Recent& r = paths.recent[(reinterpret_cast<uintptr_t>(path) >> 3) % kRecentSlots];
    // The text comparison guards against a buffer reused at the same address with other contents.
    if (r.caller == path && 0 == strcmp(r.shared, path)) return r.shared;
    auto it = paths.texts.find(path);
    if (it == paths.texts.end()) {
        // Past 16384 distinct texts, nothing more is stored; the caller gets its own copy with
        // owned set.
        if (paths.texts.size() >= kMaxSharedPaths) {
            owned = true;
            return x_strdup(path);
        }
        // Elements of an unordered_set keep their address through rehashing, so the c_str pointer
        // stays valid as the set grows.
        it = paths.texts.insert(path).first;
    }
    r.caller = path;
    r.shared = it->c_str();
    return r.shared;
}

// For copies returned with owned set; shared texts stay in the set.
void x_freepath(const char* path)
{
    free(const_cast<char*>(path));
}

void x_autoreffail(const char* path)
{
    x_error("xAutoRef: no target object '%s'!\n", path ? path : "NOT INTIIALIZED");
}

//------------------------------------------------------------------------------
//  the kernel's class package

X_DECLARE_MODULE(xRoot);
X_DECLARE_MODULE(xTimeServer);
X_DECLARE_MODULE(xPersistServer);
X_DECLARE_MODULE(xFileServer2);
X_DECLARE_MODULE(xFileNode);
X_DECLARE_MODULE(xScriptServer);
X_DECLARE_MODULE(xEnv);
X_DECLARE_MODULE(xRemoteServer);

// Registers the eight kernel classes; AddModule skips any name already registered.
void x_addkernelpackage(xKernelServer* ks)
{
    ks->AddModule("xroot", xRoot_init, xRoot_new);
    ks->AddModule("xtimeserver", xTimeServer_init, xTimeServer_new);
    ks->AddModule("xpersistserver", xPersistServer_init, xPersistServer_new);
    ks->AddModule("xfileserver2", xFileServer2_init, xFileServer2_new);
    ks->AddModule("xfilenode", xFileNode_init, xFileNode_new);
    ks->AddModule("xscriptserver", xScriptServer_init, xScriptServer_new);
    ks->AddModule("xenv", xEnv_init, xEnv_new);
    ks->AddModule("xremoteserver", xRemoteServer_init, xRemoteServer_new);
}
