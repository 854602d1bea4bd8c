//------------------------------------------------------------------------------
//  xShadowCaster: loading a caster from its mesh file, the silhouette of a
//  group for the current light, the volume's sides and caps and the debug
//  view.
//------------------------------------------------------------------------------
#include "shadow/xshadowcaster.h"
#include "kernel/xkernelserver.h"
#include "shadow/xshadowserver.h"
#include "gfx2/xgfxserver2.h"
#include <algorithm>
#include <cmath>

// Builds the shadow volume of one mesh for the shadow server's current light. LoadResource copies
// the edges, triangle indices and groups out of a read-only copy of the mesh file. RenderShadow
// then turns the light into model space, and UpdateSilhouette sorts faces into dark and lit and
// collects a group's silhouette edges. WriteSides and WriteCaps push world-space triangles into
// the server's buffers through VolumeWriter. Faces carry darkStamp and capStamp, which are
// compared with static counters shared by all casters, so a face is judged once per light change
// or per cap pass. Coordinates and face normals come from GetCoords, GetNumCoords and
// GetFaceNormals, whose base versions only report an error and return nothing usable.
X_IMPLEMENT_CLASS_NOCMDS(xShadowCaster, "xresource");

// Shared by every caster and raised whenever a caster sees a new light or is dirty; a face whose
// darkStamp equals it has already been classified for that light.
int xShadowCaster::DarkStampCounter = 0;
// Raised at the start of each WriteCaps call; a face whose capStamp has reached it was already
// handled in that call.
int xShadowCaster::CapStampCounter = 0;

namespace {

// How far the far point of the side triangles lies along the light, and
// how far every volume vertex is pushed away from the light so that the
// volume does not fight with the caster's own surface.
const float FarExtrusion = 16000000.0f;
// Distance, in world units, that AwayFromLight moves every volume vertex.
const float VolumeOffset = 0.025f;
// Tolerance given to IsEqual when the model-space light is compared with lightCache; within it,
// the cached silhouette is reused.
const float LightTolerance = 1e-7f;

// Coordinates are packed as x, y, z per vertex, so vertex i starts at float 3*i; vertex 2 reads
// floats 6, 7 and 8.
vector3 Point(const float* coords, int i)
{
    const float* p = coords + 3 * i;
    return vector3(p[0], p[1], p[2]);
}

// Returns the position just past the three floats, so successive writes chain through one pointer.
float* WritePoint(float* dst, const vector3& v)
{
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
    return dst + 3;
}

// normalise(-L) x the offset: every volume vertex moves this way.
vector3 AwayFromLight(const vector3& light)
{
    // For light (0,-2,0), away normalises to (0,1,0) and the result is (0,0.025,0).
    vector3 away(-light.x, -light.y, -light.z);
    away.Normalize();
    return away * VolumeOffset;
}

// The shadow server's buffer of one draw type while a caster writes into
// it: whole triangles, a full buffer flushed before the next one.
class VolumeWriter {
public:
    // Continues the buffer where it stands: dst is where the next point goes and numCoords counts
    // the points already in it, possibly written by other casters.
    explicit VolumeWriter(int drawType) : type(drawType), shadow(xShadowServer::Instance())
    {
        this->maxNumCoords = this->shadow->GetMaxNumCoords(drawType);
        x_assert2(this->maxNumCoords >= 3, "maxNumCoords >= 3");
        bool success = this->shadow->GetCoordBuffer(drawType, this->dst, this->numCoords);
        x_assert2(success, "success");
    }
    void BeginTriangle()
    {
        // Three points must fit; with maxNumCoords 6 and numCoords 4, 4+3 > 6, so the buffer is
        // swapped first and dst and numCoords are reset through the references. The count rises
        // before the points are written, so each BeginTriangle must be followed by exactly three
        // Put calls.
        if (this->numCoords + 3 > this->maxNumCoords) {
            bool success = this->shadow->SwapCoordBuffer(this->type, this->dst, this->numCoords);
            x_assert2(success, "success");
        }
        this->numCoords += 3;
    }
    void Put(const vector3& v) { this->dst = WritePoint(this->dst, v); }
    // Reports the final pointer and count back to the server, so the points written since the last
    // swap are accounted for.
    void Finish() { this->shadow->SetCoordBuffer(this->type, this->dst, this->numCoords); }

private:
    int type;
    xShadowServer* shadow;
    int maxNumCoords = 0;
    float* dst = nullptr;
    int numCoords = 0;
};

} // namespace

