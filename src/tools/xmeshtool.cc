//------------------------------------------------------------------------------
//  xMeshTool: mesh files with edges.
//------------------------------------------------------------------------------
#include "tools/xmeshtool.h"
#include "resource/xmeshloader.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xlefileio.h"
#include "util/xstring.h"
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

// Run appends this text to its output when the argument count is not exactly two paths.
const char* xMeshTool::Usage()
{
    return "usage: xmeshtool <input.x3d2|input.xvx2> <output.xvx2|output.x3d2>\n";
}

// Read and Write choose the format only through this test on the path, never from the file's
// contents.
static bool HasExtension(const char* path, const char* ext)
{
    return xPathString(path).CheckExtension(ext);
}

// Fills mesh from an x3d2 or xvx2 file chosen by extension. Vertex layout and groups come from the
// loader's header, then vertex and index data are read straight into vectors sized for them. Edges
// are cleared here because BuildEdges rebuilds them. On failure error gets a message and false is
// returned, and mesh may be partly filled.
bool xMeshTool::Read(const char* path, Mesh& mesh, std::string& error)
{
    std::unique_ptr<xMeshLoader> loader;
    if (HasExtension(path, "x3d2")) {
        loader.reset(new xX3d2Loader);
    } else if (HasExtension(path, "xvx2")) {
        loader.reset(new xXvx2Loader);
    } else {
        error = std::string("'") + path + "' is neither an x3d2 nor an xvx2 file";
        return false;
    }
    loader->SetFilename(path);
    // Indices come in as 16-bit values, matching the ushort elements of mesh.indices and the two
    // bytes per index passed to ReadIndices below.
    loader->SetIndexType(xMeshLoader::Index16);
    if (!loader->Open(xKernelServer::Instance()->GetFileServer())) {
        error = std::string("could not read '") + path + "' (see the log)";
        return false;
    }
    // Only the component bits xMesh2 knows are kept, so the mask that Write later emits holds no
    // other bits.
    mesh.components = loader->GetVertexComponents() & xMesh2::AllComponents;
    mesh.vertexWidth = loader->GetVertexWidth();
    // One float per vertex component, so for example 100 vertices of width 8 give 800 floats, all
    // zeroed until ReadVertices fills them.
    mesh.vertices.assign((size_t)loader->GetNumVertices() * mesh.vertexWidth, 0.0f);
    mesh.indices.assign(loader->GetNumIndices(), 0);
    mesh.edges.clear();
    mesh.groups.clear();
    for (int i = 0; i < loader->GetNumGroups(); i++) mesh.groups.push_back(loader->GetGroupAt(i));
    // The loader takes byte counts: 4 per float and 2 per index, so 800 floats become 3200 bytes.
    // ReadIndices runs only when ReadVertices succeeded.
    bool ok = loader->ReadVertices(mesh.vertices.data(), (int)(mesh.vertices.size() * 4)) &&
              loader->ReadIndices(mesh.indices.data(), (int)(mesh.indices.size() * 2));
    // The loader is closed before the result is checked, so both paths close it; the unique_ptr
    // then deletes it.
    loader->Close();
    if (!ok) {
        error = std::string("could not read '") + path + "' (see the log)";
        return false;
    }
    return true;
}

