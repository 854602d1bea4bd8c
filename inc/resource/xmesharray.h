#ifndef X_MESHARRAY_H
#define X_MESHARRAY_H
//------------------------------------------------------------------------------
//  xMeshArray: up to 16 meshes drawn together as the vertex streams of one
//  draw call (blend shapes: one mesh per target). Each stream names a file
//  and a usage; loading gets the meshes from the graphics server's NewMesh
//  and loads them. The array holds one reference on each stream's mesh.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "resource/xmesh2.h"

class xMeshArray : public xResource {
public:
    enum { MaxStreams = 16 };

    xMeshArray();
    virtual ~xMeshArray();
    virtual bool LoadResource();
    virtual void UnloadResource();

    // Sets the stream's file name; the array counts as unloaded afterwards
    // (without unloading anything) so that the next Load loads the streams.
    virtual void SetFilenameAt(int index, const xString& name);
    const char* GetFilenameAt(int index) const;
    void SetUsageAt(int index, int usage);
    int GetUsageAt(int index) const;
    // The stream's mesh, or null.
    xMesh2* GetMeshAt(int index) const;

private:
    void ReleaseStream(int index);

    int usages[MaxStreams];
    xString filenames[MaxStreams];
    xRef<xMesh2> meshes[MaxStreams];
};

#endif
