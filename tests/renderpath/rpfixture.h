#ifndef TEST_RPFIXTURE_H
#define TEST_RPFIXTURE_H
//------------------------------------------------------------------------------
//  The graphics servers of the GL tests plus the variable server, with
//  "data:" at the repository's data folder; render path files written from
//  text into a temporary folder.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "renderpath/xrenderpath2.h"
#include "variable/xvariableserver.h"
#include "shadow/xshadowserver.h"
#include "shadow/xshadowpackage.h"
#include "kernel/xkernelserver.h"
#include "scene/xmrtsceneserver.h"
#include "scene/xshapenode.h"
#include "scene/xlightnode.h"
#include "scene/xrendercontext.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RenderPathTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the file and reads it into rp (OpenXml, Open, CloseXml).
    void Load(xRenderPath2& rp, const std::string& body, const std::string& name = "rp.xml");
    std::string WriteRenderPath(const std::string& body, const std::string& name = "rp.xml");
    // An effect file in the temporary folder drawing its MatDiffuse with
    // the given pass states; its path.
    std::string FlatEffect(const std::string& name, const std::string& states = "");
    const xVariable* Global(const char* name);
    // A pixel of a render target (row 0 is the top row).
    std::vector<int> TargetPixel(xTexture2* tex, int x, int y);
    // A white 2 x 2 texture (the resource's name, when given, lets
    // materials share it by that name); the caller releases it.
    xTexture2* NewWhiteTexture(const char* name = nullptr);

    xtest::TempDir dir;
    xVariableServer* vars = nullptr;
};

// The same with the shadow server at "/sys/servers/shadow".
class ShadowPathTest : public RenderPathTest {
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        x_addshadowpackage(ks);
        shadow = static_cast<xShadowServer*>(ks->New("xshadowserver", "/sys/servers/shadow"));
        ASSERT_TRUE(shadow);
    }
    void TearDown() override
    {
        if (shadow) shadow->Release();
        RenderPathTest::TearDown();
    }
    xShadowServer* shadow = nullptr;
};

// Whole frames of the game's render path through the scene server, on an
// 800 x 600 display: shape nodes of the test meshes ("meshes:" is
// tests/data/mesh), each the root of a render context placed by a matrix,
// a light node and a shadow caster node whose volumes a test draws.
class ScenePathTest : public ShadowPathTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens the display and the scene server on the shipped render path.
    void OpenScene();
    // A shape node of the unit cube, drawn with default.fx in the colour,
    // with the white texture "white".
    xShapeNode* Box(const char* name, const vector4& colour, const char* effect = "shaders:default.fx");
    // A directional light (type 1) at the position, white diffuse and the
    // given ambient colour.
    xLightNode* Light(const vector3& position, const vector4& ambient);
    // The caster node: its volume is whatever `volume` draws.
    xSceneNode* Caster();
    void Context(xSceneNode* root, const matrix44& m = matrix44());
    // One frame; false when nothing was presented.
    bool Frame(const matrix44& camera);

    std::function<void(const matrix44& model)> volume;
    xMRTSceneServer* scene = nullptr;
    xTexture2* white = nullptr;
    std::vector<std::unique_ptr<xRenderContext>> contexts;
};

#endif
