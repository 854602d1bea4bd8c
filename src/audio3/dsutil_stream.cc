//------------------------------------------------------------------------------
//  Streams: a ring of blocks queued on one source and refilled from the
//  reader while it plays.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include "audio3/xdsoundvolume.h"
#include "platform/audio/xosaudio.h"
#include "wavecodec.h"
#include <cstring>

namespace {

// Makes the stream's source and blocks; a refusal of the device is handled
// by the caller. The blocks start silent, in the device's format.
bool MakeRing(xOsAudio* device, const xWaveFormat& fmt, uint32_t flags, int numBlocks, int blockSize,
              uint32_t* source, std::vector<uint32_t>* blocks)
{
    const bool mono = (flags & X_DSFLAG_CTRL3D) && fmt.channels == 2;
    const int channels = mono ? 1 : fmt.channels;
    const std::vector<uint8_t> silence((size_t)(mono ? blockSize / 2 : blockSize), fmt.bitsPerSample == 8 ? 0x80 : 0);
    for (int i = 0; i < numBlocks; i++) {
        const uint32_t b = device->CreateBuffer(channels, fmt.bitsPerSample, (int)fmt.samplesPerSec, silence.data(),
                                                (int)silence.size());
        if (!b) return false;
        blocks->push_back(b);
    }
    *source = device->CreateSource();
    return *source != 0;
}

void DropRing(xOsAudio* device, uint32_t source, const std::vector<uint32_t>& blocks)
{
    if (source) device->DeleteSource(source);
    for (uint32_t b : blocks) device->DeleteBuffer(b);
}

} // namespace

xDsResult CSoundManager::CreateStreaming(CStreamingSound** outSound, const char* fileName, uint32_t flags,
                                         int numBlocks, int blockSize)
{
    // Without a device no sound can be made; the caller reports it.
    if (!this->device) return xDsResult::NotInitialized;
    x_assert(fileName != nullptr);
    x_assert(outSound != nullptr);
    x_assert(numBlocks > 0 && blockSize > 0);
    CWaveFile2* wave = new CWaveFile2;
    if (wave->Open(fileName, CWaveFile2::READ) != xSoundResult::Ok) {
        x_printf("CSoundManager::CreateStreaming(): %s: %s\n", fileName, wave->GetError());
        delete wave;
        return xDsResult::InvalidArg;
    }
    uint32_t source = 0;
    std::vector<uint32_t> blocks;
    if (!MakeRing(this->device, *wave->GetFormat(), flags, numBlocks, blockSize, &source, &blocks)) {
        x_error("CreateSoundBuffer");
    }
    *outSound = new CStreamingSound(this->device, source, blocks, blockSize, wave, nullptr, flags);
    return xDsResult::Ok;
}

xDsResult CSoundManager::CreateStreamingOgg(CStreamingSound** outSound, const char* fileName, uint32_t flags,
                                            int numBlocks, int blockSize)
{
    if (!this->device) return xDsResult::NotInitialized;
    if (!fileName || !outSound || numBlocks <= 0 || blockSize <= 0) return xDsResult::InvalidArg;
    COggFile* ogg = new COggFile;
    if (ogg->OpenFile(fileName, CWaveFile2::READ) != xSoundResult::Ok) {
        x_printf("CSoundManager::CreateStreamingOgg(): %s is not an Ogg Vorbis file\n", fileName);
        ogg->Close();
        delete ogg;
        return xDsResult::InvalidArg;
    }
    uint32_t source = 0;
    std::vector<uint32_t> blocks;
    if (!MakeRing(this->device, *ogg->GetFormat(), flags, numBlocks, blockSize, &source, &blocks)) {
        DropRing(this->device, source, blocks);
        ogg->Close();
        delete ogg;
        return xDsResult::Fail;
    }
    *outSound = new CStreamingSound(this->device, source, blocks, blockSize, nullptr, ogg, flags);
    return xDsResult::Ok;
}

