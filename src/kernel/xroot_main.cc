//------------------------------------------------------------------------------
//  xRoot: the base of every object of the hierarchy.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "util/xarray.h"
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

// The root class has no superclass.
void xRoot_initcmds(xClass* cl);
bool xRoot_init(xClass* cl, xKernelServer*)
{
    cl->SetProperName("xRoot");
    cl->SetInstanceSize((int)sizeof(xRoot));
    xRoot_initcmds(cl);
    return true;
}

void* xRoot_new()
{
    return static_cast<xRoot*>(new xRoot());
}

xKernelServer* xRoot::kernelServer = nullptr;

// A folder scans its children until it holds this many; then it files
// them by name.
static const uint kIndexFrom = 8;
static const uint kMinTableSize = 16;

xRoot::xRoot()
    : nameHash(HashName("", 0)), childTableSize(0), childTable(nullptr), numSameNames(0), numChildren(0), childUnlinks(0),
      refCount(1), saveModeFlags(0), siblingNode(this), instanceClass(nullptr), parent(nullptr), siblingOrder(0)
{
}

xRoot::~xRoot()
{
    x_assert(this->refCount == 0);
    xKernelServer* ks = xKernelServer::Instance();
    if (ks && ks->GetCwd() == this) {
        ks->SetCwd(nullptr);
    }

    // The whole subtree goes down with its parent, whatever the counts.
    // The children leave one by one; keeping their table in step on the
    // way would cost more than the walk that replaces it meanwhile.
    this->Reindex(0);
    xRoot* child;
    while (nullptr != (child = this->GetHead())) {
        while (!child->Release()) {
        }
    }

    // Clear every reference that points here.
    xNode* n;
    while (nullptr != (n = this->refList.RemHead())) {
        static_cast<xRefBase*>(n->GetPtr())->TargetDied();
    }

    if (this->siblingNode.IsLinked()) {
        this->Remove();
    }
    x_assert(this->childList.IsEmpty());
    x_assert(this->refList.IsEmpty());
    x_assert(0 == this->numChildren && nullptr == this->childTable);
    if (this->instanceClass) {
        this->instanceClass->InstanceDestroyed();
    }
    this->name.Clear();
    x_assert(!this->siblingNode.IsLinked());
}

void xRoot::Initialize()
{
}

bool xRoot::Release()
{
    x_assert(refCount > 0);
    this->refCount--;
    if (this->refCount == 0) {
        delete this;
        return true;
    }
    return false;
}

bool xRoot::SaveCmds(xPersistServer*)
{
    return true;
}

int xRoot::GetInstanceSize() const
{
    x_assert(this->instanceClass);
    return this->instanceClass->GetInstanceSize();
}

int xRoot::GetTreeSize() const
{
    int size = this->GetInstanceSize();
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        size += c->GetTreeSize();
    }
    return size;
}

bool xRoot::IsA(const xClass* cl) const
{
    return this->instanceClass && cl && this->instanceClass->IsA(cl);
}

bool xRoot::IsA(const char* className) const
{
    // Class names are unique in the kernel, so the object's own chain of
    // classes answers by name: a few short compares where the registry
    // lookup hashes the whole name.
    if (!className || !xKernelServer::Instance()) return false;
    for (const xClass* c = this->instanceClass; c; c = c->GetSuperClass()) {
        if (0 == strcmp(c->GetName(), className)) return true;
    }
    return false;
}

bool xRoot::IsInstanceOf(const xClass* cl) const
{
    return cl && this->instanceClass == cl;
}

xRoot* xRoot::GetHead() const
{
    xNode* n = this->childList.GetHead();
    return n ? static_cast<xRoot*>(n->GetPtr()) : nullptr;
}

xRoot* xRoot::GetTail() const
{
    xNode* n = this->childList.GetTail();
    return n ? static_cast<xRoot*>(n->GetPtr()) : nullptr;
}

// The sibling checks report the link that is missing.
#define X_ASSERT_LINKED(text) \
    do { if (!this->siblingNode.IsLinked()) x_assertfail(text, __FILE__, __LINE__); } while (0)

xRoot* xRoot::GetSucc() const
{
    X_ASSERT_LINKED("this->succ");
    xNode* n = this->siblingNode.GetSucc();
    return n ? static_cast<xRoot*>(n->GetPtr()) : nullptr;
}

xRoot* xRoot::GetPred() const
{
    X_ASSERT_LINKED("this->pred");
    xNode* n = this->siblingNode.GetPred();
    return n ? static_cast<xRoot*>(n->GetPtr()) : nullptr;
}

