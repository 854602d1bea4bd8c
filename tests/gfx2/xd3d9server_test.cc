//------------------------------------------------------------------------------
//  The OpenGL device server: formats, frame brackets, clearing, device
//  loss, statistics, error reports and the display script.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xenv.h"
#include "platform/os/xosmessagebox.h"
#include "support/xtestprocess.h"
#include <cstdlib>

namespace {

uint8_t px[4];

const uint8_t* Pixel(xD3D9Server* gfx, int x, int y)
{
    px[0] = px[1] = px[2] = px[3] = 0xEE;
    EXPECT_TRUE(gfx->ReadBackBufferPixel(x, y, px));
    return px;
}

float Watched(const char* name)
{
    xEnv* env = static_cast<xEnv*>(xKernelServer::Instance()->Lookup((std::string("/sys/var/") + name).c_str()));
    EXPECT_TRUE(env) << name;
    return env ? (env->GetType() == xArg::Float ? env->GetF() : (float)env->GetI()) : -1.0f;
}

} // namespace

// Opening logs the feature set found before any override is applied; SetFeatureSetOverride then
// replaces what GetFeatureSet reports.
TEST_F(GlTest, OpenDisplayShowsBlackAndClearPacksTheColourByTruncation)
{
    Open();
    EXPECT_TRUE(log.Has("xD3D9Server detected feature set 'dx9flt' (pre-override)\n"));
    EXPECT_EQ(xGfxServer2::DX9FLT, gfx->GetFeatureSet());
    gfx->SetFeatureSetOverride(xGfxServer2::DX7);
    EXPECT_EQ(xGfxServer2::DX7, gfx->GetFeatureSet());
    gfx->SetFeatureSetOverride(0);
    EXPECT_FALSE(gfx->AreVertexShadersEmulated());
    // The middle of the 800x600 back buffer; a freshly opened display reads as black.
    const uint8_t* p = Pixel(gfx, 400, 300);
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(0, p[1]);
    EXPECT_EQ(0, p[2]);

    // Expected bytes are channel * 255 truncated, not rounded. For example, 0.2 gives 51, 0.5
    // gives 127.5 and becomes 127, and 0.999 gives 254.745 and becomes 254. The 1.5 and -0.5
    // channels clamp to 255 and 0 without spilling into the neighbouring bytes.
    struct {
        float r, g, b;
        int er, eg, eb;
    } cases[] = {
        {0.2f, 0.4f, 0.6f, 51, 102, 153},
        {0.5f, 0.5f, 0.5f, 127, 127, 127},
        {1.0f, 0.0f, 0.999f, 255, 0, 254},
        // Out of range channels stay in their own byte.
        {1.5f, -0.5f, 0.0f, 255, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case is its own frame. The pixels are read between EndScene and PresentScene
        // because the back buffer's contents after a swap are not defined.
        ASSERT_TRUE(gfx->BeginScene());
        gfx->Clear(xGfxServer2::AllBuffers, c.r, c.g, c.b, 1.0f, 1.0f, 0);
        gfx->EndScene();
        // Corners and middle: the whole target is cleared.
        const int spots[3][2] = {{0, 0}, {799, 599}, {400, 300}};
        for (const auto& s : spots) {
            p = Pixel(gfx, s[0], s[1]);
            EXPECT_EQ(c.er, p[0]) << c.r;
            EXPECT_EQ(c.eg, p[1]) << c.g;
            EXPECT_EQ(c.eb, p[2]) << c.b;
            // The back buffer keeps no alpha.
            EXPECT_EQ(255, p[3]);
        }
        gfx->PresentScene();
    }
    // PackColor orders the bytes alpha, red, green, blue from high to low, with the same
    // truncation: 1.0 gives 0xFF and 0.5 gives 0x7F.
    EXPECT_EQ(0xFF7F7F7Fu, xD3D9Server::PackColor(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST_F(GlTest, BufferFormatsFollowTheTableAndTheDesktop)
{
    Open();
    // These first checks read the formats the opened windowed device picked: 32-bit colour with
    // packed 24-bit depth and 8-bit stencil.
    EXPECT_EQ(xOsColorX8R8G8B8, gfx->GetBufferFormats().backBuffer);
    EXPECT_EQ(xOsDepthD24S8, gfx->GetBufferFormats().depth);
    EXPECT_EQ(8, gfx->GetNumStencilBits());
    EXPECT_EQ(24, gfx->GetNumDepthBits());

    // The real check on this context.
    struct {
        bool fullscreen;
        int trueColor;
        int desktop;
        xOsColorFormat color;
        xOsDepthFormat depth;
    } cases[] = {
        {false, 0, 32, xOsColorX8R8G8B8, xOsDepthD24S8},
        {false, 0, 0, xOsColorX8R8G8B8, xOsDepthD24S8},
        {false, 1, 16, xOsColorR5G6B5, xOsDepthD24S8},
        {true, 1, 16, xOsColorX8R8G8B8, xOsDepthD24S8},
        {true, 0, 32, xOsColorR5G6B5, xOsDepthD16},
    };
    // The rows show that windowed modes follow the desktop whatever trueColor says, with a desktop
    // depth of 0 treated like 32. Full-screen follows trueColor instead: 1 gives 32-bit even on a
    // 16-bit desktop, and 0 gives 5-6-5 with D16 even on a 32-bit desktop.
    for (const auto& c : cases) {
        // FindBufferFormats takes the predicate that decides which colour and depth pair is
        // usable; here xOsGlCheckFormats asks the current context.
        xBufferFormats f = xD3D9Server::FindBufferFormats(c.fullscreen, c.trueColor, c.desktop, xOsGlCheckFormats);
        EXPECT_EQ(c.color, f.backBuffer) << c.fullscreen << c.trueColor << c.desktop;
        // In every row the display format is the back buffer format.
        EXPECT_EQ(c.color, f.display);
        EXPECT_EQ(c.depth, f.depth) << c.fullscreen << c.trueColor << c.desktop;
    }
    // 24 depth bits with 4 stencil bits have no OpenGL format.
    EXPECT_FALSE(xOsGlCheckFormats(xOsColorX8R8G8B8, xOsDepthD24X4S4));
    // Without packed depth and stencil the next depth format is taken.
    auto noStencil = [](xOsColorFormat c, xOsDepthFormat d) { return d != xOsDepthD24S8 && xOsGlCheckFormats(c, d); };
    EXPECT_EQ(xOsDepthD24X8, xD3D9Server::FindBufferFormats(false, 1, 32, noStencil).depth);
    EXPECT_EQ(xOsDepthD24X8, xD3D9Server::FindBufferFormats(true, 1, 32, noStencil).depth);
}

TEST_F(GlTest, FullscreenWithoutTrueColourUses16Bits)
{
    // Matches the full-screen, no-true-colour row above: 5-6-5 colour with D16.
    Open(xDisplayMode2::Fullscreen, 0);
    EXPECT_EQ(xOsColorR5G6B5, gfx->GetBufferFormats().backBuffer);
    EXPECT_EQ(xOsDepthD16, gfx->GetBufferFormats().depth);
    // D16 carries no stencil, so the device reports 0 stencil bits and 16 depth bits.
    EXPECT_EQ(0, gfx->GetNumStencilBits());
    EXPECT_EQ(16, gfx->GetNumDepthBits());
    // Stencil is not asked of a buffer without it; the clear still works.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(xGfxServer2::AllBuffers, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3);
    gfx->EndScene();
    // Index 1 is green; 255 shows that the colour part of the clear was made.
    EXPECT_EQ(255, Pixel(gfx, 10, 10)[1]);
    EXPECT_EQ(0, xOsGlGetError());
}

TEST(GlFormats, NoPassingFormatIsFatal)
{
    auto none = [](xOsColorFormat, xOsDepthFormat) { return false; };
    // A predicate that passes nothing is fatal on both the full-screen and the windowed search
    // paths.
    X_EXPECT_FATAL(xD3D9Server::FindBufferFormats(true, 0, 32, none), "No valid Direct3D display format found!");
    X_EXPECT_FATAL(xD3D9Server::FindBufferFormats(false, 1, 32, none), "No valid Direct3D display format found!");
    // Full-screen without true colour finds no 16-bit row when 5-6-5 fails.
    auto trueColorOnly = [](xOsColorFormat c, xOsDepthFormat) { return c == xOsColorX8R8G8B8; };
    X_EXPECT_FATAL(xD3D9Server::FindBufferFormats(true, 0, 32, trueColorOnly), "No valid Direct3D display format found!");
}

TEST_F(GlTest, CloseAndReopenUnloadAndReloadDeviceResources)
{
    // The counting resource is created and loaded before the display opens, and Open adds no
    // further load. CloseDisplay then unloads it, and OpenDisplay loads it again, taking the load
    // count from 1 to 2.
    CountingResource* r = static_cast<CountingResource*>(rs->NewResource("countingresource", "probe", xResource::Mesh));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->Load());
    Open();
    EXPECT_EQ(1, r->loads);
    gfx->CloseDisplay();
    EXPECT_EQ(1, r->unloads);
    EXPECT_TRUE(r->IsUnloaded());
    EXPECT_FALSE(gfx->HasDevice());
    // Closing the display minimizes the window and reopening restores it.
    EXPECT_TRUE(gfx->GetWindowHandler().IsWindowMinimized());
    ASSERT_TRUE(gfx->OpenDisplay());
    EXPECT_EQ(2, r->loads);
    EXPECT_TRUE(r->IsValid());
    EXPECT_FALSE(gfx->GetWindowHandler().IsWindowMinimized());
    EXPECT_TRUE(log.Has("xD3D9Server::DeviceClose()\n"));
    // The test created the resource, so it releases it.
    r->Release();
}

TEST_F(GlTest, LostDeviceSkipsFramesThenResetsAndRetriesAFailedReset)
{
    CountingResource* r = static_cast<CountingResource*>(rs->NewResource("countingresource", "probe", xResource::Mesh));
    ASSERT_TRUE(r->Load());
    Open();
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    gfx->PresentScene();
    const float fps = Watched("gfxFPS");

    // With 2 and 1, the trace below shows two BeginScene calls in the plain lost state, one that
    // reaches a reset which fails, and then one that resets successfully.
    gfx->SimulateDeviceLoss(2, 1);
    // Lost: no scene, the resources are not told yet, statistics untouched.
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_FALSE(gfx->InBeginScene());
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_EQ(0, r->lost);
    EXPECT_EQ(fps, Watched("gfxFPS"));
    // Resettable: the device objects go, the reset fails.
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_EQ(1, r->lost);
    EXPECT_EQ(0, r->restored);
    EXPECT_TRUE(log.Has("xD3D9Server: Failed to reset d3d device!\n"));
    EXPECT_FALSE(log.Has("xD3D9Server: Device reset!\n"));
    // Retried at the next frame: it succeeds, the resources come back once.
    ASSERT_TRUE(gfx->BeginScene());
    EXPECT_TRUE(log.Has("xD3D9Server: Device reset!\n"));
    // The successful retry does not notify the resources of the loss a second time: lost stays 1
    // and restored becomes 1.
    EXPECT_EQ(1, r->lost);
    EXPECT_EQ(1, r->restored);
    EXPECT_TRUE(r->IsValid());
    // The new back buffer draws.
    gfx->Clear(xGfxServer2::ColorBuffer, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0);
    gfx->EndScene();
    EXPECT_EQ(255, Pixel(gfx, 5, 5)[1]);
    gfx->PresentScene();
    r->Release();
}

TEST_F(GlTest, StatisticsCountAZeroFrameTimeAsAMicrosecond)
{
    // With the step locked, the time server stops following the real clock, so no time passes
    // between the presents below.
    ks->GetTimeServer()->LockDeltaT(0.01);
    Open();
    // OpenDisplay presented once; the clock stands still since.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->EndScene();
    gfx->PresentScene();
    // A frame time of 0 is taken as 1e-6 s, so FPS is 1 / 1e-6 = 1,000,000 and not a division by
    // zero.
    EXPECT_FLOAT_EQ(1000000.0f, Watched("gfxFPS"));
    EXPECT_EQ(0.0f, Watched("gfxNumDrawCalls"));
    EXPECT_EQ(0.0f, Watched("gfxNumPrimitives"));
    // The texture values exist and keep their start values.
    EXPECT_EQ(0.0f, Watched("gfxTexNumUsed"));
    // Set back to 0.0 so that later tests do not run with the locked step.
    ks->GetTimeServer()->LockDeltaT(0.0);
}

TEST_F(GlTest, WindowIdIsPublishedAndErrorsNeverShowABoxInTests)
{
    xEnv* hwnd = static_cast<xEnv*>(ks->Lookup("/sys/env/hwnd"));
    ASSERT_TRUE(hwnd);
    // The window id is published under /sys/env/hwnd and equals the fixture's window; no parent
    // window is set.
    EXPECT_NE(0, hwnd->GetI());
    EXPECT_EQ((int)WindowId(), hwnd->GetI());
    EXPECT_EQ(0, gfx->GetParentHwnd());

    // The variable is static because only a capture-less lambda converts to the plain function
    // pointer the setter takes, and such a lambda can reach only statics.
    static int boxes = 0;
    // The box function is swapped in only around the trace and restored right after it. A count of
    // 0 shows that the error went to the log and no box was shown.
    xOsMessageBoxFunc prev = xOsSetMessageBoxFunc([](const char*, const char*, bool) { boxes++; });
    x_gfxtrace("draw.cc", 12, 1282, "Clear() on D3D device failed!");
    xOsSetMessageBoxFunc(prev);
    EXPECT_EQ(0, boxes);
    // The trace writes the file as name(line), followed by the error code and the message.
    EXPECT_TRUE(log.Has("draw.cc(12)")) << log.text;
    EXPECT_TRUE(log.Has("1282"));
    EXPECT_TRUE(log.Has("Clear() on D3D device failed!"));
}

TEST_F(GlTest, DialogBoxModeKeepsItsFlag)
{
    xDisplayMode2 mode;
    mode.SetWidth(320);
    mode.SetHeight(200);
    mode.SetDialogBoxMode(true);
    // The dialog flag is set on the mode before OpenDisplay; entering and leaving then switch
    // InDialogBoxMode on and off.
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    gfx->EnterDialogBoxMode();
    EXPECT_TRUE(gfx->InDialogBoxMode());
    gfx->LeaveDialogBoxMode();
    EXPECT_FALSE(gfx->InDialogBoxMode());
}

namespace {

// Runs the xscript binary on one script in a child process, with its own temporary home, stdout
// and stderr merged into one text, and SDL on its offscreen video driver so that no display is
// needed.
xtest::RunResult RunXScript(const std::string& script)
{
    xtest::RunOptions options;
    options.tempHome = true;
    options.mergeOutput = true;
    options.env = {"SDL_VIDEODRIVER=offscreen"};
    return xtest::Run({X_HOME_DIR "/bin/linux/xscript", script}, options);
}

} // namespace

TEST(GlScript, AScriptOpensAndClosesTheDisplay)
{
    xtest::RunResult o = RunXScript(X_TEST_DATA_DIR "/gfx2/display.tcl");
    EXPECT_EQ(0, o.status) << o.out;
    // The output must hold the mode line, the open result followed by the feature set, and the
    // close log followed by the script's own "closed" line.
    EXPECT_NE(std::string::npos, o.out.find("mode Test windowed 0 0 800 600 true\n")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("open true\nfeatureset dx9flt\n")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("xD3D9Server::DeviceClose()\nclosed\n")) << o.out;
}

TEST(GlScript, APlainServerRefusesDisplayModesWithoutEndingTheProgram)
{
    xtest::RunResult o = RunXScript(X_TEST_DATA_DIR "/gfx2/plainmode.tcl");
    // The refusal makes the script exit with status 1 and stops it before its "not reached" line,
    // and its message appears in the output.
    EXPECT_EQ(1, o.status) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("getdisplaymode: this graphics server has no display device")) << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("not reached")) << o.out;
}
