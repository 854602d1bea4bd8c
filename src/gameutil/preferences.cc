//------------------------------------------------------------------------------
//  Preferences
//------------------------------------------------------------------------------
#include "gameutil/preferences.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xenv.h"
#include <cstring>

Preferences* Preferences::Singleton = 0;

namespace {
// The loaded file is built beside "/options" and takes its name only once
// it has loaded, so a broken file costs nothing.
const char* const kLoadingName = "options.loading";

// Takes an option object out of the options before releasing it: should
// anyone still hold it, a new option of the same name must not find it.
void Drop(xRoot* o)
{
    o->Remove();
    o->Release();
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
    this->SetString("PlayerName", "Unbenannt");
    this->SetInt("EffectVolume", 100);
    this->SetInt("MusicVolume", 100);
    this->SetInt("GraphicsSet", 2);
    this->SetInt("Fullscreen", 1);
    this->SetInt("MusicEnabled", 1);
    this->SetFloat("GameSpeed", 1.0f);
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
    if (!this->refOptionsDir.isvalid()) {
        // The file on disk holds more than nothing: keep it.
        x_printf("Preferences::Save(): the options node is gone; '%s' stays as it was\n", fileName);
        return false;
    }
    return this->refOptionsDir->SaveAs(fileName);
}

bool Preferences::Load(const char* fileName)
{
    x_assert(fileName);
    if (!this->kernelServer->GetFileServer()->FileExists(fileName)) return false;

    // The options file is the player's: it loads confined, as an object
    // file of class "xroot" read by the script server its header names,
    // and replaces the options only once it has loaded.
    xPersistServer* ps = this->kernelServer->GetPersistServer();
    char parser[128] = "";
    if (!ps->ReadHeaderTag(fileName, "parser", parser, sizeof(parser))) {
        x_printf("Preferences::Load(): '%s' is no options file\n", fileName);
        return false;
    }
    xRoot* root = this->kernelServer->Lookup("/");
    xRoot* stale = root->Find(kLoadingName);
    if (stale) stale->Release();
    this->kernelServer->PushCwd(root);
    xRoot* loaded = ps->LoadConfined(fileName, kLoadingName, parser, "xroot");
    this->kernelServer->PopCwd();
    if (0 == loaded) {
        x_printf("Preferences::Load(): '%s' did not load; the options stay as they were\n", fileName);
        return false;
    }
    this->Merge(loaded, fileName);
    loaded->Release();
    return true;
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
    for (xRoot* c = loaded->GetHead(); c; c = c->GetSucc()) {
        const char* key = c->GetName();
        if (!c->IsA("xenv")) {
            x_printf("Preferences::Load(): '%s' in '%s' is no option value, dropped\n", key, fileName);
            continue;
        }
        const xEnv* from = static_cast<const xEnv*>(c);
        const xArg::ArgType type = from->GetType();
        if ((xArg::Int != type) && (xArg::Float != type) && (xArg::String != type) && (xArg::Bool != type)) {
            x_printf("Preferences::Load(): option '%s' in '%s' holds no option value, dropped\n", key, fileName);
            continue;
        }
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
            if ((xArg::String == type) && (0 == strcmp(key, "PlayerName")) && ('\0' == from->GetS()[0])) {
                x_printf("Preferences::Load(): the empty 'PlayerName' in '%s' is dropped\n", fileName);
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
}
