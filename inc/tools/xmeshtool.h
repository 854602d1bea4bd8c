#ifndef X_MESHTOOL_H
#define X_MESHTOOL_H
//------------------------------------------------------------------------------
//  xMeshTool: turns a mesh file into one with the edges shadow volumes
//  need, in either mesh format.
//
//    <input.x3d2|input.xvx2> <output.xvx2|output.x3d2>
//
//  Edges already in the input are replaced. The edges of each group are
//  built from its triangles: face indices count triangles over the whole
//  mesh; face 0 is the face in which the edge runs from vertex 0 to vertex
//  1 in index order, face 1 the other one, NoFace where there is none.
//  Edges are matched by vertex position, so vertices split at texture
//  seams do not open a closed mesh. An edge with more than two faces, or a
//  mesh of more than 65535 vertices or triangles, is refused.
//
//  Paths are file system paths (or assigned paths). Run uses the running
//  kernel server, or makes one for the call; what it reports goes to
//  `output`, one line each.
//------------------------------------------------------------------------------
#include <string>
#include <vector>
#include "resource/xmesh2.h"

class xMeshTool {
public:
    // A mesh in CPU memory.
    struct Mesh {
        int components = 0;
        int vertexWidth = 0;
        std::vector<float> vertices;
        std::vector<ushort> indices;
        std::vector<xMeshEdge> edges;
        std::vector<xMeshGroup> groups;
    };

    // 0 on success, 1 when the work failed, 2 for a wrong command line.
    static int Run(int argc, const char* const* argv, std::string& output);
    static const char* Usage();

    // Reads a mesh file (by its extension); false with a reason in error.
    static bool Read(const char* path, Mesh& mesh, std::string& error);
    // Replaces the edges; false with a reason when the mesh cannot have
    // them.
    static bool BuildEdges(Mesh& mesh, std::string& error);
    // Writes the mesh in the format of the path's extension.
    static bool Write(const char* path, const Mesh& mesh, std::string& error);
};

#endif
