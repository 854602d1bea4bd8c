//------------------------------------------------------------------------------
//  The video server's state rules: C++ callers that break them end the
//  program, script lines are refused; without a decoder a video ends at the
//  next frame.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "video/xvideopackage.h"
#include "video/xvideoserver.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

// Each test gets a fresh xvideoserver at /sys/servers/video; no test sets a decoder, so playing
// never reads a file.
class VideoServerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->AddPackage(x_addvideopackage);
        video = static_cast<xVideoServer*>(ks->New("xvideoserver", "/sys/servers/video"));
    }
    void TearDown() override
    {
        // Released even while open and playing; one test ends that way on purpose.
        video->Release();
        KernelTest::TearDown();
    }
    xVideoServer* video = nullptr;
};

TEST_F(VideoServerTest, PlaysUntilTheNextFrame)
{
    EXPECT_EQ(video, xVideoServer::Instance());
    EXPECT_FALSE(video->GetEnableScaling());
    EXPECT_TRUE(xtest::Call(video, "open").Run().Out()->GetB());
    EXPECT_TRUE(video->IsOpen());
    xtest::Call(video, "setenablescaling").B(true).Run();
    EXPECT_TRUE(xtest::Call(video, "getenablescaling").Run().Out()->GetB());
    // The file does not exist, yet playing succeeds because this server does not decode.
    EXPECT_TRUE(xtest::Call(video, "playfile").S("video:intro.avi").Run().Out()->GetB());
    EXPECT_TRUE(xtest::Call(video, "isplaying").Run().Out()->GetB());
    EXPECT_STREQ("video:intro.avi", video->GetFileName());
    // Without a decoder, the next Trigger ends the video, but the file name is kept afterwards.
    video->Trigger();
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_STREQ("video:intro.avi", video->GetFileName());
    // Closing stops a video that still plays.
    video->PlayFile("video:outro.avi");
    // Closing while a video plays must stop it as well.
    xtest::Call(video, "close").Run();
    EXPECT_FALSE(video->IsOpen());
    EXPECT_FALSE(video->IsPlaying());
}

TEST_F(VideoServerTest, ScriptLinesThatBreakTheRulesAreRefused)
{
    // Script lines that break a rule are refused with a message, not ended fatally; each message
    // names the broken rule.
    EXPECT_NE(std::string::npos, xtest::Call(video, "close").Refuse().find("not open"));
    EXPECT_NE(std::string::npos, xtest::Call(video, "stop").Refuse().find("no video plays"));
    EXPECT_FALSE(xtest::Call(video, "playfile").S("").Refuse().empty());
    video->Open();
    EXPECT_NE(std::string::npos, xtest::Call(video, "open").Refuse().find("open already"));
    video->PlayFile("video:a.avi");
    // The refusal names the video that plays, and that video keeps playing.
    EXPECT_NE(std::string::npos, xtest::Call(video, "playfile").S("video:b.avi").Refuse().find("video:a.avi"));
    EXPECT_STREQ("video:a.avi", video->GetFileName());
    xtest::Call(video, "stop").Run();
    EXPECT_FALSE(video->IsPlaying());
    // Released while open and playing at shut-down: no complaint.
    video->PlayFile("video:a.avi");
}

// The same broken calls from C++ end the program with the failed check as the message.
TEST_F(VideoServerTest, BrokenCallsEndTheProgram)
{
    X_EXPECT_FATAL(video->Trigger(), "this->isOpen");
    X_EXPECT_FATAL(video->Close(), "this->isOpen");
    X_EXPECT_FATAL(video->Stop(), "this->isPlaying");
    X_EXPECT_FATAL(video->PlayFile(""), "name");
    video->Open();
    X_EXPECT_FATAL(video->Open(), "!this->isOpen");
    video->PlayFile("video:a.avi");
    X_EXPECT_FATAL(video->PlayFile("video:b.avi"), "!this->isPlaying");
    // Stop and Close run in this order because Close after Stop keeps both preconditions.
    video->Stop();
    video->Close();
}

// x_headlessvideo registers an open video server and sets the "video" assign to a folder under
// home, but only where that assign is not already set.
TEST(HeadlessVideo, AssignAndAnOpenServerUnlessThere)
{
    xtest::TempUserHome home;
    {
        xKernelServer ks;
        xVideoServer* video = x_headlessvideo(&ks);
        EXPECT_EQ(video, ks.Lookup("/sys/servers/video"));
        EXPECT_TRUE(video->IsOpen());
        EXPECT_STREQ("home:data/videos/", ks.GetFileServer()->GetAssign("video").Get());
        // A second call changes nothing; an open server stays as it is.
        EXPECT_EQ(video, x_headlessvideo(&ks));
        video->Release();
    }
    {
        xKernelServer ks;
        ks.AddPackage(x_addvideopackage);
        // An assign that is already set is kept as it is.
        ks.GetFileServer()->SetAssign("video", "/elsewhere/");
        x_headlessvideo(&ks)->Release();
        EXPECT_STREQ("/elsewhere/", ks.GetFileServer()->GetAssign("video").Get());
    }
}