// Rebuilds mesh.edges group by group. Vertices with identical coordinates share a position id,
// each triangle side between two different ids becomes one edge keyed by the sorted id pair, and
// the second triangle on that side fills the edge's other face. Fails when coordinates are
// missing, when counts exceed 16 bits, or when a third triangle meets a side.
bool xMeshTool::BuildEdges(Mesh& mesh, std::string& error)
{
    if (!(mesh.components & xMesh2::Coord)) {
        error = "the mesh has no vertex coordinates";
        return false;
    }
    // A zero vertex width yields no vertices instead of a division by zero.
    int numVertices = mesh.vertexWidth ? (int)(mesh.vertices.size() / mesh.vertexWidth) : 0;
    int numTriangles = (int)(mesh.indices.size() / 3);
    // Edges hold face and vertex numbers as ushort, so a count above 65535 could not be stored in
    // them.
    if (numVertices > 0xffff || numTriangles > 0xffff) {
        error = "more than 65535 vertices or triangles";
        return false;
    }

    // Vertices at one position share a position id.
    typedef std::tuple<float, float, float> Position;
    // Positions must match exactly as floats: vertices 0 and 5 both at (1, 2, 3) share an id,
    // while values that differ in the last bit get distinct ids.
    std::map<Position, int> positionIds;
    std::vector<int> pid(numVertices);
    for (int v = 0; v < numVertices; v++) {
        const float* p = &mesh.vertices[(size_t)v * mesh.vertexWidth];
        // emplace leaves an existing key alone and returns it; a new key gets the map's size
        // before insertion, so ids run 0, 1, 2 in first-seen order.
        auto it = positionIds.emplace(Position(p[0], p[1], p[2]), (int)positionIds.size()).first;
        pid[v] = it->second;
    }

    mesh.edges.clear();
    for (xMeshGroup& group : mesh.groups) {
        group.firstEdge = (int)mesh.edges.size();
        // The lookup is per group, so a side shared by triangles of two groups becomes a separate
        // edge in each group.
        std::map<std::pair<int, int>, size_t> edgeOf;
        // Index ranges become triangle ranges: firstIndex 30 and numIndices 60 give triangles 10
        // up to but not including 30.
        int firstTri = group.firstIndex / 3;
        int endTri = (group.firstIndex + group.numIndices) / 3;
        for (int t = firstTri; t < endTri; t++) {
            for (int k = 0; k < 3; k++) {
                ushort a = mesh.indices[t * 3 + k];
                // The modulo closes the triangle, giving the sides (0,1), (1,2) and (2,0).
                ushort b = mesh.indices[t * 3 + (k + 1) % 3];
                int pa = pid[a], pb = pid[b];
                if (pa == pb) continue;  // a degenerate side
                // Sorting the pair makes the side a to b and the side b to a land on the same
                // edge.
                std::pair<int, int> key(X_MIN(pa, pb), X_MAX(pa, pb));
                auto found = edgeOf.find(key);
                if (found == edgeOf.end()) {
                    xMeshEdge e;
                    // The triangle that first meets the side is face 0, and the edge keeps the
                    // real vertex indices, not position ids, in that triangle's order.
                    e.fIndex[0] = (ushort)t;
                    e.fIndex[1] = xMeshEdge::NoFace;
                    e.vIndex[0] = a;
                    e.vIndex[1] = b;
                    edgeOf[key] = mesh.edges.size();
                    mesh.edges.push_back(e);
                } else {
                    xMeshEdge& e = mesh.edges[found->second];
                    // A filled second face means a third triangle shares this side.
                    if (e.fIndex[1] != xMeshEdge::NoFace) {
                        char buf[160];
                        snprintf(buf, sizeof(buf), "the edge from vertex %d to vertex %d has more than two faces", a, b);
                        error = buf;
                        return false;
                    }
                    // The cast keeps t whole, since numTriangles was checked against 65535 above.
                    e.fIndex[1] = (ushort)t;
                }
            }
        }
        // Groups take consecutive runs of mesh.edges, so firstEdge plus numEdges of one group is
        // the next group's firstEdge.
        group.numEdges = (int)mesh.edges.size() - group.firstEdge;
    }
    // Each edge is four 16-bit values, eight bytes, so this keeps the byte size of the edge block
    // within a signed 32-bit int.
    if (mesh.edges.size() > 0x7fffffff / 8) {
        error = "too many edges";
        return false;
    }
    return true;
}

