#ifndef X_RESOURCE_H
#define X_RESOURCE_H
//------------------------------------------------------------------------------
//  xResource: the base of every loadable piece of data (meshes, textures,
//  shaders, fonts, instance streams, ...). Resources are created by the
//  resource server in the pool of their type and shared by reference
//  counting; users set the file name and call Load. Subclasses override
//  LoadResource and UnloadResource, which set the state themselves.
//
//  A resource must be Unloaded when it dies: the destructors of the
//  resource classes unload a loaded object first.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xFile;
class xFileServer2;
class xResourceLoader;
class xResourceServer;

class xResource : public xRoot {
public:
    // Resource types are bits; a mask names several pools at once.
    enum Type {
        Bundle = (1 << 0),
        Mesh = (1 << 1),
        Texture = (1 << 2),
        Shader = (1 << 3),
        Animation = (1 << 4),
        SoundResource = (1 << 5),
        SoundInstance = (1 << 6),
        Font = (1 << 7),
        Other = (1 << 8),
        AllResourceTypes = 511,
        InvalidResourceType = 0x40000000,
    };
    enum State {
        Unloaded = 0,
        Valid = 1,
        Lost = 2,
        Empty = 3,
    };

    xResource();
    virtual ~xResource();

    virtual bool GetClassFlag();
    // Loading from a part of an open file: no resource class offers it.
    virtual bool Load(xFile* file, int offset, int length);
    // True at once when loaded, else the result of LoadResource.
    virtual bool Load();
    virtual void Unload();
    virtual int GetByteSize();
    virtual bool LoadResource();
    virtual void UnloadResource();
    virtual void OnLost();
    virtual void OnRestored();

    State GetState() const { return this->state; }
    bool IsLoaded() const { return Unloaded != this->state; }
    bool IsUnloaded() const { return Unloaded == this->state; }
    bool IsValid() const { return Valid == this->state; }

    void SetFilename(const xString& name) { this->filename = name; }
    xString GetFilename() const { return this->filename; }
    // The loader object that loads this resource instead of its file.
    void SetResourceLoader(const char* path) { this->refResourceLoader.Set(path); }
    const char* GetResourceLoader() const { return this->refResourceLoader.getname(); }

    // The type of the pool that holds the resource.
    int GetResourceType() const { return this->type; }
    // The full name the resource server knows it by (the object's own name
    // is a shortened form that may differ).
    const char* GetResourceName() const { return this->resourceName.Get(); }
    int GetUniqueId() const { return this->uniqueId; }

    // Set by the resource server when it creates the resource.
    void SetResourceType(int t) { this->type = t; }
    void SetResourceName(const char* name) { this->resourceName = name; }

protected:
    void SetState(State s) { this->state = s; }

    xAutoRef<xFileServer2> refFileServer;
    xAutoRef<xResourceLoader> refResourceLoader;
    xAutoRef<xResourceServer> refResourceServer;

private:
    xString filename;
    xString resourceName;
    int type;
    State state;
    int uniqueId;

    static int uniqueIdCounter;
};

#endif
