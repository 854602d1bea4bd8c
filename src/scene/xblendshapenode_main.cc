//------------------------------------------------------------------------------
//  xBlendShapeNode: its mesh array, the weights for the shader, saving.
//------------------------------------------------------------------------------
#include "scene/xblendshapenode.h"
#include "kernel/xkernelserver.h"
#include "scene/xshapenode.h"
#include "kernel/xpersistserver.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xshader2.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>

X_IMPLEMENT_CLASS(xBlendShapeNode, "xmaterialnode");

// A new node has no shapes, uses group 0, and has not yet logged a failure.
xBlendShapeNode::xBlendShapeNode() : numShapes(0), groupIndex(0), failureLogged(false) {}

xBlendShapeNode::~xBlendShapeNode()
{
    this->ReleaseMeshArray();
}

int xBlendShapeNode::GetMeshUsage()
{
    // Every shape mesh is written once and read through a vertex shader. LoadResources sets this
    // usage on each stream in use.
    return xMesh2::WriteOnce | xMesh2::NeedsVertexShader;
}

bool xBlendShapeNode::HasGeometry()
{
    return true;
}

void xBlendShapeNode::SetMeshAt(int index, const char* path)
{
    x_assert(index >= 0 && index < MaxShapes);
    // An empty path counts as null and clears the shape. numShapes is one past the highest index
    // set: setting index 2 on an empty node makes it 3. Clearing lowers it by one only when the
    // cleared shape is the last one. Clearing index 1 of three shapes therefore leaves numShapes
    // at 3, and LoadResources then reports the gap.
    if (path && !*path) path = nullptr;
    Shape& s = this->shapeArray[index];
    // Setting the same name again, or clearing a shape that is already empty, returns without
    // asking for a reload.
    if (path ? s.meshName == path : s.meshName.IsEmpty()) return;
    this->resourcesValid = false;
    // Resetting the flag lets the next load failure be printed again.
    this->failureLogged = false;
    if (path) {
        s.meshName = path;
        if (index + 1 > this->numShapes) this->numShapes = index + 1;
    } else {
        s.meshName = "";
        if (index + 1 == this->numShapes) this->numShapes--;
    }
}

const char* xBlendShapeNode::GetMeshAt(int index) const
{
    x_assert(index >= 0 && index < MaxShapes);
    const xString& name = this->shapeArray[index].meshName;
    return name.IsEmpty() ? nullptr : name.Get();
}

void xBlendShapeNode::SetGroupIndex(int index)
{
    // A new group forces a reload, because the draw ranges and the boxes are read from that group
    // of each mesh.
    if (index == this->groupIndex) return;
    this->groupIndex = index;
    this->resourcesValid = false;
    this->failureLogged = false;
}

void xBlendShapeNode::SetLocalBoxAt(int index, const bbox3& box)
{
    x_assert(index >= 0 && index < MaxShapes);
    this->shapeArray[index].localBox = box;
}

const bbox3& xBlendShapeNode::GetLocalBoxAt(int index) const
{
    x_assert(index >= 0 && index < MaxShapes);
    return this->shapeArray[index].localBox;
}

void xBlendShapeNode::SetWeightAt(int index, float weight)
{
    x_assert(index >= 0 && index < MaxShapes);
    this->shapeArray[index].weight = weight;
}

float xBlendShapeNode::GetWeightAt(int index) const
{
    x_assert(index >= 0 && index < MaxShapes);
    return this->shapeArray[index].weight;
}

void xBlendShapeNode::ReleaseMeshArray()
{
    // The node's reference is invalidated first. The streams are then unloaded and the array
    // released.
    if (xMeshArray* a = this->refMeshArray.get_unsafe()) {
        this->refMeshArray.Invalidate();
        a->Unload();
        a->Release();
    }
}

