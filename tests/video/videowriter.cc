/*
 * Writes a short AVI test file through FFmpeg: MPEG-4 pictures of four coloured quadrants and,
 * when `tone` is set, a mono 16-bit PCM sine tone. `Writer` owns every FFmpeg object, so each
 * early `return Fail(...)` still frees whatever was made up to that point. `Drain` is the one path
 * from an encoder to the file: it sends a frame, or null to flush, and writes every packet that
 * comes back. The order is fixed: streams and encoders first, then the file and its header, then
 * video and audio frames in turn, then both flushes, then the trailer.
 */
#include "video/videowriter.h"
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
}
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* venc = nullptr;
    AVCodecContext* aenc = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    AVPacket* pkt = nullptr;

    // Also runs on a partly built Writer: the free functions take null pointers, and `pb` is
    // closed only if `avio_open` set it.
    ~Writer()
    {
        avcodec_free_context(&venc);
        avcodec_free_context(&aenc);
        av_packet_free(&pkt);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // A null `frame` flushes the encoder. EAGAIN (the encoder wants more input) and EOF (a flush
    // is done) both count as success; any other negative code fails the whole file.
    bool Drain(AVCodecContext* enc, AVStream* st, AVFrame* frame)
    {
        if (avcodec_send_frame(enc, frame) < 0) return false;
        for (;;) {
            int err = avcodec_receive_packet(enc, pkt);
            if (err == AVERROR(EAGAIN) || err == AVERROR_EOF) return true;
            if (err < 0) return false;
            // `avformat_write_header` may replace the stream time base set beforehand, so packet
            // times are rescaled from the encoder's base to the stream's.
            av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
            pkt->stream_index = st->index;
            if (av_interleaved_write_frame(out, pkt) < 0) return false;
        }
    }
};

// The quadrants in video range YUV (BT.601).
void Yuv(int r, int g, int b, uint8_t& y, uint8_t& u, uint8_t& v)
{
    // Red (255, 0, 0) gives y = lround(16 + 65.481) = 81, u = lround(128 - 37.797) = 90, v = 128 +
    // 112 = 240.
    y = (uint8_t)std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0);
    u = (uint8_t)std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0);
    v = (uint8_t)std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0);
}

void FillQuadrants(AVFrame* f)
{
    // Indexed by the quadrant number `q`: top left, top right, bottom left, bottom right.
    static const int colors[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < f->height; y++) {
        for (int x = 0; x < f->width; x++) {
            // Bit 0 is the right half and bit 1 the bottom half. At 320x240, pixel (200, 50) gives
            // q = 1, green.
            int q = (x >= f->width / 2 ? 1 : 0) + (y >= f->height / 2 ? 2 : 0);
            uint8_t Y, U, V;
            Yuv(colors[q][0], colors[q][1], colors[q][2], Y, U, V);
            // Rows are addressed by `linesize`, which may be larger than the width because of
            // padding.
            f->data[0][y * f->linesize[0] + x] = Y;
            // In 4:2:0, one U and one V sample cover a 2x2 block; each is taken from the block's
            // top-left pixel.
            if (0 == (x & 1) && 0 == (y & 1)) {
                f->data[1][(y / 2) * f->linesize[1] + x / 2] = U;
                f->data[2][(y / 2) * f->linesize[2] + x / 2] = V;
            }
        }
    }
}

bool Fail(const char* what)
{
    fprintf(stderr, "WriteTestVideo: %s\n", what);
    return false;
}

} // namespace

