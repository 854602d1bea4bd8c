//------------------------------------------------------------------------------
//  xDSoundResource
//------------------------------------------------------------------------------
#include "audio3/xdsoundresource.h"
#include "audio3/dsutil.h"
#include "audio3/xdsoundserver3.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <cstring>

X_IMPLEMENT_CLASS_NOCMDS(xDSoundResource, "xsoundresource");

// refAudioServer is bound to the path "/sys/servers/audio" here. Both sound pointers start null,
// and LoadResource asserts that they still are.
xDSoundResource::xDSoundResource()
    : refAudioServer("/sys/servers/audio"), dsSound(nullptr), dsStreamingSound(nullptr)
{
}

xDSoundResource::~xDSoundResource()
{
    if (this->IsLoaded()) this->Unload();
}

// Only these two spellings make an Ogg Vorbis stream; any other is read as
// a wave file.
static bool IsOggName(const char* name)
{
    // strrchr finds the last dot, so "music.old.ogg" counts as Ogg while "music.ogg.bak" does not.
    // A name with no dot is never Ogg.
    const char* dot = strrchr(name, '.');
    return dot && (0 == strcmp(dot + 1, "ogg") || 0 == strcmp(dot + 1, "OGG"));
}

bool xDSoundResource::LoadResource()
{
    x_assert(!this->IsLoaded());
    x_assert(0 == this->dsSound);
    x_assert(0 == this->dsStreamingSound);
    CSoundManager* manager = this->refAudioServer->GetSoundManager();
    // The path is mangled before use, so both the Ogg test and the sound manager see the mangled
    // name.
    const xString path = this->refFileServer->ManglePath(this->GetFilename().Get());
    uint32_t flags = X_DSFLAG_CTRLVOLUME;
    // Ambient sounds get volume control only. Every other sound also gets 3D control.
    if (!this->GetAmbient()) flags |= X_DSFLAG_CTRL3D;
    // A streaming resource fills dsStreamingSound and a static one fills dsSound, so after a load
    // exactly one of the two is set.
    if (this->GetStreaming()) {
        xDsResult hr;
        if (IsOggName(path.Get())) {
            hr = manager->CreateStreamingOgg(&this->dsStreamingSound, path.Get(), flags, xDSoundServer3::StreamBlocks,
                                             xDSoundServer3::StreamBlockSize);
        } else {
            hr = manager->CreateStreaming(&this->dsStreamingSound, path.Get(), flags, xDSoundServer3::StreamBlocks,
                                          xDSoundServer3::StreamBlockSize);
        }
        // x_error ends the program, so a failed create never reaches the Valid state.
        if (xDsFailed(hr)) x_error("xDSoundServer::LoadResource(): Creating streaming sound '%s' failed!", path.Get());
        x_assert(this->dsStreamingSound);
    } else {
        const xDsResult hr = manager->Create(&this->dsSound, path.Get(), flags, this->GetNumTracks());
        if (xDsFailed(hr)) x_error("xDSoundServer::LoadResource(): Creating static sound '%s' failed!", path.Get());
        x_assert(this->dsSound);
    }
    this->SetState(Valid);
    return true;
}

void xDSoundResource::UnloadResource()
{
    x_assert(this->IsLoaded());
    // One of the two pointers is always null, and deleting null does nothing. Both are reset so
    // that the next LoadResource passes its assertions.
    delete this->dsSound;
    this->dsSound = nullptr;
    delete this->dsStreamingSound;
    this->dsStreamingSound = nullptr;
    this->SetState(Unloaded);
}

// The file is opened and closed again without being kept. When it cannot be opened, why (which may
// be null) receives a fixed text for Ogg names or the wave reader's own error otherwise.
bool xDSoundResource::CanStream(const char* fileName, xString* why)
{
    x_assert(fileName);
    if (IsOggName(fileName)) {
        COggFile ogg;
        const bool ok = ogg.OpenFile(fileName, CWaveFile2::READ) == xSoundResult::Ok;
        ogg.Close();
        if (!ok && why) *why = "not an Ogg Vorbis stream";
        return ok;
    }
    CWaveFile2 wave;
    if (wave.Open(fileName, CWaveFile2::READ) != xSoundResult::Ok) {
        if (why) *why = wave.GetError();
        return false;
    }
    wave.Close();
    return true;
}
