//------------------------------------------------------------------------------
//  AudioObject
//------------------------------------------------------------------------------
#include "gameutil/audioobject.h"
#include "gameutil/audioplayer.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"

// positionChanged starts true so that the first Start writes the position into the sound's
// transform, even if SetPosition was never called.
AudioObject::AudioObject() : positionChanged(true)
{
}

AudioObject::~AudioObject()
{
    // ReleaseSound stops a playing sound before it releases it, so destroying the object also
    // silences it.
    this->ReleaseSound();
}

void AudioObject::ReleaseSound()
{
    xSound3* sound = this->refSound.get_unsafe();
    if (!sound) return;
    // Stop must run while the reference is still valid, because Stop returns early once it is
    // invalidated.
    if (sound->IsPlaying()) this->Stop();
    // The reference is cleared before Release, so nothing reached through this object sees a
    // released sound.
    this->refSound.Invalidate();
    sound->Release();
}

void AudioObject::SetSoundName(const char* name)
{
    // Changing the name drops the sound made for the old name. The next Load then builds a new one
    // from the new name's template.
    this->ReleaseSound();
    this->soundName = name;
}

void AudioObject::SetPosition(const vector3& p)
{
    this->position = p;
    // The flag lets Start rebuild the transform only after the position has changed.
    this->positionChanged = true;
}

bool AudioObject::Load()
{
    if (this->soundName.IsEmpty()) return false;
    // Each object gets its own sound, copied from the player's template for the name, so its
    // position and playback are its own. Priority, category and play time are not copied, and the
    // distances are fixed here.
    if (!this->refSound.isvalid()) {
        AudioPlayer* player = AudioPlayer::Instance();
        xSound3* templateSound = player->FindSound(this->soundName.Get());
        if (!templateSound) {
            // Without sound the player has rows but no templates.
            if (player->FindSoundIndex(this->soundName.Get()) < 0) {
                x_assertfailmsg("templateSound", this->soundName.Get(), __FILE__, __LINE__);
            }
            // A name with a row but no template means the run has no sound, so Load fails without
            // asserting.
            return false;
        }
        if (!xAudioServer3::HasInstance()) return false;
        xSound3* sound = xAudioServer3::Instance()->NewSound();
        if (!sound) return false;
        sound->SetFilename(templateSound->GetFilename());
        sound->SetNumTracks(templateSound->GetNumTracks());
        sound->SetAmbient(templateSound->GetAmbient());
        sound->SetStreaming(templateSound->GetStreaming());
        sound->SetLooping(templateSound->GetLooping());
        sound->SetVolume(templateSound->GetVolume());
        sound->SetMinDist(50.0f);
        sound->SetMaxDist(500.0f);
        this->refSound = sound;
    }
    xSound3* sound = this->refSound.get_unsafe();
    // An already loaded sound returns true without loading again; a failed load is reported
    // through x_error.
    if (sound->IsValid()) return true;
    if (!sound->Load()) {
        x_error("Could not load audio file %s!\n", this->soundName.Get());
    }
    return true;
}

bool AudioObject::Start()
{
    // Load makes the sound on the first Start. It fails when there is no name, no template or no
    // audio server.
    if (!this->Load()) return false;
    xSound3* sound = this->refSound.get_unsafe();
    if (this->positionChanged) {
        matrix44 m;
        m.SetTranslation(this->position);
        sound->SetTransform(m);
        this->positionChanged = false;
    }
    xAudioServer3::Instance()->StartSound(sound);
    return true;
}

bool AudioObject::Stop()
{
    // A sound never made has never played: every change of a structure's
    // state stops all its sounds, and making and loading each one only to
    // stop it cost a town's load dearly.
    if (!this->refSound.isvalid()) return false;
    // The reference is valid here, so Load only loads a sound that is not yet loaded; it never
    // makes a new one.
    if (!this->Load()) return false;
    xAudioServer3::Instance()->StopSound(this->refSound.get_unsafe());
    return true;
}

bool AudioObject::IsPlaying() const
{
    xSound3* sound = this->refSound.get_unsafe();
    // A missing sound counts as not playing.
    return sound && sound->IsPlaying();
}

xSound3* AudioObject::GetSound() const
{
    // Null before the first successful Load and after ReleaseSound.
    return this->refSound.get_unsafe();
}
