//------------------------------------------------------------------------------
//  The game program.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "app/packages.h"
#include "base/xcodepage.h"
#include "shell/scholixserver.h"
#include "audio3/xaudioserver3.h"
#include "gfx2/gl/xd3d9server.h"
#include "input/xdi8server.h"
#include "kernel/xkernelserver.h"
#include "kernel/xwin32loghandler.h"
#include "platform/audio/xosaudio.h"
#include "platform/display/xoswindow.h"
#include "platform/os/xosmessagebox.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

//------------------------------------------------------------------------------
//  CmdLineArgs

namespace {
bool IsSeparator(char c)
{
    return ' ' == c || '\r' == c || '\n' == c || '\t' == c;
}
} // namespace

// Splits one command-line string into words, after a placeholder entry 0 so that options start at
// index 1 as with argv. A word in double quotes keeps its blanks and loses its quotes; other words
// end at a separator. For example, -open "my town.sav" gives the entries invalid, -open and my
// town.sav. Splitting stops once MaxEntries entries, the placeholder included, are stored.
CmdLineArgs::CmdLineArgs(const char* commandLine)
{
    this->entries.push_back("invalid");
    const std::string text = commandLine ? commandLine : "";
    const size_t end = text.size();
    size_t p = 0;
    while ((int)this->entries.size() < MaxEntries && p < end) {
        while (p < end && (' ' == text[p] || '\t' == text[p])) p++;
        if (p < end && '"' == text[p]) {
            p++;
            const size_t q = text.find('"', p);
            if (std::string::npos != q) {
                this->entries.push_back(text.substr(p, q - p));
                // The loop goes on just past the closing quote, and the skip at its top then eats
                // the blanks that follow.
                p = q + 1;
                continue;
            }
            // Without a closing quote the word runs on as an unquoted one.
        }
        size_t s = p;
        while (s < end && !IsSeparator(text[s])) s++;
        this->entries.push_back(text.substr(p, s - p));
        if (s >= end) break;
        // The single separator that ended the word is stepped over; further blanks are skipped at
        // the top of the loop.
        p = s + 1;
    }
}

// argv[0] is not kept; the placeholder takes its place so both constructors number the options
// alike.
CmdLineArgs::CmdLineArgs(int argc, const char* const* argv)
{
    this->entries.push_back("invalid");
    for (int i = 1; i < argc && (int)this->entries.size() < MaxEntries; i++) this->entries.push_back(argv[i]);
}

// Returns the index of the first entry equal to the option, starting at 1. Index 0 is never a real
// option, so 0 means absent.
int CmdLineArgs::Find(const char* option) const
{
    for (int i = 1; i < this->Count(); i++) {
        if (this->entries[i] == option) return i;
    }
    return 0;
}

// The word after the option, or null when the option is missing or is the last entry; "-open"
// given last thus counts as no file.
const char* CmdLineArgs::After(const char* option) const
{
    const int i = this->Find(option);
    return (i > 0 && i + 1 < this->Count()) ? this->Get(i + 1) : nullptr;
}

int CmdLineArgs::ForcedTaskSet() const
{
    const char* n = this->After("-forcetaskset");
    // -1 when the option is absent; atoi turns a word that is not a number into 0.
    return n ? atoi(n) : -1;
}

std::string CmdLineArgs::StartupFile() const
{
    const char* f = this->After("-open");
    return f ? f : "";
}

//------------------------------------------------------------------------------
//  the probes

namespace {
// printf formats with one %s, which ShowProbeFailure fills with the probe's reason.
const char* const kGraphicsText =
    "Die Grafik (OpenGL 3.3) konnte nicht initialisiert werden (%s). Installieren Sie einen\n"
    "aktuellen Grafiktreiber und versuchen Sie die Desktop-Farbtiefe zu auf mindestens 16Bit zu \xe4ndern.";
const char* const kSoundText = "Die Soundkarte konnte nicht initialisiert werden (Fehlercode: '%s')\n"
                               "Bitte installieren sie aktuelle Treiber und starten sie Scholix Florantis "
                               "Demoversion neu.";

// A hidden window with an OpenGL 3.3 core context, gone at once.
bool ProbeGraphics(std::string& what)
{
    // The window is destroyed whether or not the context came up; the error is read before that.
    xOsWindow window;
    bool ok = window.Create(xGameProgram::Title) && window.CreateContext();
    if (!ok) what = window.GetError();
    window.Destroy();
    return ok;
}

// The default sound output, closed at once.
bool ProbeSoundCard(std::string& what)
{
    xOsAudio* audio = xOsGetAudio();
    if (!audio || !audio->Open(44100)) {
        what = "OpenAL: no default output device";
        return false;
    }
    audio->Close();
    return true;
}

// File-wide hooks shared by every xGameProgram. A null probe means the built-in one, and a null
// kernel hook means none.
xGameProgram::Probe graphicsProbe = nullptr;
xGameProgram::Probe soundProbe = nullptr;
xGameProgram::KernelHook kernelHook = nullptr;

void ShowProbeFailure(const char* format, const std::string& what)
{
    // snprintf cuts the text at 1023 characters.
    char text[1024];
    snprintf(text, sizeof(text), format, what.c_str());
    xOsMessageBox(xGameProgram::Title, text, true);
    // No window exists yet to carry the box, so the message would reach
    // only the log and a terminal a pupil never sees: it gets a box of
    // its own on the screen.
    xOsShowStartupMessageBox(x_cp1252toutf8(xGameProgram::Title).c_str(), x_cp1252toutf8(text).c_str(), true);
}
} // namespace

