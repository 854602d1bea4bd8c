#include "gameutil/recordingaudio.h"
#include "audio3/xaudio3package.h"
#include "audio3/xsoundresource.h"
#include "kernel/xclass.h"
#include "kernel/xkernelserver.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
#include <gtest/gtest.h>

X_IMPLEMENT_CLASS_NOCMDS(RecordingSound, "xsound3");
X_IMPLEMENT_CLASS_NOCMDS(RecordingAudioServer, "xaudioserver3");

static RecordingAudioServer* Server()
{
    return static_cast<RecordingAudioServer*>(xAudioServer3::Instance());
}

bool RecordingSound::LoadResource()
{
    // A filename listed in failLoads fails the load and leaves the state unset.
    if (Server()->failLoads.count(this->GetFilename().Get())) return false;
    this->SetState(Valid);
    return true;
}

void RecordingSound::Start()
{
    this->starts++;
    // With soundsEndAtOnce set, a started sound reads as finished at once; otherwise it plays
    // until Stop or FinishAll.
    this->playing = !Server()->soundsEndAtOnce;
}

void RecordingSound::Stop()
{
    this->playing = false;
}

RecordingAudioServer* RecordingAudioServer::Install(xKernelServer* ks)
{
    if (!ks->FindClass("xresourceserver")) x_addresourcepackage(ks);
    if (!ks->FindClass("xaudioserver3")) x_addaudio3package(ks);
    if (!ks->FindClass("recordingaudioserver")) {
        X_ADD_MODULE(ks, RecordingSound, "recordingsound");
        X_ADD_MODULE(ks, RecordingAudioServer, "recordingaudioserver");
    }
    xRoot* rs = nullptr;
    if (!xResourceServer::HasInstance()) rs = ks->New("xresourceserver", "/sys/servers/resource");
    RecordingAudioServer* s = static_cast<RecordingAudioServer*>(ks->New("recordingaudioserver", "/sys/servers/audio"));
    // Stays null when a resource server already existed, so Uninstall releases only one made here.
    s->madeResourceServer = rs;
    EXPECT_TRUE(s->Open());
    return s;
}

void RecordingAudioServer::Uninstall()
{
    // Copied before Release, which may end this object.
    xRoot* rs = this->madeResourceServer;
    if (this->IsOpen()) this->Close();
    this->Release();
    if (rs) rs->Release();
}

void RecordingAudioServer::StartSound(xSound3* s)
{
    x_assert(s);
    // A start of "a.wav" records "start a.wav"; the stop and update lines follow the same pattern.
    this->calls.push_back("start " + std::string(s->GetFilename().Get()));
    s->Start();
}

void RecordingAudioServer::UpdateSound(xSound3* s)
{
    x_assert(s);
    this->calls.push_back("update " + std::string(s->GetFilename().Get()));
    s->Update();
}

void RecordingAudioServer::StopSound(xSound3* s)
{
    x_assert(s);
    this->calls.push_back("stop " + std::string(s->GetFilename().Get()));
    s->Stop();
}

xSound3* RecordingAudioServer::NewSound()
{
    return static_cast<xSound3*>(
        xResourceServer::Instance()->NewResource("recordingsound", nullptr, xResource::SoundInstance));
}

xSoundResource* RecordingAudioServer::NewSoundResource(const char* name)
{
    return static_cast<xSoundResource*>(
        xResourceServer::Instance()->NewResource("xsoundresource", name, xResource::SoundResource));
}

std::vector<RecordingSound*> RecordingAudioServer::Sounds() const
{
    std::vector<RecordingSound*> out;
    xRoot* pool = xResourceServer::Instance()->GetResourcePool(xResource::SoundInstance);
    for (xRoot* o = pool ? pool->GetHead() : nullptr; o; o = o->GetSucc()) {
        if (o->IsA("recordingsound")) out.push_back(static_cast<RecordingSound*>(o));
    }
    return out;
}

void RecordingAudioServer::FinishAll()
{
    // Only clears the playing flag: no Stop is called and nothing is added to calls.
    for (RecordingSound* s : this->Sounds()) s->playing = false;
}