// Starts unloaded and dirty, so the first UpdateSilhouette always computes; lastGroupIndex -1
// matches no group. The silhouette grows in steps of 64 and the groups in steps of 16.
xShadowCaster::xShadowCaster()
    : faces(nullptr),
      numFaces(0),
      edges(nullptr),
      numEdges(0),
      silhouette(0, 64),
      numSilhouetteIndices(0),
      groups(0, 16),
      lightCache(0.0f, 0.0f, 0.0f),
      lastGroupIndex(-1),
      dirty(true)
{
    this->silhouette.SetFlags(xArray<ushort>::DoubleGrowSize);
}

xShadowCaster::~xShadowCaster()
{
    // Only loaded data goes through Unload; the debug mesh is released in either case because it
    // is not part of the loaded state.
    if (this->IsLoaded()) this->Unload();
    this->ReleaseDebugMesh();
}

const xShadowCaster::Face& xShadowCaster::GetFace(int i) const
{
    x_assert2(i >= 0 && i < this->numFaces, "i >= 0 && i < this->numFaces");
    return this->faces[i];
}

const xMeshEdge& xShadowCaster::GetEdge(int i) const
{
    x_assert2(i >= 0 && i < this->numEdges, "i >= 0 && i < this->numEdges");
    return this->edges[i];
}

bool xShadowCaster::ApplyShadow()
{
    return true;
}

const vector3* xShadowCaster::GetFaceNormals()
{
    x_error("Pure Virual function 'xShadowCaster::GetFaceNormals()' called!\n");
    return nullptr;
}

const float* xShadowCaster::GetCoords()
{
    x_error("Pure Virual function 'xShadowCaster::GetCoords()' called!\n");
    return nullptr;
}

int xShadowCaster::GetNumCoords()
{
    x_error("Pure Virual function 'xShadowCaster::GetNumCoords()' called!\n");
    return 0;
}

//------------------------------------------------------------------------------
bool xShadowCaster::LoadResource()
{
    x_assert2(!this->IsLoaded(), "!this->IsLoaded()");
    x_assert2(!this->GetFilename().IsEmpty(), "!this->GetFilename().IsEmpty()");
    // The source mesh is a read-only memory copy of its own: the drawable
    // mesh of the same file may live on the device.
    xString sourceName = this->GetFilename();
    // The suffix gives the source copy its own name, apart from the drawable mesh.
    sourceName.Append("_s");
    xMesh2* sourceMesh = xGfxServer2::Instance()->NewMesh(sourceName.Get());
    x_assert2(sourceMesh, "sourceMesh");
    x_assert2(!sourceMesh->IsLoaded(), "!sourceMesh->IsLoaded()");
    sourceMesh->SetUsage(xMesh2::ReadOnly);
    sourceMesh->SetFilename(this->GetFilename());
    bool sourceMeshLoaded = sourceMesh->Load();
    x_assert2(sourceMeshLoaded, "sourceMeshLoaded");
    // Edges, faces and groups are copied, so the caster holds no reference once the source mesh is
    // released.
    this->CopyFromMesh(sourceMesh);
    sourceMesh->Release();
    // Forces the next render to reclassify faces against the new data.
    this->dirty = true;
    this->SetState(Valid);
    return true;
}

