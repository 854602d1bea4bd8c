#ifndef AUDIO3_DSUTIL_H
#define AUDIO3_DSUTIL_H
//------------------------------------------------------------------------------
//  The sound file readers: they turn a sound file into 16-bit PCM bytes on
//  request. CWaveFile2 reads RIFF wave files (PCM of 8, 16, 24 and 32 bits,
//  32-bit float, MS and IMA ADPCM, A-law and mu-law) with our own decoders;
//  COggFile decodes Ogg Vorbis. Both read through the file server, so
//  assigns and archives work; neither ever opens a native path.
//
//  A wave file's header is validated completely at open: a broken file fails
//  the open with a message (GetError) and nothing outside the file is read.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "util/xstring.h"
#include <cstdint>
#include <memory>
#include <vector>

class xFile;
class xFileServer2;

// Results of the readers' operations.
enum class xSoundResult {
    Ok,
    NotImplemented,
    InvalidArg,
};

// A wave format record (the fields of a RIFF "fmt " chunk).
struct xWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

// Wave format tags that the wave reader decodes.
enum : uint16_t {
    X_WAVE_PCM = 1,
    X_WAVE_MSADPCM = 2,
    X_WAVE_FLOAT = 3,
    X_WAVE_ALAW = 6,
    X_WAVE_MULAW = 7,
    X_WAVE_IMAADPCM = 0x11,
};

// Reads a file through the file server, front to back, with rewinds by
// seeking from the start.
class CSoundFileReader {
public:
    CSoundFileReader();
    ~CSoundFileReader();
    // False (nothing kept open) when the file server cannot open the file.
    bool Open(const char* fileName);
    int Read(void* buffer, int numBytes);
    bool Seek(int offsetFromStart);
    void Close();
    bool IsOpen() const { return this->isOpen; }
    int GetSize() const { return this->size; }

private:
    bool isOpen;
    xFile* file;
    int size;
    xAutoRef<xFileServer2> refFileServer;
};

class CWaveFile2 {
public:
    enum { READ = 1 };

    CWaveFile2();
    ~CWaveFile2();
    // Only with READ and only on a fresh object. A file the file server
    // cannot open and a format tag we do not decode are fatal; a malformed
    // file gives InvalidArg with the reason in GetError.
    xSoundResult Open(const char* fileName, int flags);
    // The bytes delivered; 0 once the data is exhausted (end of data).
    int Read(void* buffer, int numBytes);
    void Reset();
    // The size of the whole sample data after conversion.
    int GetSize() const;
    const xWaveFormat* GetFormat() const;
    void Close();
    bool IsOpen() const { return this->isOpen; }
    bool IsEndOfData() const { return this->endOfData; }
    const char* GetError() const { return this->error.Get(); }
    // The file's own format record and its extra bytes.
    const xWaveFormat& GetInputFormat() const { return this->formatIn; }

    // The largest format record (18 bytes and the extra bytes) accepted.
    static const int maxFormatSize = 1024;
    // Whether a format tag is decoded (false for 200 and above).
    static bool IsSupported(int formatTag);

private:
    void Initialize();
    bool GetWavFileInfo(const char* fileName);
    bool Fail(const char* why);
    int ConvertBlock(int numBytes);

    bool endOfData;
    int openMode;
    CSoundFileReader fileReader;
    xWaveFormat formatIn;
    std::vector<uint8_t> formatExtra;
    xWaveFormat formatOut;
    std::vector<uint8_t> srcBuffer;
    std::vector<uint8_t> dstBuffer;
    int srcBufferSize;
    int dstBufferSize;
    int dstReadPos;
    int fileHeaderSize;
    int fileDataSize;
    int convertedSize;
    int bytesRead;
    // Samples per block of ADPCM input.
    int samplesPerBlock;
    xString fileName;
    xString error;
    bool isInitialized;
    bool isOpen;
};

class COggFile {
public:
    COggFile();
    ~COggFile();
    // NotImplemented for flags other than READ; the first failure of
    // opening the file or the decoder.
    xSoundResult OpenFile(const char* fileName, int flags);
    // Sets the decoder up from the file's start.
    xSoundResult Open();
    int Read(void* buffer, int numBytes);
    xSoundResult Reset();
    void Close();
    const xWaveFormat* GetFormat() const { return &this->format; }
    bool IsEndOfData() const { return this->endOfData; }

