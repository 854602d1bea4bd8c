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
//    xsoundtool play FILE [--volume V] [--category effect|music]
//                    [--category-volume V] [--stream] [--loop]
//                    [--at X,Y,Z --maxdist D] [--seconds S] [--stop T]
//                                         plays the file as the game does:
//                                         the audio server "xdsoundserver3"
//                                         at "/sys/servers/audio", one sound
//                                         (ambient, or positional at X,Y,Z
//                                         with the listener at the origin),
//                                         20 ms frames in real time for S
//                                         seconds (default 2), stopped at T;
//                                         prints "t <time> playing <0|1>"
//                                         every 100 ms
//
//  FILE and OUT are paths or assigned names ("home:data/sounds/x.wav").
//  Files ending in ".ogg" are read as Ogg Vorbis, all others as wave files
//  (play: only "ogg" and "OGG" stream as Ogg Vorbis, as in the game).
//  Exit status 0; 1 with the reader's message when the file does not open
//  or there is no sound output; 2 for wrong arguments.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include "audio3/xaudio3package.h"
#include "audio3/xdsoundserver3.h"
#include "audio3/xsound3.h"
#include "kernel/xtimeserver.h"
#include "platform/os/xosclock.h"
#include "resource/xresourcepackage.h"
#include "resource/xresourceserver.h"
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
    fputs("usage: xsoundtool info FILE\n       xsoundtool decode FILE OUT [--chunk N]\n"
          "       xsoundtool play FILE [--volume V] [--category effect|music] [--category-volume V]\n"
          "                      [--stream] [--loop] [--at X,Y,Z --maxdist D] [--seconds S] [--stop T]\n",
          stderr);
    return 2;
}

bool Number(const char* text, float* out)
{
    char* end = nullptr;
    double v = strtod(text, &end);
    if (end == text || *end || !(v == v) || v < -1.0e9 || v > 1.0e9) return false;
    *out = (float)v;
    return true;
}

struct PlayOptions {
    float volume = 1.0f;
    int category = 0;
    float categoryVolume = -1.0f;
    bool stream = false;
    bool loop = false;
    bool positional = false;
    vector3 at;
    float maxDist = 100.0f;
    float seconds = 2.0f;
    float stop = -1.0f;
};

bool ParsePlay(int argc, char** argv, PlayOptions* o)
{
    for (int i = 3; i < argc; i++) {
        const char* a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (0 == strcmp(a, "--stream")) {
            o->stream = true;
        } else if (0 == strcmp(a, "--loop")) {
            o->loop = true;
        } else if (!v) {
            return false;
        } else if (0 == strcmp(a, "--volume")) {
            if (!Number(v, &o->volume)) return false;
            i++;
        } else if (0 == strcmp(a, "--category-volume")) {
            if (!Number(v, &o->categoryVolume)) return false;
            i++;
        } else if (0 == strcmp(a, "--category")) {
            o->category = xAudioServer3::FindCategory(v);
            if (o->category < 0) return false;
            i++;
        } else if (0 == strcmp(a, "--at")) {
            float x, y, z;
            std::string t(v);
            size_t c1 = t.find(','), c2 = c1 == std::string::npos ? c1 : t.find(',', c1 + 1);
            if (c2 == std::string::npos) return false;
            if (!Number(t.substr(0, c1).c_str(), &x) || !Number(t.substr(c1 + 1, c2 - c1 - 1).c_str(), &y) ||
                !Number(t.substr(c2 + 1).c_str(), &z))
                return false;
            o->positional = true;
            o->at = vector3(x, y, z);
            i++;
        } else if (0 == strcmp(a, "--maxdist")) {
            if (!Number(v, &o->maxDist) || o->maxDist <= 0.0f) return false;
            i++;
        } else if (0 == strcmp(a, "--seconds")) {
            if (!Number(v, &o->seconds) || o->seconds < 0.0f || o->seconds > 3600.0f) return false;
            i++;
        } else if (0 == strcmp(a, "--stop")) {
            if (!Number(v, &o->stop) || o->stop < 0.0f) return false;
            i++;
        } else {
            return false;
        }
    }
    return true;
}

// The game's frame protocol for one sound, as a shut-down ends it: the
// server closes first, then the sound goes.
int Play(xKernelServer& ks, KeepLog& log, const char* name, const PlayOptions& o)
{
    {
        // A file that is not there is reported, not a fatal error.
        xFile* probe = xFileServer2::Instance()->NewFileObject();
        const bool exists = probe->Open(name, "rb");
        if (exists) probe->Close();
        probe->Release();
        if (!exists) {
            ks.SetLogHandler(nullptr);
            fprintf(stderr, "xsoundtool: %s cannot be read\n", name);
            return 1;
        }
    }
    x_addresourcepackage(&ks);
    x_addaudio3package(&ks);
    xRoot* rs = ks.New("xresourceserver", "/sys/servers/resource");
    xAudioServer3* server = static_cast<xAudioServer3*>(ks.New("xdsoundserver3", "/sys/servers/audio"));
    if (!server->Open()) {
        server->Close();
        server->Release();
        rs->Release();
        ks.SetLogHandler(nullptr);
        fprintf(stderr, "xsoundtool: there is no sound output\n%s", log.text.c_str());
        return 1;
    }
    if (o.categoryVolume >= 0.0f) server->SetCategoryVolume(o.category, o.categoryVolume);
    xSound3* sound = server->NewSound();
    sound->SetFilename(name);
    sound->SetAmbient(!o.positional);
    sound->SetStreaming(o.stream);
    sound->SetLooping(o.loop);
    sound->SetNumTracks(o.stream ? 1 : 5);
    sound->SetVolume(o.volume);
    sound->SetCategory(o.category);
    if (o.positional) {
        matrix44 m;
        m.SetTranslation(o.at);
        sound->SetTransform(m);
        sound->SetMaxDist(o.maxDist);
        if (sound->GetMinDist() > o.maxDist) sound->SetMinDist(o.maxDist);
    }
    sound->Load();

    xTimeServer* time = xTimeServer::Instance();
    time->ResetTime();
    xAudioListener listener;
    const int frames = (int)(o.seconds / 0.02f + 0.5f);
    bool stopped = false;
    for (int n = 0; n <= frames; n++) {
        const double t = n * 0.02;
        const double wait = t - time->GetTime();
        if (wait > 0.0) xOsSleep(wait);
        server->BeginScene(time->GetTime());
        server->UpdateListener(listener);
        if (0 == n) server->StartSound(sound);
        if (!stopped && o.stop >= 0.0f && t >= o.stop - 1e-6) {
            server->StopSound(sound);
            stopped = true;
        }
        server->EndScene();
        if (0 == n % 5) printf("t %.1f playing %d\n", t, sound->IsPlaying() ? 1 : 0);
    }
    fflush(stdout);
    server->Close();
    sound->Release();
    server->Release();
    rs->Release();
    ks.SetLogHandler(nullptr);
    return 0;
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
    if (0 == strcmp(argv[1], "play")) {
        PlayOptions o;
        if (!ParsePlay(argc, argv, &o)) return Usage();
        xKernelServer ks;
        KeepLog log;
        ks.SetLogHandler(&log);
        return Play(ks, log, argv[2], o);
    }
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
