#ifndef X_LIGHTNODE_H
#define X_LIGHTNODE_H
//------------------------------------------------------------------------------
//  xLightNode (class "xlightnode"): a light. Its colours are the node's
//  vector parameters ("LightDiffuse", "LightSpecular", "LightAmbient",
//  "LightDiffuse1", "LightSpecular1"), its place and direction the group's
//  model matrix; rendering hands the light to the graphics server. A colour
//  the node does not set keeps the light's default (diffuse and specular
//  white, the others 0).
//------------------------------------------------------------------------------
#include "scene/xabstractshadernode.h"
#include "gfx2/xlight.h"

class xLightNode : public xAbstractShaderNode {
public:
    xLightNode();
    ~xLightNode() override;
    bool HasLight() override;
    bool RenderLight(xSceneServer* sceneServer, xRenderContext* renderContext, const matrix44& lightMatrix) override;

    const xLight& GetLight() const { return this->light; }

protected:
    xLight light;
};

#endif
