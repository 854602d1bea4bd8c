//------------------------------------------------------------------------------
//  The sound manager and static sounds on the device layer.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include "audio3/xdsoundvolume.h"
#include "platform/audio/xosaudio.h"
#include "wavecodec.h"
#include <cstring>

// No device is held until Initialize succeeds; every call that needs one returns NotInitialized
// until then.
CSoundManager::CSoundManager() : device(nullptr) {}

CSoundManager::~CSoundManager()
{
    if (this->device) this->device->Close();
}

// Closes any device held so far before trying again, so a failed call leaves the manager without a
// device.
xDsResult CSoundManager::Initialize(int mixingRate)
{
    xOsAudio* audio = xOsGetAudio();
    if (this->device) this->device->Close();
    this->device = nullptr;
    if (mixingRate <= 0) return xDsResult::InvalidArg;
    if (!audio->Open(mixingRate)) return xDsResult::Fail;
    this->device = audio;
    return xDsResult::Ok;
}

xDsResult CSoundManager::SetListener(const float position[3], const float velocity[3],
                                     const float forward[3], const float up[3])
{
    if (!this->device) return xDsResult::NotInitialized;
    this->device->SetListener(position, velocity, forward, up);
    return xDsResult::Ok;
}

// Decodes the whole file into memory and makes one device buffer from it. numBuffers sources share
// that buffer, so that many copies of the sound can play at the same time.
xDsResult CSoundManager::Create(CSound** outSound, const char* fileName, uint32_t flags, int numBuffers)
{
    if (!this->device) return xDsResult::NotInitialized;
    if (!fileName || !outSound || numBuffers <= 0) return xDsResult::InvalidArg;

    // The wave reader is local; its destructor closes the file when Create returns on any path.
    CWaveFile2 reader;
    if (reader.Open(fileName, CWaveFile2::READ) != xSoundResult::Ok) {
        x_printf("CSoundManager::Create(): %s: %s\n", fileName, reader.GetError());
        return xDsResult::InvalidArg;
    }
    xWaveFormat fmt = *reader.GetFormat();
    const int converted = reader.GetSize();
    // A very short sound still gets a buffer the device can play through.
    const int bufferSize = converted <= X_DS_MIN_BUFFER_SIZE ? X_DS_MIN_BUFFER_SIZE : converted;
    // Unsigned 8-bit samples are silent at 0x80; 16-bit samples are silent at zero.
    const uint8_t silence = fmt.bitsPerSample == 8 ? 0x80 : 0;

    std::vector<uint8_t> data(bufferSize, silence);
    int got = 0;
    // Stops early if the reader delivers less than its reported size; the rest of the buffer stays
    // silent.
    while (got < converted) {
        const int n = reader.Read(&data[got], converted - got);
        if (n <= 0) break;
        got += n;
    }
    // The device takes whole frames only; the rest of the last one is
    // silence as well.
    if (fmt.blockAlign > 0 && data.size() % fmt.blockAlign) data.resize(data.size() + fmt.blockAlign - data.size() % fmt.blockAlign, silence);
    // Positional sounds are mixed down to mono here, and fmt is updated to match before the device
    // buffer is created.
    if ((flags & X_DSFLAG_CTRL3D) && fmt.channels == 2) xwave::MixDownToMono(data, fmt);

    const xOsSoundBuffer buffer = this->device->CreateBuffer(fmt.channels, fmt.bitsPerSample, (int)fmt.samplesPerSec,
                                                             data.data(), (int)data.size());
    if (!buffer) x_error("CreateSoundBuffer");

    std::vector<uint32_t> sources;
    for (int i = 0; i < numBuffers; i++) {
        const xOsSoundSource s = this->device->CreateSource();
        if (!s) {
            x_printf("CSoundManager::Create(): DuplicateSoundBuffer\n");
            // A failed source undoes everything made so far, both the sources and the shared
            // buffer.
            for (uint32_t made : sources) this->device->DeleteSource(made);
            this->device->DeleteBuffer(buffer);
            return xDsResult::Fail;
        }
        this->device->SetBuffer(s, buffer);
        sources.push_back(s);
    }
    *outSound = new CSound(this->device, buffer, sources, bufferSize, flags);
    return xDsResult::Ok;
}

//------------------------------------------------------------------------------
CSound::CSound(xOsAudio* device, uint32_t buffer, const std::vector<uint32_t>& sources,
               int bufferSize, uint32_t flags)
    : device(device), buffer(buffer), sources(sources), paused(sources.size(), false), bufferSize(bufferSize),
      flags(flags)
{
}

CSound::~CSound()
{
    // A closed device has dropped its handles already; the layer ignores
    // names it no longer holds.
    for (uint32_t s : this->sources) this->device->DeleteSource(s);
    if (this->buffer) this->device->DeleteBuffer(this->buffer);
}

// Returns the first source that is neither playing nor paused. If all are busy, it picks one at
// random, which Start then restarts.
int CSound::GetFreeBuffer()
{
    if (this->sources.empty()) return -1;
    for (int i = 0; i < (int)this->sources.size(); i++)
        if (!this->IsPlaying(i)) return i;
    return x_rand() % (int)this->sources.size();
}

uint32_t CSound::GetBuffer(int index)
{
    if (index < 0 || index >= (int)this->sources.size()) return 0;
    return this->sources[index];
}

