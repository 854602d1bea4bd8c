//------------------------------------------------------------------------------
//  xAudioServer3
//------------------------------------------------------------------------------
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include "kernel/xkernelserver.h"
#include "resource/xresourceserver.h"
#include <cstring>

X_IMPLEMENT_SINGLETON_CLASS(xAudioServer3, "xroot");

xAudioServer3* xAudioServer3::Singleton = nullptr;

// FindCategory returns the position in this list, so the order fixes the numbers: "effect" is 0
// and "music" is 1.
static const char* const CategoryNames[xAudioServer3::NumCategorys] = {"effect", "music"};

// Every category starts at full volume and flagged as changed, so a consumer that checks
// IsCategoryChanged applies the initial volumes once.
xAudioServer3::xAudioServer3()
    : isOpen(false),
      inBeginScene(false),
      categoryVolume(NumCategorys),
      categoryChanged(NumCategorys),
      savedVolume(NumCategorys),
      isMuted(false),
      sceneTime(0.0)
{
    // Only one instance may exist at a time. The destructor clears the pointer so another can be
    // made.
    x_assert(0 == Singleton);
    Singleton = this;
    for (int i = 0; i < NumCategorys; i++) {
        this->categoryVolume.At(i) = 1.0f;
        this->categoryChanged.At(i) = true;
        this->savedVolume.At(i) = 0.0f;
    }
}

xAudioServer3::~xAudioServer3()
{
    x_assert(Singleton);
    Singleton = nullptr;
}

xAudioServer3* xAudioServer3::Instance()
{
    x_assert(0 != Singleton);
    return Singleton;
}

bool xAudioServer3::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void xAudioServer3::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}

// The sound objects are the members of the sound-instance pool; the walk
// calls the sounds directly, so it needs no scene.
template <typename F>
static void ForEachPlayingSound(F f)
{
    // Without a resource server or a sound-instance pool, nothing is walked.
    if (!xResourceServer::HasInstance()) return;
    xRoot* pool = xResourceServer::Instance()->GetResourcePool(xResource::SoundInstance);
    if (!pool) return;
    xRoot* next = nullptr;
    for (xRoot* o = pool->GetHead(); o; o = next) {
        // The successor is fetched before the callback runs, so the walk can continue even if the
        // callback unlinks the current sound from the pool.
        next = o->GetSucc();
        // The cast relies on every member of the sound-instance pool being an xSound3.
        xSound3* s = static_cast<xSound3*>(o);
        if (s->IsPlaying()) f(s);
    }
}

void xAudioServer3::StopAllSounds()
{
    ForEachPlayingSound([](xSound3* s) { s->Stop(); });
}

void xAudioServer3::UpdateAllSounds()
{
    ForEachPlayingSound([](xSound3* s) { s->Update(); });
}

void xAudioServer3::PauseAllSounds()
{
    ForEachPlayingSound([](xSound3* s) { s->Pause(); });
}

void xAudioServer3::ResumeAllSounds()
{
    // A paused sound counts as playing.
    ForEachPlayingSound([](xSound3* s) { s->Resume(); });
}

// Must be paired with EndScene. A second BeginScene without an EndScene asserts.
bool xAudioServer3::BeginScene(double time)
{
    x_assert(this->isOpen);
    x_assert(!this->inBeginScene);
    this->sceneTime = time;
    this->inBeginScene = true;
    return true;
}

void xAudioServer3::UpdateListener(xAudioListener&)
{
    x_assert(this->inBeginScene);
}

// This hook and the listener and sound hooks around it only check that they are called inside a
// scene; they change nothing.
void xAudioServer3::StartSound(xSound3* s)
{
    x_assert(s);
    x_assert(this->inBeginScene);
}

void xAudioServer3::UpdateSound(xSound3* s)
{
    x_assert(s);
    x_assert(this->inBeginScene);
}

void xAudioServer3::StopSound(xSound3* s)
{
    x_assert(s);
    x_assert(this->inBeginScene);
}

void xAudioServer3::EndScene()
{
    x_assert(this->isOpen);
    x_assert(this->inBeginScene);
    this->inBeginScene = false;
}

// Returns no sound. xDSound3::LoadResource asserts that NewSoundResource returned a resource, so
// it depends on the server it refers to supplying one.
xSound3* xAudioServer3::NewSound()
{
    return nullptr;
}

xSoundResource* xAudioServer3::NewSoundResource(const char*)
{
    return nullptr;
}

// Setting a volume flags the category. A consumer clears the flag with ClearCategoryChanged after
// applying the new volume.
void xAudioServer3::SetCategoryVolume(int category, float volume)
{
    x_assert(category >= 0 && category < NumCategorys);
    this->categoryVolume.At(category) = volume;
    this->categoryChanged.At(category) = true;
}

float xAudioServer3::GetCategoryVolume(int category) const
{
    x_assert(category >= 0 && category < NumCategorys);
    return this->categoryVolume.At(category);
}

bool xAudioServer3::IsCategoryChanged(int category) const
{
    x_assert(category >= 0 && category < NumCategorys);
    return this->categoryChanged.At(category);
}

void xAudioServer3::ClearCategoryChanged(int category)
{
    x_assert(category >= 0 && category < NumCategorys);
    this->categoryChanged.At(category) = false;
}

// A null or unknown name gives -1. The comparison is exact and case-sensitive.
int xAudioServer3::FindCategory(const char* name)
{
    if (!name) return -1;
    for (int i = 0; i < NumCategorys; i++) {
        if (0 == strcmp(name, CategoryNames[i])) return i;
    }
    return -1;
}

// Unlike FindCategory, an unknown name raises a fatal error through x_error.
int xAudioServer3::StringToCategory(const xString& name)
{
    int c = FindCategory(name.Get());
    if (c < 0) x_error("xAudioServer3: Invalid category string '%s'.\n", name.Get() ? name.Get() : "");
    return c;
}

// Volumes are saved before being zeroed through SetCategoryVolume, so each category is flagged as
// changed. A second Mute would overwrite the saved volumes with zeros, so it asserts.
void xAudioServer3::Mute()
{
    x_assert(!this->isMuted);
    for (int i = 0; i < NumCategorys; i++) {
        this->savedVolume.At(i) = this->categoryVolume.At(i);
        this->SetCategoryVolume(i, 0.0f);
    }
    this->isMuted = true;
}

// Restores the volumes saved by Mute, which flags each category as changed again.
void xAudioServer3::Unmute()
{
    x_assert(this->isMuted);
    for (int i = 0; i < NumCategorys; i++) {
        this->SetCategoryVolume(i, this->savedVolume.At(i));
    }
    this->isMuted = false;
}
