//------------------------------------------------------------------------------
//  xResource: state, file name and the load and unload protocol.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "resource/xresourceloader.h"
#include "resource/xresourceserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xResource, "xroot");

int xResource::uniqueIdCounter = 0;

xResource::xResource()
    : refFileServer("/sys/servers/file2"),
      refResourceServer("/sys/servers/resource"),
      type(InvalidResourceType),
      state(Unloaded)
{
    // Ids start at 1 and grow by one for each resource constructed; none is reused.
    this->uniqueId = ++uniqueIdCounter;
}

xResource::~xResource()
{
    // A resource must be unloaded before it is destroyed, otherwise this asserts.
    x_assert(this->GetState() == Unloaded);
}

bool xResource::GetClassFlag()
{
    return false;
}

bool xResource::Load(xFile*, int, int)
{
    x_error("xResource::Load(file, offset, length) not implemented yet!");
}

// Load and Unload do nothing when the resource is already in the wanted state; otherwise they run
// the virtual LoadResource or UnloadResource.
bool xResource::Load()
{
    if (this->IsLoaded()) return true;
    return this->LoadResource();
}

void xResource::Unload()
{
    if (this->IsLoaded()) this->UnloadResource();
}

int xResource::GetByteSize()
{
    return 0;
}

// The base load succeeds without changing the state.
bool xResource::LoadResource()
{
    return true;
}

void xResource::UnloadResource()
{
}

void xResource::OnLost()
{
}

void xResource::OnRestored()
{
}
