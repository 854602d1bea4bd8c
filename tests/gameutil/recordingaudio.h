#ifndef TEST_RECORDINGAUDIO_H
#define TEST_RECORDINGAUDIO_H
//------------------------------------------------------------------------------
//  An audio server that records what the game asks of it: "start <file>",
//  "stop <file>" and "update <file>" in call order. Its sounds play until
//  stopped (or until FinishAll), or end at once when asked so; loading a
//  file of failLoads fails. Installed at "/sys/servers/audio" (with a
//  resource server when there is none) and open.
//------------------------------------------------------------------------------
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include <set>
#include <string>
#include <vector>

class xKernelServer;

class RecordingSound : public xSound3 {
public:
    bool LoadResource() override;
    void Start() override;
    void Stop() override;
    bool IsPlaying() override { return this->playing; }
    bool playing = false;
    int starts = 0;
};

class RecordingAudioServer : public xAudioServer3 {
public:
    // Registers the classes it needs, makes and opens the server.
    static RecordingAudioServer* Install(xKernelServer* ks);
    // Releases the server (and the resource server it made).
    void Uninstall();

    // Like the sounding back end, the device calls need no open scene.
    void StartSound(xSound3* s) override;
    void UpdateSound(xSound3* s) override;
    void StopSound(xSound3* s) override;
    xSound3* NewSound() override;
    xSoundResource* NewSoundResource(const char* name) override;

    // Every sound made so far stops playing.
    void FinishAll();
    // The sounds of the pool, in their order.
    std::vector<RecordingSound*> Sounds() const;

    std::vector<std::string> calls;
    bool soundsEndAtOnce = false;
    std::set<std::string> failLoads;

private:
    xRoot* madeResourceServer = nullptr;
};

#endif
