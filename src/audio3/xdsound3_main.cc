//------------------------------------------------------------------------------
//  xDSound3
//------------------------------------------------------------------------------
#include "audio3/xdsound3.h"
#include "audio3/dsutil.h"
#include "audio3/xdsoundresource.h"
#include "audio3/xdsoundserver3.h"
#include "audio3/xdsoundvolume.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xDSound3, "xsound3");

// playIndex -1 means no playing voice. Stop, Update, IsPlaying, Pause and Resume all return early
// on it.
xDSound3::xDSound3() : refAudioServer("/sys/servers/audio"), playIndex(-1), mutedByDistance(false)
{
}

xDSound3::~xDSound3()
{
    if (this->IsLoaded()) this->Unload();
}

// Resources are shared by filename through the audio server. Only an unloaded resource is
// configured from this sound and loaded; a failed load releases it and leaves this sound unloaded.
bool xDSound3::LoadResource()
{
    x_assert(!this->IsLoaded());
    x_assert(!this->refSoundResource.isvalid());
    const xString file = this->GetFilename();
    xSoundResource* rsrc = this->refAudioServer->NewSoundResource(file.Get());
    x_assert(rsrc);
    // A resource loaded already keeps the values of the sound that loaded it.
    if (!rsrc->IsLoaded()) {
        rsrc->SetFilename(file);
        rsrc->SetNumTracks(this->GetNumTracks());
        rsrc->SetAmbient(this->GetAmbient());
        rsrc->SetStreaming(this->GetStreaming());
        rsrc->SetLooping(this->GetLooping());
        if (!rsrc->Load()) {
            rsrc->Release();
            return false;
        }
    }
    // The cast relies on the audio server handing out xDSoundResource objects.
    this->refSoundResource = static_cast<xDSoundResource*>(rsrc);
    this->SetState(Valid);
    return true;
}

void xDSound3::UnloadResource()
{
    x_assert(this->IsLoaded());
    x_assert(this->refSoundResource.isvalid());
    // The resource and its device sound may go with the reference: nothing
    // may read the play index afterwards.
    this->Stop();
    this->refSoundResource->Release();
    this->refSoundResource.Invalidate();
    this->SetState(Unloaded);
}

// A streaming resource supplies its streaming sound, and any other resource supplies its plain
// sound. There is no device sound without a resource.
CSound* xDSound3::GetDeviceSound() const
{
    xDSoundResource* r = this->refSoundResource.get_unsafe();
    if (!r) return nullptr;
    if (r->GetStreaming()) return r->GetStreamingSound();
    return r->GetSound();
}

// Multiplies the category volume by the sound's own volume, then converts with x_soundlevel. For
// example, 0.5 and 0.5 give a level for 0.25.
int xDSound3::GetDeviceVolume() const
{
    const float effective = this->refAudioServer->GetCategoryVolume(this->GetCategory()) * this->GetVolume();
    return x_soundlevel(effective);
}

// Compares squared distances, which avoids a square root. The listener's position is the
// translation row of its transform. A listener exactly at maxDistance counts as within range.
bool xDSound3::IsListenerBeyond() const
{
    const matrix44& m = this->refAudioServer->GetListener().transform;
    const float dx = m.m[3][0] - this->params3D.position[0];
    const float dy = m.m[3][1] - this->params3D.position[1];
    const float dz = m.m[3][2] - this->params3D.position[2];
    const float d = this->params3D.maxDistance;
    return dx * dx + dy * dy + dz * dz > d * d;
}

