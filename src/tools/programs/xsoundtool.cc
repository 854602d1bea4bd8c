//------------------------------------------------------------------------------
//  xsoundtool: shows and decodes sound files through the game's readers.
//
//    xsoundtool info FILE                 channels, rate, alignment, byte
//                                         rate and converted size (-1 for Ogg)
//    xsoundtool decode FILE OUT [--chunk N]
//                                         reads in N-byte requests (default
//                                         32768) until one gives 0, writes
//                                         the bytes to OUT, prints "read <n>"
//                                         per request
//
//  FILE and OUT are paths or assigned names ("home:data/sounds/x.wav").
//  Files ending in ".ogg" are read as Ogg Vorbis, all others as wave files.
//  Exit status 0; 1 with the reader's message when the file does not open;
//  2 for wrong arguments.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include "kernel/xdefaultloghandler.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps what the readers log; it is shown only when an open fails.
class KeepLog : public xDefaultLogHandler {
public:
    void Print(const char* fmt, va_list args) override
    {
        char buf[2048];
        vsnprintf(buf, sizeof(buf), fmt, args);
        this->text += buf;
    }
    std::string text;
};

int Usage()
{
    fputs("usage: xsoundtool info FILE\n       xsoundtool decode FILE OUT [--chunk N]\n", stderr);
    return 2;
}

bool IsOgg(const char* name)
{
    size_t n = strlen(name);
    return n >= 4 && 0 == strcasecmp(name + n - 4, ".ogg");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return Usage();
    bool info = 0 == strcmp(argv[1], "info") && argc == 3;
    bool decode = 0 == strcmp(argv[1], "decode") && (argc == 4 || argc == 6);
    int chunk = 32768;
    if (decode && argc == 6) {
        char* end = nullptr;
        long n = strtol(argv[5], &end, 10);
        if (0 != strcmp(argv[4], "--chunk") || *end || n < 1 || n > (1 << 24)) return Usage();
        chunk = (int)n;
    }
    if (!info && !decode) return Usage();

    xKernelServer ks;
    KeepLog log;
    ks.SetLogHandler(&log);
    const char* name = argv[2];
    bool ogg = IsOgg(name);
    CWaveFile2 wave;
    COggFile vorbis;
    const xWaveFormat* f = nullptr;
    if (ogg) {
        if (vorbis.OpenFile(name, CWaveFile2::READ) != xSoundResult::Ok) {
            ks.SetLogHandler(nullptr);
            fprintf(stderr, "xsoundtool: %s cannot be read\n%s", name, log.text.c_str());
            return 1;
        }
        f = vorbis.GetFormat();
    } else {
        if (wave.Open(name, CWaveFile2::READ) != xSoundResult::Ok) {
            ks.SetLogHandler(nullptr);
            fprintf(stderr, "xsoundtool: %s\n", wave.GetError());
            return 1;
        }
        f = wave.GetFormat();
    }

    int status = 0;
    if (info) {
        printf("channels %d rate %u align %d bytespersec %u size %d\n", f->channels, f->samplesPerSec, f->blockAlign,
               f->avgBytesPerSec, ogg ? -1 : wave.GetSize());
    } else {
        xFile* out = xFileServer2::Instance()->NewFileObject();
        if (!out->Open(argv[3], "wb")) {
            fprintf(stderr, "xsoundtool: %s cannot be written\n", argv[3]);
            status = 1;
        } else {
            std::vector<char> buf((size_t)chunk);
            for (;;) {
                int n = ogg ? vorbis.Read(buf.data(), chunk) : wave.Read(buf.data(), chunk);
                printf("read %d\n", n);
                if (n <= 0) break;
                if (out->Write(buf.data(), n) != n) {
                    status = 1;
                    break;
                }
            }
            if (!out->Close()) status = 1;
            if (status) fprintf(stderr, "xsoundtool: writing %s failed\n", argv[3]);
        }
        out->Release();
    }
    if (ogg)
        vorbis.Close();
    else
        wave.Close();
    ks.SetLogHandler(nullptr);
    return status;
}
