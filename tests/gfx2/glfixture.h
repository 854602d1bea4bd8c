#ifndef TEST_GLFIXTURE_H
#define TEST_GLFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the resource, input and OpenGL graphics servers on the
//  offscreen video driver, and a device resource in the mesh pool that
//  counts what the server does to it.
//------------------------------------------------------------------------------
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "gfx2/gl/xd3d9server.h"
#include "input/xinputserver.h"
#include "resource/xresourceserver.h"
#include <string>
#include <vector>

class CountingResource : public xResource {
public:
    ~CountingResource() override;
    bool LoadResource() override;
    void UnloadResource() override;
    void OnLost() override;
    void OnRestored() override;
    int loads = 0;
    int unloads = 0;
    int lost = 0;
    int restored = 0;
};

// A copy of an input event's fields.
struct SeenEvent {
    int type;
    int deviceId;
    int code;
    int absX;
    int absY;
    float relX;
    float relY;
};

// The OpenGL row of the bound read framebuffer where the h rows from row y
// (counted from the top) begin: y in an off-screen target, counted from the
// bottom in the window's own framebuffer (a back buffer drawn straight into
// the window). The viewport covers the whole target.
int GlReadRow(int y, int h = 1);
// Whether reads come from the window's own framebuffer (rows bottom first).
bool GlReadingWindow();

class GlTest : public KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens an 800 x 600 display of the given type.
    void Open(xDisplayMode2::Type type = xDisplayMode2::Windowed, int allowTrueColor = 1);
    // The input events of the last trigger, then flushed.
    std::vector<SeenEvent> Pump();
    // Switches to the archive file server, builds "home:pack.xpk" from the
    // folder <home>/stage/pack and mounts it.
    void MountPack(const std::string& home);
    uint32_t WindowId() { return gfx->GetWindowHandler().GetWindowId(); }
    // Writes the effect text to a file of its own and loads it; the
    // shader is released by TearDown.
    xShader2* LoadEffect(const std::string& text);
    // Red, green and blue of a back buffer pixel (top row 0).
    std::vector<int> RgbAt(int x, int y);

    xtest::CaptureLog log;
    xResourceServer* rs = nullptr;
    xInputServer* input = nullptr;
    xD3D9Server* gfx = nullptr;
    std::vector<xShader2*> effects;
    xtest::TempDir effectDir;
};

#endif
