//------------------------------------------------------------------------------
//  dsutil_ogg.cc: the Ogg Vorbis reader on libvorbisfile. The stream is read
//  front to back through the file reader; vorbisfile gets no seek callback,
//  so it never jumps around in the file (a rewind opens the stream again).
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include <vorbis/vorbisfile.h>
#include <cmath>
#include <cstring>

struct COggFile::Decoder {
    OggVorbis_File vf;
    bool open = false;
    // Set when a read of the file came up short: the file is exhausted.
    bool fileEnded = false;
    CSoundFileReader* reader = nullptr;
};

namespace {

size_t ReadCallback(void* ptr, size_t size, size_t nmemb, void* source)
{
    COggFile::Decoder* d = (COggFile::Decoder*)source;
    size_t want = size * nmemb;
    if (0 == want) return 0;
    if (want > 0x40000000) want = 0x40000000;
    int got = d->reader->IsOpen() ? d->reader->Read(ptr, (int)want) : 0;
    if (got < 0) got = 0;
    if ((size_t)got < want) d->fileEnded = true;
    return size ? (size_t)got / size : 0;
}

} // namespace

COggFile::COggFile() : endOfData(false), openMode(0), decoder(new Decoder) {}

COggFile::~COggFile()
{
    this->Close();
}

xSoundResult COggFile::OpenFile(const char* fileName, int flags)
{
    if (flags != CWaveFile2::READ) return xSoundResult::NotImplemented;
    this->openMode = flags;
    if (this->fileReader.IsOpen()) this->Close();
    if (!this->fileReader.Open(fileName)) {
        x_printf("COggFile::OpenFile:Error opening file %s\n", fileName);
        return xSoundResult::InvalidArg;
    }
    return this->Open();
}

xSoundResult COggFile::Open()
{
    this->TearDown();
    this->endOfData = false;
    this->format = xWaveFormat();
    Decoder* d = this->decoder.get();
    d->fileEnded = false;
    d->reader = &this->fileReader;
    if (!this->fileReader.IsOpen()) {
        x_printf("COggFile::Open:Input does not appear to be an Ogg bitstream.\n");
        return xSoundResult::InvalidArg;
    }

    // Anything that does not start with a page is not an Ogg stream;
    // vorbisfile would not tell that apart from other faults.
    unsigned char head[300] = {};
    int got = this->fileReader.Read(head, (int)sizeof(head));
    if (got < 4 || 0 != memcmp(head, "OggS", 4)) {
        if (this->fileReader.GetSize() < 4096) {
            this->fileReader.Close();
            x_printf("COggFile::Open:Done.\n");
        }
        x_printf("COggFile::Open:Input does not appear to be an Ogg bitstream.\n");
        return xSoundResult::InvalidArg;
    }
    this->fileReader.Seek(0);
    // vorbisfile answers a stream cut short in its headers as one that is
    // not Vorbis; the first packet tells which it is.
    bool firstPacketVorbis = false;
    if (got >= 27) {
        int bodyStart = 27 + head[26];
        firstPacketVorbis = bodyStart + 7 <= got && 0 == memcmp(head + bodyStart, "\x01vorbis", 7);
    }

    ov_callbacks callbacks;
    callbacks.read_func = ReadCallback;
    callbacks.seek_func = nullptr;
    callbacks.close_func = nullptr;
    callbacks.tell_func = nullptr;
    int rc = ov_open_callbacks(d, &d->vf, nullptr, 0, callbacks);
    if (rc < 0) {
        // A failed open leaves nothing to clear.
        if (!firstPacketVorbis)
            x_printf("COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n");
        else if (OV_EBADHEADER == rc)
            x_printf("COggFile::Open:Corrupt secondary header.  Exiting.\n");
        else if (d->fileEnded)
            x_printf("COggFile::Open:End of file before finding all Vorbis headers!\n");
        else
            x_printf("COggFile::Open:Error reading initial header packet.\n");
        return xSoundResult::InvalidArg;
    }
    d->open = true;

    vorbis_comment* vc = ov_comment(&d->vf, -1);
    vorbis_info* vi = ov_info(&d->vf, -1);
    if (!vc || !vi || vi->channels < 1 || vi->channels > 255 || vi->rate < 1 || vi->rate > 1000000) {
        x_printf("COggFile::Open:This Ogg bitstream does not contain Vorbis audio data.\n");
        this->TearDown();
        return xSoundResult::InvalidArg;
    }
    for (int i = 0; i < vc->comments; i++) x_printf("COggFile::Open:%s\n", vc->user_comments[i]);
    x_printf("COggFile::Open:\nBitstream is %d channel, %ldHz\n", vi->channels, vi->rate);
    x_printf("COggFile::Open:Encoded by: %s\n\n", vc->vendor ? vc->vendor : "");

    this->format.formatTag = X_WAVE_PCM;
    this->format.channels = (uint16_t)vi->channels;
    this->format.samplesPerSec = (uint32_t)vi->rate;
    this->format.bitsPerSample = 16;
    this->format.blockAlign = (uint16_t)(vi->channels * 2);
    this->format.avgBytesPerSec = this->format.blockAlign * this->format.samplesPerSec;
    this->format.extraSize = 0;
    return xSoundResult::Ok;
}

int COggFile::Read(void* buffer, int numBytes)
{
    Decoder* d = this->decoder.get();
    if (!buffer || numBytes <= 0 || !d->open) return 0;
    memset(buffer, 0, (size_t)numBytes);
    const int channels = this->format.channels;
    const int wanted = numBytes / (channels * 2);
    int16_t* out = (int16_t*)buffer;
    int frames = 0;
    while (frames < wanted) {
        float** pcm = nullptr;
        int section = 0;
        long n = ov_read_float(&d->vf, &pcm, wanted - frames, &section);
        if (OV_HOLE == n) {
            x_printf("Corrupt or missing data in bitstream; continuing...\n");
            continue;
        }
        if (n <= 0) break;
        // A chained stream of another channel count would not fit the
        // format that the caller has set up; it ends the data.
        vorbis_info* vi = ov_info(&d->vf, section);
        if (!vi || vi->channels != channels) break;
        bool clipped = false;
        for (long i = 0; i < n; i++) {
            for (int c = 0; c < channels; c++) {
                float x = pcm[c][i];
                double v = (x == x) ? std::trunc((double)x * 32767.0) : 0.0;
                if (v > 32767.0) {
                    v = 32767.0;
                    clipped = true;
                } else if (v < -32768.0) {
                    v = -32768.0;
                    clipped = true;
                }
                out[(size_t)(frames + i) * channels + c] = (int16_t)v;
            }
        }
        if (clipped) x_printf("Clipping in frame %ld\n", (long)d->vf.vd.sequence);
        frames += (int)n;
    }
    if (frames < wanted) this->endOfData = true;
    return frames * channels * 2;
}

xSoundResult COggFile::Reset()
{
    this->TearDown();
    if (!this->fileReader.IsOpen()) return xSoundResult::InvalidArg;
    this->fileReader.Seek(0);
    return this->Open();
}

void COggFile::TearDown()
{
    Decoder* d = this->decoder.get();
    if (d->open) {
        ov_clear(&d->vf);
        d->open = false;
    }
}

void COggFile::Close()
{
    this->TearDown();
    if (this->fileReader.IsOpen()) this->fileReader.Close();
}
