#ifndef X_RESOURCEBUNDLE_H
#define X_RESOURCEBUNDLE_H
//------------------------------------------------------------------------------
//  xResourceBundle (class "xresourcebundle"): a file that packs the data of
//  many meshes, animations and textures. Loading creates or finds one
//  resource per table entry, lets an unloaded one read its part of the
//  file, and holds a reference to each until the bundle unloads.
//
//  File (little-endian): the bytes '0', 'B', 'R', 'X'; the entry count
//  (int32); 48-byte entries: type code (uint32), name (32 bytes, zero
//  padded, all 32 may be used), data offset and size (int32 each, above
//  0, the offset from the start of the file), flags (int32; the usage of a
//  mesh). Data blocks anywhere after the table.
//
//  Meshes and textures come from the graphics device, animations from the
//  animation server at "/sys/servers/anim" (without one an animation entry
//  fails like an entry of an unknown type).
//
//  A bundle that cannot be read stays Unloaded, so that a later Load (and
//  the resource server's reload) tries again. Bundles live in the Bundle
//  pool; unloading meshes, textures or animations unloads them too.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "util/xarray.h"

class xResourceBundle : public xResource {
public:
    enum {
        Magic = 0x58524230,        // 'XRB0'
        MeshCode = 0x4D455348,     // 'MESH'
        AnimCode = 0x4D414E49,     // 'MANI'
        TextureCode = 0x54585452,  // 'TXTR'
        EntrySize = 48,
        NameSize = 32,
    };

    xResourceBundle();
    // Frees the reference array only: a bundle is unloaded before it goes.
    ~xResourceBundle() override;

    bool LoadResource() override;
    void UnloadResource() override;

    int GetNumResources() const { return this->resources.Size(); }
    xResource* GetResourceAt(int i) const { return this->resources[i].get_unsafe(); }

private:
    bool LoadEntry(uint code, const char* resId, xFile* dataFile, int dataOffset, int dataSize, int flags);
    bool LoadMeshEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize, int flags);
    bool LoadAnimEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize);
    bool LoadTextureEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize);
    // Loads an unloaded resource from its part of the data file and keeps
    // the reference the server gave; false (the resource released) when
    // that fails.
    bool KeepResource(xResource* rsrc, const char* resId, xFile* dataFile, int dataOffset, int dataSize,
                      const char* failMsg);

    xAutoRef<xRoot> refAnimServer;
    xArray<xRef<xResource>> resources;
};

#endif
