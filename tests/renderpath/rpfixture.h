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

#endif