void xDSound3::Start()
{
    CSound* ds = this->GetDeviceSound();
    x_assert2(ds, "dsSound");
    const int volume = this->GetDeviceVolume();
    // 3D parameters are rebuilt only when marked dirty. Position comes from the transform's
    // translation row and direction from its third row.
    if (this->Get3DPropsDirty()) {
        const matrix44& m = this->GetTransform();
        const vector3& v = this->GetVelocity();
        xOsSource3D& p = this->params3D;
        for (int i = 0; i < 3; i++) {
            p.position[i] = m.m[3][i];
            p.direction[i] = m.m[2][i];
        }
        p.velocity[0] = v.x;
        p.velocity[1] = v.y;
        p.velocity[2] = v.z;
        p.innerAngle = (float)this->GetInsideConeAngle();
        p.outerAngle = (float)this->GetOutsideConeAngle();
        // The cone's outside volume goes through the law alone, without
        // the category.
        p.outerGain = x_soundgain(x_soundlevel(this->GetConeOutsideVolume()));
        p.minDistance = this->GetMinDist();
        p.maxDistance = this->GetMaxDist();
        this->Set3DPropsDirty(false);
    }
    // The rolloff is read from the listener on every start, since it does not depend on this
    // sound's dirty flag.
    this->params3D.rolloff = this->refAudioServer->GetListener().rolloffFactor;

    xDSoundResource* r = this->refSoundResource.get_unsafe();
    // A stream restarts from the beginning on every start: Reset rewinds the reader and FillBuffer
    // refills every block, with looping deciding whether the reader rewinds at its end. Index 0
    // names the stream's single source.
    if (this->GetStreaming() && r->GetStreaming()) {
        CStreamingSound* stream = r->GetStreamingSound();
        stream->Reset();
        stream->FillBuffer(this->GetLooping());
        this->playIndex = 0;
    }
    // CStreamingSound's Play and Play3D ignore the loop flag; a stream keeps going through
    // RefillBlock instead.
    const bool looped = this->GetLooping() || this->GetStreaming();
    xDsResult hr;
    if (this->GetAmbient()) {
        this->mutedByDistance = false;
        hr = ds->Play(volume, looped, &this->playIndex);
    } else {
        // A 3D sound that starts beyond its maximum distance plays at silence until
        // UpdateDistanceMute sees the listener come within range.
        this->mutedByDistance = this->IsListenerBeyond();
        hr = ds->Play3D(this->params3D, this->mutedByDistance ? (int)X_SOUND_SILENCE_MB : volume, looped,
                        &this->playIndex);
    }
    // A failed start is only logged.
    if (xDsFailed(hr)) {
        x_printf(this->GetAmbient() ? "xDSoundServer3: failed to start 2D sound '%s'\n"
                                    : "xDSoundServer3: failed to start 3D sound '%s'\n",
                 this->GetFilename().Get());
    }
}

void xDSound3::Stop()
{
    // Resets playIndex to -1 afterward, so later calls become no-ops until the next Start.
    if (-1 == this->playIndex || !this->IsLoaded()) return;
    CSound* ds = this->GetDeviceSound();
    if (ds) ds->Stop(this->playIndex);
    this->playIndex = -1;
}

void xDSound3::Update()
{
    if (-1 == this->playIndex || !this->IsLoaded()) return;
    CSound* ds = this->GetDeviceSound();
    if (!ds || !ds->IsAnyPlaying()) return;
    const int volume = this->mutedByDistance ? (int)X_SOUND_SILENCE_MB : this->GetDeviceVolume();
    // A stream has one source, so it always uses index 0. A sound muted by distance keeps its
    // silence.
    ds->SetVolume(this->GetStreaming() ? 0 : this->playIndex, volume);
}

bool xDSound3::IsPlaying()
{
    if (-1 == this->playIndex || !this->IsLoaded()) return false;
    CSound* ds = this->GetDeviceSound();
    if (!ds) return false;
    // For a stream, IsAnyPlaying stays true until the data already read has played, not merely
    // until the reader ends.
    if (this->GetStreaming()) return ds->IsAnyPlaying();
    return ds->IsPlaying(this->playIndex);
}

void xDSound3::Pause()
{
    if (-1 == this->playIndex || !this->IsLoaded()) return;
    CSound* ds = this->GetDeviceSound();
    if (ds) ds->Pause(this->GetStreaming() ? 0 : this->playIndex);
}

void xDSound3::Resume()
{
    if (-1 == this->playIndex || !this->IsLoaded()) return;
    CSound* ds = this->GetDeviceSound();
    if (ds) ds->Resume(this->GetStreaming() ? 0 : this->playIndex);
}

// Acts only when the listener crosses the stored maxDistance around the position captured at the
// last dirty Start. Ambient sounds are never muted by distance.
void xDSound3::UpdateDistanceMute()
{
    if (this->GetAmbient() || !this->IsPlaying()) return;
    const bool beyond = this->IsListenerBeyond();
    if (beyond == this->mutedByDistance) return;
    this->mutedByDistance = beyond;
    this->GetDeviceSound()->SetVolume(this->GetStreaming() ? 0 : this->playIndex,
                                      beyond ? (int)X_SOUND_SILENCE_MB : this->GetDeviceVolume());
}
