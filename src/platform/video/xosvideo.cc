//------------------------------------------------------------------------------
//  The video decoder on FFmpeg: libavformat reads the file through our
//  reader, libavcodec decodes, libswscale scales the picture to BGRA and
//  libswresample turns the sound into 16-bit samples.
//------------------------------------------------------------------------------
#include "platform/video/xosvideo.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#include <dlfcn.h>
#include <cmath>
#include <deque>

namespace {

// FFmpeg and the hundred libraries its codecs pull in are opened when the
// first video plays, not at every start of every program: most starts
// never play one. The names come from the build (X_FFMPEG_LIBRARIES, the
// versioned file names the headers belong to, separated by colons).
#define X_FF_FUNCS                                                                                                  \
    X_FF(av_channel_layout_copy) X_FF(av_channel_layout_default) X_FF(av_channel_layout_uninit)                    \
    X_FF(av_find_best_stream) X_FF(av_frame_alloc) X_FF(av_frame_free) X_FF(av_frame_move_ref) X_FF(av_frame_unref) \
    X_FF(av_free) X_FF(av_freep) X_FF(av_guess_frame_rate) X_FF(av_log_set_level) X_FF(av_malloc)                  \
    X_FF(av_packet_alloc) X_FF(av_packet_free) X_FF(av_packet_unref) X_FF(av_read_frame) X_FF(av_strerror)         \
    X_FF(avcodec_alloc_context3) X_FF(avcodec_find_decoder) X_FF(avcodec_free_context) X_FF(avcodec_open2)         \
    X_FF(avcodec_parameters_to_context) X_FF(avcodec_receive_frame) X_FF(avcodec_send_packet)                     \
    X_FF(avformat_alloc_context) X_FF(avformat_close_input) X_FF(avformat_find_stream_info)                        \
    X_FF(avformat_open_input) X_FF(avio_alloc_context) X_FF(avio_context_free) X_FF(swr_alloc_set_opts2)          \
    X_FF(swr_convert) X_FF(swr_free) X_FF(swr_get_out_samples) X_FF(swr_init) X_FF(sws_freeContext)                \
    X_FF(sws_getCachedContext) X_FF(sws_scale)

// One pointer per function in X_FF_FUNCS, each typed from that function's own declaration so calls
// keep their checked signatures; all start null.
struct FfFunctions {
#define X_FF(name) decltype(&::name) name = nullptr;
    X_FF_FUNCS
#undef X_FF
};

// Filled in one assignment once every symbol is found, so it is either all null or complete;
// ffLoaded tells which.
FfFunctions ff;
bool ffLoaded = false;
std::string ffFailure;

// Opens the libraries once; true when every function was found. A failure
// is remembered, so that each later video fails at once with its reason.
bool LoadFfmpeg(std::string& why)
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        std::vector<void*> libs;
        // The names are split at colons, and empty pieces are skipped. For "a.so:b.so", from moves
        // 0, 5, 10, which ends the loop past the string's end of 9.
        std::string names = X_FFMPEG_LIBRARIES;
        size_t from = 0;
        while (from <= names.size()) {
            size_t to = names.find(':', from);
            if (std::string::npos == to) to = names.size();
            const std::string name = names.substr(from, to - from);
            from = to + 1;
            if (name.empty()) continue;
            void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!lib) {
                ffFailure = "cannot open " + name;
                return false;
            }
            libs.push_back(lib);
        }
        // Each symbol is taken from the first library in list order that has it.
        auto find = [&](const char* symbol) -> void* {
            for (void* lib : libs) {
                if (void* f = dlsym(lib, symbol)) return f;
            }
            return nullptr;
        };
        // Filled into a local copy, so ff gets nothing unless every function is present.
        FfFunctions loaded;
#define X_FF(name)                                                                \
    loaded.name = reinterpret_cast<decltype(loaded.name)>(find(#name));         \
    if (!loaded.name) {                                                           \
        ffFailure = "FFmpeg has no function " #name;                              \
        return false;                                                             \
    }
        X_FF_FUNCS
#undef X_FF
        ff = loaded;
        ffLoaded = true;
    }
    if (!ffLoaded) why = ffFailure;
    return ffLoaded;
}

