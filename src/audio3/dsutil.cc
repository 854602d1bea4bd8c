//------------------------------------------------------------------------------
//  dsutil.cc: the file reader and the wave reader.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "wavecodec.h"
#include <cstring>

//------------------------------------------------------------------------------
CSoundFileReader::CSoundFileReader() : isOpen(false), file(nullptr), size(0), refFileServer("/sys/servers/file2") {}

// A reader still open when it goes out of scope closes and releases its file here.
CSoundFileReader::~CSoundFileReader()
{
    if (this->isOpen) this->Close();
}

// Asks the file server for a new file object and opens it for binary reading. On failure the
// object is released and the reader stays closed, so Open may be tried again.
bool CSoundFileReader::Open(const char* fileName)
{
    // Opening twice without a Close in between is a precondition failure, not a reopen.
    x_assert(!this->isOpen);
    this->file = this->refFileServer->NewFileObject();
    x_assert(this->file);
    if (!this->file->Open(fileName, "rb")) {
        this->file->Release();
        this->file = nullptr;
        return false;
    }
    // The size is read once at open time; GetSize reports this value until Close sets it back to
    // zero.
    this->size = this->file->GetSize();
    this->isOpen = true;
    return true;
}

// Returns whatever the file object reports, which may be fewer bytes than asked for at the end of
// the file.
int CSoundFileReader::Read(void* buffer, int numBytes)
{
    x_assert(this->isOpen);
    return this->file->Read(buffer, numBytes);
}

// Offsets are always taken from the start of the file, which is how the wave reader jumps back to
// its data chunk.
bool CSoundFileReader::Seek(int offsetFromStart)
{
    x_assert(this->isOpen);
    return this->file->Seek(offsetFromStart, xFile::START);
}

// Safe to call on a reader whose Open failed, because file is then null; size and isOpen are reset
// either way.
void CSoundFileReader::Close()
{
    if (this->file) {
        this->file->Close();
        this->file->Release();
        this->file = nullptr;
    }
    this->size = 0;
    this->isOpen = false;
}

//------------------------------------------------------------------------------
namespace {

// The decoded tags; one table for the process. Tags of 200 and above are
// never supported.
struct SupportedTags {
    // Indexed directly by format tag; the fixed size is why IsSupported range-checks a tag before
    // looking it up.
    bool flags[200] = {};
    SupportedTags()
    {
        for (int tag : {X_WAVE_PCM, X_WAVE_MSADPCM, X_WAVE_FLOAT, X_WAVE_ALAW, X_WAVE_MULAW, X_WAVE_IMAADPCM})
            this->flags[tag] = true;
    }
};

// A function-local static, so the table is built on first use and then shared by every wave
// reader.
const SupportedTags& Supported()
{
    static const SupportedTags table;
    return table;
}

// Assembles the value byte by byte, so the RIFF fields read the same whatever the host byte order;
// for example, bytes 24 00 00 00 give 36.
uint32_t LE32(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t LE16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }

// The target size of one source-buffer refill, in bytes; Open rounds it to whole input blocks.
const int BlockLimit = 32768;

} // namespace

// Negative tags and tags of 200 or more are rejected before the table is indexed.
bool CWaveFile2::IsSupported(int formatTag)
{
    return formatTag >= 0 && formatTag < 200 && Supported().flags[formatTag];
}

// samplesPerBlock starts at 1 and is replaced by CheckFormat when a header is read.
CWaveFile2::CWaveFile2()
    : endOfData(false), openMode(0), srcBufferSize(0), dstBufferSize(0), dstReadPos(0), fileHeaderSize(0),
      fileDataSize(0), convertedSize(0), bytesRead(0), samplesPerBlock(1), isInitialized(false), isOpen(false)
{
}

CWaveFile2::~CWaveFile2()
{
    if (this->isOpen) this->Close();
}

// Puts the object back into its empty state before a new Open; it must not be called twice without
// a Close or a failed Open in between.
void CWaveFile2::Initialize()
{
    x_assert(!this->isInitialized);
    this->endOfData = false;
    this->fileName.Clear();
    this->error.Clear();
    this->formatIn = xWaveFormat();
    this->formatOut = xWaveFormat();
    this->formatExtra.clear();
    // Called only to build the shared tag table now rather than in the middle of header parsing.
    Supported();
    this->srcBuffer.clear();
    this->dstBuffer.clear();
    this->srcBufferSize = this->dstBufferSize = this->dstReadPos = 0;
    this->isInitialized = true;
}

