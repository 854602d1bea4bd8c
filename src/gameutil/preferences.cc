//------------------------------------------------------------------------------
//  Preferences
//------------------------------------------------------------------------------
#include "gameutil/preferences.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xenv.h"
#include "kernel/xcmdcheck.h"
#include "platform/os/xosfile.h"
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

Preferences* Preferences::Singleton = 0;

namespace {
// The loaded file is built beside "/options" and takes its name only once
// it has loaded, so a broken file costs nothing.
const char* const kLoadingName = "options.loading";

// Only a regular file holds values to keep; a named pipe is never opened.
bool IsRegularFile(const char* path)
{
    xOsFileStamp stamp;
    return xOsGetFileStamp(path, stamp);
}

// Takes an option object out of the options before releasing it: should
// anyone still hold it, a new option of the same name must not find it.
void Drop(xRoot* o)
{
    o->Remove();
    o->Release();
}

// The options the program knows, with their defaults and the ranges an
// options file must keep (the options window offers no other values).
struct KnownOption {
    const char* key;
    xArg::ArgType type;
    const char* text;
    double value, lo, hi;
};
const KnownOption kKnownOptions[] = {
    {"PlayerName", xArg::String, "Unbenannt", 0.0, 0.0, 0.0},
    {"EffectVolume", xArg::Int, nullptr, 100.0, 0.0, 100.0},
    {"MusicVolume", xArg::Int, nullptr, 100.0, 0.0, 100.0},
    {"GraphicsSet", xArg::Int, nullptr, 2.0, 0.0, 2.0},
    {"Fullscreen", xArg::Int, nullptr, 1.0, 0.0, 1.0},
    {"MusicEnabled", xArg::Int, nullptr, 1.0, 0.0, 1.0},
    {"GameSpeed", xArg::Float, nullptr, 1.0, 0.25, 4.0},
};

const KnownOption* FindKnown(const char* key)
{
    for (const KnownOption& k : kKnownOptions) {
        if (0 == strcmp(k.key, key)) return &k;
    }
    return nullptr;
}

// A damaged options file is larger than any the program writes; past this
// size nothing of it is read back line by line.
const size_t kMaxSalvageBytes = 1u << 20;
// A line of the options file the program writes is far shorter.
const size_t kMaxSalvageLine = 1024;
// Refused lines logged one by one; the rest are counted.
const int kMaxLoggedLines = 20;

// Splits a line of an options file into its words: bare words without any
// character Tcl treats specially, and double-quoted words with the escapes
// the saver writes (\\, \", \$, \[). False for anything else.
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (' ' == line[i] || '\t' == line[i])) i++;
        if (i == n) return true;
        std::string w;
        if ('"' == line[i]) {
            for (i++;; i++) {
                if (i == n) return false;
                const char c = line[i];
                if ('"' == c) break;
                if ('\\' == c) {
                    if (i + 1 == n || !strchr("\\\"$[", line[i + 1])) return false;
                    w += line[++i];
                    continue;
                }
                if ('$' == c || '[' == c || '\0' == c) return false;
                w += c;
            }
            i++;
            if (i < n && ' ' != line[i] && '\t' != line[i]) return false;
        } else {
            for (; i < n && ' ' != line[i] && '\t' != line[i]; i++) {
                if (strchr("\"{}[]$\\;", line[i]) || '\0' == line[i]) return false;
                w += line[i];
            }
        }
        words.push_back(w);
    }
}

bool ParseInt(const std::string& s, int& v)
{
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long l = strtoll(s.c_str(), &end, 10);
    if (0 != errno || '\0' != *end || l < -2147483647ll - 1 || l > 2147483647ll) return false;
    v = (int)l;
    return true;
}

bool ParseFloat(const std::string& s, float& v)
{
    if (s.empty()) return false;
    char* end = nullptr;
    v = strtof(s.c_str(), &end);
    return '\0' == *end && std::isfinite(v);
}

// Both hold a value of the same option type.
void CopyValue(const xEnv* from, xEnv* to)
{
    switch (from->GetType()) {
    case xArg::Int: to->SetI(from->GetI()); break;
    case xArg::Float: to->SetF(from->GetF()); break;
    case xArg::Bool: to->SetB(from->GetB()); break;
    case xArg::String: to->SetS(from->GetS()); break;
    default: break;
    }
}
}