//------------------------------------------------------------------------------
CStreamingSound::CStreamingSound(xOsAudio* device, uint32_t source, const std::vector<uint32_t>& blocks,
                                 int blockSize, CWaveFile2* wave, COggFile* ogg, uint32_t flags)
    : CSound(device, 0, std::vector<uint32_t>{source}, blockSize * (int)blocks.size(), flags),
      blocks(blocks),
      wave(wave),
      ogg(ogg),
      blockSize(blockSize),
      readerPerDevice(1),
      playedDeviceBytes(0),
      dataBytes(0),
      passBytes(0),
      fillWithSilence(false),
      silentBlocks(0),
      playing(false)
{
    x_assert((wave != nullptr) != (ogg != nullptr));
    this->format = wave ? *wave->GetFormat() : *ogg->GetFormat();
    if ((flags & X_DSFLAG_CTRL3D) && this->format.channels == 2) this->readerPerDevice = 2;
    this->FillBuffer(false);
}

CStreamingSound::~CStreamingSound()
{
    // The blocks go before the source that holds them; the base deletes
    // the source.
    this->device->Stop(this->sources[0]);
    this->device->SetBuffer(this->sources[0], 0);
    for (uint32_t b : this->blocks) this->device->DeleteBuffer(b);
    if (this->ogg) this->ogg->Close();
    delete this->ogg;
    delete this->wave;
}

int CStreamingSound::ReadData(uint8_t* dst, int size)
{
    int n;
    if (this->wave) {
        // The wave reader pads its last block with silence up to its block
        // size; asking for no more than its converted size keeps that
        // silence out of a looping stream and out of the data's length.
        const int64_t left = (int64_t)this->wave->GetSize() - this->passBytes;
        if (left <= 0) return 0;
        n = this->wave->Read(dst, left < size ? (int)left : size);
    } else {
        n = this->ogg->Read(dst, size);
    }
    if (n <= 0) return 0;
    this->passBytes += n;
    this->dataBytes += n;
    return n;
}

bool CStreamingSound::RewindReader()
{
    this->passBytes = 0;
    if (this->wave) {
        this->wave->Reset();
        return true;
    }
    return this->ogg->Reset() == xSoundResult::Ok;
}

void CStreamingSound::FillBlock(std::vector<uint8_t>& block, bool looped, bool countSilence)
{
    const uint8_t silence = this->format.bitsPerSample == 8 ? 0x80 : 0;
    block.assign((size_t)this->blockSize, silence);
    if (this->fillWithSilence) {
        if (countSilence) this->silentBlocks++;
        return;
    }
    int got = this->ReadData(block.data(), this->blockSize);
    while (got < this->blockSize) {
        // A looping reader that yields nothing after a rewind (an empty or
        // unreadable file) could never fill the block: its data has ended.
        int n = 0;
        if (looped && this->RewindReader()) n = this->ReadData(block.data() + got, this->blockSize - got);
        if (n <= 0) {
            memset(block.data() + got, silence, (size_t)(this->blockSize - got));
            this->fillWithSilence = true;
            break;
        }
        got += n;
    }
}

bool CStreamingSound::Upload(uint32_t buffer, std::vector<uint8_t>& block)
{
    xWaveFormat fmt = this->format;
    if (this->readerPerDevice == 2) xwave::MixDownToMono(block, fmt);
    return this->device->SetBufferData(buffer, fmt.channels, fmt.bitsPerSample, (int)fmt.samplesPerSec, block.data(),
                                       (int)block.size());
}

xDsResult CStreamingSound::FillBuffer(bool repeat)
{
    const uint32_t source = this->sources[0];
    this->device->Stop(source);
    this->paused[0] = false;
    this->device->SetBuffer(source, 0);
    this->playedDeviceBytes = 0;
    std::vector<uint8_t> block;
    for (uint32_t b : this->blocks) {
        this->FillBlock(block, repeat, false);
        if (!this->Upload(b, block)) return xDsResult::Fail;
        this->device->QueueBuffer(source, b);
    }
    return xDsResult::Ok;
}

