#ifndef GAMEUTIL_AUDIOOBJECT_H
#define GAMEUTIL_AUDIOOBJECT_H
//------------------------------------------------------------------------------
//  AudioObject: a positional sound of a world object, made from a row of
//  the audio player's sound table (the template sound of that name) and
//  played through the audio server. Owners embed it by value. An object
//  without a name does nothing; in a run without sound it never loads, so
//  it starts and stops nothing.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xstring.h"

class xSound3;

class AudioObject {
public:
    AudioObject();
    // Stops a playing sound and releases it.
    ~AudioObject();

    // A new name makes a new sound at the next load.
    void SetSoundName(const char* name);
    const xString& GetSoundName() const { return this->soundName; }

    void SetPosition(const vector3& p);
    const vector3& GetPosition() const { return this->position; }
    bool IsPositionChanged() const { return this->positionChanged; }

    // False for an empty name and in a run without sound; the audio player
    // must hold a row of the name ("templateSound"). A sound that does not
    // load is fatal.
    bool Load();
    // Gives the sound its position when it changed and starts it; false
    // when there is nothing to load.
    bool Start();
    // False, and nothing made or loaded, for a sound that was never loaded.
    bool Stop();
    bool IsPlaying() const;
    // The sound instance, or null before the first load.
    xSound3* GetSound() const;

private:
    AudioObject(const AudioObject&) = delete;
    AudioObject& operator=(const AudioObject&) = delete;
    void ReleaseSound();

    xString soundName;
    vector3 position;
    bool positionChanged;
    xRef<xSound3> refSound;
};

#endif
