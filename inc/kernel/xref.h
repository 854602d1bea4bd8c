#ifndef X_REF_H
#define X_REF_H
//------------------------------------------------------------------------------
//  xRef: a reference to an object of the hierarchy, linked into the
//  target's reference list so that the target clears it when it dies.
//  xAutoRef: an xRef that holds a path and resolves it on first use, and
//  again after the target died.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"

class xRefBase {
public:
    xRefBase() : refNode(this), targetObject(nullptr) {}
    ~xRefBase()
    {
        if (this->targetObject) this->refNode.Remove();
        else x_assert(!this->refNode.IsLinked());
    }

    bool isvalid() const { return nullptr != this->targetObject; }
    void Invalidate()
    {
        if (this->targetObject) {
            this->refNode.Remove();
            this->targetObject = nullptr;
        }
    }
    // Called by the dying target, which has unlinked the node already.
    void TargetDied() { this->targetObject = nullptr; }
    xRoot* GetRoot() const { return this->targetObject; }

protected:
    void SetTarget(xRoot* obj)
    {
        if (obj == this->targetObject) return;
        if (this->targetObject) this->refNode.Remove();
        this->targetObject = obj;
        if (obj) obj->GetRefList()->AddTail(&this->refNode);
    }
    void NullAccess() const
    {
        x_assertfailmsg("this->targetObject", "Null pointer access through xRef!", __FILE__, __LINE__);
    }

    xNode refNode;
    xRoot* targetObject;
};

template <class T> class xRef : public xRefBase {
public:
    xRef() {}
    xRef(T* obj) { this->SetTarget(obj); }
    // A copy points at the same target and links itself there.
    xRef(const xRef<T>& rhs) : xRefBase() { this->SetTarget(rhs.targetObject); }
    xRef<T>& operator=(const xRef<T>& rhs)
    {
        this->SetTarget(rhs.targetObject);
        return *this;
    }
    xRef<T>& operator=(T* obj)
    {
        this->Set(obj);
        return *this;
    }

    void Set(T* obj) { this->SetTarget(obj); }
    T* Get() const
    {
        if (!this->targetObject) this->NullAccess();
        return static_cast<T*>(this->targetObject);
    }
    T* operator->() const { return this->Get(); }
    // The target or null, without asserting.
    T* get_unsafe() const { return static_cast<T*>(this->targetObject); }
    bool operator==(const T* obj) const { return this->targetObject == obj; }
    bool operator!=(const T* obj) const { return this->targetObject != obj; }
};

// Moving the elements of an array of references leaves the vacated slots
// pointing nowhere.
template <class T> struct xArrayElementTraits<xRef<T>> {
    static void Vacate(xRef<T>& r) { r.Invalidate(); }
};

// Looks a path up through the kernel server (declared here so that the
// template need not see the kernel server).
xRoot* x_lookupobject(const char* path);
X_NORETURN void x_autoreffail(const char* path);
// A lasting copy of a path for auto-references: null for a null or empty
// path; else a copy that every equal path shares for the life of the
// process (`owned` false), or, once many distinct paths are shared, a copy
// of the caller's own to free with x_freepath (`owned` true). Every
// structure holds a dozen references by the same few paths; copying each
// path for each reference was a good part of making a town. The kernel's
// objects are used from one thread, and so is this.
const char* x_sharedpath(const char* path, bool& owned);
void x_freepath(const char* path);

template <class T> class xAutoRef : public xRef<T> {
public:
    xAutoRef() {}
    explicit xAutoRef(const char* p) { this->SetPath(p); }
    xAutoRef(const xAutoRef<T>& rhs) : xRef<T>(rhs) { this->SetPath(rhs.path); }
    ~xAutoRef()
    {
        if (this->ownsPath) x_freepath(this->path);
    }
    xAutoRef<T>& operator=(const xAutoRef<T>& rhs)
    {
        xRef<T>::operator=(rhs);
        if (this != &rhs) this->SetPath(rhs.path);
        return *this;
    }
    xAutoRef<T>& operator=(const char* p)
    {
        this->Set(p);
        return *this;
    }
    xAutoRef<T>& operator=(T* obj)
    {
        xRef<T>::Set(obj);
        return *this;
    }

    // Forgets the target and keeps a copy of the path (null: no path).
    void Set(const char* p)
    {
        this->Invalidate();
        this->SetPath(p);
    }
    void Set(T* obj) { xRef<T>::Set(obj); }
    const char* getname() const { return this->path; }

    T* Get()
    {
        T* t = this->TryResolve();
        if (!t) x_autoreffail(this->getname());
        return t;
    }
    T* operator->() { return this->Get(); }
    bool IsValid() { return nullptr != this->TryResolve(); }
    T* TryResolve()
    {
        if (!this->targetObject && this->path) {
            xRoot* o = x_lookupobject(this->path);
            if (o) this->SetTarget(o);
        }
        return static_cast<T*>(this->targetObject);
    }

private:
    // The new copy is made before the old one goes: p may be the old one.
    void SetPath(const char* p)
    {
        bool owned = false;
        const char* copy = x_sharedpath(p, owned);
        if (this->ownsPath) x_freepath(this->path);
        this->path = copy;
        this->ownsPath = owned;
    }

    const char* path = nullptr;
    bool ownsPath = false;
};

#endif