    struct Decoder;

private:
    void TearDown();

    xWaveFormat format;
    bool endOfData;
    int openMode;
    CSoundFileReader fileReader;
    std::unique_ptr<Decoder> decoder;
};

//------------------------------------------------------------------------------
//  Sounds on the device. CSoundManager owns the device and makes sounds;
//  a static CSound holds one buffer of a wave file's converted bytes that
//  several sources (its "buffers") share, so copies of one sound overlap
//  without more memory.
//------------------------------------------------------------------------------
// Outcomes of the device operations.
enum class xDsResult {
    Ok,
    False,           // done, nothing to do (a buffer that was not lost)
    NotInitialized,  // no device, or no buffers yet
    InvalidArg,
    OutOfMemory,
    Fail,
    Unexpected,
};
inline bool xDsFailed(xDsResult r) { return r != xDsResult::Ok && r != xDsResult::False; }

// Creation flags of a sound.
enum : uint32_t {
    X_DSFLAG_CTRLVOLUME = 1,
    // Positional: the data is mixed down to mono at load, as the device
    // places only mono sources.
    X_DSFLAG_CTRL3D = 2,
};

// The smallest buffer of a static sound: shorter sounds are padded with
// silence.
enum { X_DS_MIN_BUFFER_SIZE = 150 };

class CSound;
class CStreamingSound;
class xOsAudio;
struct xOsSource3D;

class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    // Opens the default output at the mixing rate (closing one held).
    xDsResult Initialize(int mixingRate);
    bool IsInitialized() const { return this->device != nullptr; }
    // NotInitialized without a device.
    xDsResult SetListener(const float position[3], const float velocity[3],
                          const float forward[3], const float up[3]);
    // A static sound from a wave file with numBuffers sources. NotInitialized
    // without a device, InvalidArg without a name or out pointer, for 0
    // buffers or a file the reader refuses (its reason is logged); a device
    // that refuses the buffer is fatal ("CreateSoundBuffer").
    xDsResult Create(CSound** outSound, const char* fileName, uint32_t flags, int numBuffers);
    // A stream of a wave file, numBlocks blocks of blockSize bytes queued
    // on one source. Missing arguments are broken invariants; a file the
    // reader refuses gives InvalidArg (its reason logged); a device that
    // refuses a buffer is fatal ("CreateSoundBuffer").
    xDsResult CreateStreaming(CStreamingSound** outSound, const char* fileName, uint32_t flags, int numBlocks,
                              int blockSize);
    // The same for an Ogg Vorbis file: NotInitialized without a device,
    // InvalidArg for missing arguments or a file that is not Ogg Vorbis,
    // Fail when the device refuses the buffers.
    xDsResult CreateStreamingOgg(CStreamingSound** outSound, const char* fileName, uint32_t flags, int numBlocks,
                                 int blockSize);
    // The output's doppler factor. NotInitialized without a device.
    xDsResult SetDopplerFactor(float factor);

private:
    xOsAudio* device;
};

class CSound {
public:
    // Takes the buffer and sources, all made on the device.
    CSound(xOsAudio* device, uint32_t buffer, const std::vector<uint32_t>& sources,
           int bufferSize, uint32_t flags);
    virtual ~CSound();

    // The first source that is not playing; when all play, x_rand() modulo
    // their count (that one restarts). -1 without sources.
    virtual int GetFreeBuffer();
    // The source at index; 0 without sources or out of range.
    virtual uint32_t GetBuffer(int index);
    // Plays a free source as a plain sound (at the listener, no rolloff)
    // with the volume in millibels (used with volume control only).
    virtual xDsResult Play(int volume, bool looping, int* outIndex);
    // Plays a free source as a positional sound.
    virtual xDsResult Play3D(const xOsSource3D& params, int volume, bool looping, int* outIndex);
    virtual xDsResult Stop(int index);
    virtual xDsResult StopAll();
    // Stop, and back to the start.
    virtual xDsResult ResetBuffer(int index);
    virtual xDsResult Reset();
    // A paused source counts as playing.
    virtual bool IsPlaying(int index);
    virtual bool IsAnyPlaying();
    // Holds a playing source where it is; Resume goes on from there. A
    // start, stop or reset of the source ends the pause.
    xDsResult Pause(int index);
    xDsResult Resume(int index);
    bool IsPaused(int index) const;
    // The volume in millibels of one source (with volume control only).
    xDsResult SetVolume(int index, int millibels);
    // Device buffers are never lost here: always False with restored false.
    xDsResult RestoreBuffer(int index, bool* restored);

