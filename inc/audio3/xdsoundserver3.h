#ifndef AUDIO3_XDSOUNDSERVER3_H
#define AUDIO3_XDSOUNDSERVER3_H
//------------------------------------------------------------------------------
//  xDSoundServer3 (class "xdsoundserver3", "/sys/servers/audio"): the audio
//  server that sounds. It opens the default output (no window needed),
//  keeps the listener, refreshes streams at most every 0.02 s and passes
//  category volume changes on to the playing sounds of that category, once,
//  at the next EndScene.
//
//  When the output cannot be opened, Open returns false and the server is
//  open and silent: BeginScene answers true and the device operations do
//  nothing; loading a sound is then the fatal error of its resource.
//------------------------------------------------------------------------------
#include "audio3/xaudioserver3.h"

class CSoundManager;

class xDSoundServer3 : public xAudioServer3 {
public:
    xDSoundServer3();
    virtual ~xDSoundServer3();

    bool Open() override;
    // Unloads every sound object and sound resource, then the device.
    void Close() override;
    bool BeginScene(double time) override;
    void UpdateListener(xAudioListener& listener) override;
    void StartSound(xSound3* sound) override;
    void UpdateSound(xSound3* sound) override;
    void StopSound(xSound3* sound) override;
    void EndScene() override;
    xSound3* NewSound() override;
    xSoundResource* NewSoundResource(const char* rsrcName) override;

    CSoundManager* GetSoundManager();
    bool IsSilent() const { return this->silent; }
    // The listener of the last UpdateListener.
    const xAudioListener& GetListener() const { return this->listener; }
    double GetLastStreamUpdate() const { return this->lastStreamUpdate; }

    // The output's mixing rate.
    enum { MixingRate = 22050 };
    // Streams: blocks in the ring and bytes per block.
    enum { StreamBlocks = 4, StreamBlockSize = 32768 };

private:
    void RefreshStreams();

    CSoundManager* soundManager;
    xAudioListener listener;
    double lastStreamUpdate;
    bool silent;
};

#endif
