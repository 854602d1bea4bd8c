//------------------------------------------------------------------------------
//  xInstanceStream: layout, locking and the data array.
//------------------------------------------------------------------------------
#include "resource/xinstancestream.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xInstanceStream, "xresource");

// streamArray starts with room for 128 floats.
xInstanceStream::xInstanceStream() : lockFlags(0), streamStride(0), readPtr(0), streamArray(0, 128)
{
    this->streamArray.SetFlags(xArray<float>::DoubleGrowSize);
}

xInstanceStream::~xInstanceStream()
{
    if (this->IsLoaded()) this->Unload();
}

int xInstanceStream::GetByteSize()
{
    // 0 while the stream is not valid.
    return this->IsValid() ? this->streamArray.AllocSize() * this->streamStride * 4 : 0;
}

bool xInstanceStream::LoadResource()
{
    x_assert(this->IsUnloaded());
    x_assert(this->streamDecl.Size() > 0);
    x_assert(!this->IsLocked());
    x_assert(0 == this->readPtr);
    x_assert(this->streamArray.IsEmpty());
    int stride = 0;
    // Each component's offset is the number of floats before it; e.g. Float, Float4, Matrix44 give
    // offsets 0, 1 and 5 and a stride of 21 floats.
    for (int i = 0; i < this->streamDecl.Size(); i++) {
        Component& c = this->streamDecl[i];
        c.offset = (ushort)stride;
        switch (c.type) {
        case xShaderArg::Float: stride += 1; break;
        case xShaderArg::Float4: stride += 4; break;
        case xShaderArg::Matrix44: stride += 16; break;
        default: x_error("xInstanceStream: Invalid data type in stream declaration!");
        }
    }
    this->streamStride = stride;
    // Loading allocates no data; the array is filled through AppendValues while the stream is
    // locked for writing.
    this->SetState(Valid);
    return true;
}

void xInstanceStream::UnloadResource()
{
    x_assert(!this->IsUnloaded());
    x_assert(!this->IsLocked());
    x_assert(0 == this->readPtr);
    // The device, when there is one, is told to forget this stream before its data is cleared.
    if (xResourceDevice* device = xResourceServer::GetDevice()) device->ForgetInstanceStream(this);
    this->streamArray.Clear();
    this->streamStride = 0;
    this->SetState(Unloaded);
}

float* xInstanceStream::Lock(int flags)
{
    x_assert(!this->IsLocked());
    x_assert(0 != flags);
    x_assert(0 == this->readPtr);
    x_assert(this->IsValid());
    // Write is tested first, so Write together with Read acts as a write: it empties the array and
    // returns the null readPtr, and data goes in through AppendValues.
    if (flags & Write) {
        this->lockFlags = flags;
        this->streamArray.Reset();
        return this->readPtr;
    }
    if (flags & Read) {
        x_assert(0 == (flags & Append));
        // A read lock points at the first value; Advance moves it along, and Unlock asserts it has
        // not passed the end.
        this->readPtr = this->streamArray.Begin();
        this->lockFlags = flags;
        return this->readPtr;
    }
    // Flags with neither Write nor Read are still stored as lock flags, and the null pointer is
    // returned.
    this->lockFlags = flags;
    return this->readPtr;
}

void xInstanceStream::Unlock()
{
    x_assert(this->IsLocked());
    if (this->lockFlags & Read) {
        x_assert(this->readPtr <= this->streamArray.End());
    }
    // The pointer goes back to 0, which the next Lock asserts.
    this->readPtr = 0;
    this->lockFlags = 0;
}

void xInstanceStream::AppendValues(const float* values, int count)
{
    x_assert(this->lockFlags & Write);
    // Values go in one at a time, growing the array as needed.
    for (int i = 0; i < count; i++) this->streamArray.Append(values[i]);
}

void xInstanceStream::Advance(int count)
{
    x_assert(this->readPtr);
    this->readPtr += count;
}