xDsResult CStreamingSound::Reset()
{
    const uint32_t source = this->sources[0];
    this->playing = false;
    this->device->Stop(source);
    this->paused[0] = false;
    this->device->SetBuffer(source, 0);
    this->playedDeviceBytes = 0;
    this->dataBytes = 0;
    this->fillWithSilence = false;
    this->silentBlocks = 0;
    if (!this->RewindReader()) this->fillWithSilence = true;
    this->device->Rewind(source);
    return xDsResult::Ok;
}

xDsResult CStreamingSound::Play(int volume, bool, int* outIndex)
{
    const xDsResult r = this->Start(outIndex, volume, false, nullptr);
    this->playing = r == xDsResult::Ok;
    return r;
}

xDsResult CStreamingSound::Play3D(const xOsSource3D& params, int volume, bool, int* outIndex)
{
    const xDsResult r = this->Start(outIndex, volume, false, &params);
    this->playing = r == xDsResult::Ok;
    return r;
}

xDsResult CStreamingSound::Stop(int index)
{
    const xDsResult r = CSound::Stop(index);
    if (r == xDsResult::Ok) this->playing = false;
    return r;
}

xDsResult CStreamingSound::StopAll()
{
    this->playing = false;
    return CSound::StopAll();
}

bool CStreamingSound::IsAnyPlaying()
{
    // Silent blocks are written up to a ring ahead of the play position:
    // they end the stream only once its data has played, or its last
    // blocks would be cut.
    if (!this->playing) return false;
    return this->silentBlocks < 2 || this->GetPlayProgress() < this->dataBytes;
}

bool CStreamingSound::NeedsRefill()
{
    return this->device->GetProcessedBuffers(this->sources[0]) > 0;
}

int64_t CStreamingSound::GetPlayProgress()
{
    const int64_t deviceBytes = this->playedDeviceBytes + this->device->GetByteOffset(this->sources[0]);
    return deviceBytes * this->readerPerDevice;
}

bool CStreamingSound::CheckEnd()
{
    if (!this->fillWithSilence || this->GetPlayProgress() < this->dataBytes) return false;
    this->device->Stop(this->sources[0]);
    this->paused[0] = false;
    this->playing = false;
    return true;
}

xDsResult CStreamingSound::RefillBlock(bool looped)
{
    // One block per refill while the source plays. A source that ran dry
    // gets every block refilled before it starts again, or it would replay
    // the old ones at the head of its queue; but each block only once: a
    // stopped source counts every queued block as played, even one queued
    // again a moment ago, so asking the device until it has none left
    // would never end.
    const uint32_t source = this->sources[0];
    std::vector<uint8_t> block;
    int refilled = 0;
    for (size_t i = 0; i < this->blocks.size(); i++) {
        const uint32_t b = this->device->UnqueueBuffer(source);
        if (!b) break;
        bool own = false;
        for (uint32_t o : this->blocks) own |= o == b;
        if (!own) continue;
        this->FillBlock(block, looped, true);
        // A block's device bytes: the reader's, halved when mixed down.
        this->playedDeviceBytes += this->blockSize / this->readerPerDevice;
        if (!this->Upload(b, block)) return xDsResult::Fail;
        this->device->QueueBuffer(source, b);
        refilled++;
        if (this->CheckEnd()) return xDsResult::Ok;
        if (this->device->IsPlaying(source) || this->paused[0] || !this->playing) break;
    }
    if (0 == refilled) return xDsResult::False;
    // A source that ran dry (frames came later than its ring lasts) starts
    // again where its data went on; a stopped source plays its queue from
    // the head, and every block in it has been refilled above. A paused
    // one waits for its resume.
    if (this->playing && !this->paused[0] && !this->device->IsPlaying(source)) this->device->Play(source);
    return xDsResult::Ok;
}
