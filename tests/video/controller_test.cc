//------------------------------------------------------------------------------
//  Video controllers: their rectangles, the server's stop request, the end
//  of a video (looping or not), playing into a texture and in a rectangle
//  of the display.
//------------------------------------------------------------------------------
#include "video/videofixture.h"
#include "gfx2/gl/xd3d9texture.h"
#include "kernel/xkernelserver.h"
#include "video/xdshowserver2.h"

namespace {

TEST(ControllerRects, WindowAndTextureRectangles)
{
    // Display size W by H, rectangle r as left, top, right and bottom fractions, video size w by
    // h, the scaling flag, then the expected pixel rectangle.
    struct Case {
        int W, H;
        float r[4];
        int w, h;
        bool scaling;
        int x, y, rw, rh;
    } window[] = {
        {1024, 768, {0, 0, 1, 1}, 640, 480, true, 0, 0, 1024, 768},
        {1024, 768, {0.25f, 0.5f, 0.75f, 1}, 640, 480, true, 256, 384, 512, 384},
        {1000, 700, {0.1f, 0.1f, 0.3f, 0.3f}, 640, 480, true, 100, 70, 200, 140},
        // At its own size, centred on the rectangle's centre.
        {1024, 768, {0, 0, 1, 1}, 640, 480, false, 192, 144, 640, 480},
        {1024, 768, {0, 0, 1, 1}, 320, 240, false, 352, 264, 320, 240},
        {1024, 768, {0.5f, 0.5f, 1, 1}, 320, 240, false, 608, 456, 320, 240},
        {1024, 768, {0, 0, 1, 1}, 321, 241, false, 352, 264, 321, 241},
        {1024, 768, {0, 0, 0.25f, 0.25f}, 640, 480, false, -192, -144, 640, 480},
    };
    for (const Case& c : window) {
        // With scaling, the rectangle is the fractions times the display: 0.25*1024 = 256, 0.5*768
        // = 384, width 0.5*1024 = 512. Without scaling the video keeps its size, centred on the
        // rectangle's centre: (512, 384) puts 640x480 at (192, 144). A 321 width gives x 352, and
        // a small rectangle can push the start negative, 128 - 320 = -192.
        xVideoRect r = xDShowController::ComputeWindowRect(c.W, c.H, c.r, c.w, c.h, c.scaling);
        EXPECT_EQ(c.x, r.x) << c.r[0] << " " << c.r[1] << " " << c.scaling;
        EXPECT_EQ(c.y, r.y) << c.r[0] << " " << c.r[1] << " " << c.scaling;
        EXPECT_EQ(c.rw, r.w) << c.r[0] << " " << c.r[1] << " " << c.scaling;
        EXPECT_EQ(c.rh, r.h) << c.r[0] << " " << c.r[1] << " " << c.scaling;
    }
    struct TexCase {
        int W, H;
        float r[4];
        int x, y, w, h;
    } texture[] = {
        {256, 256, {0, 0, 0.5f, 0.5f}, 0, 0, 128, 128},
        {256, 256, {0, 0, 1, 1}, 0, 0, 256, 256},
        {200, 100, {0.25f, 0.25f, 0.75f, 1}, 50, 25, 100, 75},
        {255, 255, {0.5f, 0.5f, 1, 1}, 127, 127, 128, 128},
    };
    for (const TexCase& c : texture) {
        // Starts and sizes are fractions of the texture: 0.25*200 = 50, 0.25*100 = 25, size 100 by
        // 75. On 255 pixels 0.5 gives a start of 127 and a width of 128, so the rectangle still
        // reaches the edge.
        xVideoRect r = xDShowController::ComputeTextureRect(c.W, c.H, c.r);
        EXPECT_EQ(c.x, r.x);
        EXPECT_EQ(c.y, r.y);
        EXPECT_EQ(c.w, r.w);
        EXPECT_EQ(c.h, r.h);
    }
}

// Counts what the server and its own Trigger do to it.
class CountingController : public xDShowController {
public:
    // The call goes through this class's Stop, so it is counted too.
    ~CountingController() override
    {
        if (this->Running()) this->Stop();
    }
    // Counts every start, including the one the base class makes itself when a looping video ends.
    void Start() override
    {
        starts++;
        xDShowController::Start();
    }
    void Stop() override
    {
        stops++;
        xDShowController::Stop();
    }
    int starts = 0;
    int stops = 0;
};

class ControllerTest : public VideoGlTest {
protected:
    void SetUp() override
    {
        VideoGlTest::SetUp();
        // A five-picture clip without sound; the end tests below rely on it ending in the fifth
        // frame.
        TestVideo shortVideo;
        shortVideo.frames = 5;
        shortVideo.tone = false;
        clip = MakeVideo("short.avi", shortVideo);
    }
    void Step(xVideoController& c)
    {
        // One fixture frame with the controller's Trigger run inside it.
        Frame([&c] { c.Trigger(); });
    }
    std::string clip;
};

TEST_F(ControllerTest, StopKeysRequestAStopOfRunningInterruptibleControllers)
{
    auto* server = static_cast<xDShowServer2*>(ks->New("xdshowserver2", "/sys/servers/video2"));
    ASSERT_TRUE(server->Open());
    xVideoController* c[3];
    for (int i = 0; i < 3; i++) {
        c[i] = server->NewVideoController(clip.c_str());
        EXPECT_STREQ(clip.c_str(), c[i]->GetFilename());
        EXPECT_FALSE(c[i]->Running());
        // Only the first two may be interrupted; the third must ignore the stop key.
        c[i]->SetInterruptible(i < 2);
        c[i]->Start();
    }
    EXPECT_EQ(3, server->CountVideos());
    // Key-ups change nothing.
    Frame([server] { server->Trigger(); }, {{xInputEvent::KeyUp, 12}, {xInputEvent::KeyUp, 13}});
    for (xVideoController* v : c) {
        EXPECT_TRUE(v->Running());
        EXPECT_FALSE(v->GetStopRequest());
    }
    // The key-down in this frame sets a stop request on each running interruptible controller, and
    // they stop in the same frame while the third keeps playing.
    Frame([server] { server->Trigger(); }, {{xInputEvent::KeyDown, 13}});
    EXPECT_TRUE(c[0]->GetStopRequest());
    EXPECT_TRUE(c[1]->GetStopRequest());
    EXPECT_FALSE(c[2]->GetStopRequest());
    EXPECT_FALSE(c[0]->Running());
    EXPECT_FALSE(c[1]->Running());
    EXPECT_TRUE(c[2]->Running());
    // Started again, a controller runs until it is asked again.
    c[0]->Start();
    EXPECT_FALSE(c[0]->GetStopRequest());
    Frame([server] { server->Trigger(); });
    EXPECT_TRUE(c[0]->Running());
    // Closing stops and deletes them all.
    server->Close();
    EXPECT_EQ(0, server->CountVideos());
    server->Release();
}

TEST_F(ControllerTest, LoopingControllerRestartsInItsEndTrigger)
{
    CountingController c;
    c.SetFilename(clip.c_str());
    c.SetLoop(true);
    c.Start();
    // Five pictures, 0.2 s: the fifth frame ends the video and starts it
    // again, with one stop.
    for (int i = 0; i < 4; i++) Step(c);
    EXPECT_EQ(0, c.stops);
    Step(c);
    // The end costs one Stop and one Start, and elapsed time starts again from 0.
    EXPECT_EQ(1, c.stops);
    EXPECT_EQ(2, c.starts);
    EXPECT_TRUE(c.Running());
    EXPECT_NEAR(0.0, c.GetStream().GetElapsed(), 1e-9);
    for (int i = 0; i < 5; i++) Step(c);
    // Five more frames end the second pass the same way: 2 stops, 3 starts.
    EXPECT_EQ(2, c.stops);
    EXPECT_EQ(3, c.starts);
    c.Stop();
}

TEST_F(ControllerTest, StopRequestInTheEndFrameStopsOnce)
{
    CountingController c;
    c.SetFilename(clip.c_str());
    c.SetInterruptible(true);
    c.Start();
    for (int i = 0; i < 4; i++) Step(c);
    // The request is set just before the frame that also ends the video; both paths meet there,
    // and Stop must run only once.
    c.SetStopRequest(true);
    Step(c);
    EXPECT_FALSE(c.Running());
    EXPECT_EQ(1, c.stops);
    // A file that does not play leaves the controller idle.
    CountingController missing;
    missing.SetFilename(videoDir.File("missing.avi").c_str());
    // The log is emptied so the check finds only this controller's message.
    log.text.clear();
    missing.Start();
    EXPECT_FALSE(missing.Running());
    EXPECT_TRUE(log.Has("could not render file")) << log.text;
}

TEST_F(ControllerTest, TextureControllerWritesOnlyItsRectangle)
{
    xTexture2* target = gfx->NewRenderTarget("videotarget", 256, 256, xTexture2::A8R8G8B8, xTexture2::RenderTargetColor);
    ASSERT_TRUE(target);
    // Magenta everywhere first.
    std::vector<uint8_t> fill(256 * 256 * 4);
    for (size_t i = 0; i < fill.size(); i += 4) {
        fill[i] = 255;
        fill[i + 1] = 0;
        fill[i + 2] = 255;
        fill[i + 3] = 255;
    }
    // A known colour everywhere lets untouched pixels be told apart.
    ASSERT_TRUE(target->WriteRect(0, 0, 256, 256, fill.data(), 256 * 4));
    // Outside the texture, nothing is written.
    EXPECT_FALSE(target->WriteRect(200, 200, 100, 10, fill.data(), 100 * 4));
    {
        xDShowController c;
        c.SetFilename(clip.c_str());
        // The top-left quarter of the 256 by 256 target: 128 by 128 pixels at the origin.
        c.SetRect(0.0f, 0.0f, 0.5f, 0.5f);
        c.SetRenderTarget(target);
        ASSERT_TRUE(c.HasRenderTarget());
        c.Start();
        Step(c);
        // The controller ends with this scope, before the texture is read back.
        c.Stop();
    }
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(static_cast<xD3D9Texture*>(target)->ReadTopLevel(rgba));
    auto at = [&rgba](int x, int y) {
        const uint8_t* p = &rgba[((size_t)y * 256 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Video colours match within 40 per channel; pixels outside the rectangle must match exactly.
    auto near = [&at](int x, int y, int r, int g, int b) {
        std::vector<int> c = at(x, y);
        return std::abs(c[0] - r) <= 40 && std::abs(c[1] - g) <= 40 && std::abs(c[2] - b) <= 40;
    };
    // The video's quadrants in (0, 0)-(128, 128), exactly cut.
    EXPECT_TRUE(near(0, 0, 255, 0, 0));
    EXPECT_TRUE(near(63, 63, 255, 0, 0));
    // The colour changes between 63 and 64, exactly half of 128, so the video fills its rectangle
    // without an offset.
    EXPECT_TRUE(near(64, 0, 0, 255, 0));
    EXPECT_TRUE(near(0, 127, 0, 0, 255));
    EXPECT_TRUE(near(127, 127, 255, 255, 0));
    // The rest is untouched.
    EXPECT_EQ((std::vector<int>{255, 0, 255}), at(128, 0));
    EXPECT_EQ((std::vector<int>{255, 0, 255}), at(0, 128));
    EXPECT_EQ((std::vector<int>{255, 0, 255}), at(128, 128));
    EXPECT_EQ((std::vector<int>{255, 0, 255}), at(255, 255));
    target->Release();
}

TEST_F(ControllerTest, WindowedControllerDrawsInItsRectangle)
{
    // Clears the display to black, so pixels outside the video's rectangle read black afterwards.
    ASSERT_TRUE(gfx->BeginScene());
    gfx->Clear(xGfxServer2::AllBuffers, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
    gfx->EndScene();
    xDShowController c;
    c.SetFilename(clip.c_str());
    // The lower-right quarter of the display, with the video scaled to fill it.
    c.SetRect(0.5f, 0.5f, 1.0f, 1.0f);
    c.SetScaling(true);
    c.Start();
    // Outside a scene it makes its own, over what the back buffer holds.
    Step(c);
    // Samples just inside each corner of the rectangle show the video's four colours; the two
    // points outside keep the cleared black.
    EXPECT_TRUE(Near(514, 386, 255, 0, 0));
    EXPECT_TRUE(Near(1020, 386, 0, 255, 0));
    EXPECT_TRUE(Near(514, 764, 0, 0, 255));
    EXPECT_TRUE(Near(1020, 764, 255, 255, 0));
    EXPECT_TRUE(Near(500, 300, 0, 0, 0));
    EXPECT_TRUE(Near(1020, 380, 0, 0, 0));
    c.Stop();
}

} // namespace
