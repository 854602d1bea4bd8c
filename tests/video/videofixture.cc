/*
 * Builds VideoGlTest on GlTest by adding the video package and the shader and data assigns, then
 * opening a 1024 × 768 display that allows dialog-box mode. The clock is reset and locked to 0.04
 * s a frame, one test-video picture per Frame call. TearDown sets the lock back to 0.0 before the
 * base tear-down.
 */
#include "video/videofixture.h"
#include "video/xvideopackage.h"
#include "kernel/xfileserver2.h"
#include "kernel/xtimeserver.h"
#include <cstdlib>

void VideoGlTest::SetUp()
{
    GlTest::SetUp();
    ks->AddPackage(x_addvideopackage);
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("shaders", X_HOME_DIR "/data/shaders"));
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("data", X_HOME_DIR "/data/"));
    xDisplayMode2 mode;
    mode.SetWindowTitle("Video");
    mode.SetWidth(1024);
    mode.SetHeight(768);
    mode.SetDialogBoxMode(true);
    gfx->SetDisplayMode(mode);
    ASSERT_TRUE(gfx->OpenDisplay());
    ks->GetTimeServer()->ResetTime();
    ks->GetTimeServer()->LockDeltaT(0.04);
}

void VideoGlTest::TearDown()
{
    ks->GetTimeServer()->LockDeltaT(0.0);
    GlTest::TearDown();
}

std::string VideoGlTest::MakeVideo(const std::string& name, const TestVideo& v)
{
    std::string path = videoDir.File(name);
    EXPECT_TRUE(WriteTestVideo(path, v));
    return path;
}

bool VideoGlTest::Near(int x, int y, int r, int g, int b)
{
    // Colour is compared in red, green, blue order, each within 40; alpha is not checked.
    std::vector<int> c = RgbAt(x, y);
    return std::abs(c[0] - r) <= 40 && std::abs(c[1] - g) <= 40 && std::abs(c[2] - b) <= 40;
}
