#ifndef X_INSTANCESTREAM_H
#define X_INSTANCESTREAM_H
//------------------------------------------------------------------------------
//  xInstanceStream: per-instance shader values, so that one mesh is drawn
//  many times with different parameters. A declaration lists the
//  components (float, four floats or a matrix, each feeding a shader
//  parameter); loading lays them out, and the data holds one record of
//  `stride` floats per instance.
//
//  Locking: Write empties the data and returns null (values are then
//  appended with Append); Read returns the first float; Unlock checks that
//  a reader did not pass the end.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "resource/xshaderstate.h"
#include "util/xarray.h"

struct xInstanceStreamComponent {
    xInstanceStreamComponent() : type(xShaderArg::Void), param(xShaderState::InvalidParameter), offset(0) {}
    xInstanceStreamComponent(int t, int p) : type(t), param(p), offset(0) {}
    // xShaderArg::Float, Float4 or Matrix44.
    int type;
    int param;
    // In floats from the start of a record; set when the stream loads.
    ushort offset;
};

class xInstanceStream : public xResource {
public:
    typedef xInstanceStreamComponent Component;
    typedef xArray<Component> Declaration;
    enum LockFlag {
        Read = (1 << 0),
        Write = (1 << 1),
        Append = (1 << 2),
    };

    xInstanceStream();
    virtual ~xInstanceStream();
    virtual int GetByteSize();
    virtual bool LoadResource();
    virtual void UnloadResource();

    void SetDeclaration(const Declaration& decl) { this->streamDecl = decl; }
    const Declaration& GetDeclaration() const { return this->streamDecl; }
    int GetStride() const { return this->streamStride; }
    int GetNumInstances() const { return this->streamStride ? this->streamArray.Size() / this->streamStride : 0; }

    float* Lock(int flags);
    void Unlock();
    bool IsLocked() const { return 0 != (this->lockFlags & 0xffff); }
    // Appends values while locked for writing.
    void AppendValues(const float* values, int count);
    // Moves the read position on while locked for reading.
    void Advance(int count);

private:
    Declaration streamDecl;
    int lockFlags;
    int streamStride;
    float* readPtr;
    xArray<float> streamArray;
};

#endif
