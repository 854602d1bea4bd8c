#ifndef AUDIO3_XSOUND3_H
#define AUDIO3_XSOUND3_H
//------------------------------------------------------------------------------
//  xSound3 (class "xsound3", pool SoundInstance, made without a name): one
//  playable instance of a sound file: how it plays (positional or ambient,
//  streamed or static, looping), its priority, volume and category, and for
//  positional sound where it is and how it fades over distance. Abstract:
//  the back end derives the sound that plays. Users start, update and stop
//  it through the audio server.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "mathlib/matrix.h"
#include "mathlib/vector.h"

class xSound3 : public xResource {
public:
    xSound3();
    virtual ~xSound3();

    bool LoadResource() override;
    void UnloadResource() override;
    virtual void Start();
    virtual void Stop();
    virtual void Update();
    // A playing sound paused keeps its place and counts as playing until
    // it is resumed or stopped.
    virtual bool IsPlaying();
    virtual void Pause();
    virtual void Resume();

    void SetNumTracks(int n) { this->numTracks = n; }
    int GetNumTracks() const { return this->numTracks; }
    void SetAmbient(bool b) { this->ambient = b; }
    bool GetAmbient() const { return this->ambient; }
    void SetStreaming(bool b) { this->streaming = b; }
    bool GetStreaming() const { return this->streaming; }
    void SetLooping(bool b) { this->looping = b; }
    bool GetLooping() const { return this->looping; }
    void SetPriority(int p) { this->priority = p; }
    int GetPriority() const { return this->priority; }
    void SetVolume(float v) { this->volume = v; this->volumeDirty = true; }
    float GetVolume() const { return this->volume; }
    void SetTransform(const matrix44& m) { this->transform = m; this->props3DDirty = true; }
    const matrix44& GetTransform() const { return this->transform; }
    void SetVelocity(const vector3& v) { this->velocity = v; this->props3DDirty = true; }
    const vector3& GetVelocity() const { return this->velocity; }
    void SetMinDist(float d) { this->minDist = d; this->props3DDirty = true; }
    float GetMinDist() const { return this->minDist; }
    void SetMaxDist(float d) { this->maxDist = d; this->props3DDirty = true; }
    float GetMaxDist() const { return this->maxDist; }
    void SetInsideConeAngle(int a) { this->insideConeAngle = a; this->props3DDirty = true; }
    int GetInsideConeAngle() const { return this->insideConeAngle; }
    void SetOutsideConeAngle(int a) { this->outsideConeAngle = a; this->props3DDirty = true; }
    int GetOutsideConeAngle() const { return this->outsideConeAngle; }
    void SetConeOutsideVolume(float v) { this->coneOutsideVolume = v; this->props3DDirty = true; }
    float GetConeOutsideVolume() const { return this->coneOutsideVolume; }
    void SetCategory(int c);
    int GetCategory() const { return this->category; }
    void SetPlayTime(float t) { this->playTime = t; }
    float GetPlayTime() const { return this->playTime; }

    bool GetVolumeDirty() const { return this->volumeDirty; }
    void SetVolumeDirty(bool b) { this->volumeDirty = b; }
    bool Get3DPropsDirty() const { return this->props3DDirty; }
    void Set3DPropsDirty(bool b) { this->props3DDirty = b; }

private:
    int numTracks;
    bool ambient;
    bool streaming;
    bool looping;
    int priority;
    float volume;
    matrix44 transform;
    vector3 velocity;
    float minDist;
    float maxDist;
    int insideConeAngle;
    int outsideConeAngle;
    float coneOutsideVolume;
    int category;
    bool volumeDirty;
    bool props3DDirty;
    float playTime;
};

#endif