void xShadowCaster::UnloadResource()
{
    this->SetState(Unloaded);
    delete[] this->faces;
    this->faces = nullptr;
    this->numFaces = 0;
    delete[] this->edges;
    this->edges = nullptr;
    this->numEdges = 0;
    // A reload may number vertices differently, so no old silhouette index may survive.
    this->silhouette.Reset();
    this->numSilhouetteIndices = 0;
    this->dirty = true;
}

void xShadowCaster::CopyFromMesh(xMesh2* sourceMesh)
{
    x_assert2(sourceMesh, "sourceMesh");
    x_assert2(sourceMesh->IsValid(), "sourceMesh->IsValid()");
    // Each copy asserts that its array is still empty, so loading twice without an unload trips
    // the assertions.
    this->CopyEdges(sourceMesh);
    this->CopyFaces(sourceMesh);
    this->CopyGroups(sourceMesh);
}

void xShadowCaster::CopyEdges(xMesh2* sourceMesh)
{
    x_assert2(0 == this->edges, "0 == this->edges");
    x_assert2(sourceMesh->GetNumEdges() > 0, "The mesh used for shadow casting must have edges!\n");
    this->numEdges = sourceMesh->GetNumEdges();
    this->edges = new xMeshEdge[this->numEdges];
    const xMeshEdge* src = sourceMesh->LockEdges();
    x_assert2(src, "src");
    std::copy(src, src + this->numEdges, this->edges);
    sourceMesh->UnlockEdges();
}

void xShadowCaster::CopyFaces(xMesh2* sourceMesh)
{
    x_assert2(0 == this->faces, "0 == this->faces");
    int numIndices = sourceMesh->GetNumIndices();
    x_assert2(numIndices > 0, "The mesh used for shadow casting must have triangle data!\n");
    x_assert2(0 == numIndices % 3, "The indices must be a triangle list!\n");
    // A triangle list of 36 indices gives 12 faces.
    this->numFaces = numIndices / 3;
    this->faces = new Face[this->numFaces];
    const ushort* src = sourceMesh->LockIndices();
    x_assert2(src, "src");
    for (int f = 0; f < this->numFaces; f++) {
        // Only the indices are copied; dark and the stamps are left as Face sets them.
        for (int k = 0; k < 3; k++) this->faces[f].index[k] = src[3 * f + k];
    }
    sourceMesh->UnlockIndices();
}

void xShadowCaster::CopyGroups(xMesh2* sourceMesh)
{
    // Emptied first so that a reload does not append to the old groups.
    this->groups.Reset();
    for (int i = 0; i < sourceMesh->GetNumGroups(); i++) this->groups.Append(sourceMesh->GetGroup(i));
}

void xShadowCaster::ReleaseMesh(xRef<xMesh2>& ref)
{
    // The reference is invalidated before the release, so it never points at a mesh being
    // released.
    if (xMesh2* mesh = ref.get_unsafe()) {
        ref.Invalidate();
        mesh->Release();
    }
}

