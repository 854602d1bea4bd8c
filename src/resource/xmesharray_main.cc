//------------------------------------------------------------------------------
//  xMeshArray: the streams and their meshes.
//------------------------------------------------------------------------------
#include "resource/xmesharray.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xMeshArray, "xresource");

xMeshArray::xMeshArray()
{
    // Every usage starts at zero, so a stream with no SetUsageAt loads with usage 0.
    for (int i = 0; i < MaxStreams; i++) this->usages[i] = 0;
}

xMeshArray::~xMeshArray()
{
    if (this->IsLoaded()) this->Unload();
    // Meshes kept by an array whose streams were renamed while it counted
    // as unloaded.
    for (int i = 0; i < MaxStreams; i++) this->ReleaseStream(i);
}

// The ref is invalidated before the release, so the slot never points at a mesh being freed; an
// empty slot is left alone.
void xMeshArray::ReleaseStream(int i)
{
    xMesh2* m = this->meshes[i].get_unsafe();
    if (m) {
        this->meshes[i].Invalidate();
        m->Release();
    }
}

void xMeshArray::SetFilenameAt(int index, const xString& name)
{
    x_assert((index >= 0) && (index < MaxStreams));
    this->filenames[index] = name;
    // Any rename marks the array unloaded so the next Load checks every stream again; the old mesh
    // stays in its slot until then.
    this->SetState(Unloaded);
}

const char* xMeshArray::GetFilenameAt(int index) const
{
    x_assert((index >= 0) && (index < MaxStreams));
    // An empty name reads as null, so callers test for a missing stream by pointer.
    return this->filenames[index].IsEmpty() ? 0 : this->filenames[index].Get();
}

void xMeshArray::SetUsageAt(int index, int usage)
{
    x_assert((index >= 0) && (index < MaxStreams));
    this->usages[index] = usage;
}

int xMeshArray::GetUsageAt(int index) const
{
    x_assert((index >= 0) && (index < MaxStreams));
    return this->usages[index];
}

xMesh2* xMeshArray::GetMeshAt(int index) const
{
    x_assert((index >= 0) && (index < MaxStreams));
    return this->meshes[index].get_unsafe();
}

// Streams without a file name are skipped. A slot whose mesh has another file name or usage is
// released and refilled from the device. The loop stops at the first mesh that cannot be created
// or fails to load.
bool xMeshArray::LoadResource()
{
    bool result = true;
    for (int i = 0; i < MaxStreams && result; i++) {
        if (this->filenames[i].IsEmpty()) continue;
        xMesh2* mesh = this->meshes[i].get_unsafe();
        if (mesh && ((mesh->GetFilename() != this->filenames[i]) || (mesh->GetUsage() != this->usages[i]))) {
            this->ReleaseStream(i);
            mesh = 0;
        }
        if (!mesh) {
            xResourceDevice* device = xResourceServer::GetDevice();
            mesh = device ? device->NewMesh(this->filenames[i].Get()) : 0;
            if (!mesh) {
                result = false;
                break;
            }
            this->meshes[i] = mesh;
        }
        // NewMesh can hand back a mesh already loaded under the same name; Load then returns true
        // without reading again.
        mesh->SetFilename(this->filenames[i]);
        mesh->SetUsage(this->usages[i]);
        result &= mesh->Load();
    }
    // An array with a stream missing has no layout to draw with: it stays
    // unloaded, and the next Load tries again.
    if (result) this->SetState(Valid);
    return result;
}

void xMeshArray::UnloadResource()
{
    // The device forgets the array before its meshes are released.
    if (xResourceDevice* device = xResourceServer::GetDevice()) device->ForgetMeshArray(this);
    for (int i = 0; i < MaxStreams; i++) this->ReleaseStream(i);
    this->SetState(Unloaded);
}