Preferences::Preferences(xKernelServer* kernelServer) : kernelServer(kernelServer)
{
    x_assert(kernelServer);
    x_assert(0 == Singleton);
    Singleton = this;
    this->refOptionsDir = kernelServer->New("xroot", "/options");
}

Preferences::~Preferences()
{
    if (this->refOptionsDir.isvalid()) {
        this->refOptionsDir->Release();
    }
    this->refOptionsDir.Invalidate();
    x_assert(Singleton == this);
    Singleton = 0;
}

Preferences* Preferences::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void Preferences::SetDefaults()
{
    for (const KnownOption& k : kKnownOptions) this->SetDefault(k.key);
}

bool Preferences::SetDefault(const char* key)
{
    const KnownOption* k = FindKnown(key);
    if (!k) return false;
    switch (k->type) {
    case xArg::String: this->SetString(k->key, k->text); break;
    case xArg::Int: this->SetInt(k->key, (int)k->value); break;
    case xArg::Float: this->SetFloat(k->key, (float)k->value); break;
    default: return false;
    }
    return true;
}

xEnv* Preferences::GetOrCreate(const char* key, OptionType type)
{
    x_assert2(key, "name");
    xRoot* dir = this->OptionsNode();
    xRoot* found = dir->Find(key);
    if (found && found->IsA("xenv")) {
        return static_cast<xEnv*>(found);
    }
    if (found) {
        // Only a hand-made options file puts something else here; the
        // option starts over.
        x_printf("Preferences: option '%s' is no value object; it starts again from zero\n", key);
        Drop(found);
    }
    this->kernelServer->PushCwd(dir);
    xRoot* obj = this->kernelServer->New("xenv", key);
    this->kernelServer->PopCwd();
    x_assert2(obj, "env");
    xEnv* env = static_cast<xEnv*>(obj);
    switch (type) {
    case Int: env->SetI(0); break;
    case Float: env->SetF(0.0f); break;
    case Bool: env->SetB(false); break;
    case String: env->SetS(""); break;
    }
    return env;
}

bool Preferences::HasType(const char* key, xEnv* env, xArg::ArgType want)
{
    if (want == env->GetType()) return true;
    x_printf("Preferences: option '%s' holds a value of another type; it reads as zero\n", key);
    return false;
}

void Preferences::Retype(const char* key, xEnv* env, xArg::ArgType want)
{
    const xArg::ArgType have = env->GetType();
    if ((xArg::Void == have) || (want == have)) return;
    x_printf("Preferences: option '%s' changes its type with the new value\n", key);
    // A fresh object of the same name takes the new type.
    xRoot* dir = this->refOptionsDir.Get();
    Drop(env);
    this->kernelServer->PushCwd(dir);
    xRoot* obj = this->kernelServer->New("xenv", key);
    this->kernelServer->PopCwd();
    x_assert2(obj, "env");
}

void Preferences::SetInt(const char* key, int value)
{
    xEnv* env = this->GetOrCreate(key, Int);
    this->Retype(key, env, xArg::Int);
    static_cast<xEnv*>(this->refOptionsDir->Find(key))->SetI(value);
}

int Preferences::GetInt(const char* key)
{
    xEnv* env = this->GetOrCreate(key, Int);
    return this->HasType(key, env, xArg::Int) ? env->GetI() : 0;
}

void Preferences::SetFloat(const char* key, float value)
{
    xEnv* env = this->GetOrCreate(key, Float);
    this->Retype(key, env, xArg::Float);
    static_cast<xEnv*>(this->refOptionsDir->Find(key))->SetF(value);
}

float Preferences::GetFloat(const char* key)
{
    xEnv* env = this->GetOrCreate(key, Float);
    return this->HasType(key, env, xArg::Float) ? env->GetF() : 0.0f;
}

void Preferences::SetString(const char* key, const char* value)
{
    x_assert(value);
    xEnv* env = this->GetOrCreate(key, String);
    this->Retype(key, env, xArg::String);
    static_cast<xEnv*>(this->refOptionsDir->Find(key))->SetS(value);
}

const char* Preferences::GetString(const char* key)
{
    xEnv* env = this->GetOrCreate(key, String);
    return this->HasType(key, env, xArg::String) ? env->GetS() : "";
}