// Always returns false, so that every parser step can end with return this->Fail(...). GetError
// then reports the file name followed by the reason.
bool CWaveFile2::Fail(const char* why)
{
    this->error.Format("%s: %s", this->fileName.Get(), why);
    return false;
}

// Reads the RIFF structure: the first chunk is taken as the RIFF chunk
// (its identifier is not compared), then "fmt " and "data" are looked up
// among its subchunks. Every size is checked against the file before use.
bool CWaveFile2::GetWavFileInfo(const char* name)
{
    x_assert(name);
    x_assert(!this->IsOpen());
    x_assert(this->isInitialized);
    this->fileHeaderSize = 0;
    this->fileDataSize = 0;

    CSoundFileReader reader;
    // A file that cannot be opened at all is treated as a fatal error. A file that opens but is
    // malformed only fails through Fail.
    if (!reader.Open(name)) x_error(" CWaveFile2::GetWavFileInfo : Error opening file %s", name);
    const int64_t fileSize = reader.GetSize();

    uint8_t head[12];
    if (fileSize < 12 || reader.Read(head, 12) != 12) return this->Fail("file shorter than a RIFF header");
    // The RIFF size field counts everything after the first 8 bytes; for example, a field of 36
    // gives riffEnd 44.
    const int64_t riffEnd = 8 + (int64_t)LE32(head + 4);
    if (riffEnd > fileSize) return this->Fail("RIFF chunk larger than the file");

    // The position and size of a subchunk inside the RIFF chunk; false when
    // it is missing or reaches past the chunk.
    auto findChunk = [&](const char* id, int64_t& dataPos, int64_t& dataSize, const char*& why) -> bool {
        // Subchunks begin right after the 12-byte RIFF header, and each search starts there again.
        int64_t pos = 12;
        while (pos + 8 <= riffEnd) {
            uint8_t ch[8];
            if (!reader.Seek((int)pos) || reader.Read(ch, 8) != 8) break;
            int64_t size = LE32(ch + 4);
            if (pos + 8 + size > riffEnd) {
                why = "chunk larger than the RIFF chunk";
                return false;
            }
            if (0 == memcmp(ch, id, 4)) {
                dataPos = pos + 8;
                dataSize = size;
                return true;
            }
            // Chunks of odd size are followed by a pad byte.
            pos += 8 + size + (size & 1);
        }
        // A null reason tells the caller that the chunk is simply absent, not malformed.
        why = nullptr;
        return false;
    };

    int64_t fmtPos = 0, fmtSize = 0;
    const char* why = nullptr;
    if (!findChunk("fmt ", fmtPos, fmtSize, why)) return this->Fail(why ? why : "no \"fmt \" chunk");
    if (fmtSize < 16) return this->Fail("format record shorter than 16 bytes");
    uint8_t fmt[18] = {};
    // The two bytes after the 16-byte base record hold the extra size. They are read only when the
    // chunk is big enough to contain them.
    int fmtRead = fmtSize >= 18 ? 18 : 16;
    if (!reader.Seek((int)fmtPos) || reader.Read(fmt, fmtRead) != fmtRead) return this->Fail("format record unreadable");
    xWaveFormat& in = this->formatIn;
    in.formatTag = LE16(fmt);
    in.channels = LE16(fmt + 2);
    in.samplesPerSec = LE32(fmt + 4);
    in.avgBytesPerSec = LE32(fmt + 8);
    in.blockAlign = LE16(fmt + 12);
    in.bitsPerSample = LE16(fmt + 14);
    if (0 == in.channels || 0 == in.samplesPerSec || 0 == in.avgBytesPerSec || 0 == in.blockAlign ||
        0 == in.bitsPerSample)
        return this->Fail("zero field in the format record");

    // The output is always 16-bit PCM at the input rate and channel count; for example, a stereo
    // 44100 Hz input gives blockAlign 4 and 176400 bytes per second.
    xWaveFormat& out = this->formatOut;
    out.formatTag = X_WAVE_PCM;
    out.channels = in.channels;
    out.samplesPerSec = in.samplesPerSec;
    out.bitsPerSample = 16;
    out.blockAlign = (uint16_t)(in.channels * 2);
    out.avgBytesPerSec = in.channels * in.samplesPerSec * 2;
    out.extraSize = 0;

    // An unsupported tag is fatal, unlike the other header faults, which only make Open fail.
    if (!IsSupported(in.formatTag)) x_error("File format of %s unsupported !", name);

    if (in.formatTag == X_WAVE_PCM) {
        in.extraSize = 0;
    } else {
        if (fmtSize < 18) return this->Fail("format record without its extra size");
        in.extraSize = LE16(fmt + 16);
        // The extra bytes must fit inside the format chunk after its first 18 bytes; a chunk of 20
        // bytes allows at most 2.
        if (in.extraSize > fmtSize - 18) return this->Fail("extra format bytes beyond the format chunk");
        if (18 + in.extraSize > maxFormatSize) return this->Fail("extra format bytes too many");
        this->formatExtra.resize(in.extraSize);
        // The reader is still positioned right after the 18 bytes just read, so the extra bytes
        // are read from where they lie in the format chunk.
        if (in.extraSize > 0 && reader.Read(this->formatExtra.data(), in.extraSize) != in.extraSize)
            return this->Fail("extra format bytes unreadable");
    }
    // CheckFormat returns null when the format can be decoded and otherwise a reason; it also sets
    // samplesPerBlock for the decoder.
    if (const char* bad = xwave::CheckFormat(in, this->formatExtra, this->samplesPerBlock)) return this->Fail(bad);

    int64_t dataPos = 0, dataSize = 0;
    if (!findChunk("data", dataPos, dataSize, why)) return this->Fail(why ? why : "no \"data\" chunk");
    // This reader was only for parsing the header. Open reads the samples through its own
    // fileReader.
    reader.Close();
    this->fileHeaderSize = (int)dataPos;
    // Trailing bytes that do not make a whole block are dropped; for example, 1001 bytes with
    // blockAlign 4 leave 1000.
    this->fileDataSize = (int)(dataSize - dataSize % in.blockAlign);
    int64_t blocks = this->fileDataSize / in.blockAlign;
    // Limits the decoded size to what an int can hold, because every later size and position is an
    // int.
    if (blocks * this->samplesPerBlock * in.channels * 2 > 0x7fffffff) return this->Fail("sample data too large");
    this->convertedSize = xwave::OutputSize(in, this->samplesPerBlock, this->fileDataSize);
    return true;
}

