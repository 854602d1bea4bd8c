#ifndef GAMEUTIL_AUDIOOBJECT_H
#define GAMEUTIL_AUDIOOBJECT_H
//------------------------------------------------------------------------------
//  AudioObject: a positional sound of a world object, made from a row of
//  the audio player's sound table (the template sound of that name).
//  Owners embed it by value. An object without a name does nothing.
//
//  This version keeps the name, the position and whether the sound plays;
//  the sound instance and its output come with the audio server. Until
//  then a listener (tests) may watch the starts and stops.
//------------------------------------------------------------------------------
#include "mathlib/vector.h"
#include "util/xstring.h"

class AudioObject;

// Sees every start and stop that would reach the audio server.
class AudioObjectListener {
public:
    virtual ~AudioObjectListener() {}
    virtual void OnStart(const AudioObject& sound) = 0;
    virtual void OnStop(const AudioObject& sound) = 0;
};

class AudioObject {
public:
    AudioObject();
    // Stops a playing sound.
    ~AudioObject();

    void SetSoundName(const char* name);
    const xString& GetSoundName() const { return this->soundName; }

    void SetPosition(const vector3& p);
    const vector3& GetPosition() const { return this->position; }
    bool IsPositionChanged() const { return this->positionChanged; }

    // False for an empty name; the audio player must hold a sound of the
    // name ("templateSound").
    bool Load();
    bool IsLoaded() const { return this->loaded; }
    // Loads when needed, gives the sound its position when it changed and
    // starts it; false when there is nothing to load.
    bool Start();
    bool Stop();
    bool IsPlaying() const { return this->loaded && this->playing; }

    static void SetListener(AudioObjectListener* l) { listener = l; }

private:
    AudioObject(const AudioObject&) = delete;
    AudioObject& operator=(const AudioObject&) = delete;

    static AudioObjectListener* listener;

    xString soundName;
    vector3 position;
    bool positionChanged;
    bool loaded;
    bool playing;
};

#endif
