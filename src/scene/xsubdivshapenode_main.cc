//------------------------------------------------------------------------------
//  xSubdivShapeNode: points on the near triangles of its mesh.
//------------------------------------------------------------------------------
#include "scene/xsubdivshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xshader2.h"
#include <cstring>

X_IMPLEMENT_CLASS(xSubdivShapeNode, "xshapenode");

// A new node has a segment size of 1 and a maximum distance of 10 in model units.
xSubdivShapeNode::xSubdivShapeNode() : segmentSize(1.0f), maxDistance(10.0f) {}

xSubdivShapeNode::~xSubdivShapeNode() {}

int xSubdivShapeNode::GetMeshUsage()
{
    // ReadOnly lets RenderGeometry lock the vertices and indices. Because LoadMesh appends the
    // usage to the resource name, this mesh is never shared with plain shape nodes.
    return xMesh2::ReadOnly | xMesh2::PointSprite | xMesh2::NeedsVertexShader;
}

void xSubdivShapeNode::SetSegmentSize(float s)
{
    x_assert(s > 0.0f);
    this->segmentSize = s;
}

void xSubdivShapeNode::SetMaxDistance(float d)
{
    x_assert(d > 0.0f);
    this->maxDistance = d;
}

// Returning true without binding the mesh is deliberate, because the generated points are bound
// while they are drawn.
bool xSubdivShapeNode::ApplyGeometry(xSceneServer*)
{
    // The points are bound while they are drawn.
    return true;
}

bool xSubdivShapeNode::ApplyShader(uint32_t fourcc, xSceneServer* sceneServer)
{
    if (!xMaterialNode::ApplyShader(fourcc, sceneServer)) return false;
    xShader2* shader = xGfxServer2::Instance()->GetShader();
    x_assert(shader);
    if (shader->IsParameterUsed(xShaderState::MinDist)) {
        // MinDist is 0.7 of maxDistance: with the default 10 this gives MinDist 7 and MaxDist 10.
        shader->SetFloat(xShaderState::MinDist, this->maxDistance - 0.3f * this->maxDistance);
    }
    if (shader->IsParameterUsed(xShaderState::MaxDist)) shader->SetFloat(xShaderState::MaxDist, this->maxDistance);
    return true;
}

namespace {

// Squared distance is compared with the squared radius, so no square root is needed.
float DistSq(const float* p, const vector3& eye)
{
    const float dx = p[0] - eye.x, dy = p[1] - eye.y, dz = p[2] - eye.z;
    return dx * dx + dy * dy + dz * dz;
}

float EdgeLength(const float* from, const float* to)
{
    return vector3(to[0] - from[0], to[1] - from[1], to[2] - from[2]).Length();
}

}  // namespace

void xSubdivShapeNode::FillTriangle(const float* a, const float* b, const float* c, const vector3& eye, float*& dst,
                                    int& count, int maxVertices)
{
    const float r2 = this->maxDistance * this->maxDistance;
    // A triangle is dropped only when all three corners lie beyond maxDistance; one corner in
    // range keeps the whole triangle.
    if (DistSq(a, eye) > r2 && DistSq(b, eye) > r2 && DistSq(c, eye) > r2) return;
    // g is the number of points per unit of edge length.
    const float g = 1.0f / this->segmentSize;
    const float l1 = EdgeLength(a, b);
    const float l2 = EdgeLength(a, c);
    // A corner on top of another has no edge to step along (and would
    // divide by a zero length).
    if (!(l1 > 0.0f) || !(l2 > 0.0f)) return;
    const float count1 = l1 * g;
    const float count2 = l2 * g;
    // The row width starts at count2 and shrinks by ratio each row, so it reaches zero after
    // count1 rows. For example, with size 1, l1 = 4 and l2 = 2, the widths are 2, 1.5, 1 and 0.5,
    // which gives 2 + 2 + 1 + 1 = 6 points.
    const float ratio = l2 / l1;
    if (!(count1 > 0.0f)) return;
    // Every float of the vertex is stepped, not only the position, so each point carries
    // interpolated attributes.
    float step1[VertexWidth], step2[VertexWidth], row[VertexWidth], p[VertexWidth];
    for (int i = 0; i < VertexWidth; i++) {
        step1[i] = (b[i] - a[i]) / count1;
        step2[i] = (c[i] - a[i]) / count2;
        row[i] = a[i];
    }
    float w = count2;
    for (int k = 0; k < count1; k++) {
        memcpy(p, row, sizeof(p));
        for (int j = 0; j < w; j++) {
            memcpy(dst, p, sizeof(p));
            dst += VertexWidth;
            // The written points go to dynMesh.Swap three short of maxVertices and the count
            // restarts at zero, so one node may fill the buffer several times.
            if (++count == maxVertices - 3) {
                this->dynMesh.Swap(count, dst);
                count = 0;
            }
            for (int i = 0; i < VertexWidth; i++) p[i] += step2[i];
        }
        for (int i = 0; i < VertexWidth; i++) row[i] += step1[i];
        w -= ratio;
    }
}