void xRoot::SetName(const char* n)
{
    x_assert(n);
    x_assert2(this->FitsName(n), "a full name would exceed xRoot::MaxFullNameLength");
    // A child filed under its old name is filed again under the new one.
    xRoot* folder = (this->parent && this->parent->childTable) ? this->parent : nullptr;
    if (folder) folder->UnindexChild(this);
    this->name = n;
    this->nameHash = HashName(this->name.Get(), this->name.Length());
    if (folder) folder->IndexChild(this);
}

// Eight bytes of the name at a time, each word mixed in by a multiply and
// the high half folded down (names are hashed for every object made and
// every path step looked up). The hash only files children in memory.
uint xRoot::HashName(const char* str, int len)
{
    const uint64_t k = 0x9E3779B97F4A7C15ull;
    uint64_t h = (uint64_t)len * k;
    const unsigned char* p = (const unsigned char*)str;
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t w;
        memcpy(&w, p + i, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    uint64_t w = 0;
    for (int j = 0; i < len; i++, j += 8) w |= (uint64_t)p[i] << j;
    h = (h ^ w) * k;
    h ^= h >> 32;
    return (uint)h;
}

xRoot* xRoot::FindFiled(const char* str, int len, uint hash, const xRoot* skip) const
{
    uint mask = this->childTableSize - 1;
    xRoot* found = nullptr;
    for (uint i = hash & mask; this->childTable[i].child; i = (i + 1) & mask) {
        if (this->childTable[i].hash != hash) continue;
        xRoot* c = this->childTable[i].child;
        if (c == skip || c->name.Length() != len || memcmp(c->GetName(), str, (size_t)len) != 0) continue;
        if (0 == this->numSameNames) return c;
        if (!found || c->siblingOrder < found->siblingOrder) found = c;
    }
    return found;
}

void xRoot::IndexChild(xRoot* child)
{
    // Unnamed children (windows a script makes, say) would all share one
    // hash and so one probe chain, making each new one cost as much as all
    // before it: they stay out of the table, and Find("") walks the list.
    if (child->name.IsEmpty()) return;
    if (this->FindFiled(child->GetName(), child->name.Length(), child->nameHash, nullptr)) this->numSameNames++;
    uint mask = this->childTableSize - 1;
    uint i = child->nameHash & mask;
    while (this->childTable[i].child) i = (i + 1) & mask;
    this->childTable[i].hash = child->nameHash;
    this->childTable[i].child = child;
}

void xRoot::UnindexChild(xRoot* child)
{
    if (child->name.IsEmpty()) return;
    uint mask = this->childTableSize - 1;
    uint i = child->nameHash & mask;
    while (this->childTable[i].child != child) {
        x_assert(this->childTable[i].child);
        i = (i + 1) & mask;
    }
    // Close the gap: a later slot of the run moves up unless its home lies
    // cyclically after the gap (then a probe from its home never passes
    // the gap).
    uint j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (!this->childTable[j].child) break;
        uint home = this->childTable[j].hash & mask;
        bool between = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            this->childTable[i] = this->childTable[j];
            i = j;
        }
    }
    this->childTable[i].child = nullptr;
    if (this->numSameNames > 0 && this->FindFiled(child->GetName(), child->name.Length(), child->nameHash, child)) {
        this->numSameNames--;
    }
}

void xRoot::Reindex(uint tableSize)
{
    ChildSlot* old = this->childTable;
    uint oldSize = this->childTableSize;
    this->childTable = nullptr;
    this->childTableSize = 0;
    if (tableSize > 0) {
        this->childTable = new ChildSlot[tableSize]();
        this->childTableSize = tableSize;
        if (old) {
            // The same children move over with their hashes; no child is
            // touched and the count of shared names stays.
            uint mask = tableSize - 1;
            for (uint k = 0; k < oldSize; k++) {
                if (!old[k].child) continue;
                uint i = old[k].hash & mask;
                while (this->childTable[i].child) i = (i + 1) & mask;
                this->childTable[i] = old[k];
            }
        } else {
            this->numSameNames = 0;
            for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) this->IndexChild(c);
        }
    } else {
        this->numSameNames = 0;
    }
    delete[] old;
}

void xRoot::ResizeIndex()
{
    uint n = this->numChildren;
    if (!this->childTable) return;
    if (n < kIndexFrom / 2) {
        // A folder that has emptied gives its table back.
        this->Reindex(0);
    } else if (this->childTableSize > kMinTableSize && n * 8 < this->childTableSize) {
        this->Reindex(X_MAX(this->childTableSize / 4, kMinTableSize));
    }
}

