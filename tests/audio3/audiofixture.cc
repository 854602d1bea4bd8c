/*
 * Sets up a kernel whose file server is the archive server, with "home:" mapped to a temporary
 * folder and log lines captured, and provides builders for test audio files. SetUp must register
 * and install the archive server before it can be fetched and given the "home" assign, and
 * TearDown drops the log handler before the base kernel teardown. The wave helpers produce
 * little-endian RIFF bytes from nested chunks, while EncodeOgg produces a real Vorbis stream from
 * a sample function.
 */
#include "audio3/audiofixture.h"
#include "kernel/xclass.h"
#include <vorbis/vorbisenc.h>
#include <algorithm>

void AudioTest::SetUp()
{
    KernelTest::SetUp();
    // Registered only when the kernel does not already know the class.
    if (!ks->FindClass("xxpkfileserver")) X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
    ks->SetLogHandler(&log);
    ks->ReplaceFileServer("xxpkfileserver");
    // Must follow ReplaceFileServer, so that Current() returns the server just installed.
    fs = xXpkFileServer::Current();
    ASSERT_TRUE(fs);
    ASSERT_TRUE(fs->SetAssign("home", home.Path().c_str()));
}

void AudioTest::TearDown()
{
    // Detached while `log` still exists, before the base class tears the kernel down.
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}

std::string AudioTest::PutHome(const std::string& rel, const std::string& content)
{
    std::string path = home.File(rel);
    // Creates the parent folders first: for "a/b.wav" the folder ".../a".
    xtest::MakeDirs(path.substr(0, path.rfind('/')));
    xtest::WriteFile(path, content);
    return "home:" + rel;
}

std::string Le16(int v)
{
    // Low byte first: Le16(0x1234) yields the bytes 0x34, 0x12.
    return std::string{(char)(v & 0xff), (char)((v >> 8) & 0xff)};
}

std::string Le32(uint32_t v)
{
    return std::string{(char)(v & 0xff), (char)((v >> 8) & 0xff), (char)((v >> 16) & 0xff), (char)((v >> 24) & 0xff)};
}

std::string Chunk(const char* id, const std::string& body)
{
    std::string s = std::string(id, 4) + Le32((uint32_t)body.size()) + body;
    // An odd body gets one pad byte that its size field does not count: a 3-byte body gives size 3
    // and 4+4+3+1 = 12 bytes.
    if (body.size() & 1) s += '\0';
    return s;
}

std::string FmtBody(int tag, int channels, uint32_t rate, uint32_t avg, int align, int bits)
{
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(avg) + Le16(align) + Le16(bits);
}

std::string Riff(const std::string& chunks)
{
    // The size counts the 4-byte "WAVE" tag and the chunks, not the 8 bytes of "RIFF" and the size
    // itself.
    return "RIFF" + Le32((uint32_t)(4 + chunks.size())) + "WAVE" + chunks;
}

std::vector<int16_t> Samples(const std::string& bytes)
{
    std::vector<int16_t> s(bytes.size() / 2);
    // Low byte first, so the bytes 0xff, 0xff become -1; a trailing odd byte is dropped.
    for (size_t i = 0; i < s.size(); i++)
        s[i] = (int16_t)(uint16_t)((uint8_t)bytes[2 * i] | ((uint8_t)bytes[2 * i + 1] << 8));
    return s;
}

// An Ogg Vorbis file of `frames` frames whose sample c of frame i is
// wave(i, c); encoded here so that the samples are ours to choose.
std::string EncodeOgg(int channels, long rate, int frames, const std::function<float(int, int)>& wave)
{
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    EXPECT_EQ(0, vorbis_encode_init_vbr(&vi, channels, rate, 0.3f));
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "test tone");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    auto put = [&](const ogg_page& p) {
        out.append((const char*)p.header, (size_t)p.header_len);
        out.append((const char*)p.body, (size_t)p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) put(og);
    int done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds at most 1024 frames per pass: 2500 frames go in as 1024, 1024 and 452, then a
        // write of 0 marks the end, and the loop stops at the page carrying the end-of-stream
        // flag.
        int n = std::min(1024, frames - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; i++)
                for (int c = 0; c < channels; c++) buf[c][i] = wave(done + i, c);
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
