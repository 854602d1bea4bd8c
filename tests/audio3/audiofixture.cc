#include "audio3/audiofixture.h"
#include "kernel/xclass.h"

void AudioTest::SetUp()
{
    KernelTest::SetUp();
    if (!ks->FindClass("xxpkfileserver")) X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
    ks->SetLogHandler(&log);
    ks->ReplaceFileServer("xxpkfileserver");
    fs = xXpkFileServer::Current();
    ASSERT_TRUE(fs);
    ASSERT_TRUE(fs->SetAssign("home", home.Path().c_str()));
}

void AudioTest::TearDown()
{
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}

std::string AudioTest::PutHome(const std::string& rel, const std::string& content)
{
    std::string path = home.File(rel);
    xtest::MakeDirs(path.substr(0, path.rfind('/')));
    xtest::WriteFile(path, content);
    return "home:" + rel;
}

std::string Le16(int v)
{
    return std::string{(char)(v & 0xff), (char)((v >> 8) & 0xff)};
}

std::string Le32(uint32_t v)
{
    return std::string{(char)(v & 0xff), (char)((v >> 8) & 0xff), (char)((v >> 16) & 0xff), (char)((v >> 24) & 0xff)};
}

std::string Chunk(const char* id, const std::string& body)
{
    std::string s = std::string(id, 4) + Le32((uint32_t)body.size()) + body;
    if (body.size() & 1) s += '\0';
    return s;
}

std::string FmtBody(int tag, int channels, uint32_t rate, uint32_t avg, int align, int bits)
{
    return Le16(tag) + Le16(channels) + Le32(rate) + Le32(avg) + Le16(align) + Le16(bits);
}

std::string Riff(const std::string& chunks)
{
    return "RIFF" + Le32((uint32_t)(4 + chunks.size())) + "WAVE" + chunks;
}

std::vector<int16_t> Samples(const std::string& bytes)
{
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); i++)
        s[i] = (int16_t)(uint16_t)((uint8_t)bytes[2 * i] | ((uint8_t)bytes[2 * i + 1] << 8));
    return s;
}