// Builds or reuses a coordinate-only mesh named after the file with "_c", holding three floats per
// vertex.
void xShadowCaster::CopyCoordsInto(xRef<xMesh2>& refCoordMesh, xMesh2* sourceMesh)
{
    x_assert2(sourceMesh->GetNumVertices() > 0 && sourceMesh->HasAllVertexComponents(xMesh2::Coord),
              "The mesh used for shadow casting must have coordinates!\n");
    x_assert2(!refCoordMesh.isvalid(), "!this->refCoordMesh.isvalid()");
    xString coordName = this->GetFilename();
    coordName.Append("_c");
    xMesh2* coordMesh = xGfxServer2::Instance()->NewMesh(coordName.Get());
    x_assert2(coordMesh, "coordMesh");
    refCoordMesh = coordMesh;
    // Meshes are shared by name: a Valid copy of another caster of the
    // same file is used as it is.
    if (coordMesh->IsValid()) return;
    // Left half made by a device reload (created, never filled): start over.
    if (coordMesh->IsLoaded()) coordMesh->Unload();
    int numVertices = sourceMesh->GetNumVertices();
    coordMesh->SetUsage(xMesh2::ReadOnly);
    coordMesh->SetVertexComponents(xMesh2::Coord);
    coordMesh->SetNumVertices(numVertices);
    coordMesh->SetNumIndices(0);
    coordMesh->SetNumEdges(0);
    bool success = coordMesh->Load();
    x_assert2(success, "success");
    const float* src = sourceMesh->LockVertices();
    float* dst = coordMesh->LockVertices();
    x_assert2(src && dst, "src && dst");
    int stride = sourceMesh->GetVertexWidth();
    for (int v = 0; v < numVertices; v++) {
        // Takes the first three floats of each source vertex; the stride is the vertex width in
        // floats, so with a stride of 8, vertex 2 copies src[16..18] to dst[6..8].
        for (int k = 0; k < 3; k++) dst[3 * v + k] = src[stride * v + k];
    }
    sourceMesh->UnlockVertices();
    coordMesh->UnlockVertices();
    // Marks the copy as filled, which is what lets a later caster of the same file use it
    // directly.
    coordMesh->SetFilled();
}

void xShadowCaster::ComputeNormals(const float* coords, vector3* normals) const
{
    // One normal per face, indexed by face number, so normals must hold numFaces entries; its
    // direction follows the order of the face's indices.
    for (int f = 0; f < this->numFaces; f++) {
        const Face& face = this->faces[f];
        vector3 a = Point(coords, face.index[0]);
        vector3 b = Point(coords, face.index[1]);
        vector3 c = Point(coords, face.index[2]);
        vector3 n = (b - a).Cross(c - a);
        // Normalize leaves vectors of 1e-7 or less as they are.
        n.Normalize();
        normals[f] = n;
    }
}

//------------------------------------------------------------------------------
void xShadowCaster::RenderShadow(const matrix44& m, int groupIndex)
{
    xShadowServer* shadow = xShadowServer::Instance();
    int lightType = shadow->GetLightType();
    const vector3 light = shadow->GetLightPos();
    if (xShadowServer::DirectionalLight != lightType) {
        x_error("FIXME: Point light not supported yet.\n");
    }
    // The light in model space: the transposed 3x3 block, which is the
    // inverse rotation of a matrix without scale.
    vector3 modelLight(m.GetAxis(0).Dot(light), m.GetAxis(1).Dot(light), m.GetAxis(2).Dot(light));
    // Done before the debug view and the sides, because both read the silhouette.
    this->UpdateSilhouette(lightType, modelLight, groupIndex);
    if (shadow->GetDebugShadows()) this->RenderDebug(m, groupIndex);
    // Z-fail needs the caps as well as the sides; z-pass writes the sides only. Sides are written
    // only for a directional light.
    if (shadow->GetUseZFail()) {
        this->WriteSides(xShadowServer::ZFail, lightType, light, m);
        this->WriteCaps(xShadowServer::ZFail, groupIndex, light, m);
    } else {
        this->WriteSides(xShadowServer::ZPass, lightType, light, m);
    }
}

