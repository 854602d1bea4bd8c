//------------------------------------------------------------------------------
//  xShapeNode: its mesh and the draw of its group.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "gfx2/xgfxserver2.h"
#include "resource/xmeshloader.h"
#include <cstdio>
#include <memory>

X_IMPLEMENT_CLASS(xShapeNode, "xmaterialnode");

// The mesh resource ends the program on a file it cannot open; a shape
// names its file in a scene file, where that must be a failed load.
bool xShapeNode::MeshFileOpens(const xString& path)
{
    xPathString name;
    name = path;
    std::unique_ptr<xMeshLoader> loader;
    if (name.CheckExtension("xvx2")) loader = std::make_unique<xXvx2Loader>();
    else if (name.CheckExtension("x3d2")) loader = std::make_unique<xX3d2Loader>();
    else return false;
    loader->SetFilename(path.Get());
    if (!loader->Open(xKernelServer::Instance()->GetFileServer())) return false;
    loader->Close();
    return true;
}

xShapeNode::xShapeNode() : groupIndex(0) {}

xShapeNode::~xShapeNode()
{
    this->UnloadMesh();
}

int xShapeNode::GetMeshUsage()
{
    return xMesh2::WriteOnce;
}

bool xShapeNode::HasGeometry()
{
    return true;
}

void xShapeNode::UnloadMesh()
{
    xMesh2* mesh = this->refMesh.get_unsafe();
    if (mesh) {
        this->refMesh.Invalidate();
        mesh->Release();
    }
}

void xShapeNode::SetMesh(const char* path)
{
    x_assert(path);
    this->UnloadMesh();
    if (!(this->meshName == path)) this->meshName = path;
    this->resourcesValid = false;
}

const char* xShapeNode::GetMesh() const
{
    return this->meshName.IsEmpty() ? nullptr : this->meshName.Get();
}

void xShapeNode::SetMeshResourceLoader(const char* path)
{
    this->meshResourceLoader.Set(path);
}

const char* xShapeNode::GetMeshResourceLoader()
{
    return this->meshResourceLoader.TryResolve() ? this->meshResourceLoader.getname() : nullptr;
}

bool xShapeNode::LoadMesh()
{
    if (this->refMesh.isvalid() || this->meshName.IsEmpty()) return true;
    const int usage = this->GetMeshUsage();
    // One resource per file and usage: a usage changes how the mesh is
    // kept, so nodes of another usage must not share it.
    xString rsrcName = this->meshName;
    char suffix[16];
    snprintf(suffix, sizeof(suffix), "_%d", usage);
    rsrcName += suffix;
    xMesh2* mesh = xGfxServer2::Instance()->NewMesh(rsrcName.Get());
    x_assert(mesh);
    if (mesh->IsUnloaded()) {
        mesh->SetFilename(this->meshName);
        mesh->SetUsage(usage);
        xRoot* loader = this->meshResourceLoader.TryResolve();
        const bool byLoader = nullptr != loader;
        // The loader's path comes from a scene file: an object of another
        // class there is a failed load, not a broken invariant.
        const bool loaderFits = !loader || loader->IsA("xresourceloader");
        if (byLoader && loaderFits) mesh->SetResourceLoader(this->meshResourceLoader.getname());
        if (!loaderFits || (!byLoader && !MeshFileOpens(this->meshName)) || !mesh->Load()) {
            x_printf("xMeshNode: Error loading mesh '%s'\n", this->meshName.Get());
            mesh->Release();
            return false;
        }
    }
    // The group comes from a script: a group the file lacks is a failed
    // load, not a broken invariant.
    if (this->groupIndex < 0 || this->groupIndex >= mesh->GetNumGroups()) {
        x_printf("xMeshNode: mesh '%s' has no group %d\n", this->meshName.Get(), this->groupIndex);
        mesh->Release();
        return false;
    }
    this->refMesh = mesh;
    this->SetLocalBox(mesh->GetGroup(this->groupIndex).boundingBox);
    return true;
}

bool xShapeNode::LoadResources()
{
    if (!xMaterialNode::LoadResources()) return false;
    this->LoadMesh();
    return true;
}

void xShapeNode::UnloadResources()
{
    xMaterialNode::UnloadResources();
    this->UnloadMesh();
}

bool xShapeNode::ApplyGeometry(xSceneServer*)
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    xMesh2* mesh = this->refMesh.get_unsafe();
    if (!mesh || !mesh->IsValid()) {
        // Nothing to draw: RenderGeometry skips the node.
        gfx->SetMesh(nullptr);
        return false;
    }
    x_assert(this->groupIndex >= 0 && this->groupIndex < mesh->GetNumGroups());
    gfx->SetMesh(mesh);
    const xMeshGroup& group = mesh->GetGroup(this->groupIndex);
    gfx->SetVertexRange(group.firstVertex, group.numVertices);
    gfx->SetIndexRange(group.firstIndex, group.numIndices);
    return true;
}

bool xShapeNode::RenderGeometry(xSceneServer*, xRenderContext*)
{
    xMesh2* mesh = this->refMesh.get_unsafe();
    if (!mesh || !mesh->IsValid()) return false;
    xGfxServer2::Instance()->DrawIndexedInPass(xGfxServer2::TriangleList);
    return true;
}

bool xShapeNode::SaveCmds(xPersistServer* ps)
{
    if (!xMaterialNode::SaveCmds(ps)) return false;
    xCmd* cmd = ps->GetCmd(this, 'SMSH');
    // An empty text when no mesh is set: the line loads back as "no mesh".
    cmd->In()->SetS(this->meshName.Get());
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'SGRI');
    cmd->In()->SetI(this->groupIndex);
    ps->PutCmd(cmd);
    if (const char* loader = this->GetMeshResourceLoader()) {
        cmd = ps->GetCmd(this, 'SMRL');
        cmd->In()->SetS(loader);
        ps->PutCmd(cmd);
    }
    return true;
}