// From here on every FFmpeg call goes through the opened libraries.
#define X_FF(name) (ff.name)
#define av_channel_layout_copy X_FF(av_channel_layout_copy)
#define av_channel_layout_default X_FF(av_channel_layout_default)
#define av_channel_layout_uninit X_FF(av_channel_layout_uninit)
#define av_find_best_stream X_FF(av_find_best_stream)
#define av_frame_alloc X_FF(av_frame_alloc)
#define av_frame_free X_FF(av_frame_free)
#define av_frame_move_ref X_FF(av_frame_move_ref)
#define av_frame_unref X_FF(av_frame_unref)
#define av_free X_FF(av_free)
#define av_freep X_FF(av_freep)
#define av_guess_frame_rate X_FF(av_guess_frame_rate)
#define av_log_set_level X_FF(av_log_set_level)
#define av_malloc X_FF(av_malloc)
#define av_packet_alloc X_FF(av_packet_alloc)
#define av_packet_free X_FF(av_packet_free)
#define av_packet_unref X_FF(av_packet_unref)
#define av_read_frame X_FF(av_read_frame)
#define av_strerror X_FF(av_strerror)
#define avcodec_alloc_context3 X_FF(avcodec_alloc_context3)
#define avcodec_find_decoder X_FF(avcodec_find_decoder)
#define avcodec_free_context X_FF(avcodec_free_context)
#define avcodec_open2 X_FF(avcodec_open2)
#define avcodec_parameters_to_context X_FF(avcodec_parameters_to_context)
#define avcodec_receive_frame X_FF(avcodec_receive_frame)
#define avcodec_send_packet X_FF(avcodec_send_packet)
#define avformat_alloc_context X_FF(avformat_alloc_context)
#define avformat_close_input X_FF(avformat_close_input)
#define avformat_find_stream_info X_FF(avformat_find_stream_info)
#define avformat_open_input X_FF(avformat_open_input)
#define avio_alloc_context X_FF(avio_alloc_context)
#define avio_context_free X_FF(avio_context_free)
#define swr_alloc_set_opts2 X_FF(swr_alloc_set_opts2)
#define swr_convert X_FF(swr_convert)
#define swr_free X_FF(swr_free)
#define swr_get_out_samples X_FF(swr_get_out_samples)
#define swr_init X_FF(swr_init)
#define sws_freeContext X_FF(sws_freeContext)
#define sws_getCachedContext X_FF(sws_getCachedContext)
#define sws_scale X_FF(sws_scale)

// Pictures decoded ahead of their time while the sound is read further:
// a file whose streams are interleaved badly holds no more than this.
const size_t MaxPendingPictures = 64;
// Size of the av_malloc buffer handed to avio; the destructor frees it through io->buffer, since
// avio may replace the buffer.
const int IoBufferSize = 64 * 1024;
// A clock that adds up frame steps in floating point lands a hair before
// a picture's time; half a millisecond of slack keeps such a picture due.
const double Slack = 0.0005;

// Maps the reader's result to avio's rules: a negative count becomes EIO, and zero becomes
// AVERROR_EOF, because avio wants that code rather than 0 at the end.
int ReadPacket(void* opaque, uint8_t* buf, int size)
{
    auto* reader = static_cast<xOsVideoReader*>(opaque);
    int n = reader->Read(buf, size);
    if (n < 0) return AVERROR(EIO);
    if (0 == n) return AVERROR_EOF;
    return n;
}

// AVSEEK_SIZE asks only for the total size, without seeking. The AVSEEK_FORCE bit is masked off,
// and any other whence value gives -1.
int64_t SeekPacket(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<xOsVideoReader*>(opaque);
    if (whence & AVSEEK_SIZE) return reader->Size();
    xOsVideoReader::Origin origin;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: origin = xOsVideoReader::Start; break;
    case SEEK_CUR: origin = xOsVideoReader::Current; break;
    case SEEK_END: origin = xOsVideoReader::End; break;
    default: return -1;
    }
    return reader->Seek(offset, origin);
}

std::string ErrorText(int err)
{
    // Zero-filled, so text is a valid string whatever av_strerror writes.
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, text, sizeof(text));
    return text;
}

// A decoded frame owned by the queue, with its time in seconds from the stream's start.
struct Picture {
    AVFrame* frame;
    double time;
};

