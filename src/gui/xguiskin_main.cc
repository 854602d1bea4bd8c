//------------------------------------------------------------------------------
//  xGuiSkin
//------------------------------------------------------------------------------
#include "gui/xguiskin.h"
#include "gui/xguiresource.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <cstring>

X_IMPLEMENT_CLASS(xGuiSkin, "xroot");

// This is a static member, so one value is shared by all xGuiSkin objects. BumpEpoch is called
// after every change to any skin's brush list and when a skin is destroyed.
unsigned xGuiSkin::epoch = 0;

xGuiSkin::xGuiSkin()
    : brushes(256, 256), generation(0), windowBorder(0.0f, 0.0f, 0.0f, 0.0f), windowFont("GuiDefault"),
      buttonFont("GuiSmall"), labelFont("GuiSmall")
{
    // Every colour starts as opaque black; the two window colours are then overwritten with white
    // and light grey.
    for (int i = 0; i < NumColors; i++) this->colors[i].Set(0.0f, 0.0f, 0.0f, 1.0f);
    this->colors[ActiveWindowColor].Set(1.0f, 1.0f, 1.0f, 1.0f);
    this->colors[InactiveWindowColor].Set(0.8f, 0.8f, 0.8f, 1.0f);
}

xGuiSkin::~xGuiSkin()
{
    // Sounds are made lazily by GetSound, so empty slots are skipped. Each reference is
    // invalidated before Release, so a slot never refers to a released sound.
    for (int i = 0; i < NumSounds; i++) {
        if (xSound3* s = this->sounds[i].get_unsafe()) {
            this->sounds[i].Invalidate();
            s->Release();
        }
    }
    this->ClearBrushes();
    BumpEpoch();
}

void xGuiSkin::ClearBrushes()
{
    // The skin owns each record made by AddBrush or AddDynamicBrush. Reset then empties the array,
    // and any pointer from FindBrush is left dangling.
    for (int i = 0; i < this->brushes.Size(); i++) delete this->brushes[i];
    this->brushes.Reset();
}

xGuiResource* xGuiSkin::FindBrush(const char* name) const
{
    x_assert(name);
    const int num = this->brushes.Size();
    // The search is linear, exact and case-sensitive. Because a repeated name is refused on add,
    // the first match is the only one.
    for (int i = 0; i < num; i++) {
        xGuiResource* r = this->brushes[i];
        if (0 == strcmp(r->name.Get(), name)) return r;
    }
    return nullptr;
}

bool xGuiSkin::AddBrush(const char* name, const char* texName, float u, float v, float w, float h,
                        const vector4& color)
{
    x_assert(name && texName);
    // Names are unique: a second record of a name would never be found.
    if (this->FindBrush(name)) {
        x_printf("xGuiSkin %s: brush '%s' already exists!\n", this->GetName(), name);
        return false;
    }
    xGuiResource* r = new xGuiResource;
    r->name = name;
    // The texture name is fixed now: prefix 'skin/', name 'button' and postfix '.png' give
    // 'skin/button.png'.
    xString tex = this->texturePrefix;
    tex.Append(texName);
    tex.Append(this->texturePostfix);
    r->texName = tex;
    // Width and height become the far corner, so u 10 with w 32 spans 10 to 42.
    r->pixelRect = xGuiRect(u, v, u + w, v + h);
    r->color = color;
    this->brushes.Append(r);
    BumpEpoch();
    return true;
}

bool xGuiSkin::AddDynamicBrush(const char* name, int width, int height)
{
    x_assert(name);
    if (this->FindBrush(name)) {
        x_printf("xGuiSkin %s: brush '%s' already exists!\n", this->GetName(), name);
        return false;
    }
    xGuiResource* r = new xGuiResource;
    r->name = name;
    // No texture name is set; the rect sits at the origin and the record is marked as a render
    // target.
    r->pixelRect = xGuiRect(0.0f, 0.0f, (float)width, (float)height);
    r->renderTarget = true;
    this->brushes.Append(r);
    BumpEpoch();
    return true;
}

void xGuiSkin::BeginBrushes()
{
    // Clearing happens before the generation rises, so a new generation never holds records of the
    // old one.
    this->ClearBrushes();
    this->generation++;
    BumpEpoch();
}

void xGuiSkin::UnloadUntouchedBrushes()
{
    const int num = this->brushes.Size();
    for (int i = 0; i < num; i++) {
        xGuiResource* r = this->brushes[i];
        // Only loaded brushes that were unused since the previous call are unloaded. Every flag is
        // then cleared, so the next call judges only use after this one.
        if (r->IsValid() && !r->touched) r->Unload();
        r->touched = false;
    }
}

xGuiSkin::Sound xGuiSkin::StringToSound(const char* name)
{
    x_assert(name);
    return (0 == strcmp(name, "ButtonClick")) ? ButtonClick : InvalidSound;
}

void xGuiSkin::SetSoundFile(Sound s, const char* file)
{
    x_assert(file);
    if ((s < 0) || (s >= NumSounds)) return;
    // A sound already made stays: the file name only counts for the next
    // skin life.
    this->soundFiles[s] = file;
}

const char* xGuiSkin::GetSoundFile(Sound s) const
{
    if ((s < 0) || (s >= NumSounds)) return "";
    return this->soundFiles[s].Get();
}

xSound3* xGuiSkin::GetSound(Sound s)
{
    if ((s < 0) || (s >= NumSounds)) return nullptr;
    if (this->soundFiles[s].IsEmpty()) return nullptr;
    // The sound is made on first request and cached. Every failure path returns null without
    // caching, so later calls retry and print their message again.
    if (!this->sounds[s].isvalid()) {
        if (!xAudioServer3::HasInstance()) return nullptr;
        // The sound readers end the program on a missing file; a file name
        // typed at the console must not.
        if (!xKernelServer::Instance()->GetFileServer()->FileExists(this->soundFiles[s].Get())) {
            x_printf("xGuiSkin::GetSound(): could not load sound file '%s'!\n", this->soundFiles[s].Get());
            return nullptr;
        }
        xSound3* sound = xAudioServer3::Instance()->NewSound();
        // The base audio server plays nothing and makes no sounds.
        if (!sound) return nullptr;
        sound->SetAmbient(true);
        sound->SetStreaming(false);
        sound->SetLooping(false);
        sound->SetNumTracks(5);
        sound->SetPriority(10);
        sound->SetVolume(1.0f);
        sound->SetMinDist(500.0f);
        sound->SetMaxDist(5000.0f);
        sound->Set3DPropsDirty(true);
        sound->SetFilename(this->soundFiles[s]);
        if (!sound->Load()) {
            // Not fatal: the file name may come from a typed line; the
            // click stays silent.
            x_printf("xGuiSkin::GetSound(): could not load sound file '%s'!\n", this->soundFiles[s].Get());
            sound->Release();
            return nullptr;
        }
        // The cached sound stays until the destructor releases it.
        this->sounds[s] = sound;
    }
    return this->sounds[s].get_unsafe();
}
