//------------------------------------------------------------------------------
//  The abstract audio server and the sound classes: start values, the
//  category volumes and the mute switch, the walks over the sound objects,
//  the protocol's broken invariants and the script lines.
//------------------------------------------------------------------------------
#include "audiofixture.h"
#include "audio3/xaudio3package.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include "audio3/xsoundresource.h"
#include "kernel/xkernelserver.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include "support/xtestsupport.h"

namespace {

// A sound that counts what the walks call on it.
class CountingSound : public xSound3 {
public:
    // Each override only records the call, so a test can count what the server's walks reached.
    bool IsPlaying() override { return playing; }
    void Stop() override { stops++; playing = false; }
    void Update() override { updates++; }
    bool playing = false;
    int stops = 0;
    int updates = 0;
};

}  // namespace

// Registers the class with the kernel as a subclass of xsound3, so it can be created by the name
// given to X_ADD_MODULE.
X_IMPLEMENT_CLASS_NOCMDS(CountingSound, "xsound3");

class AudioServerTest : public AudioTest {
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        x_addresourcepackage(ks);
        x_addaudio3package(ks);
        X_ADD_MODULE(ks, CountingSound, "countingsound");
        // The resource server is created before the audio server, and TearDown releases them in
        // reverse order.
        rs = static_cast<xResourceServer*>(ks->New("xresourceserver", "/sys/servers/resource"));
        audio = static_cast<xAudioServer3*>(ks->New("xaudioserver3", "/sys/servers/audio"));
    }
    void TearDown() override
    {
        audio->Release();
        rs->Release();
        AudioTest::TearDown();
    }
    CountingSound* NewCounting()
    {
        // Made through the resource server as a SoundInstance with no file name, which puts it
        // among the sound objects the server walks.
        return static_cast<CountingSound*>(rs->NewResource("countingsound", nullptr, xResource::SoundInstance));
    }
    xResourceServer* rs = nullptr;
    xAudioServer3* audio = nullptr;
};

TEST_F(AudioServerTest, StartValues)
{
    EXPECT_EQ(audio, xAudioServer3::Instance());
    EXPECT_FALSE(audio->IsOpen());
    EXPECT_FALSE(audio->IsInScene());
    EXPECT_FALSE(audio->IsMuted());
    for (int c = 0; c < xAudioServer3::NumCategorys; c++) {
        EXPECT_EQ(1.0f, audio->GetCategoryVolume(c));
        // Every category starts out flagged as changed.
        EXPECT_TRUE(audio->IsCategoryChanged(c));
    }
    // The abstract server makes neither sounds nor sound resources; only back ends do.
    EXPECT_EQ(nullptr, audio->NewSound());
    EXPECT_EQ(nullptr, audio->NewSoundResource("sound:a.wav"));

    xSound3* s = static_cast<xSound3*>(rs->NewResource("xsound3", nullptr, xResource::SoundInstance));
    EXPECT_EQ(5, s->GetNumTracks());
    EXPECT_FALSE(s->GetAmbient());
    EXPECT_FALSE(s->GetStreaming());
    EXPECT_FALSE(s->GetLooping());
    EXPECT_EQ(0, s->GetPriority());
    EXPECT_EQ(1.0f, s->GetVolume());
    EXPECT_TRUE(s->GetTransform() == matrix44());
    EXPECT_TRUE(s->GetVelocity() == vector3(0, 0, 0));
    EXPECT_EQ(10.0f, s->GetMinDist());
    EXPECT_EQ(100.0f, s->GetMaxDist());
    EXPECT_EQ(0, s->GetInsideConeAngle());
    EXPECT_EQ(360, s->GetOutsideConeAngle());
    EXPECT_EQ(1.0f, s->GetConeOutsideVolume());
    EXPECT_EQ(0, s->GetCategory());
    EXPECT_TRUE(s->GetVolumeDirty());
    EXPECT_TRUE(s->Get3DPropsDirty());
    EXPECT_EQ(0.0f, s->GetPlayTime());
    // The base loads without any file and never plays.
    EXPECT_TRUE(s->Load());
    EXPECT_TRUE(s->IsLoaded());
    EXPECT_FALSE(s->IsPlaying());

    // Every 3D setter marks the positional values changed; the rest do not.
    struct Setter {
        const char* what;
        void (*set)(xSound3*);
        bool marks3D;
    } setters[] = {
        {"transform", [](xSound3* x) { x->SetTransform(matrix44()); }, true},
        {"velocity", [](xSound3* x) { x->SetVelocity(vector3(1, 0, 0)); }, true},
        {"min", [](xSound3* x) { x->SetMinDist(2); }, true},
        {"max", [](xSound3* x) { x->SetMaxDist(20); }, true},
        {"inside", [](xSound3* x) { x->SetInsideConeAngle(30); }, true},
        {"outside", [](xSound3* x) { x->SetOutsideConeAngle(90); }, true},
        {"cone volume", [](xSound3* x) { x->SetConeOutsideVolume(0.5f); }, true},
        {"volume", [](xSound3* x) { x->SetVolume(0.5f); }, false},
        {"priority", [](xSound3* x) { x->SetPriority(3); }, false},
    };
    for (const Setter& t : setters) {
        // Clearing the flag first makes each check reflect that one setter alone.
        s->Set3DPropsDirty(false);
        t.set(s);
        EXPECT_EQ(t.marks3D, s->Get3DPropsDirty()) << t.what;
    }
    s->Release();

    // Even with a file name, the base resource loads without reading anything.
    xSoundResource* r = static_cast<xSoundResource*>(rs->NewResource("xsoundresource", "sound:a.wav", xResource::SoundResource));
    EXPECT_EQ(5, r->GetNumTracks());
    EXPECT_FALSE(r->GetAmbient() || r->GetStreaming() || r->GetLooping());
    EXPECT_TRUE(r->Load());
    r->Release();
}

