//------------------------------------------------------------------------------
//  Passes, phases and sequences during a frame: loading their shaders and
//  the shared full-screen quad on demand, and their Begin and End on the
//  graphics server.
//------------------------------------------------------------------------------
#include "renderpath/xrenderpath2.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguiserver.h"
#include "misc/xconserver.h"
#include "variable/xvariableserver.h"
#include "shadow/xshadowserver.h"

namespace {

// The shader of that path, loaded when it is not yet; fatal when it
// cannot be.
void LoadShader(xRpHold<xShader2>& hold, const xString& path)
{
    // The hold must already carry a shader object; this only loads it, and on failure the hold is
    // cleared before the fatal error.
    xShader2* shader = hold.Get();
    x_assert(shader);
    if (shader->IsLoaded()) return;
    shader->SetFilename(path);
    if (!shader->Load()) {
        hold.Clear();
        x_error("xRpPass: could not load shader '%s'!", path.Get());
    }
}

// Whether the shadow server wants shadows: a render path without one (a
// tool, a test) draws none.
bool ShadowsShown()
{
    return xShadowServer::HasInstance() && xShadowServer::Instance()->GetShowShadows();
}

} // namespace

void xRpSequence::LoadResources(xRenderPath2* rp)
{
    // The shader object is created only once, and its index is assigned only then, so later calls
    // keep the index it first got.
    if (!this->shader.IsSet()) {
        x_assert(!this->shaderPath.IsEmpty());
        // The index is taken before the check, so with a limit of N the sequence that receives
        // index N is the first one refused.
        int index = rp->NextSequenceShaderIndex();
        if (index >= xRenderPath2::MaxSequenceShaders) {
            x_error("xRpSequence: more than %d sequence shaders in the render path!", (int)xRenderPath2::MaxSequenceShaders);
        }
        this->shader.Adopt(xGfxServer2::Instance()->NewShader(this->shaderPath.Get()));
        x_assert(this->shader.IsSet());
        this->shader.Get()->SetShaderIndex(index);
    }
    // Runs even when the shader object already existed, so a shader that was unloaded in the
    // meantime is loaded again.
    LoadShader(this->shader, this->shaderPath);
}

//------------------------------------------------------------------------------
xRpPhase::xRpPhase()
    : inBegin(false), fourcc(0), sortingOrder(FrontToBack), lightsEnabled(true), sequenceArray(0, 16)
{
}

// Matching is exact and case-sensitive; any other string is fatal.
xRpPhase::SortingOrder xRpPhase::StringToSortingOrder(const char* str)
{
    x_assert(str);
    if (0 == strcmp(str, "None")) return None;
    if (0 == strcmp(str, "FrontToBack")) return FrontToBack;
    if (0 == strcmp(str, "BackToFront")) return BackToFront;
    x_error("xRpPhase::StringToSortingOrder(): invalid string '%s'!", str);
}

void xRpPhase::LoadResources(xRenderPath2* rp)
{
    // Sequences load before the phase's own shader, so sequence shader indices follow the order of
    // sequences in the file across all phases and passes.
    for (int i = 0; i < this->sequenceArray.Size(); i++) this->sequenceArray[i].LoadResources(rp);
    if (!this->shader.IsSet()) {
        x_assert(!this->shaderPath.IsEmpty());
        this->shader.Adopt(xGfxServer2::Instance()->NewShader(this->shaderPath.Get()));
    }
    LoadShader(this->shader, this->shaderPath);
}

int xRpPhase::Begin()
{
    x_assert(!this->inBegin);
    xShader2* s = this->shader.Get();
    x_assert(s);
    // An empty technique leaves the shader on whatever technique it already has.
    if (!this->technique.IsEmpty()) s->SetTechnique(this->technique.Get());
    xGfxServer2::Instance()->SetShader(s);
    // A phase shader must have exactly one pass; that pass stays open while the phase's sequences
    // draw, until End closes it.
    int numShaderPasses = s->Begin(true);
    x_assert(1 == numShaderPasses);
    s->BeginPass(0);
    this->inBegin = true;
    return this->sequenceArray.Size();
}

// End must pair with Begin: it closes the shader pass and shader that Begin opened.
void xRpPhase::End()
{
    x_assert(this->inBegin);
    xShader2* s = this->shader.Get();
    s->EndPass();
    s->End();
    this->inBegin = false;
}

//------------------------------------------------------------------------------
xRpPass::xRpPass()
    : inBegin(false),
      phaseArray(0, 16),
      variableShaderParams(0, 4),
      clearFlags(0),
      clearColor{0.0f, 0.0f, 0.0f, 1.0f},
      clearDepth(1.0f),
      clearStencil(0),
      drawQuad(false),
      drawShadowVolumes(false),
      drawGui(false),
      shadowEnabledCondition(false),
      scissored(false)
{
}

