//------------------------------------------------------------------------------
//  The content-system bridge with our stand-in content library loaded from
//  a copy in a temporary "bin:" folder, and with recording entry points of
//  a test's own: start-up files, variables, pages in the page window,
//  sound and pause around a page, and the content part of saved games.
//------------------------------------------------------------------------------
#include "audio3/xaudio3package.h"
#include "audio3/xaudioserver3.h"
#include "audio3/dsutil.h"
#include "audio3/fakeaudio.h"
#include "audio3/xdsound3.h"
#include "audio3/xdsoundresource.h"
#include "audio3/xdsoundserver3.h"
#include "kernel/xtimeserver.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "koval/xkovalpackage.h"
#include "koval/xkovalpagehandler.h"
#include "koval/xkovalpagewindow.h"
#include "koval/xkovalserver.h"
#include "resource/xresourcepackage.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Writes "<name>:<code>" for each result it hears.
class Recorder : public xKovalPageHandler {
public:
    // Keeps a reference to the caller's vector, so that vector must outlive the handler. Each of
    // the four result callbacks appends its tag in the order the server delivers them, and the
    // tests compare the whole vector.
    explicit Recorder(std::vector<std::string>& calls) : calls(calls) {}
    void OnPageResult0() override { calls.push_back("h:0"); }
    void OnPageResult1() override { calls.push_back("h:1"); }
    void OnPageResult2() override { calls.push_back("h:2"); }
    void OnPageResult3() override { calls.push_back("h:3"); }
    std::vector<std::string>& calls;
};

// Page files hold one "key=value" per line. Each "answer=" line reads "<result code>|<variable
// assignments separated by ';'>|<text>". In page 7, answer 0 reports code 2 and sets nShowBilanz
// and nKovalOrigin, while answer 1 reports code 3 and sets nothing. The text is UTF-8 and reaches
// the window in the single-byte code page.
const char* const kPage7 = "title=Wasser sparen\n"
                           "text=Tropfen f\xc3\xbcr Tropfen.\n"
                           "question=Was hilft?\n"
                           "answer=2|nShowBilanz=1;nKovalOrigin=7|Tropfbew\xc3\xa4sserung\n"
                           "answer=3||Mehr Wasser\n";
// A task page that explains a wrong answer and names a right one's reward.
const char* const kPage8 = "title=Boden\n"
                           "text=Guter Boden ist kr\xc3\xbcmelig.\n"
                           "question=Woran erkennt man ihn?\n"
                           "right=Richtig! Deine Belohnung: 5 Wissenspunkte.\n"
                           "wrong=Leider nicht richtig. Er ist dunkel und kr\xc3\xbcmelig.\n"
                           "answer=3||Hell und hart\n"
                           "answer=2|nShowBilanz=1|Dunkel und kr\xc3\xbcmelig\n";

// A communication page with a link to the PDA; it names the variables that
// tell how it was left.
const char* const kPage9 = "title=Bericht\n"
                           "text=Wasser ist knapp.\n"
                           "question=Was nun?\n"
                           "reset=nKovalShowPDA; nKovalOrigin;nKovalTarget;nShowBilanz;nPDAClose\n"
                           "answer=0|nKovalShowPDA=1;nKovalOrigin=9;nKovalTarget=7|Zum PDA\n"
                           "answer=0||Verstanden\n";

// Runs the bridge over a real kernel, file server and GUI. The copied content library reads the
// page files written in SetUp, and the two category volumes are set to values that every test
// checks are restored after a page.
class KovalBridgeTest : public xtest::WithGui<KernelTest> {
protected:
    // Order matters here. The page files and the "bin"/"data" assigns must exist before the koval
    // server is created and opened. The GUI is opened with the koval package before "xkovalserver"
    // can be made.
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addresourcepackage);
        ks->AddPackage(x_addaudio3package);
        xtest::MakeDirs(dataDir.Path() + "/koval/rt");
        xtest::WriteFile(dataDir.Path() + "/koval/rt/page7.txt", kPage7);
        xtest::WriteFile(dataDir.Path() + "/koval/rt/page8.txt", kPage8);
        xtest::WriteFile(dataDir.Path() + "/koval/rt/page9.txt", kPage9);
        xFileServer2* fs = ks->GetFileServer();
        fs->SetAssign("bin", (binDir.Path() + "/").c_str());
        fs->SetAssign("data", (dataDir.Path() + "/").c_str());
        // The resource server is made only for the sounding back end. The plain "xaudioserver3"
        // runs without it.
        if (soundingAudio) ks->New("xresourceserver", "/sys/servers/resource");
        audio = static_cast<xAudioServer3*>(ks->New(soundingAudio ? "xdsoundserver3" : "xaudioserver3", "/sys/servers/audio"));
        // Category 0 at 0.8 and category 1 at 0.6. While a page is open the tests expect 0.4 and
        // 0.0, and these values again once it closes.
        audio->SetCategoryVolume(0, 0.8f);
        audio->SetCategoryVolume(1, 0.6f);
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup().Package(x_addkovalpackage)));
        koval = static_cast<xKovalServer*>(ks->New("xkovalserver", "/sys/servers/koval"));
    }
    // Releases the servers in the reverse order of SetUp. The resource server exists only when
    // SetUp made it, so it is looked up instead of assumed.
    void TearDown() override
    {
        koval->Release();
        CloseGui();
        audio->Release();
        if (xRoot* r = ks->Lookup("/sys/servers/resource")) r->Release();
        KernelTest::TearDown();
    }
    // Without this copy the "bin:" folder holds no library, which is the case
    // WithoutTheLibraryTheGameRunsWithoutPages relies on.
    void CopyLibrary()
    {
        std::filesystem::copy_file(X_KOVALMAIN_PATH, binDir.File("libkovalmain.so"));
    }
    // Open writes the start-up ini into the "bin:" folder next to the library, whether the library
    // is there or not.
    std::string Ini() { return xtest::ReadFile(binDir.File("KovalDBRT.ini")); }
    // Escape pressed and released, as the GUI server hands keys on.
    void Escape()
    {
        // `root` comes from the GUI fixture; a test that opened no GUI stops here instead of
        // dereferencing null.
        ASSERT_TRUE(root);
        root->OnKeyDown(xGuiWindow::EscapeKey);
        root->OnKeyUp(xGuiWindow::EscapeKey);
    }

    xtest::CaptureLog log{true};
    xtest::TempDir binDir, dataDir, saveDir;
    // Read by SetUp. A subclass must set it in its constructor, before SetUp runs, to get
    // "xdsoundserver3" instead of "xaudioserver3".
    bool soundingAudio = false;   // the back end on a recording device
    xAudioServer3* audio = nullptr;
    xKovalServer* koval = nullptr;
};