    int GetBufferSize() const { return this->bufferSize; }
    int GetNumBuffers() const { return (int)this->sources.size(); }
    uint32_t GetFlags() const { return this->flags; }

protected:
    xDsResult Start(int* outIndex, int volume, bool looping, const xOsSource3D* params);

    xOsAudio* device;
    uint32_t buffer;
    std::vector<uint32_t> sources;
    std::vector<bool> paused;   // one a source
    int bufferSize;
    uint32_t flags;
};

//------------------------------------------------------------------------------
//  A stream: a ring of blocks queued on one source, refilled one block at a
//  time from its reader while it plays. Refills are polled (NeedsRefill,
//  then RefillBlock); nothing runs on another thread.
//
//  A stream that is not looping ends when its data has played: once the
//  reader is exhausted the blocks are filled with silence and the source
//  is stopped as soon as the play progress reaches the bytes of data the
//  reader delivered, so the last queued blocks still play. A looping
//  stream whose reader yields nothing after a rewind ends the same way.
//------------------------------------------------------------------------------
class CStreamingSound : public CSound {
public:
    // Takes the source, the block buffers and the reader (one of the two,
    // owned); blockSize counts the reader's bytes.
    CStreamingSound(xOsAudio* device, uint32_t source, const std::vector<uint32_t>& blocks, int blockSize,
                    CWaveFile2* wave, COggFile* ogg, uint32_t flags);
    ~CStreamingSound() override;

    // A stream plays on its one source; the queue never loops on the
    // device, looping is the reader's rewind.
    xDsResult Play(int volume, bool looping, int* outIndex) override;
    xDsResult Play3D(const xOsSource3D& params, int volume, bool looping, int* outIndex) override;
    xDsResult Stop(int index) override;
    xDsResult StopAll() override;
    // Stops, empties the queue and rewinds the reader; counters to 0.
    xDsResult Reset() override;
    // Started and not stopped; false once 2 silent blocks were written and
    // the data has played.
    bool IsAnyPlaying() override;

    // Fills every block from the reader's current position (after Reset:
    // the start), repeating the data when asked, and queues them.
    xDsResult FillBuffer(bool repeat);
    // A queued block has played.
    bool NeedsRefill();
    // Takes the oldest played block off the queue, fills it (data, the
    // data again when looped, else silence) and queues it again; a source
    // that ran dry while data remains gets its whole ring refilled, once,
    // and starts again. False when no block had played.
    virtual xDsResult RefillBlock(bool looped);

    // Reader bytes played since the last reset.
    int64_t GetPlayProgress();
    // Reader bytes of data written since the last reset.
    int64_t GetDataBytes() const { return this->dataBytes; }
    bool IsFillingSilence() const { return this->fillWithSilence; }
    int GetSilentBlocks() const { return this->silentBlocks; }
    int GetBlockSize() const { return this->blockSize; }
    int GetNumBlocks() const { return (int)this->blocks.size(); }
    bool IsOgg() const { return this->ogg != nullptr; }

private:
    int ReadData(uint8_t* dst, int size);
    bool RewindReader();
    // Fills one block of reader bytes; countSilence for refills only, so
    // the silence behind a short sound in the first fill is not counted.
    void FillBlock(std::vector<uint8_t>& block, bool looped, bool countSilence);
    bool Upload(uint32_t buffer, std::vector<uint8_t>& block);
    // Stops the stream once its data has played.
    bool CheckEnd();

    std::vector<uint32_t> blocks;
    CWaveFile2* wave;
    COggFile* ogg;
    xWaveFormat format;
    int blockSize;
    // Bytes of reader data per byte on the device (2 when a stereo stream
    // is mixed down for a positional source).
    int readerPerDevice;
    int64_t playedDeviceBytes;
    int64_t dataBytes;
    // Reader bytes read since the last rewind.
    int64_t passBytes;
    bool fillWithSilence;
    int silentBlocks;
    bool playing;
};

#endif