// Stores the value little-endian, independent of the host's byte order.
static void PutI32(std::string& out, int32_t v)
{
    uchar b[4];
    x_storeu32le(b, (uint32_t)v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

// Low byte first, matching the little-endian integers written by PutI32.
static void PutU16(std::string& out, ushort v)
{
    out.push_back((char)(v & 0xff));
    out.push_back((char)(v >> 8));
}

// Builds the whole xvx2 file in memory: seven header integers, six integers per group, each vertex
// float as its raw bits, two bytes per index, and four 16-bit values per edge. Requires a nonzero
// vertexWidth.
static std::string Xvx2Bytes(const xMeshTool::Mesh& mesh)
{
    std::string out;
    int numVertices = (int)(mesh.vertices.size() / mesh.vertexWidth);
    PutI32(out, xXvx2Loader::Magic);
    PutI32(out, (int)mesh.groups.size());
    PutI32(out, numVertices);
    PutI32(out, mesh.vertexWidth);
    PutI32(out, (int)(mesh.indices.size() / 3));
    PutI32(out, (int)mesh.edges.size());
    PutI32(out, mesh.components);
    for (const xMeshGroup& g : mesh.groups) {
        PutI32(out, g.firstVertex);
        PutI32(out, g.numVertices);
        // Groups are written in triangles, not indices: firstIndex 30 is written as 10.
        PutI32(out, g.firstIndex / 3);
        PutI32(out, g.numIndices / 3);
        PutI32(out, g.firstEdge);
        PutI32(out, g.numEdges);
    }
    for (float f : mesh.vertices) {
        uint32_t u;
        // Copying the bits writes the exact float, including signs of zero, with no conversion.
        memcpy(&u, &f, 4);
        PutI32(out, (int32_t)u);
    }
    for (ushort i : mesh.indices) PutU16(out, i);
    for (const xMeshEdge& e : mesh.edges) {
        PutU16(out, e.fIndex[0]);
        PutU16(out, e.fIndex[1]);
        PutU16(out, e.vIndex[0]);
        PutU16(out, e.vIndex[1]);
    }
    return out;
}

// Builds the x3d2 text: header lines, then one "g" line per group, then "v", "t" and "e" lines, in
// that order. Like Xvx2Bytes it divides by vertexWidth and writes groups in triangles.
static std::string X3d2Text(const xMeshTool::Mesh& mesh)
{
    char buf[64];
    std::string out = "type x3d2\n";
    out += "numvertices " + std::to_string(mesh.vertices.size() / mesh.vertexWidth) + "\n";
    out += "vertexwidth " + std::to_string(mesh.vertexWidth) + "\n";
    out += "numtris " + std::to_string(mesh.indices.size() / 3) + "\n";
    out += "numedges " + std::to_string(mesh.edges.size()) + "\n";
    out += "vertexcomps";
    // Names follow the order of the set bits, lowest bit first.
    for (int i = 0; i < xMesh2::NumVertexComponents; i++) {
        if (mesh.components & (1 << i)) out += std::string(" ") + xMesh2::ComponentName(1 << i);
    }
    out += "\n";
    // The group lines end the header, so the group count comes last.
    out += "numgroups " + std::to_string(mesh.groups.size()) + "\n";
    for (const xMeshGroup& g : mesh.groups) {
        snprintf(buf, sizeof(buf), "g %d %d %d %d %d %d\n", g.firstVertex, g.numVertices, g.firstIndex / 3,
                 g.numIndices / 3, g.firstEdge, g.numEdges);
        out += buf;
    }
    // Each "v" line holds exactly vertexWidth values, one vertex.
    for (size_t v = 0; v < mesh.vertices.size(); v += mesh.vertexWidth) {
        out += "v";
        for (int k = 0; k < mesh.vertexWidth; k++) {
            // Nine significant digits give the float back exactly.
            snprintf(buf, sizeof(buf), " %.9g", mesh.vertices[v + k]);
            out += buf;
        }
        out += "\n";
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        snprintf(buf, sizeof(buf), "t %d %d %d\n", mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]);
        out += buf;
    }
    for (const xMeshEdge& e : mesh.edges) {
        snprintf(buf, sizeof(buf), "e %d %d %d %d\n", e.fIndex[0], e.fIndex[1], e.vIndex[0], e.vIndex[1]);
        out += buf;
    }
    return out;
}

// Chooses the format by the output path's extension, builds the complete data in memory, then
// writes it with one call. Succeeds only when every byte was written; the file object is closed
// when open and released on every path.
bool xMeshTool::Write(const char* path, const Mesh& mesh, std::string& error)
{
    std::string data;
    if (HasExtension(path, "xvx2")) {
        data = Xvx2Bytes(mesh);
    } else if (HasExtension(path, "x3d2")) {
        data = X3d2Text(mesh);
    } else {
        error = std::string("'") + path + "' is neither an x3d2 nor an xvx2 file";
        return false;
    }
    xFile* file = xKernelServer::Instance()->GetFileServer()->NewFileObject();
    // Write runs only after Open succeeds, and a short write counts as failure.
    bool ok = file->Open(path, "wb") && (int)data.size() == file->Write(data.data(), (int)data.size());
    if (file->IsOpen()) file->Close();
    file->Release();
    if (!ok) error = std::string("could not write '") + path + "'";
    return ok;
}

// Reads, builds edges and writes, stopping at the first failure, whose message goes to output.
// Returns 2 for a wrong argument count, 1 when a step failed, 0 on success with a summary line.
int xMeshTool::Run(int argc, const char* const* argv, std::string& output)
{
    if (argc != 3) {
        output += Usage();
        return 2;
    }
    // A kernel of our own when none runs.
    std::unique_ptr<xKernelServer> ownKernel;
    // The kernel made here is destroyed when Run returns.
    if (!xKernelServer::Instance()) ownKernel.reset(new xKernelServer);

    Mesh mesh;
    std::string error;
    if (!Read(argv[1], mesh, error) || !BuildEdges(mesh, error) || !Write(argv[2], mesh, error)) {
        output += error + "\n";
        return 1;
    }
    char buf[256];
    snprintf(buf, sizeof(buf), "wrote '%s': %d vertices, %d triangles, %d edges in %d groups\n", argv[2],
             (int)(mesh.vertices.size() / mesh.vertexWidth), (int)(mesh.indices.size() / 3), (int)mesh.edges.size(),
             (int)mesh.groups.size());
    output += buf;
    return 0;
}