//------------------------------------------------------------------------------
//  The log handler of the game: a fatal error, once shown and logged, ends
//  the program with 1 (not with the abort signal of tools and tests).

namespace {
class xGameLogHandler : public xWin32LogHandler {
public:
    explicit xGameLogHandler(const char* appName) : xWin32LogHandler(appName) {}
    // The base handler shows and logs the error first. Both streams are flushed because _Exit
    // skips the flushing of an ordinary exit, so buffered output would be lost.
    void Error(const char* fmt, va_list args) override
    {
        xWin32LogHandler::Error(fmt, args);
        fflush(stdout);
        fflush(stderr);
        std::_Exit(1);
    }
};
} // namespace

//------------------------------------------------------------------------------
//  xGameProgram

const char* const xGameProgram::Title = "Scholix Florantis Demoversion";

xGameProgram::xGameProgram() : kernel(nullptr), logHandler(nullptr), server(nullptr), opened(false)
{
}

xGameProgram::~xGameProgram()
{
    // A kernel that is still set means Start got past the probes and End has not run yet.
    if (this->kernel) this->End();
}

void xGameProgram::SetProbes(Probe graphics, Probe sound)
{
    graphicsProbe = graphics;
    soundProbe = sound;
}

void xGameProgram::SetKernelHook(KernelHook hook)
{
    kernelHook = hook;
}

// Returns 0 when another instance already runs, 1 when a probe or the server fails, and -1 when
// the game runs: the caller then calls Frame until it returns false, and then End.
int xGameProgram::Start(const CmdLineArgs& args)
{
    x_assert(!this->kernel);
    std::string why;
    switch (this->instance.Acquire("scholixflorantis", why)) {
    case xOsInstanceResult::Other: return 0;
    case xOsInstanceResult::Failed:
        // Better two instances than none.
        fprintf(stderr, "%s: the single-instance check failed (%s)\n", Title, why.c_str());
        break;
    case xOsInstanceResult::First: break;
    }

    std::string what;
    if (!(graphicsProbe ? graphicsProbe : ProbeGraphics)(what)) {
        ShowProbeFailure(kGraphicsText, what);
        // The instance is released on each early return, so a later start is not turned away.
        this->instance.Release();
        return 1;
    }
    if (!(soundProbe ? soundProbe : ProbeSoundCard)(what)) {
        ShowProbeFailure(kSoundText, what);
        this->instance.Release();
        return 1;
    }

    this->kernel = new xKernelServer;
    this->logHandler = new xGameLogHandler(Title);
    this->kernel->SetLogHandler(this->logHandler);
    x_addpackages(this->kernel);
    // The hook sees the kernel after the packages are added and before the server is created.
    if (kernelHook) kernelHook(this->kernel);

    // The input back end takes the machine's joysticks besides keyboard and
    // mouse; the application server creates it in Open.
    xDI8Server::UsePlatformDevices();
    this->server = static_cast<ScholixServer*>(this->kernel->New("scholixserver", "/game"));
    x_assert(this->server);
    this->server->SetForcedSelectTaskSet(args.ForcedTaskSet());
    this->server->SetFailSafe(args.FailSafe());
    const std::string startup = args.StartupFile();
    if (!startup.empty()) this->server->SetStartupFile(startup.c_str());

    if (!this->server->Open()) {
        // End releases the kernel and the instance; opened is still false, so nothing is closed.
        this->End();
        return 1;
    }
    this->opened = true;
    this->server->BeginRun();
    return -1;
}

bool xGameProgram::Frame()
{
    x_assert(this->server);
    // Only a window of the xd3d9server back end is raised; with other graphics the request is
    // logged and nothing more.
    if (this->instance.PollRaise()) {
        x_printf("xGameProgram: a second start asked this one to come to the front\n");
        if (xGfxServer2::HasInstance() && xGfxServer2::Instance()->IsA("xd3d9server")) {
            xD3D9Server* gfx = static_cast<xD3D9Server*>(xGfxServer2::Instance());
            xOsRaiseWindowById(gfx->GetWindowHandler().GetWindowId());
        }
    }
    // False from Trigger ends the frame loop in x_gamemain.
    return this->server->Trigger();
}

int xGameProgram::End()
{
    // 0 only when Open had succeeded; Close is called only in that case.
    const int code = this->opened ? 0 : 1;
    if (this->server && this->opened) this->server->Close();
    this->opened = false;
    this->server = nullptr;
    if (this->kernel) {
        // The kernel's own teardown reports to standard output only.
        this->kernel->SetLogHandler(nullptr);
        delete this->logHandler;
        this->logHandler = nullptr;
        delete this->kernel;
        this->kernel = nullptr;
        // The joysticks closed with the input server; a later program in
        // this process chooses its devices again.
        xDI8Server::SetEnumFunc(nullptr);
    }
    this->instance.Release();
    return code;
}

// Start's code is returned directly unless it is -1; otherwise frames run until the server stops,
// and End supplies the exit code.
int x_gamemain(int argc, const char* const* argv)
{
    CmdLineArgs args(argc, argv);
    xGameProgram program;
    const int code = program.Start(args);
    if (code >= 0) return code;
    while (program.Frame()) {
    }
    return program.End();
}