void xBlendShapeNode::LoadFailed(const char* fmt, ...)
{
    // Only the first failure after a change of mesh or group is printed, so a node that fails on
    // every load does not fill the log. Messages longer than 511 characters are cut.
    if (this->failureLogged) return;
    this->failureLogged = true;
    char msg[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(msg, sizeof(msg), fmt, args);
    va_end(args);
    x_printf("xBlendShapeNode '%s': %s\n", this->GetName(), msg);
}

bool xBlendShapeNode::LoadResources()
{
    // Meshes need the device: nothing loads before the display opens.
    if (!CanLoadResources()) return false;
    xMaterialNode::LoadResources();
    // The node counts as invalid until every step below succeeds.
    this->resourcesValid = false;
    // A shape without a mesh would leave a hole among the streams, and
    // stream 0's mesh gives the draw its ranges: every shape needs one.
    for (int i = 0; i < this->numShapes; i++) {
        const xString& name = this->shapeArray[i].meshName;
        if (name.IsEmpty()) {
            this->LoadFailed("shape %d has no mesh", i);
            return false;
        }
        // The mesh resource ends the program on a file it cannot open;
        // the paths come from scene files.
        if (!xShapeNode::MeshFileOpens(name)) {
            this->LoadFailed("Error loading mesh '%s'", name.Get());
            return false;
        }
    }
    if (!this->refMeshArray.isvalid()) {
        // Without a name: every node owns its array.
        xMeshArray* a = xGfxServer2::Instance()->NewMeshArray(nullptr);
        x_assert(a);
        this->refMeshArray = a;
    }
    xMeshArray* a = this->refMeshArray.get_unsafe();
    // For example, with two shapes, streams 0 and 1 get the mesh names and usage. Any higher
    // stream that still names a file from an earlier load is cleared.
    for (int i = 0; i < xMeshArray::MaxStreams; i++) {
        // Streams of removed shapes are emptied, so they are not bound.
        if (i < this->numShapes) {
            a->SetFilenameAt(i, this->shapeArray[i].meshName);
            a->SetUsageAt(i, this->GetMeshUsage());
        } else if (a->GetFilenameAt(i) && *a->GetFilenameAt(i)) {
            a->SetFilenameAt(i, xString(""));
        }
    }
    if (!a->Load()) {
        this->LoadFailed("Error loading the shapes' meshes");
        return false;
    }
    // Every mesh must have the chosen group, because its bounding box is read below and mesh 0's
    // ranges are used for the draw.
    for (int i = 0; i < this->numShapes; i++) {
        xMesh2* mesh = a->GetMeshAt(i);
        if (!mesh || this->groupIndex < 0 || this->groupIndex >= mesh->GetNumGroups()) {
            this->LoadFailed("mesh '%s' has no group %d", this->shapeArray[i].meshName.Get(), this->groupIndex);
            return false;
        }
    }
    for (int i = 0; i < this->numShapes; i++) {
        this->shapeArray[i].localBox = a->GetMeshAt(i)->GetGroup(this->groupIndex).boundingBox;
    }
    // The node's own local box is shape 0's box.
    if (this->numShapes > 0) this->SetLocalBox(this->shapeArray[0].localBox);
    this->resourcesValid = true;
    return true;
}

void xBlendShapeNode::UnloadResources()
{
    xMaterialNode::UnloadResources();
    this->ReleaseMeshArray();
}

bool xBlendShapeNode::CanDraw() const
{
    const xMeshArray* a = this->refMeshArray.get_unsafe();
    // Drawing needs a successful load, at least one shape, and a valid array with a mesh in stream
    // 0, whose group ApplyGeometry reads.
    return this->resourcesValid && this->numShapes > 0 && a && a->IsValid() && a->GetMeshAt(0);
}

bool xBlendShapeNode::ApplyGeometry(xSceneServer*)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->CanDraw()) {
        // Binding no array here means no array from an earlier node stays bound when this node
        // cannot draw.
        gfx->SetMeshArray(nullptr);
        return false;
    }
    xMeshArray* a = this->refMeshArray.get_unsafe();
    gfx->SetMeshArray(a);
    const xMeshGroup& group = a->GetMeshAt(0)->GetGroup(this->groupIndex);
    // All streams are drawn with the vertex and index ranges of stream 0's group.
    gfx->SetVertexRange(group.firstVertex, group.numVertices);
    gfx->SetIndexRange(group.firstIndex, group.numIndices);
    return true;
}

bool xBlendShapeNode::RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext)
{
    if (!xMaterialNode::RenderShader(fourcc, sceneServer, renderContext)) return false;
    xShader2* shader = xGfxServer2::Instance()->GetShader();
    x_assert(shader);
    float w[8];
    // Weights at or past numShapes are zero. With three shapes weighted 0.5, 0.3 and 0.2,
    // VertexWeights1 gets (0.5, 0.3, 0.2, 0). VertexWeights2 is set only when there are more than
    // four shapes.
    for (int i = 0; i < 8; i++) w[i] = (i < this->numShapes && i < MaxShapes) ? this->shapeArray[i].weight : 0.0f;
    // Each value is set only if the current shader reads it.
    if (shader->IsParameterUsed(xShaderState::VertexStreams)) shader->SetInt(xShaderState::VertexStreams, this->numShapes);
    if (this->numShapes > 0 && shader->IsParameterUsed(xShaderState::VertexWeights1)) {
        shader->SetVector4(xShaderState::VertexWeights1, vector4(w[0], w[1], w[2], w[3]));
    }
    if (this->numShapes > 4 && shader->IsParameterUsed(xShaderState::VertexWeights2)) {
        shader->SetVector4(xShaderState::VertexWeights2, vector4(w[4], w[5], w[6], 0.0f));
    }
    return true;
}

bool xBlendShapeNode::RenderGeometry(xSceneServer*, xRenderContext* renderContext)
{
    // The weights set here reach the shader at the next RenderShader.
    this->Animate(BlendShape, renderContext);
    if (!this->CanDraw()) return false;
    xGfxServer2::Instance()->DrawIndexedInPass(xGfxServer2::TriangleList);
    return true;
}

bool xBlendShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xMaterialNode::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SGRI');
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    // Every shape below numShapes is saved, including an empty shape inside that range, which
    // writes an 'SMSA' with an empty name.
    for (int i = 0; i < this->numShapes; i++) {
        const Shape& s = this->shapeArray[i];
        cmd = ps->GetCmd(this, 'SMSA');
        cmd->In()->SetI(i);
        cmd->In()->SetS(s.meshName.Get());
        ps->PutCmd(cmd);
        const vector3& a = s.localBox.vmin;
        const vector3& b = s.localBox.vmax;
        const float c[6] = { a.x, a.y, a.z, b.x, b.y, b.z };
        bool any = false;
        // A box whose corners all lie within 0.000001 of zero counts as unset and is not written.
        for (float f : c) any = any || std::fabs(f) > 0.000001f;
        if (any) {
            cmd = ps->GetCmd(this, 'SLBA');
            cmd->In()->SetI(i);
            const vector3 center = s.localBox.GetCenter();
            const vector3 extents = s.localBox.GetExtents();
            cmd->In()->SetF(center.x);
            cmd->In()->SetF(center.y);
            cmd->In()->SetF(center.z);
            cmd->In()->SetF(extents.x);
            cmd->In()->SetF(extents.y);
            cmd->In()->SetF(extents.z);
            ps->PutCmd(cmd);
        }
        cmd = ps->GetCmd(this, 'SWEA');
        cmd->In()->SetI(i);
        cmd->In()->SetF(s.weight);
        ps->PutCmd(cmd);
    }
    return true;
}