void xRoot::FileNewChild(xRoot* child)
{
    if (this->childTable) {
        if (this->numChildren * 4 > this->childTableSize * 3) this->Reindex(this->childTableSize * 2);
        this->IndexChild(child);
    } else if (this->numChildren >= kIndexFrom) {
        // Files every child, the new one with them.
        this->Reindex(kMinTableSize);
    }
}

void xRoot::AddHead(xRoot* child)
{
    x_assert(child);
    xRoot* first = this->GetHead();
    this->childList.AddHead(&child->siblingNode);
    child->parent = this;
    child->siblingOrder = first ? first->siblingOrder - 1 : 0;
    this->numChildren++;
    this->FileNewChild(child);
}

void xRoot::AddTail(xRoot* child)
{
    x_assert(child);
    xRoot* last = this->GetTail();
    this->childList.AddTail(&child->siblingNode);
    child->parent = this;
    child->siblingOrder = last ? last->siblingOrder + 1 : 0;
    this->numChildren++;
    this->FileNewChild(child);
}

void xRoot::Remove()
{
    X_ASSERT_LINKED("this->succ");
    xRoot* folder = this->parent;
    this->siblingNode.Remove();
    this->parent = nullptr;
    if (!folder) return;
    x_assert(folder->numChildren > 0);
    folder->numChildren--;
    folder->childUnlinks++;
    if (!folder->childTable) return;
    folder->UnindexChild(this);
    folder->ResizeIndex();
}

xRoot* xRoot::Find(const char* str)
{
    x_assert(str);
    return this->Find(str, (int)strlen(str));
}

xRoot* xRoot::Find(const char* str, int len)
{
    x_assert(str);
    if (str[0] == '.') {
        if (len == 1) return this;
        if (len == 2 && str[1] == '.') return this->parent;
    }
    if (this->childTable && len > 0) return this->FindFiled(str, len, HashName(str, len), nullptr);
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
        if (c->name.Length() == len && memcmp(c->GetName(), str, (size_t)len) == 0) return c;
    }
    return nullptr;
}

xRoot* xRoot::FindPath(const char* path)
{
    x_assert(path);
    xRoot* cur = this;
    const char* p = path;
    while (cur) {
        while (*p == '/') p++;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != '/') end++;
        cur = cur->Find(p, (int)(end - p));
        p = end;
    }
    return cur;
}

static int CompareNamesDescending(const void* a, const void* b)
{
    const xRoot* oa = *(const xRoot* const*)a;
    const xRoot* ob = *(const xRoot* const*)b;
    // strcmp compares unsigned bytes
    return strcmp(ob->GetName(), oa->GetName());
}

void xRoot::Sort()
{
    int num = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) num++;
    if (num < 2) return;
    this->childUnlinks++;
    xRoot** children = (xRoot**)malloc(num * sizeof(xRoot*));
    x_assert(children);
    int i = 0;
    for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) children[i++] = c;
    qsort(children, num, sizeof(xRoot*), CompareNamesDescending);
    // Relinking keeps every child filed under its name; only the order
    // keys follow the new order.
    for (i = 0; i < num; i++) {
        children[i]->siblingNode.Remove();
        this->childList.AddHead(&children[i]->siblingNode);
        children[i]->siblingOrder = num - 1 - i;
    }
    free(children);
}

uint xRoot::GetFullNameLength() const
{
    // Every name is followed by '/' unless it begins with one (the root's)
    // or it is this object's own.
    size_t len = 0;
    for (const xRoot* o = this; o; o = o->parent) {
        len += (size_t)o->name.Length();
        if (o != this && o->GetName()[0] != '/') len++;
    }
    return (uint)len;
}

// The longest text that the names below `o` add to o's full name;
// `slash` tells whether o's name is followed by a separator.
static size_t LongestTail(const xRoot* o, bool slash)
{
    size_t longest = 0;
    for (const xRoot* c = o->GetHead(); c; c = c->GetSucc()) {
        size_t tail = (slash ? 1 : 0) + strlen(c->GetName()) + LongestTail(c, c->GetName()[0] != '/');
        if (tail > longest) longest = tail;
    }
    return longest;
}

