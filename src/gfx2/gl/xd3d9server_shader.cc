//------------------------------------------------------------------------------
//  xD3D9Server: shaders, the server's own shaders "shape" and "shared", and
//  the parameters the server writes into the shared shader.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/gl/xd3d9shader.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"

xShader2* xD3D9Server::NewShader(const char* rsrcName)
{
    // Asks the resource server for an "xd3d9shader" resource of shader type under the given name.
    return static_cast<xShader2*>(this->refResourceServer->NewResource("xd3d9shader", rsrcName, xResource::Shader));
}

void xD3D9Server::SetShader(xShader2* shader)
{
    // Calls the base only when the shader differs, so choosing the current shader again does
    // nothing.
    if (shader != this->GetShader()) xGfxServer2::SetShader(shader);
}

// Returns the shader with a reference held, or 0 with that reference released when the file is
// missing or fails to load. A shader that is already loaded is returned without looking at the
// file.
xShader2* xD3D9Server::LoadOwnShader(const char* name, const char* file)
{
    xShader2* shader = this->NewShader(name);
    if (!shader->IsLoaded()) {
        // A missing file would end the program in the shader's load; the
        // server goes on without that shader instead (headless tools and
        // tests that set no "shaders" assign).
        if (!xKernelServer::Instance()->GetFileServer()->FileExists(file)) {
            x_printf("xD3D9Server: no shader file '%s'\n", file);
            shader->Release();
            return 0;
        }
        shader->SetFilename(file);
        if (!shader->Load()) {
            shader->Release();
            return 0;
        }
    }
    return shader;
}

void xD3D9Server::ReleaseOwnShaders()
{
    // Each valid shader is released, and both references are then cleared, so a second call does
    // nothing.
    if (this->refShapeShader.isvalid()) this->refShapeShader->Release();
    if (this->refSharedShader.isvalid()) this->refSharedShader->Release();
    this->refShapeShader.Invalidate();
    this->refSharedShader.Invalidate();
}

// The translation row of a row-vector matrix.
static vector3 Translation(const matrix44& m)
{
    // Row 3 holds the translation. For example, the inverse view matrix gives the eye position in
    // world space.
    return vector3(m.m[3][0], m.m[3][1], m.m[3][2]);
}

void xD3D9Server::SetTransform(TransformType type, const matrix44& matrix)
{
    // The base runs first, so the derived matrices read below already reflect the new one. Without
    // the shared shader only the base is updated.
    xGfxServer2::SetTransform(type, matrix);
    xShader2* shared = this->refSharedShader.get_unsafe();
    if (!shared) return;
    switch (type) {
    case Model:
        shared->SetMatrix(xShaderState::Model, this->GetTransform(Model));
        shared->SetMatrix(xShaderState::InvModel, this->GetTransform(InvModel));
        shared->SetMatrix(xShaderState::ModelView, this->GetTransform(ModelView));
        shared->SetMatrix(xShaderState::InvModelView, this->GetTransform(InvModelView));
        // The inverse model-view translation is the eye position in model space.
        shared->SetVector3(xShaderState::ModelEyePos, Translation(this->GetTransform(InvModelView)));
        shared->SetMatrix(xShaderState::ModelLightProjection, this->GetTransform(ModelLightProjection));
        shared->SetVector3(xShaderState::ModelLightPos, Translation(this->GetTransform(InvModelLight)));
        break;
    case View:
        shared->SetMatrix(xShaderState::View, this->GetTransform(View));
        shared->SetMatrix(xShaderState::InvView, this->GetTransform(InvView));
        shared->SetMatrix(xShaderState::ModelView, this->GetTransform(ModelView));
        shared->SetMatrix(xShaderState::InvModelView, this->GetTransform(InvModelView));
        shared->SetVector3(xShaderState::EyePos, Translation(this->GetTransform(InvView)));
        shared->SetVector3(xShaderState::ModelEyePos, Translation(this->GetTransform(InvModelView)));
        break;
    case Projection:
        shared->SetMatrix(xShaderState::Projection, this->GetTransform(Projection));
        shared->SetMatrix(xShaderState::ModelLightProjection, this->GetTransform(ModelLightProjection));
        break;
    case Light:
        shared->SetMatrix(xShaderState::ModelLightProjection, this->GetTransform(ModelLightProjection));
        shared->SetVector3(xShaderState::ModelLightPos, Translation(this->GetTransform(InvModelLight)));
        shared->SetVector3(xShaderState::LightPos, Translation(this->GetTransform(Light)));
        break;
    case Texture0:
    case Texture1:
    case Texture2:
    case Texture3:
        // Texture2 writes TextureTransform0 + 2; both enumerations have to stay in the same order.
        shared->SetMatrix(xShaderState::TextureTransform0 + (type - Texture0), this->GetTransform(type));
        break;
    default: break;
    }
    // Only these three types change the combined matrix, so a Light change does not rewrite it.
    if (Model == type || View == type || Projection == type) {
        shared->SetMatrix(xShaderState::ModelViewProjection, this->GetTransform(ModelViewProjection));
    }
}

void xD3D9Server::SetCamera(const xCamera2& camera)
{
    xGfxServer2::SetCamera(camera);
    // The projection is pushed only with the device open and the camera's projection dirty. It is
    // read back from the stored camera after the base has taken it.
    if (this->deviceOpen && camera.IsProjectionDirty()) {
        this->SetTransform(Projection, this->GetCamera().GetProjection());
    }
}

int xD3D9Server::AddLight(const xLight& light)
{
    int n = xGfxServer2::AddLight(light);
    xShader2* shared = this->refSharedShader.get_unsafe();
    // Nothing is written while the shared shader is missing.
    if (1 == n && shared) {
        this->SetTransform(Light, light.transform);
        shared->SetVector4(xShaderState::LightDiffuse, light.diffuse);
        shared->SetVector4(xShaderState::LightSpecular, light.specular);
        shared->SetVector4(xShaderState::LightAmbient, light.ambient);
        shared->SetVector4(xShaderState::LightDiffuse1, light.secondaryDiffuse);
    }
    return n;
}

void xD3D9Server::UpdateSharedShaderParams()
{
    xShader2* shared = this->refSharedShader.get_unsafe();
    if (!shared) return;
    // The time server's time, narrowed to float.
    shared->SetFloat(xShaderState::Time, (float)xKernelServer::Instance()->GetTimeServer()->GetTime());
    xTexture2* target = this->refRenderTarget.get_unsafe();
    xFloat4 res = {0, 0, 0, 0};
    // The size of the bound render target, or the display mode's size when none is bound; the last
    // two components stay 0.
    if (target) {
        res.x = (float)target->GetWidth();
        res.y = (float)target->GetHeight();
    } else {
        res.x = (float)this->GetDisplayMode().GetWidth();
        res.y = (float)this->GetDisplayMode().GetHeight();
    }
    shared->SetFloat4(xShaderState::DisplayResolution, res);
}