// Only reading is supported, and the object must be fresh: never opened, or closed since. Every
// failure leaves it fresh again.
xSoundResult CWaveFile2::Open(const char* name, int flags)
{
    x_assert(flags == CWaveFile2::READ);
    x_assert(!this->IsOpen());
    x_assert(!this->isInitialized);
    this->Initialize();
    this->openMode = flags;
    this->fileName = name;
    if (!this->GetWavFileInfo(name)) {
        // A fresh object again, so that nothing half-opened remains.
        this->isInitialized = false;
        return xSoundResult::InvalidArg;
    }
    // A file with an empty data chunk opens without buffers or a file reader; Read and Reset then
    // return at once.
    if (this->fileDataSize > 0) {
        int align = this->formatIn.blockAlign;
        // Rounds the refill size down to whole blocks. For example, blockAlign 4 gives 32768,
        // blockAlign 6 gives 32766, and a block of 40000 bytes gives 40000.
        this->srcBufferSize = align >= BlockLimit ? align : (BlockLimit / align) * align;
        this->srcBuffer.assign((size_t)this->srcBufferSize, 0);
        // The destination holds the decoded form of one full source buffer, so one refill always
        // fits.
        this->dstBufferSize = xwave::OutputSize(this->formatIn, this->samplesPerBlock, this->srcBufferSize);
        x_assert(this->dstBufferSize > 0);
        this->dstBuffer.assign((size_t)this->dstBufferSize, 0);
        // The second open starts at the data chunk; if it fails, the object is made fresh again
        // like any other failed Open.
        if (!this->fileReader.Open(name) || !this->fileReader.Seek(this->fileHeaderSize)) {
            this->fileReader.Close();
            this->isInitialized = false;
            this->error.Format("%s: file could not be opened again", name);
            return xSoundResult::InvalidArg;
        }
    }
    this->dstReadPos = 0;
    this->bytesRead = 0;
    this->isOpen = true;
    return xSoundResult::Ok;
}