TEST_F(AudioServerTest, CategoryVolumesAndMute)
{
    // The script commands take the category by name and forward to the category-volume methods.
    EXPECT_EQ(1.0f, xtest::Call(audio, "getmastervolume").S("music").Run().Out()->GetF());
    // Both flags are cleared so that the check afterwards shows the set marks only its own
    // category.
    audio->ClearCategoryChanged(0);
    audio->ClearCategoryChanged(1);
    xtest::Call(audio, "setmastervolume").S("effect").F(0.25f).Run();
    EXPECT_EQ(0.25f, xtest::Call(audio, "getmastervolume").S("effect").Run().Out()->GetF());
    EXPECT_TRUE(audio->IsCategoryChanged(0));
    EXPECT_FALSE(audio->IsCategoryChanged(1));
    // No clamping: the value is kept as given.
    audio->SetCategoryVolume(1, 1.5f);
    EXPECT_EQ(1.5f, audio->GetCategoryVolume(1));

    // Muting silences both through SetCategoryVolume; unmuting restores the
    // values from before, also after a change while muted.
    for (bool changeWhileMuted : {false, true}) {
        // Known values before muting, with the flags cleared so that the marks made by Mute can be
        // seen.
        audio->SetCategoryVolume(0, 0.8f);
        audio->SetCategoryVolume(1, 0.5f);
        audio->ClearCategoryChanged(0);
        audio->ClearCategoryChanged(1);
        audio->Mute();
        EXPECT_TRUE(audio->IsMuted());
        EXPECT_EQ(0.0f, audio->GetCategoryVolume(0));
        EXPECT_EQ(0.0f, audio->GetCategoryVolume(1));
        EXPECT_TRUE(audio->IsCategoryChanged(0) && audio->IsCategoryChanged(1));
        // A volume set while muted is dropped: Unmute restores 0.5, not 0.3.
        if (changeWhileMuted) audio->SetCategoryVolume(1, 0.3f);
        audio->Unmute();
        EXPECT_FALSE(audio->IsMuted());
        EXPECT_EQ(0.8f, audio->GetCategoryVolume(0)) << changeWhileMuted;
        EXPECT_EQ(0.5f, audio->GetCategoryVolume(1)) << changeWhileMuted;
    }
}

