//------------------------------------------------------------------------------
//  xMeshLoader: the checks and the component filter both mesh formats
//  share.
//------------------------------------------------------------------------------
#include "resource/xmeshloader.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include <climits>
#include <cstdio>
#include <cstdlib>

// validVertexComponents starts with every low bit set, so until SetValidVertexComponents narrows
// it, each component the file holds passes the filter.
xMeshLoader::xMeshLoader()
    : fileServer(0),
      file(0),
      indexType(Index16),
      numGroups(0),
      numVertices(0),
      vertexWidth(0),
      fileVertexWidth(0),
      numTriangles(0),
      numIndices(0),
      numEdges(0),
      vertexComponents(0),
      fileVertexComponents(0),
      validVertexComponents(0xffff),
      groupArray(0, 16),
      loaderName("xMeshLoader")
{
}

xMeshLoader::~xMeshLoader()
{
    // Close must run before destruction; only CloseFile or a failed OpenFile null the file
    // pointer.
    x_assert(0 == this->file);
}

// The base Open reads nothing and only runs the shared checks on the counts already set.
bool xMeshLoader::Open(xFileServer2*)
{
    return this->FinishOpen();
}

void xMeshLoader::Close()
{
    x_error("xMeshLoader::Close() called!");
}

bool xMeshLoader::ReadVertices(void*, int)
{
    x_error("xMeshLoader::ReadVertices() called!");
}

bool xMeshLoader::ReadIndices(void*, int)
{
    x_error("xMeshLoader::ReadIndices() called!");
}

bool xMeshLoader::ReadEdges(void*, int)
{
    x_error("xMeshLoader::ReadEdges() called!");
}

// Prints loader name, file name and the formatted reason, and returns false so callers can write
// return this->Fail(...).
bool xMeshLoader::Fail(const char* fmt, ...)
{
    xString reason;
    va_list args;
    va_start(args, fmt);
    reason.FormatV(fmt, args);
    va_end(args);
    x_printf("%s: '%s': %s\n", this->loaderName, this->filename.Get(), reason.Get());
    return false;
}

// On failure the file object is released and the pointer nulled, so the destructor's assert holds
// and a later open can try again.
bool xMeshLoader::OpenFile(xFileServer2* fs, const char* mode, const char* who)
{
    x_assert(!this->file);
    x_assert(fs);
    this->fileServer = fs;
    this->file = fs->NewFileObject();
    x_assert(this->file);
    if (!this->file->Open(this->filename.Get(), mode)) {
        x_printf("%s: could not open file '%s'!\n", who, this->filename.Get());
        this->file->Release();
        this->file = 0;
        return false;
    }
    return true;
}

void xMeshLoader::CloseFile()
{
    if (this->file) {
        this->file->Close();
        this->file->Release();
        this->file = 0;
    }
}

// Takes first and count for vertices, triangles and edges. Triangle figures become index figures
// by multiplying by three, so they are capped at INT_MAX / 3 first; e.g. first 10, count 4 becomes
// firstIndex 30, numIndices 12.
bool xMeshLoader::AddGroup(const int v[6])
{
    for (int i = 0; i < 6; i++) {
        if (v[i] < 0) return this->Fail("group %d has a negative range", this->groupArray.Size());
    }
    if (v[2] > INT_MAX / 3 || v[3] > INT_MAX / 3) {
        return this->Fail("group %d has a triangle range beyond any mesh", this->groupArray.Size());
    }
    xMeshGroup g;
    g.firstVertex = v[0];
    g.numVertices = v[1];
    g.firstIndex = v[2] * 3;
    g.numIndices = v[3] * 3;
    g.firstEdge = v[4];
    g.numEdges = v[5];
    this->groupArray.Append(g);
    return true;
}

// Widened to 64 bits so first + num cannot wrap; e.g. first 2000000000 with num 500000000 exceeds
// any int total and fails.
static bool RangeFits(int first, int num, int total)
{
    return (first >= 0) && (num >= 0) && ((int64_t)first + num <= total);
}