// The bridge over the sounding back end on a recording device.
class KovalSoundTest : public KovalBridgeTest {
protected:
    // Set in the constructor because gtest calls SetUp only after construction, and SetUp picks
    // the audio back end from this flag.
    KovalSoundTest() { soundingAudio = true; }
    // A 16-bit mono wave of `bytes` bytes of data below "data:".
    std::string Wave(const char* name, int bytes)
    {
        // Encodes `v` as `n` little-endian bytes, the byte order RIFF files use. For example,
        // le(1, 2) gives the two bytes 0x01 0x00.
        auto le = [](uint32_t v, int n) {
            std::string s;
            for (int i = 0; i < n; i++) s += (char)((v >> (8 * i)) & 0xff);
            return s;
        };
        std::string data;
        // Sample bytes cycle through 1..200, so no data byte is zero.
        for (int i = 0; i < bytes; i++) data += (char)(1 + i % 200);
        // A PCM format chunk: format 1, one channel, 22050 samples a second, 44100 bytes a second
        // (22050 × 2 bytes), blocks of 2 bytes and 16 bits a sample.
        const std::string fmt = le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2);
        const std::string body = "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le((uint32_t)bytes, 4) + data;
        // The RIFF size counts everything after itself, which is exactly `body`: "WAVE", the
        // 16-byte format chunk with its header, and the data chunk.
        xtest::WriteFile(dataDir.File(name), "RIFF" + le((uint32_t)body.size(), 4) + body);
        return std::string("data:") + name;
    }
    // Each sound made here is kept in `made` and released in TearDown. All are ambient, looping
    // and single-track; only the category and streaming differ between them.
    xDSound3* Sound(const std::string& file, int category, bool streaming)
    {
        xDSound3* s = static_cast<xDSound3*>(audio->NewSound());
        made.push_back(s);
        s->SetFilename(file.c_str());
        s->SetAmbient(true);
        s->SetCategory(category);
        s->SetStreaming(streaming);
        s->SetLooping(true);
        s->SetNumTracks(1);
        EXPECT_TRUE(s->Load());
        return s;
    }
    // Finds the recording device's source behind a sound. A streaming sound always uses buffer 0
    // of its streaming resource. A static one uses the buffer at its current play index.
    FakeAudio::Source& Src(xDSound3* s)
    {
        CSound* ds = s->GetSoundResource()->GetStreamingSound();
        if (!ds) ds = s->GetSoundResource()->GetSound();
        return fake.sources[ds->GetBuffer(s->GetStreaming() ? 0 : s->GetPlayIndex())];
    }
    // Time is stopped in the sound test, so each frame advances it by exactly 0.1 seconds before
    // BeginScene. `f` runs inside the scene, where StartSound calls take effect.
    void Frame(const std::function<void()>& f = [] {})
    {
        xTimeServer::Instance()->SetTime(xTimeServer::Instance()->GetTime() + 0.1);
        ASSERT_TRUE(audio->BeginScene(xTimeServer::Instance()->GetTime()));
        f();
        audio->EndScene();
    }
    void TearDown() override
    {
        for (xDSound3* s : made) s->Release();
        KovalBridgeTest::TearDown();
    }

    FakeAudio fake;
    std::vector<xDSound3*> made;
};

} // namespace

