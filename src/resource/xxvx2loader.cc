//------------------------------------------------------------------------------
//  xXvx2Loader: the binary mesh format, read field by field.
//------------------------------------------------------------------------------
#include "resource/xmeshloader.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xlefileio.h"
#include <vector>

xXvx2Loader::xXvx2Loader()
{
    this->loaderName = "xXvx2Loader";
}

xXvx2Loader::~xXvx2Loader()
{
    this->Close();
}

void xXvx2Loader::Close()
{
    this->CloseFile();
}

// Turns little-endian float bytes into floats in place.
static void FloatsFromLE(void* buffer, int count)
{
    // Each 4-byte group is read before the float at the same offset is written, so converting in
    // place is sound.
    uchar* b = static_cast<uchar*>(buffer);
    float* f = static_cast<float*>(buffer);
    for (int i = 0; i < count; i++) {
        uint32_t u = x_loadu32le(b + 4 * i);
        memcpy(&f[i], &u, 4);
    }
}

static void UShortsFromLE(void* buffer, int count)
{
    uchar* b = static_cast<uchar*>(buffer);
    ushort* s = static_cast<ushort*>(buffer);
    for (int i = 0; i < count; i++) {
        // The low byte comes first. For example, bytes 0x34 and 0x12 give 0x1234. Each pair is
        // read before it is overwritten.
        s[i] = (ushort)(b[2 * i] | (b[2 * i + 1] << 8));
    }
}

bool xXvx2Loader::Open(xFileServer2* fs)
{
    // The file holds a magic number and six int32 header fields, then six int32 values per group,
    // then the vertex floats, 16-bit indices and 16-bit edge values, all little-endian.
    if (!this->OpenFile(fs, "rb", "xXvx2Loader")) return false;

    int32_t magic = 0;
    if (!x_readi32le(this->file, magic) || magic != (int32_t)Magic) {
        x_printf("xXvx2Loader: '%s' is not a XVX2 file!\n", this->filename.Get());
        this->Close();
        return false;
    }
    int32_t header[6];
    for (int i = 0; i < 6; i++) {
        if (!x_readi32le(this->file, header[i])) {
            this->Close();
            return this->Fail("the header ends early");
        }
    }
    this->numGroups = header[0];
    this->numVertices = header[1];
    this->fileVertexWidth = header[2];
    this->numTriangles = header[3];
    this->numEdges = header[4];
    this->fileVertexComponents = header[5];

    // The groups must fit the file before they are read.
    int64_t fileSize = this->file->GetSize();
    // The 28 bytes are the magic number plus six header fields, and each group takes 24 bytes. The
    // count is checked before the loop, so an absurd count fails at once instead of reading on.
    if (this->numGroups <= 0 || (int64_t)this->numGroups * 24 > fileSize - 28) {
        this->Close();
        return this->Fail("group count %d does not fit the file", this->numGroups);
    }
    for (int g = 0; g < this->numGroups; g++) {
        int32_t v[6];
        for (int i = 0; i < 6; i++) {
            if (!x_readi32le(this->file, v[i])) {
                this->Close();
                return this->Fail("the groups end early");
            }
        }
        if (!this->AddGroup(v)) {
            this->Close();
            return false;
        }
    }
    if (!xMeshLoader::Open(fs)) {
        this->Close();
        return false;
    }
    // Indices are counted at 2 bytes each whatever indexType is, because the file always stores
    // them as 16 bits. For example, 1 group, 4 vertices of width 8 and 6 indices need 28 + 24 +
    // 128 + 12 = 192 bytes.
    int64_t need = 28 + (int64_t)this->numGroups * 24 + (int64_t)this->numVertices * this->fileVertexWidth * 4 +
                   (int64_t)this->numIndices * 2 + (int64_t)this->numEdges * 8;
    if (need > fileSize) {
        this->Close();
        return this->Fail("holds %lld bytes where its counts need %lld", (long long)fileSize, (long long)need);
    }
    return true;
}

bool xXvx2Loader::ReadVertices(void* buffer, int bufferSize)
{
    x_assert(buffer);
    x_assert(bufferSize == this->numVertices * this->vertexWidth * 4);
    x_assert(this->file);
    // When the components match, the block is read straight into the buffer and byte-swapped
    // there.
    if (this->vertexComponents == this->fileVertexComponents) {
        x_assert(this->vertexWidth == this->fileVertexWidth);
        if (bufferSize != this->file->Read(buffer, bufferSize)) return this->Fail("the vertices end early");
        FloatsFromLE(buffer, bufferSize / 4);
        return true;
    }
    float* dst = static_cast<float*>(buffer);
    float* end = dst + this->numVertices * this->vertexWidth;
    int readSize = this->fileVertexWidth * 4;
    // The scratch buffer holds one vertex at the file's width, and FilterVertex writes vertexWidth
    // floats to dst.
    std::vector<float> scratch(this->fileVertexWidth);
    for (int v = 0; v < this->numVertices; v++) {
        if (readSize != this->file->Read(scratch.data(), readSize)) return this->Fail("the vertices end early");
        FloatsFromLE(scratch.data(), this->fileVertexWidth);
        x_assert(dst + this->vertexWidth <= end);
        this->FilterVertex(scratch.data(), dst);
        dst += this->vertexWidth;
    }
    return true;
}

bool xXvx2Loader::ReadIndices(void* buffer, int bufferSize)
{
    x_assert(buffer);
    x_assert(this->file);
    int n = this->numIndices;
    // 16-bit indices are read straight into the buffer. For 32-bit output they are read into
    // scratch space and widened one by one.
    if (Index16 == this->indexType) {
        x_assert(bufferSize == n * 2);
        if (bufferSize != this->file->Read(buffer, bufferSize)) return this->Fail("the indices end early");
        UShortsFromLE(buffer, n);
        const ushort* idx = static_cast<const ushort*>(buffer);
        for (int i = 0; i < n; i++) {
            if (!this->CheckIndex(idx[i])) return false;
        }
    } else {
        x_assert(bufferSize == n * 4);
        std::vector<ushort> scratch(n);
        if (n * 2 != this->file->Read(scratch.data(), n * 2)) return this->Fail("the indices end early");
        UShortsFromLE(scratch.data(), n);
        uint* idx = static_cast<uint*>(buffer);
        for (int i = 0; i < n; i++) {
            if (!this->CheckIndex(scratch[i])) return false;
            idx[i] = scratch[i];
        }
    }
    return true;
}

bool xXvx2Loader::ReadEdges(void* buffer, int bufferSize)
{
    x_assert(buffer);
    x_assert(bufferSize == this->numEdges * 8);
    x_assert(this->file);
    // With no edges this returns false without calling Fail.
    if (0 == this->numEdges) return false;
    if (bufferSize != this->file->Read(buffer, bufferSize)) return this->Fail("the edges end early");
    // Each edge holds four 16-bit values, so numEdges * 4 values are converted.
    UShortsFromLE(buffer, this->numEdges * 4);
    const ushort* e = static_cast<const ushort*>(buffer);
    for (int i = 0; i < this->numEdges; i++) {
        if (!this->CheckEdge(e + 4 * i)) return false;
    }
    return true;
}
