#ifndef X_MESHLOADER_H
#define X_MESHLOADER_H
//------------------------------------------------------------------------------
//  Mesh loaders: read a mesh file in a fixed order (Open reads the header
//  and groups, then ReadVertices, ReadIndices, ReadEdges, Close).
//
//  A caller may accept fewer vertex components than the file holds
//  (SetValidVertexComponents); the loader drops the others while reading.
//
//  Nothing read is trusted: counts, group ranges, the vertex width against
//  its mask, every index and every edge are checked. A check that fails logs
//  the file and the reason and makes the operation return false.
//
//  xvx2 (binary, little-endian): the bytes '2','X','V','X'; int32 groups,
//  vertices, vertex width, triangles, edges, component mask; per group six
//  int32 (first vertex, vertices, first triangle, triangles, first edge,
//  edges); float32 vertices; uint16 indices, three per triangle; edges of
//  four uint16 (face 0, face 1, vertex 0, vertex 1).
//
//  x3d2 (text, lines of up to 1024 characters): header lines "type x3d2",
//  "numgroups N", "numvertices N", "numedges N", "numtris N",
//  "vertexwidth N", "vertexcomps name...", "g" with the six group numbers;
//  then "v" lines, "t" lines and "e" lines.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include "resource/xmesh2.h"

class xFile;
class xFileServer2;

class xMeshLoader {
public:
    enum IndexType { Index16 = 0, Index32 = 1 };

    xMeshLoader();
    virtual ~xMeshLoader();
    virtual bool Open(xFileServer2* fs);
    virtual void Close();
    // The buffer holds numVertices * vertexWidth floats.
    virtual bool ReadVertices(void* buffer, int bufferSize);
    // The buffer holds numIndices 16- or 32-bit values by the index type.
    virtual bool ReadIndices(void* buffer, int bufferSize);
    // The buffer holds numEdges edges.
    virtual bool ReadEdges(void* buffer, int bufferSize);

    void SetFilename(const char* name) { this->filename = name; }
    const char* GetFilename() const { return this->filename.Get(); }
    void SetIndexType(IndexType t) { this->indexType = t; }
    void SetValidVertexComponents(int mask) { this->validVertexComponents = mask; }
    int GetValidVertexComponents() const { return this->validVertexComponents; }

    int GetNumGroups() const { return this->groupArray.Size(); }
    const xMeshGroup& GetGroupAt(int i) const { return this->groupArray[i]; }
    int GetNumVertices() const { return this->numVertices; }
    int GetVertexWidth() const { return this->vertexWidth; }
    int GetFileVertexWidth() const { return this->fileVertexWidth; }
    int GetNumTriangles() const { return this->numTriangles; }
    int GetNumIndices() const { return this->numIndices; }
    int GetNumEdges() const { return this->numEdges; }
    int GetVertexComponents() const { return this->vertexComponents; }
    int GetFileVertexComponents() const { return this->fileVertexComponents; }

protected:
    // Logs "<what>: '<file>': <reason>" and returns false.
    bool Fail(const char* fmt, ...) X_PRINTF(2, 3);
    // Appends a group from its file numbers (triangles, not indices).
    bool AddGroup(const int values[6]);
    // Checks the header and the groups against each other; then the
    // resulting components and width.
    bool FinishOpen();
    // Copies one vertex of the file's components into dst, keeping only the
    // resulting components.
    void FilterVertex(const float* src, float* dst) const;
    bool CheckIndex(uint index);
    bool CheckEdge(const ushort e[4]);
    // Opens the file and a file object; false (logged) when it fails.
    bool OpenFile(xFileServer2* fs, const char* mode, const char* who);
    void CloseFile();

    xFileServer2* fileServer;
    xString filename;
    xFile* file;
    IndexType indexType;
    int numGroups;
    int numVertices;
    int vertexWidth;
    int fileVertexWidth;
    int numTriangles;
    int numIndices;
    int numEdges;
    int vertexComponents;
    int fileVertexComponents;
    int validVertexComponents;
    xArray<xMeshGroup> groupArray;
    // Who logs ("xXvx2Loader").
    const char* loaderName;
};

class xXvx2Loader : public xMeshLoader {
public:
    xXvx2Loader();
    virtual ~xXvx2Loader();
    virtual bool Open(xFileServer2* fs);
    virtual void Close();
    virtual bool ReadVertices(void* buffer, int bufferSize);
    virtual bool ReadIndices(void* buffer, int bufferSize);
    virtual bool ReadEdges(void* buffer, int bufferSize);

    // The file's magic: 'XVX2' with its first letter in the top byte.
    enum { Magic = 0x58565832 };
};

class xX3d2Loader : public xMeshLoader {
public:
    xX3d2Loader();
    virtual ~xX3d2Loader();
    virtual bool Open(xFileServer2* fs);
    virtual void Close();
    virtual bool ReadVertices(void* buffer, int bufferSize);
    virtual bool ReadIndices(void* buffer, int bufferSize);
    virtual bool ReadEdges(void* buffer, int bufferSize);

    enum { LineLength = 1024 };

private:
    // Reads the next line into the line buffer and returns its first token
    // (null at the end of the data, or after logging a line that is too
    // long).
    char* NextLine();
    // The next token of the current line, or null.
    char* NextToken();
    // A data line that must begin with word: false (logged) otherwise.
    bool ExpectLine(const char* word);
    bool NextInt(int& value, const char* what);
    bool NextFloat(float& value);

    char line[LineLength];
    char* tokenPos;
    bool lineTooLong;
};

// The number parsers of the text format: leading optionally signed digits
// (0 when there are none; clamped to the int range), and the leading
// decimal number with optional fraction and exponent (0.0 when none).
int x_meshparseint(const char* str);
float x_meshparsefloat(const char* str);

#endif