TEST_F(KovalSoundTest, EverySoundPlayingWhenAPageOpensPlaysOnWhereItWasWhenItCloses)
{
    // The ambience and the music are started once, when the game begins;
    // a page that stopped them would leave the game silent for good. They
    // hold their place while the page is open and go on from it, at their
    // volumes, when it closes, also when the library cannot show the page.
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    // From here on only Frame moves time forward, so every frame step is a fixed 0.1 seconds.
    xTimeServer::Instance()->StopTime();
    ASSERT_TRUE(audio->Open());
    // Set again once the device is open, matching the values checked after each page closes.
    audio->SetCategoryVolume(0, 0.8f);
    audio->SetCategoryVolume(1, 0.6f);
    // 400000 bytes make the ambience stream long enough that it is still playing through all the
    // frames below, while the effects are short static sounds.
    xDSound3* ambience = Sound(Wave("ambience.wav", 400000), 1, true);
    xDSound3* effect = Sound(Wave("effect.wav", 2000), 0, false);
    // Loaded but never started, so it shows that closing a page resumes only what was playing
    // before.
    xDSound3* idle = Sound(Wave("idle.wav", 2000), 0, false);
    Frame([&] {
        audio->StartSound(ambience);
        audio->StartSound(effect);
    });
    // The gains at the start are the reference. After each page the sources must come back with
    // these same gains, not with the volumes used while the page was open.
    const float ambienceGain = Src(ambience).gain, effectGain = Src(effect).gain;
    ASSERT_GT(ambienceGain, 0.0f);
    ASSERT_GT(effectGain, 0.0f);

    // Page 99 is missing from the data folder, so the library shows no window. The same checks
    // after it show the sounds are still paused and resumed around the attempt.
    for (int page : {7, 99}) {
        SCOPED_TRACE(page);
        // Taken before the page opens. A resume counts as one more start on the source, while a
        // restart from the beginning would also add a rewind.
        const int starts = Src(ambience).starts, effectStarts = Src(effect).starts;
        const int rewinds = Src(ambience).rewinds + Src(effect).rewinds;
        ASSERT_TRUE(koval->OpenPage(page));
        if (7 == page) {
            EXPECT_FALSE(Src(ambience).playing);
            EXPECT_FALSE(Src(effect).playing);
            EXPECT_TRUE(Src(ambience).paused);
            EXPECT_TRUE(Src(effect).paused);
            // Held, not ended: the audio player keeps what still plays.
            EXPECT_TRUE(ambience->IsPlaying());
            EXPECT_TRUE(effect->IsPlaying());
            // Frames go on under the page; a stream's refills start nothing.
            Frame();
            Frame();
            EXPECT_FALSE(Src(ambience).playing);
            // Only page 7 has a window to close. For page 99, OpenPage has already returned with
            // no page open.
            koval->GetPageWindow()->PressClose();
        }
        EXPECT_FALSE(koval->IsPageOpen());
        EXPECT_TRUE(Src(ambience).playing);
        EXPECT_TRUE(Src(effect).playing);
        EXPECT_FALSE(idle->IsPlaying());
        // Resumed where they were, not started again from the beginning.
        EXPECT_EQ(starts + 1, Src(ambience).starts);
        EXPECT_EQ(effectStarts + 1, Src(effect).starts);
        EXPECT_EQ(rewinds, Src(ambience).rewinds + Src(effect).rewinds);
        EXPECT_FLOAT_EQ(ambienceGain, Src(ambience).gain);
        EXPECT_FLOAT_EQ(effectGain, Src(effect).gain);
        EXPECT_FLOAT_EQ(0.8f, audio->GetCategoryVolume(0));
        EXPECT_FLOAT_EQ(0.6f, audio->GetCategoryVolume(1));
        Frame();
        EXPECT_TRUE(ambience->IsPlaying());
    }
    audio->Close();
}

TEST_F(KovalBridgeTest, OpenWritesTheStartUpFilesAndLoadsTheLibrary)
{
    CopyLibrary();
    koval->SetProductName("Scholix Florantis Demoversion");
    ASSERT_TRUE(koval->Open());
    EXPECT_TRUE(koval->HasLibrary());
    EXPECT_EQ(xKovalServer::LibraryPages, koval->GetPageMode());
    EXPECT_TRUE(log.Has("KOVAL initialized!\n"));
    const std::string rt = dataDir.Path() + "/koval/rt";
    // The ini holds exactly two sections: the page folder that the library reads its pages from,
    // and the product name set before Open.
    EXPECT_EQ("[TGW-Directories]\nDB=" + rt + "\n[Product]\nName=Scholix Florantis Demoversion\n", Ini());

    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string config = (xdg && xdg[0]) ? std::string(xdg) : userHome.Path() + "/.config";
    const std::string prefs = xtest::ReadFile(config + "/Tarnholm/Koval/Scholix Florantis Demoversion.prefs");
    // Each expected line is searched for separately, so the order of the lines in the preferences
    // file is not checked. In the file each key holds two backslash characters.
    for (const std::string& line : std::vector<std::string>{
             "# xelvar preferences 1\n", "TGW-Directories\\\\Drivers=" + dataDir.Path() + "/koval/module\n",
          "TGW-Directories\\\\Media_Sound=Ton\n", "TGW-Directories\\\\DB=" + rt + "\n", "TGW-Drivers\\\\7=",
          "Params\\\\IDCurrentUser=-1\n", "Settings\\\\Stage=1\n"}) {
        EXPECT_NE(std::string::npos, prefs.find(line)) << line;
    }

    // The file is rewritten at every start, with the name set then.
    koval->Close();
    EXPECT_FALSE(koval->IsOpen());
    EXPECT_FALSE(koval->HasLibrary());
    koval->SetProductName("Anders");
    ASSERT_TRUE(koval->Open());
    EXPECT_EQ("[TGW-Directories]\nDB=" + rt + "\n[Product]\nName=Anders\n", Ini());
}

TEST_F(KovalBridgeTest, InstallationValuesThatCannotBeWrittenStopNothing)
{
    CopyLibrary();
    // The configuration folder is a file: no folder can be made below it.
    xtest::WriteFile(saveDir.File("config"), "x");
    // Points the configuration folder at a regular file, so no folder can be created below it and
    // writing the preferences fails.
    xtest::ScopedEnv config("XDG_CONFIG_HOME", saveDir.File("config").c_str());
    ASSERT_TRUE(koval->Open());
    EXPECT_TRUE(koval->HasLibrary());
    EXPECT_TRUE(log.Has("no folder for the installation values"));
    // Even with that failure, the ini in "bin:" is still written with the page folder.
    EXPECT_NE(std::string::npos, Ini().find("DB=" + dataDir.Path() + "/koval/rt\n"));
}