TEST_F(AudioServerTest, CategoryNamesAreExact)
{
    EXPECT_EQ(0, xAudioServer3::StringToCategory("effect"));
    EXPECT_EQ(1, xAudioServer3::StringToCategory("music"));
    for (const char* bad : {"Music", "Effect", "", "musi"}) {
        // The script call is refused with a message quoting the bad name, and the setter is
        // refused the same way.
        std::string why = xtest::Call(audio, "getmastervolume").S(bad).Refuse();
        EXPECT_NE(std::string::npos, why.find("Invalid category string '" + std::string(bad) + "'")) << why;
        xtest::Call(audio, "setmastervolume").S(bad).F(0.5f).Refuse();
    }
    // Refused calls leave both volumes untouched.
    EXPECT_EQ(1.0f, audio->GetCategoryVolume(0));
    EXPECT_EQ(1.0f, audio->GetCategoryVolume(1));
    // Called directly rather than through a script, the same bad name ends the program.
    X_EXPECT_FATAL(xAudioServer3::StringToCategory("Music"), "Invalid category string 'Music'");
}

TEST_F(AudioServerTest, WalksReachOnlyPlayingSoundsWithoutAScene)
{
    // With no sound objects both walks do nothing, before Open as well.
    audio->StopAllSounds();
    audio->UpdateAllSounds();
    CountingSound* a = NewCounting();
    CountingSound* b = NewCounting();
    a->playing = true;
    // Only the playing sound receives Update.
    audio->UpdateAllSounds();
    // The reset script command stops the playing sound; b, never playing, gets neither call.
    xtest::Call(audio, "reset").Run();
    EXPECT_EQ(1, a->updates);
    EXPECT_EQ(1, a->stops);
    EXPECT_EQ(0, b->updates + b->stops);
    a->Release();
    b->Release();
}

TEST_F(AudioServerTest, ProtocolViolationsEndTheProgram)
{
    xAudioListener listener;
    // Before Open, Close and BeginScene fail their isOpen assertions.
    X_EXPECT_FATAL(audio->Close(), "this->isOpen");
    X_EXPECT_FATAL(audio->BeginScene(0.0), "this->isOpen");
    X_EXPECT_FATAL(audio->Unmute(), "this->isMuted");
    // Only categories 0 and 1 exist, so 2 and -1 fail the range check.
    X_EXPECT_FATAL(audio->SetCategoryVolume(2, 1.0f), "category >= 0 && category < NumCategorys");
    X_EXPECT_FATAL(audio->GetCategoryVolume(-1), "category >= 0 && category < NumCategorys");
    EXPECT_TRUE(audio->Open());
    X_EXPECT_FATAL(audio->Open(), "!this->isOpen");
    // Listener updates and EndScene are allowed only between BeginScene and EndScene.
    X_EXPECT_FATAL(audio->UpdateListener(listener), "this->inBeginScene");
    X_EXPECT_FATAL(audio->EndScene(), "this->inBeginScene");
    EXPECT_TRUE(audio->BeginScene(1.5));
    // BeginScene keeps its argument as the scene time.
    EXPECT_EQ(1.5, audio->GetSceneTime());
    X_EXPECT_FATAL(audio->BeginScene(2.0), "!this->inBeginScene");
    X_EXPECT_FATAL(audio->StartSound(nullptr), "s");
    audio->UpdateListener(listener);
    audio->EndScene();
    // A second Mute without an Unmute fails the muted assertion.
    audio->Mute();
    X_EXPECT_FATAL(audio->Mute(), "!this->isMuted");
    xSound3* s = static_cast<xSound3*>(rs->NewResource("xsound3", nullptr, xResource::SoundInstance));
    // A sound's category is checked against the same range as the server's.
    X_EXPECT_FATAL(s->SetCategory(2), "c >= 0 && c < xAudioServer3::NumCategorys");
    X_EXPECT_FATAL(s->SetCategory(-1), "c >= 0 && c < xAudioServer3::NumCategorys");
    s->Release();
    audio->Close();
}
