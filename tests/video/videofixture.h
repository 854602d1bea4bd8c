#ifndef TEST_VIDEOFIXTURE_H
#define TEST_VIDEOFIXTURE_H
//------------------------------------------------------------------------------
//  The video tests' device: the OpenGL graphics server on the offscreen
//  driver at 1024 x 768 (dialog-box mode allowed), the video package, the
//  shader assign, a clock locked to 0.04 s a frame and test videos written
//  into a temp folder.
//------------------------------------------------------------------------------
#include "gfx2/glfixture.h"
#include "video/videowriter.h"
#include "input/xinputevent.h"
#include "kernel/xtimeserver.h"
#include <initializer_list>
#include <utility>

class VideoGlTest : public GlTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a test video into the temp folder; its path.
    std::string MakeVideo(const std::string& name, const TestVideo& v = TestVideo());
    // One frame: the clock steps, the key events (type, code) arrive,
    // `trigger` runs, the events are flushed.
    template <class F> void Frame(F trigger, std::initializer_list<std::pair<int, int>> keys = {})
    {
        ks->GetTimeServer()->Trigger();
        for (const auto& k : keys) {
            xInputEvent* e = input->NewEvent();
            e->type = k.first;
            e->deviceId = xInputEvent::Keyboard;
            e->code = k.second;
            input->LinkEvent(e);
        }
        trigger();
        input->FlushEvents();
    }
    // Whether a back buffer pixel is near the colour (each channel within
    // 40).
    bool Near(int x, int y, int r, int g, int b);

    xtest::TempDir videoDir;
};

#endif