void xShadowCaster::UpdateSilhouette(int lightType, const vector3& modelLight, int groupIndex)
{
    // A new light, or a dirty caster, raises the shared stamp, so every face reached below is
    // reclassified.
    if (this->dirty || !modelLight.IsEqual(this->lightCache, LightTolerance)) {
        this->dirty = true;
        this->lightCache = modelLight;
        DarkStampCounter++;
    }
    // Same light and same group: the last silhouette still holds. Another group under the same
    // light rebuilds the silhouette, but its faces already stamped keep their classification.
    if (!this->dirty && groupIndex == this->lastGroupIndex) return;
    x_assert2(groupIndex >= 0 && groupIndex < this->groups.Size(), "groupIndex >= 0 && groupIndex < this->groups.Size()");
    this->lastGroupIndex = groupIndex;
    this->dirty = false;
    const xMeshGroup& group = this->groups[groupIndex];
    const vector3* faceNormals = this->GetFaceNormals();
    x_assert2(faceNormals, "faceNormals");
    const int firstEdge = group.firstEdge;
    const int endEdge = group.firstEdge + group.numEdges;
    x_assert2(firstEdge >= 0 && endEdge <= this->numEdges, "firstEdge >= 0 && endEdge <= this->numEdges");

    if (xShadowServer::DirectionalLight == lightType) {
        const vector3 away(-modelLight.x, -modelLight.y, -modelLight.z);
        for (int e = firstEdge; e < endEdge; e++) {
            for (int side = 0; side < 2; side++) {
                int f = this->edges[e].fIndex[side];
                if (xMeshEdge::NoFace == f) continue;
                x_assert2(f < this->numFaces, "f < this->numFaces");
                Face& face = this->faces[f];
                if (face.darkStamp == DarkStampCounter) continue;
                face.darkStamp = DarkStampCounter;
                // A face is dark when its normal has a positive component along -light; a face
                // exactly edge-on, with a dot product of 0, counts as lit. Only faces that touch
                // the group's edges are classified.
                face.dark = faceNormals[f].Dot(away) > 0.0f;
            }
        }
    }

    this->silhouette.Reset();
    this->numSilhouetteIndices = 0;
    // The growth step is at least 16 indices, or a sixteenth of all edges: 800 edges give a step
    // of 50.
    const int step = std::max(16, this->numEdges / 16);
    for (int e = firstEdge; e < endEdge; e++) {
        const xMeshEdge& edge = this->edges[e];
        const bool has0 = xMeshEdge::NoFace != edge.fIndex[0];
        const bool has1 = xMeshEdge::NoFace != edge.fIndex[1];
        x_assert2(has0 || has1, "has0 || has1");
        bool forward;
        if (has0 && has1) {
            bool dark0 = this->faces[edge.fIndex[0]].dark;
            bool dark1 = this->faces[edge.fIndex[1]].dark;
            // An edge between two faces is on the silhouette only when one face is dark and the
            // other lit; a border edge with one face always goes in.
            if (dark0 == dark1) continue;
            // The order of the edge's two vertices follows which of its faces is dark.
            forward = dark0;
        } else if (has0) {
            forward = this->faces[edge.fIndex[0]].dark;
        } else {
            // The edge runs the other way round in face 1.
            forward = this->faces[edge.fIndex[1]].dark;
        }
        // Makes room for both indices of the edge before appending them.
        if (this->silhouette.Size() + 2 > this->silhouette.AllocSize()) {
            this->silhouette.Realloc(this->silhouette.AllocSize() + step);
        }
        this->silhouette.Append(forward ? edge.vIndex[0] : edge.vIndex[1]);
        this->silhouette.Append(forward ? edge.vIndex[1] : edge.vIndex[0]);
    }
    this->numSilhouetteIndices = this->silhouette.Size();
}

const float* xShadowCaster::CheckedCoords()
{
    const float* srcCoords = this->GetCoords();
    x_assert2(srcCoords, "srcCoords");
    x_assert2(this->GetNumCoords() > 0, "this->GetNumCoords() > 0");
    return srcCoords;
}