bool Preferences::Save(const char* fileName)
{
    x_assert2(fileName, "filename");
    this->unsavedFile.clear();
    if (!this->refOptionsDir.isvalid()) {
        // The file on disk holds more than nothing: keep it.
        x_printf("Preferences::Save(): the options node is gone; '%s' stays as it was\n", fileName);
        return false;
    }
    // A file this program cannot read holds values it cannot see (another
    // user's file): it stays as it is.
    const xString target = this->kernelServer->GetFileServer()->ManglePath(fileName);
    std::string why;
    if (!xFileServer2::IsUnresolved(target.Get()) && xOsIsUnreadableFile(target.Get(), &why)) {
        x_printf("Preferences::Save(): %s; it stays as it was\n", why.c_str());
        return false;
    }
    // A damaged file that could not be set aside holds the player's only
    // copy of those values: it is set aside now, or it stays as it is.
    if (!this->unkeptFile.empty()) {
        const xString path = this->kernelServer->GetFileServer()->ManglePath(fileName);
        if (this->unkeptFile == path.Get()) {
            if (IsRegularFile(path.Get()) && !this->SetAside(path.Get(), "Save")) {
                x_printf("Preferences::Save(): the damaged '%s' stays as it was\n", fileName);
                return false;
            }
            this->unkeptFile.clear();
        }
    }
    const UnsavedFileCheck before(target.Get());
    if (this->refOptionsDir->SaveAs(fileName)) return true;
    // Not written (a full disk): the player is told at the end, and what
    // stands there now.
    this->unsavedFile = target.Get();
    this->unsavedLeft = before.Left();
    return false;
}

bool Preferences::IsPlayerName(const char* name)
{
    if (!name) return false;
    for (const unsigned char* p = (const unsigned char*)name; *p; p++) {
        // The no-break space (0xA0 in the code page) shows as a blank too.
        if (*p > ' ' && *p != 0x7f && *p != 0xa0) return true;
    }
    return false;
}

bool Preferences::Load(const char* fileName)
{
    x_assert(fileName);
    this->brokenCopy.clear();
    this->unkeptFile.clear();
    this->unreadableFile.clear();
    const xString path = this->kernelServer->GetFileServer()->ManglePath(fileName);
    std::string why;
    if (!xFileServer2::IsUnresolved(path.Get()) && xOsIsUnreadableFile(path.Get(), &why)) {
        // Not damaged: only out of this program's reach, and kept so.
        x_printf("Preferences::Load(): %s; the options file stays as it is\n", why.c_str());
        this->unreadableFile = path.Get();
        return false;
    }
    if (!this->kernelServer->GetFileServer()->FileExists(fileName)) return false;

    // The options file is the player's: it loads confined, as an object
    // file of class "xroot" read by the script server its header names,
    // and replaces the options only once it has loaded.
    xPersistServer* ps = this->kernelServer->GetPersistServer();
    char parser[128] = "";
    if (!ps->ReadHeaderTag(fileName, "parser", parser, sizeof(parser))) {
        x_printf("Preferences::Load(): '%s' is no options file\n", fileName);
        this->KeepBroken(fileName);
        return false;
    }
    xRoot* root = this->kernelServer->Lookup("/");
    xRoot* stale = root->Find(kLoadingName);
    if (stale) stale->Release();
    this->kernelServer->PushCwd(root);
    xRoot* loaded = ps->LoadConfined(fileName, kLoadingName, parser, "xroot");
    this->kernelServer->PopCwd();
    if (0 == loaded) {
        // One bad line must not cost the player every option: the damaged
        // file is kept, and what is sound in it is read line by line.
        this->KeepBroken(fileName);
        loaded = this->Salvage(fileName);
        if (0 == loaded) {
            x_printf("Preferences::Load(): '%s' did not load; the options stay as they were\n", fileName);
            return false;
        }
    }
    this->Merge(loaded, fileName);
    loaded->Release();
    return true;
}

void Preferences::KeepBroken(const char* fileName)
{
    const xString path = this->kernelServer->GetFileServer()->ManglePath(fileName);
    if (xFileServer2::IsUnresolved(path.Get()) || !IsRegularFile(path.Get())) return;
    if (!this->SetAside(path.Get(), "Load")) this->unkeptFile = path.Get();
}