// Phase shaders load first, then the pass shader when the pass names one, then the quad mesh,
// which every pass holds even if it never draws a quad.
void xRpPass::LoadResources(xRenderPath2* rp)
{
    for (int i = 0; i < this->phaseArray.Size(); i++) this->phaseArray[i].LoadResources(rp);
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->shaderPath.IsEmpty()) {
        if (!this->shader.IsSet()) this->shader.Adopt(gfx->NewShader(this->shaderPath.Get()));
        LoadShader(this->shader, this->shaderPath);
    }
    if (!this->quadMesh.IsSet()) {
        // All passes look up one mesh by the same name; only the first that finds it unloaded sets
        // it up, the others just hold it.
        xMesh2* mesh = gfx->NewMesh("_rpmesh");
        x_assert(mesh);
        if (mesh->IsUnloaded()) {
            // Rewritten at every use: the target size may differ per pass.
            mesh->SetUsage(xMesh2::Dynamic);
            mesh->SetNumVertices(4);
            mesh->SetNumIndices(6);
            mesh->SetVertexComponents(xMesh2::Coord | xMesh2::Uv0);
            mesh->Load();
        }
        this->quadMesh.Adopt(mesh);
    }
}

int xRpPass::Begin(xRenderPath2* rp)
{
    x_assert(!this->inBegin);
    xGfxServer2* gfx = xGfxServer2::Instance();
    // A pass with the shadow condition is skipped when the display has no stencil bits or shadows
    // are off: it returns 0 phases and leaves inBegin false, so End returns false.
    if (this->shadowEnabledCondition && (0 == gfx->GetNumStencilBits() || !ShadowsShown())) return 0;

    if (!this->renderTargetName.IsEmpty()) {
        xRpRenderTarget* rt = rp->FindRenderTarget(this->renderTargetName.Get());
        // An unknown target name is fatal; a found target must already have the texture
        // AddRenderTarget created for it.
        if (!rt) x_error("xRpPass: invalid render target name: %s!", this->renderTargetName.Get());
        x_assert(rt->texture.IsSet());
        gfx->SetRenderTarget(rt->texture.Get());
    } else {
        // No target name means drawing into the back buffer.
        gfx->SetRenderTarget(nullptr);
    }

    // If the scene cannot begin, the pass is skipped the same way as a disabled one: 0 phases and
    // inBegin stays false.
    if (!gfx->BeginScene()) return 0;
    // Only the buffers whose attributes appeared in the file are cleared, with the values read
    // from it.
    if (0 != this->clearFlags) {
        gfx->Clear(this->clearFlags, this->clearColor[0], this->clearColor[1], this->clearColor[2], this->clearColor[3],
                   this->clearDepth, this->clearStencil);
    }

    // A pass that draws the scene into the back buffer leaves out the
    // columns that opaque GUI at the screen's edge covers (the game's
    // control bar): a software renderer would shade them for nothing.
    float left = 0.0f, right = 1.0f;
    // left and right stay 0 and 1 unless GetUncoveredBand fills them and reports a band; End
    // restores the full band from 0 to 1.
    if (!this->drawGui && this->renderTargetName.IsEmpty() && xGuiServer::HasInstance() &&
        xGuiServer::Instance()->GetUncoveredBand(left, right)) {
        gfx->SetScissorBand(left, right);
        this->scissored = true;
    }

    xShader2* s = this->shader.Get();
    if (s) {
        // Variable-bound parameters are refreshed into shaderParams before SetParams, so this
        // frame uses the current global values.
        this->UpdateVariableShaderParams();
        if (!this->technique.IsEmpty()) s->SetTechnique(this->technique.Get());
        s->SetParams(this->shaderParams);
        gfx->SetShader(s);
        // As with phases, the pass shader must have exactly one pass, held open across the GUI,
        // quad and phases until End.
        int numShaderPasses = s->Begin(true);
        x_assert(1 == numShaderPasses);
        s->BeginPass(0);
    }

    // GUI and console draw inside the pass shader's pass, after the clear and before the caller
    // runs the phases.
    if (this->drawGui) {
        if (xGuiServer::HasInstance()) xGuiServer::Instance()->Render();
        // The console (or its watchers) over the GUI.
        if (xConServer::HasInstance()) xConServer::Instance()->Render();
    }

    if (this->drawQuad) {
        // The quad is rewritten for the size of the target set above.
        this->UpdateQuadMesh();
        // The quad's vertices are already in clip space, so all three transforms are pushed as
        // this matrix and popped again in reverse order.
        matrix44 identity;
        gfx->PushTransform(xGfxServer2::Model, identity);
        gfx->PushTransform(xGfxServer2::View, identity);
        gfx->PushTransform(xGfxServer2::Projection, identity);
        gfx->SetMesh(this->quadMesh.Get());
        gfx->SetVertexRange(0, 4);
        gfx->SetIndexRange(0, 6);
        // Two triangles, from six indices over four vertices.
        gfx->DrawIndexedInPass(xGfxServer2::TriangleList);
        gfx->SetMesh(nullptr);
        gfx->PopTransform(xGfxServer2::Projection);
        gfx->PopTransform(xGfxServer2::View);
        gfx->PopTransform(xGfxServer2::Model);
    }

    this->inBegin = true;
    return this->phaseArray.Size();
}