void xShadowCaster::WriteSides(int drawType, int lightType, const vector3& light, const matrix44& m)
{
    const float* srcCoords = this->CheckedCoords();
    // Indices come in pairs, one pair per silhouette edge.
    x_assert2(this->numSilhouetteIndices % 2 == 0, "this->numSilhouetteIndices % 2 == 0");
    VolumeWriter out(drawType);
    if (xShadowServer::DirectionalLight != lightType) return;

    // The single far vertex that all side triangles share. It is built from the world-space light
    // and is not transformed by m: light (0,-1,0) gives (0,16000000,0).
    const vector3 farPoint(-light.x * FarExtrusion, -light.y * FarExtrusion, -light.z * FarExtrusion);
    const vector3 offset = AwayFromLight(light);
    for (int i = 0; i < this->numSilhouetteIndices - 1; i += 2) {
        out.BeginTriangle();
        // Silhouette indices are model-space vertex numbers; each point is transformed by m into
        // world space, then offset.
        out.Put(m.TransformPoint(Point(srcCoords, this->silhouette[i])) + offset);
        out.Put(m.TransformPoint(Point(srcCoords, this->silhouette[i + 1])) + offset);
        out.Put(farPoint);
    }
    out.Finish();
}

void xShadowCaster::WriteCaps(int drawType, int groupIndex, const vector3& light, const matrix44& m)
{
    // Raised before the loop, so stamps left by earlier calls fall below the new value.
    CapStampCounter++;
    const float* srcCoords = this->CheckedCoords();
    VolumeWriter out(drawType);
    const vector3 offset = AwayFromLight(light);
    x_assert2(groupIndex >= 0 && groupIndex < this->groups.Size(), "groupIndex >= 0 && groupIndex < this->groups.Size()");
    const xMeshGroup& group = this->groups[groupIndex];
    for (int e = group.firstEdge; e < group.firstEdge + group.numEdges; e++) {
        for (int side = 0; side < 2; side++) {
            int f = this->edges[e].fIndex[side];
            if (xMeshEdge::NoFace == f) continue;
            Face& face = this->faces[f];
            // A face is reached through up to three edges: once per call.
            if (face.capStamp >= CapStampCounter) continue;
            face.capStamp = CapStampCounter;
            // The stamp is set before the darkness test, so a dark face is also skipped when it is
            // reached through its other edges; only lit faces become cap triangles.
            if (face.dark) continue;
            out.BeginTriangle();
            for (int k = 0; k < 3; k++) out.Put(m.TransformPoint(Point(srcCoords, face.index[k])) + offset);
        }
    }
    out.Finish();
}

//------------------------------------------------------------------------------
void xShadowCaster::ReleaseDebugMesh()
{
    ReleaseMesh(this->refDebugMesh);
}

float* xShadowCaster::BeginDebugMesh(int numVertices)
{
    this->ReleaseDebugMesh();
    // The mesh has no name, so it is not shared with any other mesh.
    xMesh2* mesh = xGfxServer2::Instance()->NewMesh(nullptr);
    x_assert2(mesh, "mesh");
    mesh->SetVertexComponents(xMesh2::Coord);
    mesh->SetNumVertices(numVertices);
    mesh->SetNumGroups(1);
    mesh->SetNumIndices(0);
    mesh->SetNumEdges(0);
    mesh->SetUsage(xMesh2::WriteOnce);
    bool success = mesh->Load();
    x_assert2(success, "success");
    this->refDebugMesh = mesh;
    float* dst = mesh->LockVertices();
    x_assert2(dst, "dst");
    return dst;
}

void xShadowCaster::EndDebugMesh(int numWritten)
{
    // Must follow BeginDebugMesh. Only the vertices actually written are drawn, which may be fewer
    // than were allocated.
    xMesh2* mesh = this->refDebugMesh.Get();
    mesh->UnlockVertices();
    mesh->SetFilled();
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->SetMesh(mesh);
    gfx->SetVertexRange(0, numWritten);
    gfx->SetIndexRange(0, 0);
}

