#ifndef X_ROOT_H
#define X_ROOT_H
//------------------------------------------------------------------------------
//  xRoot: the base of every object in the named hierarchy: name, parent,
//  ordered children, class, a reference count that starts at 1 (the
//  creator's), the list of references pointing at it, and save flags.
//
//  Children keep their order in the child list. A folder with more than a
//  few children also files them in a hash table by name, so that Find (and
//  with it every path lookup and creation) does not scan its siblings;
//  unnamed children are not filed.
//  Names need not be unique: Find gives the first child in order of that
//  name, which the table tells by an order key that rises along the list.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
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

    // The longest full name an object may have: what an engine string
    // holds, less the "../" steps of the deepest tree (256 levels), so that
    // a relative path between any two objects fits a string as well.
    static const uint MaxFullNameLength = xString::MaxLength - 3 * 256;

    // Renaming a child refiles it in its parent's table. The new name must
    // keep every full name below the object within MaxFullNameLength
    // (FitsName).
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
    // Find on the first len bytes of str.
    xRoot* Find(const char* str, int len);
    // Walks a path of names separated by '/' from this object, each part
    // resolved with Find (so "." and ".." work; empty parts are skipped).
    // Null at the first part that is not found.
    xRoot* FindPath(const char* path);
    int GetNumChildren() const { return (int)this->numChildren; }
    // Rises whenever a child leaves this object or the children are
    // reordered. While it stands still, the child list has only grown at
    // its ends, so a cached answer about the children (the GUI's top-most
    // window) needs to look only at the children added since.
    uint GetChildUnlinks() const { return this->childUnlinks; }
    void Sort();
    xString GetFullName() const;
    // The length of GetFullName without building it.
    uint GetFullNameLength() const;
    // True when every full name in this object's subtree stays within
    // MaxFullNameLength with the object named `newName`.
    bool FitsName(const char* newName) const;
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

    static uint HashName(const char* str, int len);
    // The table of children by name: open addressing with linear probing,
    // at most three quarters full, each slot holding the name's hash beside
    // the child so that a probe touches no child whose hash differs. Built,
    // grown and shrunk with the number of children; null while the folder
    // is small.
    struct ChildSlot {
        uint hash;
        xRoot* child;
    };
    void IndexChild(xRoot* child);
    // The filed child with that name that comes first in order; with
    // `skip`, any other than that one.
    xRoot* FindFiled(const char* str, int len, uint hash, const xRoot* skip) const;
    void UnindexChild(xRoot* child);
    void Reindex(uint tableSize);
    // Files a child just linked, growing the table as needed.
    void FileNewChild(xRoot* child);
    // Shrinks the table (or gives it back) after a child left.
    void ResizeIndex();

    // What a path lookup reads comes first, in as few cache lines as
    // possible: the name and its hash, and the table that finds the next
    // part among the children.
    xString name;
    uint nameHash;
    uint childTableSize;
    ChildSlot* childTable;
    // Filed children whose name an earlier filed child has already: while
    // there are none, a lookup stops at the first match.
    uint numSameNames;
    uint numChildren;
    uint childUnlinks;
    int refCount;
    ushort saveModeFlags;
    xNode siblingNode;
    xList refList;
    xClass* instanceClass;
    xRoot* parent;
    xList childList;
    // Place in the parent: smaller keys are nearer the head.
    int64_t siblingOrder;
};

#endif
