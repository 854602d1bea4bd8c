/*
 * Shapes and lights are gathered between BeginScene and RenderScene; RenderScene sorts shapes into
 * buckets by their material's shader index, then walks the render path's passes, phases and
 * sequences, drawing each non-empty bucket with its sequence shader's passes. Passes flagged for
 * shadow volumes instead run a shadow scene for the first light through the shadowVolumes
 * callback. Shaders are created per material path, kept across frames in materials and released by
 * the destructor. RenderScene leaves a graphics scene begun, and PresentScene ends and presents it
 * only if that begin succeeded. NewBox and NewWhiteTexture build a textured unit cube and a white
 * texture.
 */
#include "driver/xscenedriver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xref.h"
#include <cstring>

xSceneDriver::xSceneDriver() : refShadowServer("/sys/servers/shadow") {}

xSceneDriver::~xSceneDriver()
{
    // AddShape appends a material only when its name is not found, so each shader is released once
    // here.
    for (xShader2* s : this->materials) s->Release();
}

void xSceneDriver::Open(const char* renderPathFile)
{
    this->renderPath.SetFilename(renderPathFile);
    // The XML is read first because the "shaders" assign takes its path from it; the display is
    // opened if needed before renderPath.Open, and the XML is closed only after that.
    if (!this->renderPath.OpenXml()) {
        x_error("xSceneServer could not open render path file '%s'!", renderPathFile);
    }
    xKernelServer::Instance()->GetFileServer()->SetAssign("shaders", this->renderPath.GetShaderPath());
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!gfx->IsDisplayOpen()) {
        bool displayOpened = gfx->OpenDisplay();
        x_assert(displayOpened);
    }
    bool renderPathOpened = this->renderPath.Open();
    x_assert(renderPathOpened);
    this->renderPath.CloseXml();
}

void xSceneDriver::Close()
{
    this->renderPath.Close();
    xGfxServer2::Instance()->CloseDisplay();
}

void xSceneDriver::BeginScene(const matrix44& camera)
{
    // Shapes, lights, buckets and counters are per frame; materials persist. The camera matrix is
    // the camera's placement, so its affine inverse is the view.
    this->shapes.clear();
    this->lights.clear();
    for (auto& b : this->buckets) b.clear();
    matrix44 view = camera;
    view.InvertAffine();
    xGfxServer2::Instance()->SetTransform(xGfxServer2::View, view);
    this->instanceGroups = 0;
    this->instances = 0;
}

void xSceneDriver::AddShape(xMesh2* mesh, const char* materialPath, const matrix44& model, const vector4& diffuse,
                            xTexture2* diffMap)
{
    xShader2* shader = nullptr;
    // No break: a name never appears twice, since a shader is only appended on a miss.
    for (xShader2* s : this->materials) {
        if (0 == strcmp(s->GetResourceName(), materialPath)) shader = s;
    }
    if (!shader) {
        shader = xGfxServer2::Instance()->NewShader(materialPath);
        // A shader that is already loaded under this name is not loaded again.
        if (!shader->IsLoaded()) {
            shader->SetFilename(materialPath);
            shader->Load();
        }
        this->materials.push_back(shader);
    }
    this->shapes.push_back({mesh, shader, model, diffuse, diffMap});
}

void xSceneDriver::AddLight(const xLight& light)
{
    this->lights.push_back(light);
}

void xSceneDriver::RenderScene()
{
    // Buckets by the material's sequence index; the shape order stands in
    // for the sort (shapes of one node stay adjacent).
    for (int i = 0; i < (int)this->shapes.size(); i++) {
        // A negative index means no sequence draws this material, so the shape is dropped.
        // Example: shapes 0, 1, 2 with indices 3, -1, 3 give bucket 3 = {0, 2}.
        int b = this->shapes[i].shader->GetShaderIndex();
        if (b < 0) continue;
        x_assert(b < NumBuckets);
        this->buckets[b].push_back(i);
    }
    this->DoRenderPath();
    // This begin is separate from those in DoRenderPath; sceneBegun records whether PresentScene
    // has a scene to end.
    this->sceneBegun = xGfxServer2::Instance()->BeginScene();
}

void xSceneDriver::DoRenderPath()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    for (const xLight& l : this->lights) gfx->AddLight(l);
    int numPasses = this->renderPath.Begin();
    for (int p = 0; p < numPasses; p++) {
        xRpPass& pass = this->renderPath.GetPass(p);
        // Shadow passes skip the phase and sequence walk entirely.
        if (pass.drawShadowVolumes) {
            this->RenderShadow();
            continue;
        }
        int numPhases = pass.Begin(&this->renderPath);
        for (int f = 0; f < numPhases; f++) {
            xRpPhase& phase = pass.GetPhase(f);
            int numSequences = phase.Begin();
            for (int s = 0; s < numSequences; s++) {
                xShader2* seqShader = phase.GetSequence(s).GetShader();
                x_assert(seqShader);
                int b = seqShader->GetShaderIndex();
                x_assert(b >= 0 && b < NumBuckets);
                // An empty bucket skips the shader's Begin and End.
                if (this->buckets[b].empty()) continue;
                int numShaderPasses = seqShader->Begin(false);
                for (int sp = 0; sp < numShaderPasses; sp++) {
                    seqShader->BeginPass(sp);
                    const Shape* prev = nullptr;
                    for (int index : this->buckets[b]) {
                        const Shape& shape = this->shapes[index];
                        // Shader and mesh are set only when either differs from the previous
                        // shape; for shapes A, A, B where only B differs, instanceGroups rises by
                        // 2 and instances by 3.
                        if (!prev || prev->mesh != shape.mesh || prev->shader != shape.shader) {
                            // The node's shader and geometry.
                            gfx->SetShader(shape.shader);
                            gfx->SetMesh(shape.mesh);
                            this->instanceGroups++;
                        }
                        prev = &shape;
                        gfx->SetTransform(xGfxServer2::Model, shape.model);
                        shape.shader->SetVector4(xShaderState::MatDiffuse, shape.diffuse);
                        if (shape.diffMap) shape.shader->SetTexture(xShaderState::DiffMap0, shape.diffMap);
                        shape.shader->CommitChanges();
                        // Every shape draws its whole mesh from vertex and index 0.
                        gfx->SetVertexRange(0, shape.mesh->GetNumVertices());
                        gfx->SetIndexRange(0, shape.mesh->GetNumIndices());
                        gfx->DrawIndexedInPass(xGfxServer2::TriangleList);
                        this->instances++;
                    }
                    seqShader->EndPass();
                }
                seqShader->End();
            }
            phase.End();
        }
        pass.End();
    }
    this->renderPath.End();
    // The path leaves no mesh bound.
    gfx->SetMesh(nullptr);
}