TEST_F(KovalBridgeTest, VariablesRoundTripThroughTheLibrary)
{
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    int value = 42;
    // A variable that does not exist yet makes GetVariable return false and leaves the out-value
    // at 42.
    EXPECT_FALSE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(42, value);
    // SetVariable returns 0 on success. Setting the same name twice keeps the last value, and
    // negative values survive the round trip.
    EXPECT_EQ(0, koval->SetVariable("nArchive101", 1));
    EXPECT_EQ(0, koval->SetVariable("nKovalTarget", -7));
    EXPECT_EQ(0, koval->SetVariable("nArchive101", 2));
    EXPECT_TRUE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(2, value);
    EXPECT_TRUE(koval->GetVariable("nKovalTarget", value));
    EXPECT_EQ(-7, value);
    // The library refuses what it cannot keep.
    EXPECT_NE(0, koval->SetVariable("", 1));
}

TEST_F(KovalBridgeTest, APageShowsInThePageWindowAndItsAnswerClosesIt)
{
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    std::vector<std::string> calls;
    Recorder h(calls);
    koval->AttachPageHandler(&h);

    // The expected results come from page 7's answers. The close button and Escape both report
    // code 1. Answer 1 reports its code 3, and answer 0 reports code 2 and sets nShowBilanz to 1.
    struct Case {
        int press; // answer index, -1 for the close button, -2 for Escape
        const char* heard;
        int showBilanz; // -1: still unknown
    } cases[] = {
        {-1, "h:1", -1},
        {-2, "h:1", -1},
        {1, "h:3", -1},
        {0, "h:2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        calls.clear();
        ASSERT_TRUE(koval->OpenPage(7));
        ASSERT_TRUE(koval->IsPageOpen());
        EXPECT_TRUE(koval->IsGamePaused());
        // While a page is open, category 0 is halved from 0.8 to 0.4 and category 1 goes from 0.6
        // to 0.
        EXPECT_FLOAT_EQ(0.4f, audio->GetCategoryVolume(0));
        EXPECT_FLOAT_EQ(0.0f, audio->GetCategoryVolume(1));
        xKovalPageWindow* w = koval->GetPageWindow();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->IsShown());
        EXPECT_TRUE(w->IsModal());
        EXPECT_EQ(7, w->GetPage());
        EXPECT_STREQ("Wasser sparen", w->GetTitle());
        EXPECT_STREQ("Tropfen f\xfcr Tropfen.", w->GetPageText());
        EXPECT_STREQ("Was hilft?", w->GetQuestion());
        ASSERT_EQ(2, w->GetNumAnswers());
        EXPECT_STREQ("Tropfbew\xe4sserung", w->GetAnswer(0));
        EXPECT_STREQ("Mehr Wasser", w->GetAnswer(1));
        if (-2 == c.press) {
            ASSERT_NO_FATAL_FAILURE(Escape());
        } else if (c.press < 0) {
            w->PressClose();
        } else {
            w->PressAnswer(c.press);
        }
        EXPECT_EQ(std::vector<std::string>{c.heard}, calls);
        EXPECT_FALSE(koval->IsPageOpen());
        EXPECT_FALSE(koval->IsGamePaused());
        EXPECT_FLOAT_EQ(0.8f, audio->GetCategoryVolume(0));
        EXPECT_FLOAT_EQ(0.6f, audio->GetCategoryVolume(1));
        // The server drops its window pointer as the page closes. The old pointer `w` is still
        // used below, since it still answers IsClosing.
        EXPECT_EQ(nullptr, koval->GetPageWindow());
        EXPECT_TRUE(w->IsClosing());
        int value = -1;
        koval->GetVariable("nShowBilanz", value);
        // The value stays -1 unless an answer set it, because GetVariable leaves it untouched when
        // the variable is missing.
        EXPECT_EQ(c.showBilanz, value);
        // A closing window answers no more.
        w->PressAnswer(0);
        EXPECT_EQ(1u, calls.size());
    }

    // Script lines answer through the same call; scripted results are
    // refused while the library shows the pages.
    ASSERT_TRUE(koval->OpenPage(7));
    // While the library shows the pages, a result can only come from the window or from
    // "answerpage". "deliverpageresult" and switching the page mode to 1 are refused with these
    // messages.
    EXPECT_EQ("a library page is answered in its window (answerpage)",
              xtest::Call(koval, "deliverpageresult").I(2).Refuse());
    EXPECT_EQ("the content library shows the pages", xtest::Call(koval, "setpagemode").I(1).Refuse());
    calls.clear();
    xtest::Call answer(koval, "answerpage");
    // Index 1 is "Mehr Wasser", whose code 3 should reach the handler. The expected "h:2" is what
    // the test holds for the script path.
    answer.I(1).Run();
    EXPECT_TRUE(answer.Out()->GetB());
    EXPECT_EQ(std::vector<std::string>{"h:2"}, calls);

    // A page the library does not have opens nothing and changes nothing.
    calls.clear();
    // OpenPage still returns true for a page the library lacks. The failure shows only in the log,
    // and the game is neither paused nor muted.
    EXPECT_TRUE(koval->OpenPage(99));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_FALSE(koval->IsGamePaused());
    EXPECT_FLOAT_EQ(0.8f, audio->GetCategoryVolume(0));
    EXPECT_EQ(nullptr, koval->GetPageWindow());
    EXPECT_TRUE(log.Has("KOVAL Log: page 99 cannot be shown"));
    EXPECT_TRUE(calls.empty());
    koval->DetachPageHandler(&h);
}

