#ifndef AUDIO3_XAUDIOSERVER3_H
#define AUDIO3_XAUDIOSERVER3_H
//------------------------------------------------------------------------------
//  xAudioServer3 (class "xaudioserver3"): the abstract audio server. Once
//  per frame a scene is begun with the frame time, the listener is set,
//  sounds are started, updated and stopped, and the scene is ended. The
//  server owns the two sound categories ("effect" and "music") with their
//  volumes and the mute switch, and makes sound objects and shared sound
//  resources. The base plays nothing: it accepts the protocol and keeps the
//  volumes; a back end overrides the device operations.
//
//  Protocol violations by C++ callers are broken invariants; script lines
//  with a category name that is not one are refused.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class xSound3;
class xSoundResource;

// The listener: a value record its owner passes to UpdateListener. The
// transform's fourth row is the position, the third the forward direction,
// the second the up direction.
struct xAudioListener {
    matrix44 transform;
    vector3 velocity;
    float rolloffFactor = 1.0f;
    float dopplerFactor = 1.0f;
};

class xAudioServer3 : public xRoot {
public:
    enum { NumCategorys = 2 };

    xAudioServer3();
    virtual ~xAudioServer3();
    static xAudioServer3* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    virtual bool Open();
    virtual void Close();
    // Stops every playing sound object; needs no scene.
    virtual void StopAllSounds();
    virtual bool BeginScene(double time);
    virtual void UpdateListener(xAudioListener& listener);
    virtual void StartSound(xSound3* s);
    virtual void UpdateSound(xSound3* s);
    virtual void StopSound(xSound3* s);
    virtual void EndScene();
    // Updates every playing sound object; needs no scene.
    virtual void UpdateAllSounds();
    // Pauses every playing sound object where it is, and lets every paused
    // one go on from there; need no scene.
    void PauseAllSounds();
    void ResumeAllSounds();
    virtual xSound3* NewSound();
    virtual xSoundResource* NewSoundResource(const char* rsrcName);

    void SetCategoryVolume(int category, float volume);
    float GetCategoryVolume(int category) const;
    bool IsCategoryChanged(int category) const;
    // The back end clears a category's flag once its playing sounds have
    // the new volume.
    void ClearCategoryChanged(int category);
    // "effect" is 0, "music" 1, exactly; any other text is fatal.
    static int StringToCategory(const xString& name);
    // The category of a name, or -1 when it is none (for script lines).
    static int FindCategory(const char* name);
    void Mute();
    void Unmute();
    bool IsMuted() const { return this->isMuted; }
    bool IsOpen() const { return this->isOpen; }
    bool IsInScene() const { return this->inBeginScene; }
    double GetSceneTime() const { return this->sceneTime; }

protected:
    bool isOpen;
    bool inBeginScene;

private:
    static xAudioServer3* Singleton;

    xFixedArray<float> categoryVolume;
    xFixedArray<bool> categoryChanged;
    xFixedArray<float> savedVolume;
    bool isMuted;
    double sceneTime;
};

#endif