// Plays one file. Open decodes up to the first picture. Each Advance reads packets until the
// pictures due at the given time are shown and the sound is far enough ahead. GetPicture scales
// the shown frame, and TakeSound hands over the samples gathered since the last call.
class xFfVideo : public xOsVideo {
public:
    explicit xFfVideo(std::unique_ptr<xOsVideoReader> r) : reader(std::move(r)) {}
    ~xFfVideo() override;

    bool Open(std::string& why);

    // Valid only after Open has opened the picture decoder.
    int GetWidth() const override { return this->videoDec->width; }
    int GetHeight() const override { return this->videoDec->height; }
    bool HasSound() const override { return nullptr != this->resampler; }
    int GetSoundRate() const override { return this->soundRate; }
    int GetSoundChannels() const override { return this->soundChannels; }
    bool Advance(double time, double soundAhead) override;
    bool HasPicture() const override { return nullptr != this->shown; }
    bool IsOver(double time) const override;
    bool GetPicture(int width, int height, bool smooth, uint8_t* pixels, int pitch) override;
    void TakeSound(std::vector<int16_t>& samples) override;

private:
    bool OpenDecoder(int index, AVCodecContext*& dec, std::string& why);
    bool OpenResampler();
    // Reads and decodes one packet (or, at the end, drains the decoders).
    // False once nothing more comes.
    bool Step();
    void ReceivePictures();
    void ReceiveSound();
    void ShowDue(double time);
    double StreamTime(int index, int64_t ts) const;

    std::unique_ptr<xOsVideoReader> reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* videoDec = nullptr;
    AVCodecContext* soundDec = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    // -1 while no stream is chosen; soundIndex stays -1 when the sound stream does not open.
    int videoIndex = -1;
    int soundIndex = -1;
    int soundRate = 0;
    int soundChannels = 0;
    // Seconds per picture, 0.04 until Open derives it from the stream's frame rate.
    double frameDuration = 0.04;
    std::deque<Picture> pending;
    // The frame on screen, owned here and freed when the next due picture replaces it.
    AVFrame* shown = nullptr;
    // -1 before any picture is shown, so the first one shown counts as a change in Advance.
    double shownTime = -1.0;
    // Time given to a picture with no usable timestamp: one frame after the previous picture.
    double nextPictureTime = 0.0;
    // End of the latest picture, its time plus frameDuration; IsOver compares against it.
    double picturesEnd = 0.0;
    // End in seconds of the sound decoded so far; it never moves back.
    double soundTime = 0.0;
    bool demuxDone = false;
    bool videoDone = false;
    // Starts true so a video without working sound never waits for it; Open clears it only when
    // both the sound decoder and the resampler open.
    bool soundDone = true;
    // Interleaved 16-bit samples waiting for TakeSound.
    std::vector<int16_t> sound;
};

// Runs after an Open that failed at any step, as each free call takes a null pointer.
xFfVideo::~xFfVideo()
{
    for (Picture& p : this->pending) av_frame_free(&p.frame);
    this->pending.clear();
    av_frame_free(&this->shown);
    av_frame_free(&this->frame);
    av_packet_free(&this->packet);
    sws_freeContext(this->scaler);
    swr_free(&this->resampler);
    avcodec_free_context(&this->videoDec);
    avcodec_free_context(&this->soundDec);
    avformat_close_input(&this->format);
    if (this->io) {
        av_freep(&this->io->buffer);
        // With AVFMT_FLAG_CUSTOM_IO set, avformat_close_input leaves io alone, so its buffer and
        // context are freed here.
        avio_context_free(&this->io);
    }
}

// On failure dec is freed and left null, and why holds the reason.
bool xFfVideo::OpenDecoder(int index, AVCodecContext*& dec, std::string& why)
{
    AVStream* stream = this->format->streams[index];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        why = "no decoder for the stream";
        return false;
    }
    dec = avcodec_alloc_context3(codec);
    if (!dec) {
        why = "out of memory";
        return false;
    }
    int err = avcodec_parameters_to_context(dec, stream->codecpar);
    if (err >= 0) {
        // Tells the decoder the time unit of the packet timestamps it will receive.
        dec->pkt_timebase = stream->time_base;
        // One thread: the game's frame decodes in its own time.
        dec->thread_count = 1;
        err = avcodec_open2(dec, codec, nullptr);
    }
    if (err < 0) {
        why = ErrorText(err);
        avcodec_free_context(&dec);
        return false;
    }
    return true;
}