bool xRpPass::End()
{
    // Returns false for a pass that Begin skipped, so no shader End or EndScene is issued for it.
    if (!this->inBegin) return false;
    xShader2* s = this->shader.Get();
    if (s) {
        s->EndPass();
        s->End();
    }
    xGfxServer2* gfx = xGfxServer2::Instance();
    // The scissor band is reset only when this pass set it, back to the full width from 0 to 1.
    if (this->scissored) {
        gfx->SetScissorBand(0.0f, 1.0f);
        this->scissored = false;
    }
    gfx->EndScene();
    this->inBegin = false;
    return true;
}

void xRpPass::UpdateVariableShaderParams()
{
    xVariableServer* vs = xVariableServer::Instance();
    xVariableContext& globals = vs->GetGlobalVariableContext();
    // Each binding holds the shader parameter as its Int value and the global variable as its
    // handle, as ParseShaderState builds them.
    for (int i = 0; i < this->variableShaderParams.Size(); i++) {
        const xVariable& binding = this->variableShaderParams[i];
        x_assert(xVariable::Int == binding.GetType());
        const xVariable* var = globals.GetVariable(binding.GetHandle());
        // The variable must exist in the global context by now; a name that was only bound but
        // never defined trips this assert.
        x_assert(var);
        xShaderArg arg;
        switch (var->GetType()) {
        case xVariable::Int: arg.SetInt(var->GetInt()); break;
        case xVariable::Float: arg.SetFloat(var->GetFloat()); break;
        case xVariable::Float4: arg.SetFloat4(var->GetFloat4()); break;
        // A Vector4 is passed on as a Float4, component by component.
        case xVariable::Vector4: {
            vector4 v = var->GetVector4();
            arg.SetFloat4(xFloat4{v.x, v.y, v.z, v.w});
            break;
        }
        case xVariable::Object: {
            // Only a texture can stand in a texture slot; whatever else a
            // script stored there is left out rather than drawn with.
            xRoot* obj = var->GetObj();
            // A null object passes this check and is set as a null texture.
            if (obj && !obj->IsA("xtexture2")) {
                x_printf("xRpPass: variable '%s' holds '%s', which is not a texture; parameter '%s' left as it was\n",
                         vs->GetVariableName(binding.GetHandle()) ? vs->GetVariableName(binding.GetHandle()) : "",
                         obj->GetName(), xShaderState::ParamToString(binding.GetInt()));
                // continue skips SetArg, so the parameter keeps its previous value: the
                // placeholder set while parsing or the last texture accepted.
                continue;
            }
            arg.SetTexture(static_cast<xTexture2*>(obj));
            break;
        }
        case xVariable::Matrix: arg.SetMatrix44(&var->GetMatrix()); break;
        default: x_error("xRpPass: Invalid shader arg datatype!");
        }
        // Overwrites the placeholder that ParseShaderState set for the same parameter.
        this->shaderParams.SetArg(binding.GetInt(), arg);
    }
}

void xRpPass::UpdateQuadMesh()
{
    xGfxServer2* gfx = xGfxServer2::Instance();
    float w, h;
    // The size comes from the render target Begin set, or from the display mode when drawing into
    // the back buffer.
    xTexture2* target = gfx->GetRenderTarget();
    if (target) {
        w = (float)target->GetWidth();
        h = (float)target->GetHeight();
    } else {
        w = (float)gfx->GetDisplayMode().GetWidth();
        h = (float)gfx->GetDisplayMode().GetHeight();
    }
    x_assert(w > 0.0f && h > 0.0f);
    // Positions stop half a pixel short of the right and bottom edges;
    // texture coordinates sample texel centres.
    const float x0 = -1.0f, x1 = 1.0f - 1.0f / w;
    const float y0 = 1.0f, y1 = 1.0f / h - 1.0f;
    const float u0 = 0.5f / w, u1 = 1.0f - 0.5f / w;
    const float v0 = 0.5f / h, v1 = 1.0f - 0.5f / h;
    // Each vertex is x, y, z then u, v, matching Coord plus Uv0; the four are top-left,
    // bottom-left, top-right and bottom-right.
    const float verts[4][5] = {
        {x0, y0, 0.0f, u0, v0},
        {x0, y1, 0.0f, u0, v1},
        {x1, y0, 0.0f, u1, v0},
        {x1, y1, 0.0f, u1, v1},
    };
    xMesh2* mesh = this->quadMesh.Get();
    float* v = mesh->LockVertices();
    x_assert(v);
    memcpy(v, verts, sizeof(verts));
    mesh->UnlockVertices();
    ushort* ix = mesh->LockIndices();
    x_assert(ix);
    // Triangles 0,1,2 and 1,3,2 share the diagonal from bottom-left to top-right.
    const ushort indices[6] = {0, 1, 2, 1, 3, 2};
    memcpy(ix, indices, sizeof(indices));
    mesh->UnlockIndices();
}
