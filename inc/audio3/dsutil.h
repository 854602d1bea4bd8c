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

#endif