bool xSubdivShapeNode::RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext)
{
    x_assert(sceneServer);
    x_assert(renderContext);
    xGfxServer2* gfx = xGfxServer2::Instance();
    // Below the DX9 feature set the node draws nothing.
    if (gfx->GetFeatureSet() < xGfxServer2::DX9) return false;
    xMesh2* mesh = this->refMesh.get_unsafe();
    if (!mesh || mesh->IsUnloaded()) return false;
    // FillTriangle copies exactly VertexWidth floats per vertex, so only a matching layout can be
    // stepped.
    if (mesh->GetVertexWidth() != VertexWidth) {
        // A mesh file of another layout: nothing to interpolate.
        return false;
    }
    if (this->groupIndex < 0 || this->groupIndex >= mesh->GetNumGroups()) return false;
    if (!this->dynMesh.IsValid()) {
        // The point buffer is created once, on the first draw.
        this->dynMesh.Initialize(xGfxServer2::PointList, VertexComponents, PointUsage, false);
        x_assert(this->dynMesh.IsValid());
    }
    const matrix44& imv = gfx->GetTransform(xGfxServer2::InvModelView);
    // The inverse model-view matrix gives the eye in model space, so distances compare directly
    // with untransformed mesh vertices.
    const vector3 eye(imv.m[3][0], imv.m[3][1], imv.m[3][2]);
    const float* vertices = mesh->LockVertices();
    const ushort* indices = mesh->LockIndices();
    const int numVertices = mesh->GetNumVertices();
    const xMeshGroup& group = mesh->GetGroup(this->groupIndex);
    float* dst = nullptr;
    int maxVertices = 0;
    this->dynMesh.Begin(dst, maxVertices);
    int count = 0;
    const int first = group.firstIndex;
    // If either lock returns null the loop below runs no triangles, but End and the unlocks still
    // run.
    const int end = first + group.numIndices;
    // Whole triangles only: a last one or two indices are left alone.
    for (int i = first; i + 3 <= end && vertices && indices; i += 3) {
        const int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
        // Indices are unsigned short and cannot be negative, so only the upper bound is checked; a
        // triangle with any index past the vertex count is skipped.
        if (ia >= numVertices || ib >= numVertices || ic >= numVertices) continue;
        this->FillTriangle(vertices + ia * VertexWidth, vertices + ib * VertexWidth, vertices + ic * VertexWidth, eye,
                           dst, count, maxVertices);
    }
    // End receives the points left over since the last Swap.
    this->dynMesh.End(count);
    // The mesh is unlocked in the reverse order of locking.
    mesh->UnlockIndices();
    mesh->UnlockVertices();
    return true;
}

bool xSubdivShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xShapeNode::SaveCmds(ps)) return false;
    // The shape's commands are written first, so on load the mesh is set before the subdivision
    // settings.
    xCmd* cmd = ps->GetCmd(this, 'SSGS');
    cmd->In()->SetF(this->segmentSize);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SMXD');
    cmd->In()->SetF(this->maxDistance);
    ps->PutCmd(cmd);
    return true;
}
