#ifndef X_ROOT_H
#define X_ROOT_H
//------------------------------------------------------------------------------
//  xRoot: the base of every object in the named hierarchy: name, parent,
//  ordered children, class, a reference count that starts at 1 (the
//  creator's), the list of references pointing at it, and save flags.
//
//  Children keep their order in the child list. A folder with more than a
//  few children also files them in a hash table by name, so that Find (and
//  with it every path lookup and creation) does not scan its siblings.
//  Names need not be unique: Find gives the first child in order of that
//  name, which the table tells by an order key that rises along the list.
//------------------------------------------------------------------------------
#include "kernel/xtypes.h"
#include "kernel/xclass.h"
#include "util/xlist.h"
#include "util/xstring.h"
#include <cstdint>

class xKernelServer;
class xPersistServer;
class xCmd;

class xRoot {
public:
    // Save and clone the object without its children.
    enum { X_SAVE_NOCHILDREN = 2 };

    xRoot();
    virtual void Initialize();
    virtual bool Release();
    virtual bool SaveCmds(xPersistServer* ps);
    virtual int GetInstanceSize() const;
    virtual ~xRoot();

    void AddRef() { this->refCount++; }
    int GetRefCount() const { return this->refCount; }
    int GetTreeSize() const;

    // Renaming a child refiles it in its parent's table.
    void SetName(const char* n);
    const char* GetName() const { return this->name.Get(); }
    xClass* GetClass() const { return this->instanceClass; }
    void SetClass(xClass* cl) { this->instanceClass = cl; }
    bool IsA(const xClass* cl) const;
    bool IsA(const char* className) const;
    bool IsInstanceOf(const xClass* cl) const;

    xRoot* GetParent() const { return this->parent; }
    xRoot* GetHead() const;
    xRoot* GetTail() const;
    xRoot* GetSucc() const;
    xRoot* GetPred() const;
    void AddHead(xRoot* child);
    void AddTail(xRoot* child);
    void Remove();
    bool IsLinked() const { return this->siblingNode.IsLinked(); }

    xRoot* Find(const char* str);
    int GetNumChildren() const { return (int)this->numChildren; }
    void Sort();
    xString GetFullName() const;
    xString GetRelPath(const xRoot* other) const;

    bool Dispatch(xCmd* cmd);
    bool Save();
    bool SaveAs(const char* name);
    xRoot* Clone(const char* name);

    void SetSaveModeFlags(ushort f) { this->saveModeFlags = f; }
    ushort GetSaveModeFlags() const { return this->saveModeFlags; }

    // The reference list: xRef links itself here.
    xList* GetRefList() { return &this->refList; }

    // The kernel server every object reaches.
    static xKernelServer* kernelServer;

private:
    xRoot(const xRoot&) = delete;
    xRoot& operator=(const xRoot&) = delete;

    static uint HashName(const char* str);
    // The table of children by name: built, grown and shrunk with the
    // number of children; null while the folder is small.
    void IndexChild(xRoot* child);
    void UnindexChild(xRoot* child);
    void Reindex(uint tableSize);

    xNode siblingNode;
    xString name;
    xList refList;
    xClass* instanceClass;
    xRoot* parent;
    xList childList;
    int refCount;
    ushort saveModeFlags;

    // Place in the parent: the order key (smaller is nearer the head), the
    // hash of the name and the next child in the same bucket.
    int64_t siblingOrder;
    uint nameHash;
    xRoot* hashNext;
    // Children by name (see above).
    uint numChildren;
    uint childTableSize;
    xRoot** childTable;
};

#endif