// Converts numBytes of whole input blocks from the source buffer into the
// destination buffer; the rest of the destination buffer is silence in the
// output format (0, whatever the input was).
int CWaveFile2::ConvertBlock(int numBytes)
{
    memset(this->dstBuffer.data(), 0, this->dstBuffer.size());
    // Read takes Decode's result as the number of output bytes now in the destination buffer; zero
    // ends the read.
    return xwave::Decode(this->formatIn, this->formatExtra, this->samplesPerBlock, this->srcBuffer.data(), numBytes,
                         this->dstBuffer.data());
}

// Fills buffer from decoded output, refilling and converting a source buffer whenever the previous
// output has been used up. It returns the number of bytes delivered.
int CWaveFile2::Read(void* buffer, int numBytes)
{
    x_assert(this->isOpen);
    if (this->endOfData || 0 == this->fileDataSize) return 0;
    // A negative request marks the end of the data without reading anything.
    if (numBytes < 0) {
        this->endOfData = true;
        return 0;
    }
    uint8_t* dst = (uint8_t*)buffer;
    int delivered = 0;
    while (delivered < numBytes) {
        int wanted = numBytes - delivered;
        int chunk;
        // A read position of zero means that the destination buffer holds nothing unread and must
        // be refilled.
        if (0 == this->dstReadPos) {
            int take = this->srcBufferSize;
            int remain = this->fileDataSize - this->bytesRead;
            // The last refill is shorter than the buffer; zeroing first keeps bytes from the
            // previous refill out of the decoder.
            if (remain < take) {
                take = remain;
                memset(this->srcBuffer.data(), 0, this->srcBuffer.size());
            }
            if (take <= 0) break;
            int got = this->fileReader.Read(this->srcBuffer.data(), take);
            // bytesRead advances by the amount requested, so a short read still moves the stream
            // toward its end.
            this->bytesRead += take;
            if (got < 0) got = 0;
            // Only whole input blocks are converted; a file cut short
            // under us ends the data there.
            got -= got % this->formatIn.blockAlign;
            if (0 == got) break;
            int converted = this->ConvertBlock(got);
            if (0 == converted) break;
            chunk = wanted < converted ? wanted : converted;
        } else {
            // Output left over from an earlier conversion is handed out before the next refill;
            // the rest is measured against the full destination buffer size.
            int rest = this->dstBufferSize - this->dstReadPos;
            chunk = wanted < rest ? wanted : rest;
        }
        memcpy(dst + delivered, this->dstBuffer.data() + this->dstReadPos, (size_t)chunk);
        delivered += chunk;
        // Wraps to zero once the whole buffer has been handed out, which triggers a refill. For
        // example, with a 65536-byte buffer, reads of 40000 leave position 40000, and the next
        // read takes 25536 and wraps.
        this->dstReadPos = (this->dstReadPos + chunk) % this->dstBufferSize;
    }
    // endOfData is set only when a positive request yields nothing, so a short final read still
    // returns its bytes.
    if (0 == delivered && numBytes > 0) this->endOfData = true;
    return delivered;
}

// Rewinds to the start of the sample data and drops any buffered output, so the next Read decodes
// from the first block.
void CWaveFile2::Reset()
{
    x_assert(this->isOpen);
    if (0 == this->fileDataSize) return;
    this->fileReader.Seek(this->fileHeaderSize);
    this->dstReadPos = 0;
    this->endOfData = false;
    this->bytesRead = 0;
}

// The decoded size worked out from the header, not a count of the bytes delivered so far.
int CWaveFile2::GetSize() const
{
    x_assert(this->isOpen);
    return this->convertedSize;
}

const xWaveFormat* CWaveFile2::GetFormat() const
{
    x_assert(this->isOpen);
    return &this->formatOut;
}

// Clearing isInitialized lets Open be called again on the same object.
void CWaveFile2::Close()
{
    x_assert(this->isOpen);
    if (this->fileDataSize > 0) this->fileReader.Close();
    this->srcBuffer.clear();
    this->dstBuffer.clear();
    this->formatExtra.clear();
    this->isOpen = false;
    this->isInitialized = false;
}