bool Preferences::SetAside(const char* path, const char* who)
{
    std::string kept, error;
    if (!xOsSetAsideFile(path, path, kept, &error)) {
        x_printf("Preferences::%s(): the damaged '%s' could not be set aside (%s)\n", who, path, error.c_str());
        return false;
    }
    x_printf("Preferences::%s(): kept the damaged '%s' as '%s'\n", who, path, kept.c_str());
    this->brokenCopy = kept;
    return true;
}

xRoot* Preferences::Salvage(const char* fileName)
{
    // Only the text form the program writes is read this way, and none of
    // it runs: each line is matched against the few the saver writes.
    xPersistServer* ps = this->kernelServer->GetPersistServer();
    char parser[128] = "";
    char cls[128] = "";
    if (!ps->ReadHeaderTag(fileName, "parser", parser, sizeof(parser)) || (0 != strcmp(parser, "xtclserver")) ||
        !ps->ReadHeaderTag(fileName, "class", cls, sizeof(cls)) || (0 != strcmp(cls, "xroot"))) {
        return nullptr;
    }
    const xString path = this->kernelServer->GetFileServer()->ManglePath(fileName);
    std::string text;
    if (xFileServer2::IsUnresolved(path.Get()) || (xOsReadResult::Ok != xOsReadFile(path.Get(), text))) return nullptr;
    if (text.size() > kMaxSalvageBytes) {
        x_printf("Preferences::Load(): '%s' is too large to be read line by line\n", fileName);
        return nullptr;
    }

    xRoot* root = this->kernelServer->Lookup("/");
    this->kernelServer->PushCwd(root);
    xRoot* loaded = this->kernelServer->New("xroot", kLoadingName);
    this->kernelServer->PopCwd();
    x_assert(loaded);
    xEnv* selected = nullptr;
    int lineNo = 0, refused = 0, taken = 0;
    std::vector<std::string> w;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (std::string::npos == end) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        lineNo++;
        if (!line.empty() && '\r' == line.back()) line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (std::string::npos == first || '#' == line[first]) continue;
        const char* why = nullptr;
        if (line.size() > kMaxSalvageLine) {
            why = "the line is too long";
        } else if (!SplitWords(line, w)) {
            why = "it is no plain command";
        } else if ((3 == w.size()) && ("new" == w[0]) && ("xenv" == w[1])) {
            selected = nullptr;
            xRoot* existing = loaded->Find(w[2].c_str());
            if (!x_isplainobjectname(w[2].c_str())) why = "no option name";
            else if (existing && !existing->IsA("xenv")) why = "the name is taken";
            else if (!existing) {
                this->kernelServer->PushCwd(loaded);
                this->kernelServer->New("xenv", w[2].c_str());
                this->kernelServer->PopCwd();
            }
        } else if ((2 == w.size()) && ("sel" == w[0]) && (".." == w[1])) {
            selected = nullptr;
        } else if ((2 == w.size()) && ("sel" == w[0])) {
            xRoot* o = x_isplainobjectname(w[1].c_str()) ? loaded->Find(w[1].c_str()) : nullptr;
            selected = (o && o->IsA("xenv")) ? static_cast<xEnv*>(o) : nullptr;
            if (!selected) why = "no option of that name was made";
        } else if ((2 == w.size()) && ('.' == w[0][0])) {
            const std::string& cmd = w[0];
            int i = 0;
            float f = 0.0f;
            // A value holds one type for its life: a second set of another
            // type (one option's line run into the next) is refused here.
            const xArg::ArgType want = (".seti" == cmd)   ? xArg::Int
                                       : (".setf" == cmd) ? xArg::Float
                                       : (".setb" == cmd) ? xArg::Bool
                                       : (".sets" == cmd) ? xArg::String
                                                          : xArg::Void;
            if (!selected) why = "no option is selected";
            else if ((xArg::Void != want) && (xArg::Void != selected->GetType()) && (want != selected->GetType()))
                why = "the option holds another type";
            else if (".seti" == cmd) {
                if (ParseInt(w[1], i)) selected->SetI(i);
                else why = "no whole number";
            } else if (".setf" == cmd) {
                if (ParseFloat(w[1], f)) selected->SetF(f);
                else why = "no finite number";
            } else if (".setb" == cmd) {
                if ("true" == w[1] || "1" == w[1]) selected->SetB(true);
                else if ("false" == w[1] || "0" == w[1]) selected->SetB(false);
                else why = "no truth value";
            } else if (".sets" == cmd) {
                selected->SetS(w[1].c_str());
            } else {
                why = "no option command";
            }
            if (!why) taken++;
        } else {
            why = "no option command";
        }
        if (why) {
            if (refused++ < kMaxLoggedLines) {
                x_printf("Preferences::Load(): line %d of '%s' refused: %s\n", lineNo, fileName, why);
            }
        }
    }
    if (refused > kMaxLoggedLines) {
        x_printf("Preferences::Load(): %d more lines of '%s' refused\n", refused - kMaxLoggedLines, fileName);
    }
    if (0 == taken) {
        loaded->Release();
        return nullptr;
    }
    x_printf("Preferences::Load(): %d lines of '%s' refused, its other values are taken\n", refused, fileName);
    return loaded;
}