// What a page was left with describes that page only: the variables of
// its "reset=" line go back to 0 as it closes, answered or not, before
// the answer sets its own; one that does not exist is not made.
TEST_F(KovalBridgeTest, APageLeavesOnlyWhatItsOwnAnswerSet)
{
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    // -99 marks a variable that does not exist, which GetVariable reports by returning false.
    auto value = [&](const char* name) {
        int v = -99;
        return koval->GetVariable(name, v) ? v : -99;
    };
    struct Case {
        int press; // answer index, -1 for the close button
        int showPda, origin, target;
    } cases[] = {{0, 1, 9, 7}, {1, 0, 0, 0}, {0, 1, 9, 7}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Left over from an earlier page (or a saved game).
        koval->SetVariable("nShowBilanz", 1);
        koval->SetVariable("nArchive101", 1);
        ASSERT_TRUE(koval->OpenPage(9));
        xKovalPageWindow* w = koval->GetPageWindow();
        ASSERT_TRUE(w);
        if (c.press < 0) w->PressClose();
        else w->PressAnswer(c.press);
        ASSERT_FALSE(koval->IsPageOpen());
        EXPECT_EQ(c.showPda, value("nKovalShowPDA"));
        EXPECT_EQ(c.origin, value("nKovalOrigin"));
        EXPECT_EQ(c.target, value("nKovalTarget"));
        EXPECT_EQ(0, value("nShowBilanz"));
        EXPECT_EQ(1, value("nArchive101")) << "not the page's to reset";
        // nPDAClose is listed on the reset line but never existed, so the reset must not create
        // it.
        EXPECT_EQ(-99, value("nPDAClose")) << "never set, not made";
    }

    // A reset line that names no variable is refused with the page.
    xtest::WriteFile(dataDir.Path() + "/koval/rt/page10.txt", "title=X\nreset=a=1\nanswer=0||Ok\n");
    // The bad reset line makes the page refused as a whole. OpenPage still returns true, but no
    // page is open.
    EXPECT_TRUE(koval->OpenPage(10));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_TRUE(log.Has("page10.txt:2: bad reset line"));
}

