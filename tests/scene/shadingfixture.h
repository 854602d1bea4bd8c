#ifndef TEST_SHADINGFIXTURE_H
#define TEST_SHADINGFIXTURE_H
//------------------------------------------------------------------------------
//  The scene graph's drawing tests: every class package, the variable and
//  shadow servers and the render path scene server on the offscreen
//  driver; "meshes:" at the test meshes, "textures:" at the shipped test
//  textures. The camera stands at (0, 0, 10) looking down -z with 60
//  degrees of vertical field of view.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "scene/xmrtsceneserver.h"
#include "scene/xshapenode.h"
#include "scene/xlightnode.h"
#include "scene/xrendercontext.h"
#include "shadow/xshadowserver.h"
#include "variable/xvariableserver.h"
#include <memory>
#include <string>
#include <vector>

class ShadingTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the scene server on a render path file (the shipped one when
    // empty).
    void OpenScene(const std::string& renderPath = "");
    // A render path of the given passes in the test folder; its path.
    std::string WriteRenderPath(const std::string& body);
    // An effect in the test folder that draws MatDiffuse unlit in the
    // given number of passes; its path.
    std::string FlatEffect(const std::string& name, int passes = 1);
    // A shape node of the test cube drawn with the effect.
    xShapeNode* Shape(const char* path, const char* effect = "shaders:plain.fx",
                      const vector4& diffuse = vector4(1, 1, 1, 1));
    // A light node giving the colour as ambient light only, so that plain.fx
    // draws MatDiffuse as it is.
    xLightNode* Light(const char* path, const vector4& ambient = vector4(1, 1, 1, 1));
    // A render context of the node, placed at p.
    xRenderContext* Context(xSceneNode* root, const vector3& p = vector3());
    // One whole frame of the contexts made so far (or the given ones).
    void Frame();
    void Frame(const std::vector<xRenderContext*>& which);

    xVariableServer* vars = nullptr;
    xShadowServer* shadow = nullptr;
    xMRTSceneServer* scene = nullptr;
    matrix44 camera;
    std::vector<std::unique_ptr<xRenderContext>> contexts;
    xtest::TempDir dir;
};

#endif