bool WriteTestVideo(const std::string& path, const TestVideo& v)
{
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    // Forces the AVI muxer whatever the path's extension.
    if (avformat_alloc_output_context2(&w.out, nullptr, "avi", path.c_str()) < 0) return Fail("no avi muxer");
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!vc) return Fail("no mpeg4 encoder");
    w.vs = avformat_new_stream(w.out, nullptr);
    w.venc = avcodec_alloc_context3(vc);
    w.venc->width = v.width;
    w.venc->height = v.height;
    w.venc->pix_fmt = AV_PIX_FMT_YUV420P;
    // A time base of 1/fps lets frame i carry pts i.
    w.venc->time_base = AVRational{1, v.fps};
    w.venc->framerate = AVRational{v.fps, 1};
    w.venc->gop_size = 12;
    // Without B-frames, packets leave the encoder in the order the frames went in.
    w.venc->max_b_frames = 0;
    // Flat colour fields: a fine quantiser keeps them exact.
    w.venc->flags |= AV_CODEC_FLAG_QSCALE;
    // With `AV_CODEC_FLAG_QSCALE`, this fixes the quantiser at 2 for every frame.
    w.venc->global_quality = FF_QP2LAMBDA * 2;
    if (w.out->oformat->flags & AVFMT_GLOBALHEADER) w.venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.venc, vc, nullptr) < 0) return Fail("mpeg4 does not open");
    // Copied after `avcodec_open2`, so the stream also gets the extradata the opened encoder
    // produced.
    avcodec_parameters_from_context(w.vs->codecpar, w.venc);
    w.vs->time_base = w.venc->time_base;

    if (v.tone) {
        const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!ac) return Fail("no pcm encoder");
        w.as = avformat_new_stream(w.out, nullptr);
        w.aenc = avcodec_alloc_context3(ac);
        w.aenc->sample_fmt = AV_SAMPLE_FMT_S16;
        w.aenc->sample_rate = v.soundRate;
        av_channel_layout_default(&w.aenc->ch_layout, 1);
        // A time base of 1/rate makes an audio pts a count of samples.
        w.aenc->time_base = AVRational{1, v.soundRate};
        if (avcodec_open2(w.aenc, ac, nullptr) < 0) return Fail("pcm does not open");
        avcodec_parameters_from_context(w.as->codecpar, w.aenc);
        w.as->time_base = w.aenc->time_base;
    }
    // The file is opened only after both streams exist; `avformat_write_header` writes through
    // `pb`.
    if (avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Fail("file does not open");
    if (avformat_write_header(w.out, nullptr) < 0) return Fail("header");
    w.pkt = av_packet_alloc();

    AVFrame* pic = av_frame_alloc();
    pic->format = AV_PIX_FMT_YUV420P;
    pic->width = v.width;
    pic->height = v.height;
    av_frame_get_buffer(pic, 0);
    AVFrame* snd = av_frame_alloc();
    // Integer division, e.g. 22050 / 25 = 882 samples for each video frame.
    const int samplesPerFrame = v.tone ? v.soundRate / v.fps : 0;
    if (v.tone) {
        snd->format = AV_SAMPLE_FMT_S16;
        snd->sample_rate = v.soundRate;
        av_channel_layout_default(&snd->ch_layout, 1);
        snd->nb_samples = samplesPerFrame;
        av_frame_get_buffer(snd, 0);
    }
    bool ok = true;
    int64_t sample = 0;
    for (int i = 0; i < v.frames && ok; i++) {
        // The encoder may still hold a reference to the buffer from the previous send; this gives
        // the frame a buffer of its own to write.
        av_frame_make_writable(pic);
        FillQuadrants(pic);
        pic->pts = i;
        ok = w.Drain(w.venc, w.vs, pic);
        if (ok && v.tone) {
            av_frame_make_writable(snd);
            auto* s = reinterpret_cast<int16_t*>(snd->data[0]);
            // `sample` runs on across frames, so the sine keeps its phase from one audio frame to
            // the next.
            for (int k = 0; k < samplesPerFrame; k++, sample++) {
                s[k] = (int16_t)std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * sample / v.soundRate));
            }
            // After the loop, `sample` points past this frame, so its first sample is `sample -
            // samplesPerFrame`: 0 for frame 0, 882 for frame 1.
            snd->pts = sample - samplesPerFrame;
            ok = w.Drain(w.aenc, w.as, snd);
        }
    }
    // Flushing returns the packets the encoders still hold. Audio is flushed only when its stream
    // exists.
    if (ok) ok = w.Drain(w.venc, w.vs, nullptr);
    if (ok && v.tone) ok = w.Drain(w.aenc, w.as, nullptr);
    av_frame_free(&pic);
    av_frame_free(&snd);
    if (!ok) return Fail("encoding");
    // The trailer is written only when every packet went out.
    if (av_write_trailer(w.out) < 0) return Fail("trailer");
    return true;
}
