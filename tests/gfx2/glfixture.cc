/*
 * Builds a test kernel with the resource, input and OpenGL graphics servers on an SDL offscreen
 * driver, and gives the tests helpers around it: opening a display, pumping input events, mounting
 * a built archive, loading effect text and reading back pixels. CountingResource keeps a tally of
 * each load, unload, loss and restore the resource server drives. SetUp must run before any
 * helper. TearDown releases the loaded effects while the graphics server still exists, then the
 * servers in the reverse of their creation order.
 */
#include "gfx2/glfixture.h"
#include "gfx2/xgfxpackage.h"
#include "resource/xresourcepackage.h"
#include "input/xinputpackage.h"
#include "kernel/xkernelserver.h"
#include "file/xxpkfileserver.h"
#include <cstdlib>
#include <epoxy/gl.h>

X_IMPLEMENT_CLASS_NOCMDS(CountingResource, "xresource");

CountingResource::~CountingResource()
{
    // A resource still loaded when destroyed is unloaded here, so that unload is counted too.
    if (this->IsLoaded()) this->Unload();
}

bool CountingResource::LoadResource()
{
    this->loads++;
    this->SetState(Valid);
    return true;
}

void CountingResource::UnloadResource()
{
    this->unloads++;
    this->SetState(Unloaded);
}

void CountingResource::OnLost()
{
    this->lost++;
    this->SetState(Lost);
}

void CountingResource::OnRestored()
{
    this->restored++;
    this->SetState(Valid);
}

void GlTest::SetUp()
{
    // Never a real screen (and never a message box) in tests. By hand,
    // X_TEST_VIDEODRIVER=x11 (with DISPLAY at an Xvfb) runs them in a real
    // window.
    const char* driver = getenv("X_TEST_VIDEODRIVER");
    // Set before any server is made, overwriting any value already there; an unset or empty
    // X_TEST_VIDEODRIVER falls back to "offscreen".
    setenv("SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen", 1);
    KernelTest::SetUp();
    ks->SetLogHandler(&log);
    x_addresourcepackage(ks);
    x_addgfxpackage(ks);
    x_addinputpackage(ks);
    X_ADD_MODULE(ks, CountingResource, "countingresource");
    rs = static_cast<xResourceServer*>(ks->New("xresourceserver", "/sys/servers/resource"));
    input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
    gfx = static_cast<xD3D9Server*>(ks->New("xd3d9server", "/sys/servers/gfx"));
    ASSERT_TRUE(gfx);
}

void GlTest::TearDown()
{
    // The shaders go before the graphics server that made them.
    for (xShader2* s : effects) s->Release();
    effects.clear();
    if (xGfxServer2::HasInstance()) xGfxServer2::Instance()->Release();
    if (xInputServer::HasInstance()) xInputServer::Instance()->Release();
    if (xResourceServer::HasInstance()) xResourceServer::Instance()->Release();
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}

void GlTest::Open(xDisplayMode2::Type type, int allowTrueColor)
{
    xDisplayMode2 mode;
    mode.SetWindowTitle("Test");
    mode.SetType(type);
    mode.SetWidth(800);
    mode.SetHeight(600);
    mode.SetAllowTrueColor(allowTrueColor);
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
}

std::vector<SeenEvent> GlTest::Pump()
{
    // Graphics first, then input; every queued event is copied and the queue flushed, so each call
    // returns only what arrived since the last one.
    gfx->Trigger();
    input->Trigger(1.0);
    std::vector<SeenEvent> events;
    for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        events.push_back({e->type, e->deviceId, e->code, e->absX, e->absY, e->relX, e->relY});
    }
    input->FlushEvents();
    return events;
}

void GlTest::MountPack(const std::string& home)
{
    X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
    ks->ReplaceFileServer("xxpkfileserver");
    xXpkFileServer* fs = xXpkFileServer::Current();
    ASSERT_TRUE(fs);
    ASSERT_TRUE(fs->SetAssign("home", home.c_str()));
    ASSERT_TRUE(fs->BuildArchive((home + "/stage").c_str(), "pack", "home:pack.xpk", false));
    ASSERT_TRUE(fs->Mount("home:pack.xpk"));
}

xShader2* GlTest::LoadEffect(const std::string& text)
{
    // The name carries the number of effects loaded so far: the third effect is written to
    // effect2.fx, so no text overwrites another.
    std::string path = effectDir.File("effect" + std::to_string(effects.size()) + ".fx");
    xtest::WriteFile(path, text);
    xShader2* s = gfx->NewShader(path.c_str());
    s->SetFilename(path.c_str());
    // EXPECT rather than ASSERT, so a shader that fails to load is still kept and released by
    // TearDown.
    EXPECT_TRUE(s->Load());
    effects.push_back(s);
    return s;
}

bool GlReadingWindow()
{
    GLint fbo = -1;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &fbo);
    // Framebuffer 0 is the window's own default framebuffer.
    return 0 == fbo;
}

int GlReadRow(int y, int h)
{
    if (!GlReadingWindow()) return y;
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    // Example: a 600-row viewport, y 10 and h 1 give row 600 - 10 - 1 = 589.
    return vp[3] - y - h;
}

std::vector<int> GlTest::RgbAt(int x, int y)
{
    uint8_t rgba[4] = {0, 0, 0, 0};
    // Only red, green and blue are returned; alpha is dropped.
    EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, rgba));
    return {rgba[0], rgba[1], rgba[2]};
}