// Fails when the channel count is unknown or the resampler does not open. An unspecified layout
// gets the default one for its channel count. Output is 16-bit at the same rate, mono or stereo: a
// 6-channel layout is mixed down to 2.
bool xFfVideo::OpenResampler()
{
    AVChannelLayout in;
    if (AV_CHANNEL_ORDER_UNSPEC == this->soundDec->ch_layout.order || 0 == this->soundDec->ch_layout.nb_channels) {
        if (this->soundDec->ch_layout.nb_channels <= 0) return false;
        av_channel_layout_default(&in, this->soundDec->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &this->soundDec->ch_layout) < 0) {
        return false;
    }
    this->soundChannels = in.nb_channels >= 2 ? 2 : 1;
    this->soundRate = this->soundDec->sample_rate;
    AVChannelLayout out;
    av_channel_layout_default(&out, this->soundChannels);
    int err = swr_alloc_set_opts2(&this->resampler, &out, AV_SAMPLE_FMT_S16, this->soundRate, &in,
                                  this->soundDec->sample_fmt, this->soundRate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    // A rate of 0 or less is refused because ReceiveSound divides by soundRate.
    if (err < 0 || this->soundRate <= 0 || swr_init(this->resampler) < 0) {
        swr_free(&this->resampler);
        return false;
    }
    return true;
}

bool xFfVideo::Open(std::string& why)
{
    auto* buffer = static_cast<uint8_t*>(av_malloc(IoBufferSize));
    if (!buffer) {
        why = "out of memory";
        return false;
    }
    // Read-only (write flag 0, no write callback); the opaque pointer is the reader this object
    // owns, so it outlives io.
    this->io = avio_alloc_context(buffer, IoBufferSize, 0, this->reader.get(), ReadPacket, nullptr, SeekPacket);
    if (!this->io) {
        av_free(buffer);
        why = "out of memory";
        return false;
    }
    this->format = avformat_alloc_context();
    if (!this->format) {
        why = "out of memory";
        return false;
    }
    this->format->pb = this->io;
    // The flag keeps avformat_close_input from freeing io, which the destructor frees itself.
    this->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    int err = avformat_open_input(&this->format, nullptr, nullptr, nullptr);
    if (err < 0) {
        // The context is freed on failure.
        why = "not a video file (" + ErrorText(err) + ")";
        return false;
    }
    err = avformat_find_stream_info(this->format, nullptr);
    if (err < 0) {
        why = ErrorText(err);
        return false;
    }
    this->videoIndex = av_find_best_stream(this->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (this->videoIndex < 0) {
        why = "no picture stream";
        return false;
    }
    // Width and height are read only after the decoder opens; sizes above 8192 on either side are
    // refused.
    if (!this->OpenDecoder(this->videoIndex, this->videoDec, why)) return false;
    if (this->videoDec->width <= 0 || this->videoDec->height <= 0 || this->videoDec->width > 8192 ||
        this->videoDec->height > 8192) {
        why = "no usable picture size";
        return false;
    }
    AVStream* vs = this->format->streams[this->videoIndex];
    AVRational rate = av_guess_frame_rate(this->format, vs, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        // One frame lasts the inverse of the rate: 30000/1001 gives about 0.0334 s; results
        // outside 0 to 10 seconds keep 0.04.
        double d = av_q2d(av_inv_q(rate));
        if (d > 0.0 && d < 10.0) this->frameDuration = d;
    }
    // A sound stream that does not decode leaves the picture alone.
    this->soundIndex = av_find_best_stream(this->format, AVMEDIA_TYPE_AUDIO, -1, this->videoIndex, nullptr, 0);
    if (this->soundIndex >= 0) {
        std::string ignored;
        if (this->OpenDecoder(this->soundIndex, this->soundDec, ignored) && this->OpenResampler()) {
            this->soundDone = false;
        } else {
            avcodec_free_context(&this->soundDec);
            this->soundIndex = -1;
        }
    }
    // Discarded streams are skipped by av_read_frame, so Step never sees their packets.
    for (unsigned i = 0; i < this->format->nb_streams; i++) {
        if ((int)i != this->videoIndex && (int)i != this->soundIndex) {
            this->format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    this->packet = av_packet_alloc();
    this->frame = av_frame_alloc();
    if (!this->packet || !this->frame) {
        why = "out of memory";
        return false;
    }
    // The first picture must decode, or the file is no video to play.
    while (this->pending.empty() && this->Step()) {
    }
    if (this->pending.empty()) {
        why = "no picture decodes";
        return false;
    }
    return true;
}

// Seconds since the stream's start. With time base 1/90000, start 900 and ts 4500: (4500 - 900) /
// 90000 = 0.04 s; a missing start counts as 0.
double xFfVideo::StreamTime(int index, int64_t ts) const
{
    AVStream* s = this->format->streams[index];
    int64_t start = (AV_NOPTS_VALUE == s->start_time) ? 0 : s->start_time;
    return (double)(ts - start) * av_q2d(s->time_base);
}

// Takes every frame the decoder has ready. A missing, infinite or negative time becomes
// nextPictureTime, so such pictures stay one frameDuration apart.
void xFfVideo::ReceivePictures()
{
    while (avcodec_receive_frame(this->videoDec, this->frame) >= 0) {
        double t = this->nextPictureTime;
        if (AV_NOPTS_VALUE != this->frame->best_effort_timestamp) {
            t = this->StreamTime(this->videoIndex, this->frame->best_effort_timestamp);
        }
        if (!std::isfinite(t) || t < 0.0) t = this->nextPictureTime;
        this->nextPictureTime = t + this->frameDuration;
        if (this->nextPictureTime > this->picturesEnd) this->picturesEnd = this->nextPictureTime;
        // The frame's data moves into a new AVFrame so this->frame can be reused; if that
        // allocation fails, the picture is dropped.
        AVFrame* keep = av_frame_alloc();
        if (keep) {
            av_frame_move_ref(keep, this->frame);
            this->pending.push_back({keep, t});
        }
        av_frame_unref(this->frame);
    }
}

void xFfVideo::ReceiveSound()
{
    while (avcodec_receive_frame(this->soundDec, this->frame) >= 0) {
        const int in = this->frame->nb_samples;
        // The output room covers these samples plus what the resampler still holds; the vector
        // grows to it and is then cut to what swr_convert wrote. For example, 1024 stereo samples
        // make room for at least 2048 values.
        const int outMax = swr_get_out_samples(this->resampler, in);
        if (outMax > 0) {
            size_t at = this->sound.size();
            this->sound.resize(at + (size_t)outMax * this->soundChannels);
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(this->sound.data() + at)};
            // Interleaved 16-bit output lives in one plane, so one pointer is enough.
            int n = swr_convert(this->resampler, out, outMax, (const uint8_t**)this->frame->extended_data, in);
            this->sound.resize(at + (size_t)(n > 0 ? n : 0) * this->soundChannels);
        }
        double t = this->soundTime;
        if (AV_NOPTS_VALUE != this->frame->best_effort_timestamp) {
            t = this->StreamTime(this->soundIndex, this->frame->best_effort_timestamp);
        }
        if (!std::isfinite(t)) t = this->soundTime;
        // A frame at 2.0 s with 1024 samples at 48000 Hz ends at about 2.0213 s.
        double end = t + (double)in / this->soundRate;
        if (end > this->soundTime) this->soundTime = end;
        av_frame_unref(this->frame);
    }
}

bool xFfVideo::Step()
{
    if (this->demuxDone) return false;
    int err = av_read_frame(this->format, this->packet);
    if (err < 0) {
        // The end (or a read error, which ends the video the same way):
        // what the decoders still hold comes out now.
        this->demuxDone = true;
        // A null packet switches the decoder to draining, so the frames it still holds come out.
        avcodec_send_packet(this->videoDec, nullptr);
        this->ReceivePictures();
        this->videoDone = true;
        if (this->soundDec) {
            avcodec_send_packet(this->soundDec, nullptr);
            this->ReceiveSound();
        }
        // Also set when there is no sound decoder, so Advance never waits for sound again.
        this->soundDone = true;
        return false;
    }
    // A packet that does not decode is skipped; the next key frame
    // brings the picture back.
    if (this->packet->stream_index == this->videoIndex) {
        // The packet is sent once; a decoder refusing it with EAGAIN also drops it here.
        if (avcodec_send_packet(this->videoDec, this->packet) >= 0) this->ReceivePictures();
    } else if (this->packet->stream_index == this->soundIndex) {
        if (avcodec_send_packet(this->soundDec, this->packet) >= 0) this->ReceiveSound();
    }
    av_packet_unref(this->packet);
    return true;
}

// Moves every pending picture due by time plus Slack onto the screen and frees each one it
// replaces. When several are due, only the last one stays shown.
void xFfVideo::ShowDue(double time)
{
    while (!this->pending.empty() && this->pending.front().time <= time + Slack) {
        av_frame_free(&this->shown);
        this->shown = this->pending.front().frame;
        this->shownTime = this->pending.front().time;
        this->pending.pop_front();
    }
}

// True when the shown picture or its time changed. The loop keeps one picture queued ahead and
// decodes sound up to soundAhead seconds past time. Sound reading pauses once 64 pictures wait.
bool xFfVideo::Advance(double time, double soundAhead)
{
    const double before = this->shownTime;
    const AVFrame* beforeFrame = this->shown;
    for (;;) {
        this->ShowDue(time);
        const bool needPicture = this->pending.empty() && !this->videoDone;
        const bool needSound = !this->soundDone && this->soundTime < time + soundAhead &&
                               this->pending.size() < MaxPendingPictures;
        if (!needPicture && !needSound) break;
        if (!this->Step()) {
            this->ShowDue(time);
            break;
        }
    }
    // The time is compared as well, since a freed frame's address can come back for a new one.
    return this->shown && (this->shown != beforeFrame || this->shownTime != before);
}

bool xFfVideo::IsOver(double time) const
{
    // True only once every picture is decoded and shown and time has reached the end of the last
    // one.
    return this->videoDone && this->pending.empty() && time + Slack >= this->picturesEnd;
}

// Writes the shown frame as BGRA into width by height pixels. Each row is pitch bytes apart, and
// pitch must be at least width * 4. The cached scaler is rebuilt only when sizes, format or filter
// change, and the result is true when all rows were written.
bool xFfVideo::GetPicture(int width, int height, bool smooth, uint8_t* pixels, int pitch)
{
    if (!this->shown || width <= 0 || height <= 0 || !pixels || pitch < width * 4) return false;
    const AVFrame* f = this->shown;
    this->scaler = sws_getCachedContext(this->scaler, f->width, f->height, (AVPixelFormat)f->format, width, height,
                                        AV_PIX_FMT_BGRA, smooth ? SWS_BILINEAR : SWS_POINT, nullptr, nullptr,
                                        nullptr);
    if (!this->scaler) return false;
    uint8_t* dst[4] = {pixels, nullptr, nullptr, nullptr};
    int dstStride[4] = {pitch, 0, 0, 0};
    return sws_scale(this->scaler, f->data, f->linesize, 0, f->height, dst, dstStride) == height;
}

// The swap hands over the samples without copying, and the caller's emptied vector becomes the
// next buffer.
void xFfVideo::TakeSound(std::vector<int16_t>& samples)
{
    samples.clear();
    samples.swap(this->sound);
}

// The default open function: it loads FFmpeg on first use and returns null with why set when the
// file does not open.
std::unique_ptr<xOsVideo> OpenWithFfmpeg(std::unique_ptr<xOsVideoReader> reader, std::string& why)
{
    why.clear();
    if (!reader) {
        why = "no file";
        return nullptr;
    }
    if (!LoadFfmpeg(why)) return nullptr;
    // Damaged files are reported through `why`; the library's own chatter
    // would only fill the console.
    av_log_set_level(AV_LOG_FATAL);
    std::unique_ptr<xFfVideo> video(new xFfVideo(std::move(reader)));
    if (!video->Open(why)) return nullptr;
    return video;
}

// Replaceable open function; the setter returns the previous one and restores OpenWithFfmpeg when
// given null.
xOsVideoOpenFunc openFunc = OpenWithFfmpeg;

} // namespace

std::unique_ptr<xOsVideo> xOsOpenVideo(std::unique_ptr<xOsVideoReader> reader, std::string& why)
{
    return openFunc(std::move(reader), why);
}

xOsVideoOpenFunc xOsSetVideoOpenFunc(xOsVideoOpenFunc func)
{
    xOsVideoOpenFunc prev = openFunc;
    openFunc = func ? func : OpenWithFfmpeg;
    return prev;
}