bool Preferences::InRange(const char* key, const xEnv* value, const char* fileName)
{
    const KnownOption* k = FindKnown(key);
    if (!k || (k->type != value->GetType()) || (xArg::String == k->type)) return true;
    const double v = (xArg::Int == k->type) ? (double)value->GetI() : (double)value->GetF();
    if ((v >= k->lo) && (v <= k->hi)) return true;
    x_printf("Preferences::Load(): option '%s' in '%s' is %s, outside %s..%s; the default %s is used\n", key, fileName,
             x_numbertext(v).Get(), x_numbertext(k->lo).Get(), x_numbertext(k->hi).Get(),
             x_numbertext(k->value).Get());
    this->SetDefault(key);
    return false;
}

xRoot* Preferences::OptionsNode()
{
    if (!this->refOptionsDir.isvalid()) {
        // A script line may delete "/options"; the options start again
        // from zero rather than end the game.
        x_printf("Preferences: the options node is gone; the options start again from zero\n");
        this->refOptionsDir = this->kernelServer->New("xroot", "/options");
    }
    return this->refOptionsDir.Get();
}

void Preferences::Merge(xRoot* loaded, const char* fileName)
{
    xRoot* dir = this->OptionsNode();
    // A huge file of objects that are no options would otherwise write one
    // line each: they are logged as the salvage logs its refused lines.
    int dropped = 0;
    for (xRoot* c = loaded->GetHead(); c; c = c->GetSucc()) {
        const char* key = c->GetName();
        if (!c->IsA("xenv")) {
            if (dropped++ < kMaxLoggedLines) {
                x_printf("Preferences::Load(): '%s' in '%s' is no option value, dropped\n", key, fileName);
            }
            continue;
        }
        const xEnv* from = static_cast<const xEnv*>(c);
        const xArg::ArgType type = from->GetType();
        if ((xArg::Int != type) && (xArg::Float != type) && (xArg::String != type) && (xArg::Bool != type)) {
            if (dropped++ < kMaxLoggedLines) {
                x_printf("Preferences::Load(): option '%s' in '%s' holds no option value, dropped\n", key,
                         fileName);
            }
            continue;
        }
        if (!this->InRange(key, from, fileName)) continue;
        xRoot* found = dir->Find(key);
        if (found && !found->IsA("xenv")) {
            Drop(found);
            found = 0;
        }
        if (found) {
            xEnv* to = static_cast<xEnv*>(found);
            if (type != to->GetType()) {
                x_printf("Preferences::Load(): option '%s' in '%s' has another type, dropped\n", key, fileName);
                continue;
            }
            // Highscores and saved games need a name.
            if ((xArg::String == type) && (0 == strcmp(key, "PlayerName")) && !IsPlayerName(from->GetS())) {
                x_printf("Preferences::Load(): the %s 'PlayerName' in '%s' is dropped\n",
                         from->GetS()[0] ? "blank" : "empty", fileName);
                continue;
            }
            CopyValue(from, to);
        } else {
            // An option this program does not know: kept for the next save,
            // so a newer program's options survive an older one.
            this->kernelServer->PushCwd(dir);
            xRoot* obj = this->kernelServer->New("xenv", key);
            this->kernelServer->PopCwd();
            x_assert2(obj, "env");
            CopyValue(from, static_cast<xEnv*>(obj));
        }
    }
    if (dropped > kMaxLoggedLines) {
        x_printf("Preferences::Load(): %d more objects of '%s' dropped\n", dropped - kMaxLoggedLines, fileName);
    }
}