void xSceneDriver::RenderShadow()
{
    xShadowServer* shadow = this->refShadowServer.Get();
    xGfxServer2* gfx = xGfxServer2::Instance();
    // A failed begin returns before shadowPasses is counted.
    if (!gfx->BeginScene()) return;
    this->shadowPasses++;
    if (!this->lights.empty() && shadow->BeginScene()) {
        // Only the first light casts shadows.
        gfx->AddLight(this->lights[0]);
        const matrix44& l = gfx->GetTransform(xGfxServer2::Light);
        // The light's position is the translation row of the light transform that AddLight has
        // just set.
        shadow->BeginLight(this->lights[0].type, vector3(l.m[3][0], l.m[3][1], l.m[3][2]));
        if (this->shadowVolumes) this->shadowVolumes();
        shadow->EndLight();
        shadow->EndScene();
    }
    gfx->EndScene();
}

bool xSceneDriver::PresentScene()
{
    if (!this->sceneBegun) return false;
    xGfxServer2* gfx = xGfxServer2::Instance();
    gfx->DrawQueuedText();
    gfx->EndScene();
    gfx->PresentScene();
    return true;
}

xMesh2* xSceneDriver::NewBox()
{
    xMesh2* m = xGfxServer2::Instance()->NewMesh(nullptr);
    // Four vertices per face give each face its own normal and uv; each vertex is 8 floats: coord,
    // normal, uv.
    m->SetUsage(xMesh2::WriteOnce);
    m->SetVertexComponents(xMesh2::Coord | xMesh2::Normal | xMesh2::Uv0);
    m->SetNumVertices(24);
    m->SetNumIndices(36);
    m->Load();
    // Each face: its normal and two axes spanning it, wound counter-clockwise
    // seen from outside.
    const float faces[6][9] = {
        {1, 0, 0, 0, 1, 0, 0, 0, 1},  {-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
        {0, -1, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0, 0, 1, 0},  {0, 0, -1, 0, 1, 0, 1, 0, 0},
    };
    const float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    float* v = m->LockVertices();
    ushort* ix = m->LockIndices();
    for (int f = 0; f < 6; f++) {
        const float* n = faces[f];
        for (int c = 0; c < 4; c++) {
            float* out = v + (f * 4 + c) * 8;
            for (int k = 0; k < 3; k++) {
                // Face 0 has normal (1, 0, 0) and axes (0, 1, 0), (0, 0, 1); corner 0 gives (0.5,
                // -0.5, -0.5) with uv (0, 0), corner 2 gives (0.5, 0.5, 0.5) with uv (1, 1), so
                // the cube spans -0.5 to 0.5.
                out[k] = 0.5f * n[k] + corners[c][0] * n[3 + k] + corners[c][1] * n[6 + k];
                out[3 + k] = n[k];
            }
            out[6] = corners[c][0] + 0.5f;
            out[7] = corners[c][1] + 0.5f;
        }
        const ushort base = (ushort)(f * 4);
        // Two triangles share the diagonal from base to base + 2; face 5 has base 20 and writes
        // indices 30 to 35.
        const ushort tri[6] = {base, (ushort)(base + 1), (ushort)(base + 2), base, (ushort)(base + 2), (ushort)(base + 3)};
        memcpy(ix + f * 6, tri, sizeof(tri));
    }
    m->UnlockIndices();
    m->UnlockVertices();
    return m;
}

xTexture2* xSceneDriver::NewWhiteTexture()
{
    xTexture2* t = xGfxServer2::Instance()->NewTexture(nullptr);
    t->SetType(xTexture2::TEXTURE_2D);
    t->SetWidth(2);
    t->SetHeight(2);
    t->SetDepth(1);
    t->SetFormat(xTexture2::A8R8G8B8);
    t->SetUsage(xTexture2::CreateEmpty);
    t->Load();
    xTexture2::LockInfo info;
    if (t->Lock(xTexture2::WriteOnly, 0, info)) {
        // Two full rows of surfPitch bytes cover the 2x2 texture even if the pitch exceeds 8
        // bytes; 0xff sets every channel, alpha included. If the lock fails, the texture is
        // returned unfilled.
        memset(info.surfPointer, 0xff, (size_t)info.surfPitch * 2);
        t->Unlock(0);
    }
    return t;
}