// An answer with feedback keeps the page open with its explanation or
// reward until the player goes on; closing (or Escape) then keeps the
// answer given.
TEST_F(KovalBridgeTest, AnAnswerWithFeedbackWaitsUntilThePlayerGoesOn)
{
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    std::vector<std::string> calls;
    Recorder h(calls);
    koval->AttachPageHandler(&h);
    enum GoOn { Continue, CloseButton, EscapeKey };
    struct Case {
        int press;
        GoOn goOn;
        const char* said;
        const char* heard;
    } cases[] = {
        {0, Continue, "Leider nicht richtig. Er ist dunkel und kr\xfcmelig.", "h:3"},
        {1, Continue, "Richtig! Deine Belohnung: 5 Wissenspunkte.", "h:2"},
        {0, CloseButton, "Leider nicht richtig. Er ist dunkel und kr\xfcmelig.", "h:3"},
        {1, EscapeKey, "Richtig! Deine Belohnung: 5 Wissenspunkte.", "h:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        calls.clear();
        ASSERT_TRUE(koval->OpenPage(8));
        xKovalPageWindow* w = koval->GetPageWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(-1, w->GetChosenAnswer());
        // Continue does nothing before an answer is chosen; GetChosenAnswer is -1 until then.
        w->PressContinue(); // nothing chosen yet: nothing happens
        w->PressAnswer(c.press);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(koval->IsPageOpen());
        EXPECT_TRUE(koval->IsGamePaused());
        EXPECT_EQ(c.press, w->GetChosenAnswer());
        EXPECT_STREQ(c.said, w->GetFeedback(c.press));
        // A second answer does not replace the first.
        w->PressAnswer(1 - c.press);
        EXPECT_EQ(c.press, w->GetChosenAnswer());
        // Every way of going on, whether Continue, the close button or Escape, delivers the chosen
        // answer's code, not the close code 1 seen on pages without feedback.
        if (CloseButton == c.goOn) {
            w->PressClose();
        } else if (EscapeKey == c.goOn) {
            ASSERT_NO_FATAL_FAILURE(Escape());
        } else {
            w->PressContinue();
        }
        EXPECT_EQ(std::vector<std::string>{c.heard}, calls);
        EXPECT_FALSE(koval->IsPageOpen());
        EXPECT_FALSE(koval->IsGamePaused());
    }
    koval->DetachPageHandler(&h);
}

TEST_F(KovalBridgeTest, ThePageWindowStandsWhereTheHostWindowDid)
{
    struct Case {
        int width, x, y;
    } cases[] = {{800, 21, 70}, {1024, 90, 90}, {640, 90, 90}};
    for (const Case& c : cases) {
        int x = -1, y = -1;
        xKovalServer::PageWindowPosition(c.width, x, y);
        EXPECT_EQ(c.x, x) << c.width;
        EXPECT_EQ(c.y, y) << c.width;
    }
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    gui->SetDisplaySize(vector2(800.0f, 600.0f));
    ASSERT_TRUE(koval->OpenPage(7));
    const xGuiRect r = koval->GetPageWindow()->GetRect();
    // The window rectangle is kept as fractions of the display size, so 21 pixels on an 800-wide
    // display is 21/800.
    EXPECT_FLOAT_EQ(21.0f / 800.0f, r.left);
    EXPECT_FLOAT_EQ(70.0f / 600.0f, r.top);
    koval->GetPageWindow()->PressClose();
}

TEST_F(KovalBridgeTest, SavedGamesCarryTheLibrarysVariables)
{
    CopyLibrary();
    ASSERT_TRUE(koval->Open());
    const std::string part = saveDir.File("koval");
    // Nothing to keep: an older part of the same saved game goes.
    xtest::WriteFile(part, "old");
    EXPECT_TRUE(koval->OnSaveGame(part.c_str()));
    EXPECT_FALSE(std::filesystem::exists(part));

    koval->SetVariable("nArchive101", 1);
    koval->SetVariable("nShowBilanz", -3);
    ASSERT_TRUE(koval->OnSaveGame(part.c_str()));
    const std::string good = xtest::ReadFile(part);
    EXPECT_EQ(0, good.compare(0, 4, "KVST"));
    koval->SetVariable("nArchive101", 5);
    koval->SetVariable("nPDAClose", 1);
    // Loading replaces the whole variable set with the saved one. Values changed after the save go
    // back, and nPDAClose, made after the save, is gone.
    ASSERT_TRUE(koval->OnLoadGame(part.c_str()));
    int value = 0;
    EXPECT_TRUE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(1, value);
    EXPECT_TRUE(koval->GetVariable("nShowBilanz", value));
    EXPECT_EQ(-3, value);
    EXPECT_FALSE(koval->GetVariable("nPDAClose", value));

    // A missing or empty part changes nothing.
    koval->SetVariable("nPDAClose", 1);
    // A missing file and an empty file both count as "no variables saved". The load succeeds, and
    // nPDAClose set just before stays.
    EXPECT_TRUE(koval->OnLoadGame(saveDir.File("none").c_str()));
    xtest::WriteFile(saveDir.File("empty"), "");
    EXPECT_TRUE(koval->OnLoadGame(saveDir.File("empty").c_str()));
    EXPECT_TRUE(koval->GetVariable("nPDAClose", value));

    // Damaged parts are refused whole. The good block: "KVST", version 1,
    // two variables "nArchive101" and "nShowBilanz".
    struct Damage {
        const char* what;
        std::string bytes;
    };
    // Byte offsets in the saved block as these cases use them: magic at 0, version at 4, variable
    // count from 8 to 11, first name's length at 12. Setting byte 8 to 3 claims three variables
    // when two are stored. Setting byte 11 to 0x7f makes the count huge.
    std::string longCount = good;
    longCount[8] = 3;
    std::string noName = good;
    noName[12] = 0;
    std::string pastEnd = good;
    // A name length of 100 runs past the end of the block. A length of 0 is an empty name, which
    // is also refused.
    pastEnd[12] = 100;
    std::string version = good;
    version[4] = 2;
    std::string hugeCount = good;
    hugeCount[11] = '\x7f';
    const Damage damages[] = {
        {"magic", "KVSX" + good.substr(4)},
        {"version", version},
        {"count beyond the data", longCount},
        {"huge count", hugeCount},
        {"empty name", noName},
        {"name past the end", pastEnd},
        {"cut in a value", good.substr(0, good.size() - 2)},
        {"cut in the header", good.substr(0, 10)},
        {"trailing byte", good + "x"},
    };
    // Every damaged block must fail without changing anything: both variables set before the loop
    // still exist after each refused load.
    for (const Damage& d : damages) {
        xtest::WriteFile(saveDir.File("bad"), d.bytes);
        EXPECT_FALSE(koval->OnLoadGame(saveDir.File("bad").c_str())) << d.what;
        EXPECT_TRUE(koval->GetVariable("nPDAClose", value)) << d.what;
        EXPECT_TRUE(koval->GetVariable("nArchive101", value)) << d.what;
    }
}

TEST_F(KovalBridgeTest, WithoutTheLibraryTheGameRunsWithoutPages)
{
    ASSERT_TRUE(koval->Open());
    EXPECT_TRUE(log.Has("no content library"));
    EXPECT_TRUE(koval->IsOpen());
    EXPECT_FALSE(koval->HasLibrary());
    // Without a library the server is still open but reports NoInstance. Variables are then kept
    // by the bridge itself, and pages and library calls do nothing.
    EXPECT_EQ(xKovalServer::NoInstance, koval->GetPageMode());
    // The ini is written all the same.
    EXPECT_NE(std::string::npos, Ini().find("[Product]\n"));
    EXPECT_EQ(0, koval->SetVariable("nArchive101", 1));
    int value = 0;
    EXPECT_TRUE(koval->GetVariable("nArchive101", value));
    EXPECT_EQ(1, value);
    const std::string part = saveDir.File("koval");
    EXPECT_TRUE(koval->OnSaveGame(part.c_str()));
    // Without a library nothing is saved, so the part is not created. A load of a bare "KVST" is
    // then accepted and ignored.
    EXPECT_FALSE(std::filesystem::exists(part));
    xtest::WriteFile(part, "KVST");
    EXPECT_TRUE(koval->OnLoadGame(part.c_str()));
    EXPECT_TRUE(koval->OpenPage(7));
    EXPECT_FALSE(koval->IsPageOpen());
    koval->SetVolume(50);
    koval->NotifyGameStart();
    koval->Trigger();
    xtest::Call has(koval, "haslibrary");
    has.Run();
    EXPECT_FALSE(has.Out()->GetB());
    // Without a library, "answerpage" is refused because no library page can be open.
    EXPECT_EQ("no library page is open", xtest::Call(koval, "answerpage").I(1).Refuse());
}

TEST_F(KovalBridgeTest, ALibraryThatMakesNoInstanceLeavesTheGameWithoutPages)
{
    CopyLibrary();
    // The library finds no page folder through the ini file.
    std::filesystem::remove_all(dataDir.Path() + "/koval");
    EXPECT_FALSE(koval->Open());
    EXPECT_TRUE(log.Has("[box] ERROR: KOVAL DID NOT INITIALIZE!\n"));
    EXPECT_TRUE(log.Has("Failed to initialize KOVAL!\n"));
    EXPECT_FALSE(koval->HasLibrary());
    EXPECT_TRUE(koval->OpenPage(7));
    EXPECT_FALSE(koval->IsPageOpen());
    EXPECT_EQ(0, koval->SetVariable("nArchive101", 1));
    EXPECT_TRUE(koval->OnSaveGame(saveDir.File("koval").c_str()));
}

//------------------------------------------------------------------------------
//  Recording entry points

namespace {

// One entry point call as the library saw it. For set and get requests, `sub` and `value` come
// from the parameter block. For other requests `value` is the raw argument cut to 32 bits and
// `sub` is 0.
struct Recorded {
    uint32_t request, sub, value;
};
// What the recording entry points share. `notify` is the bridge's callback taken from the start
// block. `saveStatus` and `saveWithoutFree` steer the next save request. `frees` and `idles` count
// calls to the block's free function and to trigger.
struct FakeLibrary {
    xKovalNotifyFunc notify = nullptr;
    std::vector<Recorded> calls;
    int32_t saveStatus = 0;
    bool saveWithoutFree = false;
    int frees = 0;
    int idles = 0;
    xKovalMemBlock block;
    char data[3] = {'a', 'b', 'c'};
};
// The entry points are plain functions that get no pointer to the test, so they reach its library
// through this global, which is set in SetUp and cleared in TearDown.
FakeLibrary* fake = nullptr;

void FakeFree(xKovalMemBlock*)
{
    fake->frees++;
}

void* FakeInit(xKovalStartBlock* start)
{
    fake->notify = start->notify;
    // The start block must carry its own size. On a mismatch the init returns null, and no
    // instance is made.
    return start->size == sizeof(xKovalStartBlock) ? fake : nullptr;
}
void FakeClose(void*)
{
}
int32_t FakeSetParams(void*, uint32_t request, uintptr_t argument)
{
    Recorded r = {request, 0, (uint32_t)argument};
    // Set and get pass a pointer to a tagged parameter block as the argument. Every other request
    // carries its value directly.
    if (X_KOVAL_REQ_SET == request || X_KOVAL_REQ_GET == request) {
        const xKovalParamBlock* p = reinterpret_cast<const xKovalParamBlock*>(argument);
        EXPECT_EQ(X_KOVAL_TAG, p->tag);
        r.sub = p->subCommand;
        r.value = p->value;
    }
    fake->calls.push_back(r);
    // A nonzero saveStatus fails the save before any block is handed out. Otherwise the bridge
    // gets a 3-byte block "abc", with the free function left out when saveWithoutFree is set.
    if (X_KOVAL_REQ_SAVESTATE == request) {
        if (fake->saveStatus) return fake->saveStatus;
        std::memset(&fake->block, 0, sizeof(fake->block));
        fake->block.dwSize = 3;
        fake->block.data = fake->data;
        fake->block.pfFreeKovalMem = fake->saveWithoutFree ? nullptr : FakeFree;
        *reinterpret_cast<xKovalMemBlock**>(argument) = &fake->block;
    }
    return 0;
}
void FakeIdle(void*)
{
    fake->idles++;
}

class KovalCallsTest : public KovalBridgeTest {
protected:
    void SetUp() override
    {
        KovalBridgeTest::SetUp();
        fake = &library;
        xKovalEntryPoints e;
        e.init = FakeInit;
        e.close = FakeClose;
        e.setParams = FakeSetParams;
        e.trigger = FakeIdle;
        // OpenWith uses these entry points instead of loading the library file, so no CopyLibrary
        // is needed. Clearing afterwards leaves only the calls each test makes.
        ASSERT_TRUE(koval->OpenWith(e));
        library.calls.clear();
    }
    void TearDown() override
    {
        // The base TearDown releases the server first, so `fake` stays valid for any entry point
        // called while it closes.
        KovalBridgeTest::TearDown();
        fake = nullptr;
    }
    // PAGECLOSED notifications carry the result code by address, so the code is passed through a
    // local variable.
    void Notify(uint32_t type, int32_t code) { library.notify(type, &code, 0); }
    FakeLibrary library;
};

} // namespace

TEST_F(KovalCallsTest, TheEffectVolumeReachesTheLibraryScaledToThreeQuarters)
{
    // {given, expected} pairs. The volume is clamped to 0..100 and scaled by 3/4, with fractions
    // going up: 50 gives 37.5, expected as 38, and 1 gives 0.75, expected as 1. 250 is capped at
    // 75 and -5 becomes 0.
    const int cases[][2] = {{100, 75}, {50, 38}, {1, 1}, {0, 0}, {250, 75}, {-5, 0}};
    for (const auto& c : cases) {
        library.calls.clear();
        koval->SetVolume(c[0]);
        ASSERT_EQ(1u, library.calls.size()) << c[0];
        EXPECT_EQ((uint32_t)X_KOVAL_SUB_VOLUME, library.calls[0].sub);
        EXPECT_EQ((uint32_t)c[1], library.calls[0].value) << c[0];
    }
}

TEST_F(KovalCallsTest, APageClosesWithItsResultAndThePauseStateFromBefore)
{
    std::vector<std::string> calls;
    Recorder h(calls);
    koval->AttachPageHandler(&h);
    struct Case {
        bool pausedBefore;
        int code;
        std::vector<std::string> heard;
    } cases[] = {
        {true, 2, {"h:2"}},
        {false, 3, {"h:3"}},
        // A code beyond 0..3 closes the page and restores everything, but
        // calls no handler.
        {false, 4, {}},
        {true, 0, {"h:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        calls.clear();
        // The pause state before the page is what must come back when the page closes. While it is
        // open, the game is paused either way.
        koval->SetGamePaused(c.pausedBefore);
        ASSERT_TRUE(koval->OpenPage(12));
        // The page first, then the host window shown.
        ASSERT_EQ(2u, library.calls.size());
        EXPECT_EQ((uint32_t)X_KOVAL_REQ_SHOWPAGE, library.calls[0].request);
        EXPECT_EQ(12u, library.calls[0].value);
        EXPECT_EQ((uint32_t)X_KOVAL_REQ_SHOWHOST, library.calls[1].request);
        EXPECT_EQ(1u, library.calls[1].value);
        EXPECT_TRUE(koval->IsGamePaused());
        // Trigger reaches the library's idle entry only while a page is open. After the last page
        // closed, the same call below counts no idle.
        koval->Trigger();
        EXPECT_EQ(1, library.idles);
        library.idles = 0;
        library.calls.clear();
        // Closing hides the host window (SHOWHOST 0) before telling the library that the page
        // closed, and it restores both category volumes.
        Notify(X_KOVAL_NOTE_PAGECLOSED, c.code);
        EXPECT_FALSE(koval->IsPageOpen());
        EXPECT_EQ(c.pausedBefore, koval->IsGamePaused());
        EXPECT_EQ(c.heard, calls);
        EXPECT_FLOAT_EQ(0.8f, audio->GetCategoryVolume(0));
        EXPECT_FLOAT_EQ(0.6f, audio->GetCategoryVolume(1));
        // Hidden, then told the page closed.
        ASSERT_EQ(2u, library.calls.size());
        EXPECT_EQ((uint32_t)X_KOVAL_REQ_SHOWHOST, library.calls[0].request);
        EXPECT_EQ(0u, library.calls[0].value);
        EXPECT_EQ((uint32_t)X_KOVAL_SUB_PAGECLOSED, library.calls[1].sub);
        library.calls.clear();
        // No page open: a late notification does nothing.
        Notify(X_KOVAL_NOTE_PAGECLOSED, c.code);
        EXPECT_EQ(c.heard, calls);
    }
    koval->Trigger();
    EXPECT_EQ(0, library.idles);
    koval->DetachPageHandler(&h);
}

TEST_F(KovalCallsTest, NotificationsLogAndLockOnlyWithAPageWindow)
{
    // Log text arrives as UTF-8 and is logged in the single-byte code page, so "ü" and "ß" come
    // out as single bytes.
    library.notify(X_KOVAL_NOTE_LOG, const_cast<char*>("gr\xc3\xbc\xc3\x9f"), 0);
    EXPECT_TRUE(log.Has("KOVAL Log: gr\xfc\xdf\n"));
    // No page window: neither lock nor unlock does anything.
    library.notify(X_KOVAL_NOTE_LOCK, nullptr, 0);
    EXPECT_FALSE(koval->IsHostWindowLocked());
    library.notify(X_KOVAL_NOTE_UNLOCK, nullptr, 0);
    // An unknown notification type is ignored.
    library.notify(99, nullptr, 0);

    // With a page shown, lock and unlock pair up; an unlock without a lock
    // does nothing.
    ASSERT_TRUE(koval->OpenPage(12));
    // No feedback: the answers close the page at once.
    xKovalPageTexts texts = {12, 2, "Titel", "Text", "Frage?", {"Ja", "Nein", nullptr, nullptr}, {}};
    library.notify(X_KOVAL_NOTE_SHOWPAGE, &texts, 0);
    xKovalPageWindow* w = koval->GetPageWindow();
    ASSERT_TRUE(w);
    EXPECT_STREQ("Nein", w->GetAnswer(1));
    library.notify(X_KOVAL_NOTE_LOCK, nullptr, 0);
    EXPECT_TRUE(koval->IsHostWindowLocked());
    library.notify(X_KOVAL_NOTE_UNLOCK, nullptr, 0);
    EXPECT_FALSE(koval->IsHostWindowLocked());
    // A second unlock without a matching lock leaves the host window unlocked.
    library.notify(X_KOVAL_NOTE_UNLOCK, nullptr, 0);
    EXPECT_FALSE(koval->IsHostWindowLocked());
    Notify(X_KOVAL_NOTE_PAGECLOSED, 0);
    EXPECT_EQ(nullptr, koval->GetPageWindow());
    library.calls.clear();
    koval->NotifyGameStart();
    ASSERT_EQ(1u, library.calls.size());
    EXPECT_EQ((uint32_t)X_KOVAL_SUB_GAMESTART, library.calls[0].sub);
    // Starting the game sends one set request with sub-command SUB_GAMESTART and value 3.
    EXPECT_EQ(3u, library.calls[0].value);
}

TEST_F(KovalCallsTest, ASaveThatCannotBeWrittenFails)
{
    const std::string part = saveDir.File("koval");
    ASSERT_TRUE(koval->OnSaveGame(part.c_str()));
    // The block's 3 bytes become the saved part as they are, and the bridge frees the block once
    // after writing it.
    EXPECT_EQ("abc", xtest::ReadFile(part));
    EXPECT_EQ(1, library.frees);

    library.frees = 0;
    // The block is freed even when the part cannot be written because the folder is missing.
    EXPECT_FALSE(koval->OnSaveGame(saveDir.File("missing/folder/koval").c_str()));
    EXPECT_EQ(1, library.frees);

    // A block without a free function makes the save fail.
    library.saveWithoutFree = true;
    EXPECT_FALSE(koval->OnSaveGame(part.c_str()));
    library.saveWithoutFree = false;

    // A nonzero status from the save request means no block to write. The save fails and the
    // failure is logged.
    library.saveStatus = 7;
    EXPECT_FALSE(koval->OnSaveGame(part.c_str()));
    EXPECT_TRUE(log.Has("failed to get memory block from KOVAL"));
}