// Plays on the source picked by GetFreeBuffer and reports its index through outIndex, which is -1
// when there are no sources.
xDsResult CSound::Start(int* outIndex, int volume, bool looping, const xOsSource3D* params)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    const int index = this->GetFreeBuffer();
    if (outIndex) *outIndex = index;
    if (index < 0) return xDsResult::Fail;
    const xOsSoundSource s = this->sources[index];
    // A source picked while playing starts again from the beginning.
    this->device->Rewind(s);
    this->paused[index] = false;
    // Volume is applied only to sounds created with the volume-control flag; otherwise the gain
    // stays as it was.
    if (this->flags & X_DSFLAG_CTRLVOLUME) this->device->SetGain(s, x_soundgain(volume));
    // Positional parameters make a 3D source; without them the source plays without positioning.
    if (params) this->device->SetPositional(s, *params);
    else this->device->SetPlain(s);
    this->device->SetLooping(s, looping);
    this->device->Play(s);
    return xDsResult::Ok;
}

xDsResult CSound::Play(int volume, bool looping, int* outIndex)
{
    return this->Start(outIndex, volume, looping, nullptr);
}

xDsResult CSound::Play3D(const xOsSource3D& params, int volume, bool looping, int* outIndex)
{
    return this->Start(outIndex, volume, looping, &params);
}

// A stopped source is no longer paused, so Resume will not restart it.
xDsResult CSound::Stop(int index)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::InvalidArg;
    this->device->Stop(this->sources[index]);
    this->paused[index] = false;
    return xDsResult::Ok;
}

xDsResult CSound::StopAll()
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    for (uint32_t s : this->sources) this->device->Stop(s);
    this->paused.assign(this->sources.size(), false);
    return xDsResult::Ok;
}

// Returns False when the source is already paused or is not playing, so Pause and Resume stay in
// step with the paused flags.
xDsResult CSound::Pause(int index)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::InvalidArg;
    if (this->paused[index] || !this->device->IsPlaying(this->sources[index])) return xDsResult::False;
    this->device->Pause(this->sources[index]);
    this->paused[index] = true;
    return xDsResult::Ok;
}

// Only a source paused through Pause resumes; any other source answers False.
xDsResult CSound::Resume(int index)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::InvalidArg;
    if (!this->paused[index]) return xDsResult::False;
    this->paused[index] = false;
    this->device->Play(this->sources[index]);
    return xDsResult::Ok;
}

bool CSound::IsPaused(int index) const
{
    return index >= 0 && index < (int)this->sources.size() && this->paused[index];
}

// Rewinds one source to the start and clears its paused state without stopping it.
xDsResult CSound::ResetBuffer(int index)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::InvalidArg;
    this->device->Rewind(this->sources[index]);
    this->paused[index] = false;
    return xDsResult::Ok;
}

xDsResult CSound::Reset()
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    for (uint32_t s : this->sources) this->device->Rewind(s);
    this->paused.assign(this->sources.size(), false);
    return xDsResult::Ok;
}

// A paused source counts as playing, so GetFreeBuffer does not hand it out.
bool CSound::IsPlaying(int index)
{
    if (index < 0 || index >= (int)this->sources.size()) return false;
    return this->paused[index] || this->device->IsPlaying(this->sources[index]);
}

bool CSound::IsAnyPlaying()
{
    for (int i = 0; i < (int)this->sources.size(); i++)
        if (this->IsPlaying(i)) return true;
    return false;
}

// Never restores anything: a valid index always gives False and leaves restored false.
xDsResult CSound::RestoreBuffer(int index, bool* restored)
{
    if (restored) *restored = false;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::NotInitialized;
    return xDsResult::False;
}

xDsResult CSound::SetVolume(int index, int millibels)
{
    if (this->sources.empty()) return xDsResult::NotInitialized;
    if (index < 0 || index >= (int)this->sources.size()) return xDsResult::InvalidArg;
    // Without the volume-control flag the call changes nothing but still answers Ok.
    if (this->flags & X_DSFLAG_CTRLVOLUME) this->device->SetGain(this->sources[index], x_soundgain(millibels));
    return xDsResult::Ok;
}

xDsResult CSoundManager::SetDopplerFactor(float factor)
{
    if (!this->device) return xDsResult::NotInitialized;
    this->device->SetDopplerFactor(factor);
    return xDsResult::Ok;
}

// Averages the two channels of 8- or 16-bit frames.
void xwave::MixDownToMono(std::vector<uint8_t>& data, xWaveFormat& fmt)
{
    // For 16-bit stereo, blockAlign is 4, so each frame here is 4 bytes read as two little-endian
    // samples.
    const int frames = (int)data.size() / fmt.blockAlign;
    std::vector<uint8_t> mono;
    if (fmt.bitsPerSample == 8) {
        mono.resize(frames);
        for (int i = 0; i < frames; i++) mono[i] = (uint8_t)((data[2 * i] + data[2 * i + 1]) / 2);
    } else {
        mono.resize(frames * 2);
        for (int i = 0; i < frames; i++) {
            const uint8_t* f = &data[4 * i];
            const int l = (int16_t)(f[0] | (f[1] << 8));
            const int r = (int16_t)(f[2] | (f[3] << 8));
            // Integer division truncates toward zero; for example, l = 1000 and r = -3000 give
            // -1000, stored as the bytes 0x18 and 0xFC.
            const int m = (l + r) / 2;
            mono[2 * i] = (uint8_t)(m & 0xff);
            mono[2 * i + 1] = (uint8_t)((m >> 8) & 0xff);
        }
    }
    data.swap(mono);
    fmt.channels = 1;
    // A mono frame is one sample wide; for 16 bits, blockAlign becomes 2 and the byte rate becomes
    // twice the sample rate.
    fmt.blockAlign = (uint16_t)(fmt.bitsPerSample / 8);
    fmt.avgBytesPerSec = fmt.samplesPerSec * fmt.blockAlign;
}

