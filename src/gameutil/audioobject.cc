//------------------------------------------------------------------------------
//  AudioObject
//------------------------------------------------------------------------------
#include "gameutil/audioobject.h"
#include "gameutil/audioplayer.h"

AudioObjectListener* AudioObject::listener = 0;

AudioObject::AudioObject() : positionChanged(true), loaded(false), playing(false)
{
}

AudioObject::~AudioObject()
{
    if (this->IsPlaying()) this->Stop();
}

void AudioObject::SetSoundName(const char* name)
{
    // A new name makes a new sound on the next load.
    if (this->IsPlaying()) this->Stop();
    this->soundName = name;
    this->loaded = false;
}

void AudioObject::SetPosition(const vector3& p)
{
    this->position = p;
    this->positionChanged = true;
}

bool AudioObject::Load()
{
    if (this->soundName.IsEmpty()) return false;
    if (!this->loaded) {
        if (AudioPlayer::Instance()->FindSoundIndex(this->soundName.Get()) < 0) {
            x_assertfailmsg("templateSound", this->soundName.Get(), __FILE__, __LINE__);
        }
        this->loaded = true;
    }
    return true;
}

bool AudioObject::Start()
{
    if (!this->Load()) return false;
    this->positionChanged = false;
    this->playing = true;
    if (listener) listener->OnStart(*this);
    return true;
}

bool AudioObject::Stop()
{
    if (!this->Load()) return false;
    this->playing = false;
    if (listener) listener->OnStop(*this);
    return true;
}