bool xRoot::FitsName(const char* newName) const
{
    x_assert(newName);
    size_t len = strlen(newName);
    if (this->parent) {
        len += this->parent->GetFullNameLength() + (this->parent->GetName()[0] != '/' ? 1 : 0);
    }
    if (len > MaxFullNameLength) return false;
    // A leaf (every object as it is made) needs no walk; a subtree at most
    // 256 levels deep is walked once.
    return !this->GetHead() || (len + LongestTail(this, newName[0] != '/') <= MaxFullNameLength);
}

xString xRoot::GetFullName() const
{
    // The text is measured first and filled from its end, so it is built
    // with one allocation at any depth.
    size_t len = this->GetFullNameLength();
    char local[512];
    std::vector<char> heap;
    char* buf = local;
    if (len >= sizeof(local)) {
        heap.resize(len + 1);
        buf = heap.data();
    }
    size_t pos = len;
    for (const xRoot* o = this; o; o = o->parent) {
        const char* n = o->GetName();
        if (o != this && n[0] != '/') buf[--pos] = '/';
        size_t nlen = (size_t)o->name.Length();
        pos -= nlen;
        memcpy(buf + pos, n, nlen);
    }
    xString result;
    result.Set(buf, len);
    return result;
}

xString xRoot::GetRelPath(const xRoot* other) const
{
    x_assert(other);
    xString result;
    if (other == this) {
        result = ".";
        return result;
    }
    if (other == this->parent) {
        result = "..";
        return result;
    }
    if (other->parent == this) {
        result = other->GetName();
        return result;
    }

    // Both chains from the root down, then drop the common start.
    xArray<const xRoot*> thisChain(16, 16);
    xArray<const xRoot*> otherChain(16, 16);
    for (const xRoot* o = this; o; o = o->parent) thisChain.Insert(0, o);
    for (const xRoot* o = other; o; o = o->parent) otherChain.Insert(0, o);
    while (thisChain.Size() > 0 && otherChain.Size() > 0 && thisChain[0] == otherChain[0]) {
        thisChain.Erase(0);
        otherChain.Erase(0);
    }
    for (int i = 0; i < thisChain.Size(); i++) {
        result.Append("../");
    }
    for (int i = 0; i < otherChain.Size(); i++) {
        result.Append(otherChain[i]->GetName());
        result.Append("/");
    }
    result.StripTrailingSlash();
    return result;
}

bool xRoot::Dispatch(xCmd* cmd)
{
    x_assert(cmd->GetProto());
    cmd->Rewind();
    bool ok = cmd->GetProto()->Dispatch(this, cmd);
    cmd->Rewind();
    return ok;
}

bool xRoot::Save()
{
    return this->SaveAs(this->GetName());
}

bool xRoot::SaveAs(const char* objName)
{
    x_assert(objName);
    xKernelServer* ks = xKernelServer::Instance();
    xPersistServer* ps = ks ? ks->GetPersistServer() : nullptr;
    x_assert(ps);

    // A file that cannot be written is the caller's business (a save
    // dialog says so), not the end of the program.
    if (!ps->BeginObject(this, objName)) {
        x_printf("xRoot::SaveAs(): BeginObject() failed!\n");
        return false;
    }
    bool retval = this->SaveCmds(ps);
    if (!(this->saveModeFlags & X_SAVE_NOCHILDREN)) {
        for (xRoot* c = this->GetHead(); c; c = c->GetSucc()) {
            if (!c->SaveAs(c->GetName())) retval = false;
        }
    }
    if (!ps->EndObject()) retval = false;
    return retval;
}

// Saving in clone mode: every command is carried out on the new object.
static bool CloneTree(xRoot* obj, const char* objName, xPersistServer* ps)
{
    if (!ps->BeginObject(obj, objName)) {
        x_error("xRoot::Clone(): BeginObject() failed!");
    }
    bool retval = obj->SaveCmds(ps);
    if (!(obj->GetSaveModeFlags() & xRoot::X_SAVE_NOCHILDREN)) {
        for (xRoot* c = obj->GetHead(); c; c = c->GetSucc()) {
            CloneTree(c, c->GetName(), ps);
        }
    }
    ps->EndObject();
    return retval;
}

xRoot* xRoot::Clone(const char* objName)
{
    x_assert(objName);
    xKernelServer* ks = xKernelServer::Instance();
    xPersistServer* ps = ks ? ks->GetPersistServer() : nullptr;
    x_assert(ps);
    int oldMode = ps->GetSaveMode();
    ps->SetSaveMode(xPersistServer::SAVEMODE_CLONE);
    CloneTree(this, objName, ps);
    xRoot* clone = ps->GetClone();
    ps->SetSaveMode(oldMode);
    return clone;
}
