//------------------------------------------------------------------------------
//  xResourceBundle: the entry table and the resources it names.
//------------------------------------------------------------------------------
#include "resource/xresourcebundle.h"
#include "resource/xmesh2.h"
#include "resource/xtexture2.h"
#include "resource/xresourceserver.h"
#include "resource/xanimationfactory.h"
#include "kernel/xfileserver2.h"
#include "kernel/xlefileio.h"
#include "kernel/xkernelserver.h"
#include <cstring>

X_IMPLEMENT_CLASS_NOCMDS(xResourceBundle, "xresource");

namespace {

// Closes the file if open, releases it and nulls the caller's pointer, so a second call returns at
// once.
void CloseFile(xFile*& file)
{
    if (!file) return;
    if (file->IsOpen()) file->Close();
    file->Release();
    file = nullptr;
}

uint ReadU32(xFile* file)
{
    // A short read leaves zeros: no magic.
    uchar b[4] = {0, 0, 0, 0};
    file->Read(b, 4);
    return x_loadu32le(b);
}

} // namespace

xResourceBundle::xResourceBundle() : refAnimServer("/sys/servers/anim"), resources(128, 128) {}

xResourceBundle::~xResourceBundle()
{
    this->resources.Clear();
}

// Reads the magic and entry count, then the fixed-size entries, handing each to LoadEntry. A bad
// entry only prints a warning: the bundle still ends Valid, holding whatever did load.
bool xResourceBundle::LoadResource()
{
    x_assert2(!this->IsLoaded(), "!this->IsLoaded()");
    const xString filename = this->GetFilename();
    xFileServer2* fs = this->refFileServer.Get();
    xFile* tableFile = fs->NewFileObject();
    x_assert2(tableFile, "tableFile");
    if (!tableFile->Open(filename.Get(), "rb")) {
        // Stays Unloaded: a later Load, or the server's reload, tries again.
        x_printf("xResourceBundle: could not open file '%s'\n", filename.Get());
        CloseFile(tableFile);
        return false;
    }
    // The data blocks are read through a file object of their own, so the
    // table position is never disturbed.
    xFile* dataFile = fs->NewFileObject();
    x_assert2(dataFile, "dataFile");
    bool success = dataFile->Open(filename.Get(), "rb");
    x_assert2(success, "success");

    uint magic = ReadU32(tableFile);
    // The count is read before the magic check; a count with its top bit set turns negative and
    // the loop below runs no times.
    int numEntries = (int)ReadU32(tableFile);
    if (Magic != magic) {
        x_printf("xResourceBundle: magic number mismatch in file '%s'\n", filename.Get());
        CloseFile(tableFile);
        CloseFile(dataFile);
        return false;
    }
    for (int i = 0; i < numEntries; i++) {
        uchar entry[EntrySize];
        if (EntrySize != tableFile->Read(entry, EntrySize)) {
            // A broken count must not run on past the end of the file.
            x_printf("xResourceBundle: table of '%s' ends after %d of %d entries\n", filename.Get(), i, numEntries);
            break;
        }
        // Each entry is little-endian: type code at byte 0, NameSize name bytes from byte 4, then
        // data offset at 36, size at 40 and flags at 44. The name buffer is one byte longer and
        // zeroed, so a full-length name still ends in a terminator.
        uint code = x_loadu32le(entry);
        char resId[NameSize + 1];
        memset(resId, 0, sizeof(resId));
        memcpy(resId, entry + 4, NameSize);
        int dataOffset = (int)x_loadu32le(entry + 36);
        int dataSize = (int)x_loadu32le(entry + 40);
        int flags = (int)x_loadu32le(entry + 44);
        if (!this->LoadEntry(code, resId, dataFile, dataOffset, dataSize, flags)) {
            x_printf("WARNING: Failed to load resource '%s'\n", resId);
        }
    }
    CloseFile(tableFile);
    CloseFile(dataFile);
    this->SetState(Valid);
    return true;
}