// Runs once a format has read the header and appended its groups: checks the counts against each
// other and against every group, then derives numIndices and the filtered components and width the
// mesh is built with.
bool xMeshLoader::FinishOpen()
{
    if (this->numGroups <= 0) return this->Fail("declares no groups");
    if (this->groupArray.Size() != this->numGroups) {
        return this->Fail("declares %d groups but holds %d", this->numGroups, this->groupArray.Size());
    }
    if (this->numVertices <= 0) return this->Fail("holds no vertices");
    if (this->numTriangles <= 0) return this->Fail("holds no triangles");
    if (this->numEdges < 0) return this->Fail("has a negative edge count");
    if (0 == (this->fileVertexComponents & xMesh2::AllComponents)) return this->Fail("has no vertex components");
    int maskWidth = xMesh2::GetVertexWidthFromMask(this->fileVertexComponents & xMesh2::AllComponents);
    if (this->fileVertexWidth != maskWidth) {
        return this->Fail("vertex width %d does not match its components (%d floats)", this->fileVertexWidth, maskWidth);
    }
    // Every byte count must fit the int sizes the mesh works with.
    if ((int64_t)this->numVertices * this->fileVertexWidth * 4 > INT_MAX ||
        this->numTriangles > INT_MAX / 6 || this->numEdges > INT_MAX / 8) {
        return this->Fail("counts too large");
    }
    this->numIndices = this->numTriangles * 3;
    for (int i = 0; i < this->groupArray.Size(); i++) {
        const xMeshGroup& g = this->groupArray[i];
        if (!RangeFits(g.firstVertex, g.numVertices, this->numVertices) ||
            !RangeFits(g.firstIndex, g.numIndices, this->numIndices) ||
            !RangeFits(g.firstEdge, g.numEdges, this->numEdges)) {
            return this->Fail("group %d reaches beyond the mesh", i);
        }
    }
    x_assert(0 != this->validVertexComponents);
    // Keeps only components that are both in the file and allowed; none left in common is a
    // failure.
    this->vertexComponents = this->validVertexComponents & this->fileVertexComponents;
    if (0 == (this->vertexComponents & xMesh2::AllComponents)) {
        return this->Fail("has none of the vertex components asked for");
    }
    this->vertexWidth = xMesh2::GetVertexWidthFromMask(this->vertexComponents & xMesh2::AllComponents);
    return true;
}

// Walks components in bit order over a source vertex laid out as in the file, copying those kept
// and skipping the rest. Example: file coord|normal|uv0 with coord|uv0 kept copies floats 0 to 2,
// skips 3 to 5, copies 6 and 7, giving 5 floats.
void xMeshLoader::FilterVertex(const float* src, float* dst) const
{
    for (int i = 0; i < xMesh2::NumVertexComponents; i++) {
        int bit = 1 << i;
        if (!(this->fileVertexComponents & bit)) continue;
        int n = xMesh2::GetVertexWidthFromMask(bit);
        if (this->vertexComponents & bit) {
            for (int k = 0; k < n; k++) *dst++ = src[k];
        }
        src += n;
    }
}

// The unsigned compare also rejects values that would be negative as int.
bool xMeshLoader::CheckIndex(uint index)
{
    if (index >= (uint)this->numVertices) {
        return this->Fail("index %u beyond %d vertices", index, this->numVertices);
    }
    return true;
}

// Checks two face numbers, then two vertex numbers; a face equal to xMeshEdge::NoFace passes
// without a range check.
bool xMeshLoader::CheckEdge(const ushort e[4])
{
    for (int i = 0; i < 2; i++) {
        if (e[i] != xMeshEdge::NoFace && e[i] >= this->numTriangles) {
            return this->Fail("edge face %u beyond %d triangles", e[i], this->numTriangles);
        }
        if (e[2 + i] >= this->numVertices) {
            return this->Fail("edge vertex %u beyond %d vertices", e[2 + i], this->numVertices);
        }
    }
    return true;
}

// Reads an optional sign and the leading digits, stopping at the first non-digit, and clamps to
// int. Growth stops once past INT_MAX + 1, so long strings cannot overflow: "99999999999" gives
// INT_MAX, "-2147483648" gives INT_MIN, "12abc" gives 12, and no digits give 0.
int x_meshparseint(const char* str)
{
    const char* p = str;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = (*p++ == '-');
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v <= (int64_t)INT_MAX + 1) v = v * 10 + (*p - '0');
        p++;
    }
    if (neg) v = -v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

float x_meshparsefloat(const char* str)
{
    // Only the decimal form counts: no "inf", "nan" or hexadecimal numbers.
    const char* p = str;
    if (*p == '+' || *p == '-') p++;
    int digits = 0;
    while (*p >= '0' && *p <= '9') { p++; digits++; }
    if (*p == '.') {
        p++;
        while (*p >= '0' && *p <= '9') { p++; digits++; }
    }
    // No mantissa digits, as in "-", "." or "e5", gives 0.
    if (0 == digits) return 0.0f;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') q++;
        // An exponent counts only with at least one digit, so "1e" parses as 1.
        if (*q >= '0' && *q <= '9') {
            while (*q >= '0' && *q <= '9') q++;
            p = q;
        }
    }
    // Only the scanned prefix, at most 127 characters, reaches strtod, so it never sees text the
    // scan rejected.
    char buf[128];
    size_t len = (size_t)(p - str);
    if (len >= sizeof(buf)) len = sizeof(buf) - 1;
    memcpy(buf, str, len);
    buf[len] = 0;
    return (float)strtod(buf, 0);
}
