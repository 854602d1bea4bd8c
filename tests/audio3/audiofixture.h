#ifndef TEST_AUDIOFIXTURE_H
#define TEST_AUDIOFIXTURE_H
//------------------------------------------------------------------------------
//  A kernel with the archive file server, "home" at a temporary folder and
//  the log captured; helpers that build wave files byte by byte.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "support/xtestkernel.h"
#include "file/xxpkfileserver.h"
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class AudioTest : public KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Fixture(const char* name) const { return std::string(X_TEST_DATA_DIR) + "/audio/" + name; }
    // Writes a file below home; its "home:" name.
    std::string PutHome(const std::string& rel, const std::string& content);

    xtest::CaptureLog log;
    xtest::TempDir home;
    xXpkFileServer* fs = nullptr;
};

std::string Le16(int v);
std::string Le32(uint32_t v);
std::string Chunk(const char* id, const std::string& body);
// A format record of 16 bytes, or of 18 and the extra bytes when extra is
// given (non-PCM).
std::string FmtBody(int tag, int channels, uint32_t rate, uint32_t avg, int align, int bits);
std::string Riff(const std::string& chunks);
// An Ogg Vorbis file of `frames` frames whose sample c of frame i is
// wave(i, c).
std::string EncodeOgg(int channels, long rate, int frames, const std::function<float(int, int)>& wave);
// 16-bit samples of a whole file read in one go.
std::vector<int16_t> Samples(const std::string& bytes);

#endif