bool xResourceBundle::LoadEntry(uint code, const char* resId, xFile* dataFile, int dataOffset, int dataSize, int flags)
{
    // Unknown codes return false, which LoadResource only reports as a warning.
    switch (code) {
    case MeshCode: return this->LoadMeshEntry(resId, dataFile, dataOffset, dataSize, flags);
    case TextureCode: return this->LoadTextureEntry(resId, dataFile, dataOffset, dataSize);
    case AnimCode: return this->LoadAnimEntry(resId, dataFile, dataOffset, dataSize);
    default: return false;
    }
}

// A resource that is already loaded, as one shared from a pool can be, is kept as it is; otherwise
// it loads from its byte range in dataFile. On failure the reference handed out is released; on
// success it is held in resources until UnloadResource.
bool xResourceBundle::KeepResource(xResource* rsrc, const char* resId, xFile* dataFile, int dataOffset, int dataSize,
                                   const char* failMsg)
{
    if (rsrc->IsUnloaded() && !rsrc->Load(dataFile, dataOffset, dataSize)) {
        x_printf(failMsg, resId);
        rsrc->Release();
        return false;
    }
    this->resources.Append(xRef<xResource>(rsrc));
    return true;
}

bool xResourceBundle::LoadMeshEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize, int flags)
{
    x_assert2(resId && dataFile, "resId && dataFile");
    x_assert2(dataOffset > 0, "dataOffset > 0");
    x_assert2(dataSize > 0, "dataSize > 0");
    xResourceDevice* device = xResourceServer::GetDevice();
    x_assert(device);
    xMesh2* mesh = device->NewMesh(resId);
    x_assert2(mesh, "mesh");
    // Usage is applied only to an unloaded mesh, so a shared mesh that is already loaded keeps its
    // own.
    if (mesh->IsUnloaded()) mesh->SetUsage(flags);
    return this->KeepResource(mesh, resId, dataFile, dataOffset, dataSize,
                              "xResourceBundler: failed to load mesh data '%s'!\n");
}

bool xResourceBundle::LoadAnimEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize)
{
    x_assert2(resId && dataFile, "resId && dataFile");
    x_assert2(dataOffset > 0, "dataOffset > 0");
    x_assert2(dataSize > 0, "dataSize > 0");
    // Programs without animations (the tools, the resource tests) have no
    // animation server: the entry fails like one of an unknown type.
    auto* factory = dynamic_cast<xAnimationFactory*>(this->refAnimServer.TryResolve());
    if (!factory) {
        x_printf("xResourceBundle: no animation server for '%s'\n", resId);
        return false;
    }
    xResource* anim = factory->NewMemoryAnimation(resId);
    x_assert2(anim, "anim");
    return this->KeepResource(anim, resId, dataFile, dataOffset, dataSize,
                              "xResourceBundler: failed to load anim data '%s'!\n");
}

bool xResourceBundle::LoadTextureEntry(const char* resId, xFile* dataFile, int dataOffset, int dataSize)
{
    x_assert2(resId && dataFile, "resId && dataFile");
    x_assert2(dataOffset > 0, "dataOffset > 0");
    x_assert2(dataSize > 0, "dataSize > 0");
    xResourceDevice* device = xResourceServer::GetDevice();
    x_assert(device);
    xTexture2* tex = device->NewTexture(resId);
    x_assert2(tex, "tex");
    return this->KeepResource(tex, resId, dataFile, dataOffset, dataSize,
                              "xResourceBundler: failed to load texture data '%s'!\n");
}

// Each kept reference is invalidated before its release, so the array never points at a freed
// resource; the state ends Unloaded even if it already was.
void xResourceBundle::UnloadResource()
{
    if (!this->IsUnloaded()) {
        for (int i = 0; i < this->resources.Size(); i++) {
            xRef<xResource>& ref = this->resources[i];
            if (xResource* rsrc = ref.get_unsafe()) {
                ref.Invalidate();
                rsrc->Release();
            }
        }
        this->resources.Clear();
    }
    this->SetState(Unloaded);
}