int xShadowCaster::BuildDebugFaces(int groupIndex, bool dark)
{
    const xMeshGroup& group = this->groups[groupIndex];
    // Faces come from the group's index range: firstIndex 30 and numIndices 12 give faces 10 to
    // 13.
    const int firstFace = group.firstIndex / 3;
    const int endFace = (group.firstIndex + group.numIndices) / 3;
    const int numGroupFaces = endFace - firstFace;
    x_assert2(numGroupFaces > 0, "numGroupFaces > 0");
    x_assert2(firstFace >= 0 && endFace <= this->numFaces, "firstFace >= 0 && endFace <= this->numFaces");
    const float* coords = this->CheckedCoords();
    // Space is allocated for all of the group's faces, but only those whose darkness matches are
    // written.
    float* dst = this->BeginDebugMesh(numGroupFaces * 3);
    int n = 0;
    for (int f = firstFace; f < endFace; f++) {
        if (this->faces[f].dark != dark) continue;
        for (int k = 0; k < 3; k++) dst = WritePoint(dst, Point(coords, this->faces[f].index[k]));
        n += 3;
    }
    this->EndDebugMesh(n);
    return n;
}

int xShadowCaster::BuildDebugEdges(int groupIndex, bool border)
{
    const xMeshGroup& group = this->groups[groupIndex];
    const int numGroupEdges = group.numEdges;
    x_assert2(numGroupEdges > 0, "numGroupEdges > 0");
    const float* coords = this->CheckedCoords();
    float* dst = this->BeginDebugMesh(numGroupEdges * 2);
    int n = 0;
    for (int e = group.firstEdge; e < group.firstEdge + group.numEdges; e++) {
        const xMeshEdge& edge = this->edges[e];
        // A border edge is one with a single face.
        bool isBorder = xMeshEdge::NoFace == edge.fIndex[0] || xMeshEdge::NoFace == edge.fIndex[1];
        if (isBorder != border) continue;
        dst = WritePoint(dst, Point(coords, edge.vIndex[0]));
        dst = WritePoint(dst, Point(coords, edge.vIndex[1]));
        n += 2;
    }
    this->EndDebugMesh(n);
    return n;
}

int xShadowCaster::BuildDebugSilhouette()
{
    const float* coords = this->CheckedCoords();
    // A mesh needs at least one vertex even for an empty silhouette.
    float* dst = this->BeginDebugMesh(std::max(1, this->numSilhouetteIndices));
    for (int i = 0; i < this->numSilhouetteIndices; i++) dst = WritePoint(dst, Point(coords, this->silhouette[i]));
    this->EndDebugMesh(this->numSilhouetteIndices);
    return this->numSilhouetteIndices;
}

void xShadowCaster::RenderDebug(const matrix44& m, int groupIndex)
{
    xShadowServer* shadow = xShadowServer::Instance();
    xGfxServer2* gfx = xGfxServer2::Instance();
    // The volumes are written in world space and flushed with the model
    // transform of the moment: the caster's matrix holds for the debug
    // view only.
    gfx->PushTransform(xGfxServer2::Model, m);
    // Shades the colours per group: group 1 of 4 gives 0.75, group 0 gives 1.
    const float s = 1.0f - (float)groupIndex / (float)this->groups.Size();
    // Each Build call replaces the previous debug mesh and sets the new one on the graphics server
    // before the draw.
    if (this->BuildDebugFaces(groupIndex, true) > 0) shadow->DrawDebugTriangles(vector4(0.0f, s, 1.0f, 0.5f));
    if (this->BuildDebugFaces(groupIndex, false) > 0) shadow->DrawDebugTriangles(vector4(1.0f, s, 0.0f, 0.5f));
    if (this->BuildDebugEdges(groupIndex, true) > 0) shadow->DrawDebugLines(vector4(1.0f, 0.0f, 0.0f, 1.0f));
    if (this->BuildDebugEdges(groupIndex, false) > 0) shadow->DrawDebugLines(vector4(0.0f, 1.0f, 0.0f, 1.0f));
    if (this->BuildDebugSilhouette() > 0) shadow->DrawDebugLines(vector4(s, 0.0f, 1.0f, 1.0f));
    gfx->PopTransform(xGfxServer2::Model);
}
