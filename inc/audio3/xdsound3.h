#ifndef AUDIO3_XDSOUND3_H
#define AUDIO3_XDSOUND3_H
//------------------------------------------------------------------------------
//  xDSound3 (class "xdsound3"): a sound object that plays through the device
//  sound of its shared resource. The play index is the source the last
//  start used (-1: not started, stopped or unloaded). A positional sound
//  plays from where it was started and is silent while the listener is
//  beyond its maximum distance.
//------------------------------------------------------------------------------
#include "audio3/xsound3.h"
#include "kernel/xref.h"
#include "platform/audio/xosaudio.h"

class xDSoundServer3;
class xDSoundResource;
class CSound;

class xDSound3 : public xSound3 {
public:
    xDSound3();
    virtual ~xDSound3();

    bool LoadResource() override;
    // Stops the sound first.
    void UnloadResource() override;
    void Start() override;
    // Stop, Update and IsPlaying do nothing on a sound not started or not
    // loaded.
    void Stop() override;
    void Update() override;
    bool IsPlaying() override;
    void Pause() override;
    void Resume() override;

    // A playing positional sound follows the listener's distance: silent
    // beyond its maximum distance, at its volume within it.
    void UpdateDistanceMute();

    int GetPlayIndex() const { return this->playIndex; }
    xDSoundResource* GetSoundResource() const { return this->refSoundResource.get_unsafe(); }
    // The positional parameters of the last start.
    const xOsSource3D& Get3DParams() const { return this->params3D; }
    bool IsMutedByDistance() const { return this->mutedByDistance; }

private:
    CSound* GetDeviceSound() const;
    // The device level of the sound's effective volume.
    int GetDeviceVolume() const;
    bool IsListenerBeyond() const;

    mutable xAutoRef<xDSoundServer3> refAudioServer;
    xRef<xDSoundResource> refSoundResource;
    int playIndex;
    xOsSource3D params3D;
    bool mutedByDistance;
};

#endif
