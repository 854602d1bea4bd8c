//------------------------------------------------------------------------------
//  xDSoundServer3
//------------------------------------------------------------------------------
#include "audio3/xdsoundserver3.h"
#include "audio3/dsutil.h"
#include "audio3/xdsound3.h"
#include "audio3/xdsoundresource.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "resource/xresourceserver.h"
#include <vector>

X_IMPLEMENT_CLASS_NOCMDS(xDSoundServer3, "xaudioserver3");

// lastStreamUpdate starts at 0, so the first EndScene normally refreshes the streams at once.
xDSoundServer3::xDSoundServer3() : soundManager(nullptr), lastStreamUpdate(0.0), silent(false)
{
}

xDSoundServer3::~xDSoundServer3()
{
    if (this->isOpen) this->Close();
    // Close must leave soundManager null, which this assertion checks.
    x_assert(0 == this->soundManager);
}

bool xDSoundServer3::Open()
{
    x_assert(!this->isOpen);
    x_assert(0 == this->soundManager);
    this->soundManager = new CSoundManager;
    // When initialization fails, the server still counts as open but is silent. Open returns
    // false, the base Open is never called, and the scene, listener and sound calls return early.
    if (this->soundManager->Initialize(MixingRate) != xDsResult::Ok) {
        x_printf("xDSoundServer3: no sound output; the game runs silent\n");
        // isOpen is set so that Close, and the destructor through it, still run and delete the
        // manager.
        this->isOpen = true;
        this->silent = true;
        return false;
    }
    this->silent = false;
    this->listener = xAudioListener();
    return xAudioServer3::Open();
}

void xDSoundServer3::Close()
{
    x_assert(this->isOpen);
    // Sounds first: unloading one stops it and lets its resource go.
    if (xResourceServer::HasInstance()) {
        xResourceServer::Instance()->UnloadResources(xResource::SoundInstance);
        xResourceServer::Instance()->UnloadResources(xResource::SoundResource);
    }
    // The manager is deleted only after every sound resource is unloaded, because those resources
    // hold sound objects that the manager created.
    delete this->soundManager;
    this->soundManager = nullptr;
    // Clearing silent lets a later Open start from scratch.
    this->silent = false;
    xAudioServer3::Close();
}

CSoundManager* xDSoundServer3::GetSoundManager()
{
    x_assert(this->isOpen);
    return this->soundManager;
}

bool xDSoundServer3::BeginScene(double time)
{
    if (this->silent) return true;
    return xAudioServer3::BeginScene(time);
}

void xDSoundServer3::UpdateListener(xAudioListener& l)
{
    if (this->silent) return;
    this->listener = l;
    const matrix44& m = l.transform;
    // The listener position is row 3 of the transform, forward is row 2 and up is row 1.
    const float position[3] = {m.m[3][0], m.m[3][1], m.m[3][2]};
    const float velocity[3] = {l.velocity.x, l.velocity.y, l.velocity.z};
    const float forward[3] = {m.m[2][0], m.m[2][1], m.m[2][2]};
    const float up[3] = {m.m[1][0], m.m[1][1], m.m[1][2]};
    const xDsResult hr = this->soundManager->SetListener(position, velocity, forward, up);
    // A failed SetListener is caught only by this assertion.
    x_assert2(hr == xDsResult::Ok, "SUCCEEDED(hr)");
    this->soundManager->SetDopplerFactor(l.dopplerFactor);
}

void xDSoundServer3::StartSound(xSound3* sound)
{
    if (this->silent) return;
    x_assert(sound);
    sound->Start();
}

void xDSoundServer3::UpdateSound(xSound3* sound)
{
    if (this->silent) return;
    x_assert(sound);
    sound->Update();
}

void xDSoundServer3::StopSound(xSound3* sound)
{
    if (this->silent) return;
    x_assert(sound);
    sound->Stop();
}

// Members of a pool, kept alive while the walk calls them.
static std::vector<xResource*> PoolMembers(int type)
{
    // Each member gets an extra reference, so a resource released during the walk stays alive. The
    // caller must Release every returned pointer exactly once. The result is empty when there is
    // no resource server or no pool.
    std::vector<xResource*> members;
    if (!xResourceServer::HasInstance()) return members;
    xRoot* pool = xResourceServer::Instance()->GetResourcePool(type);
    if (!pool) return members;
    for (xRoot* o = pool->GetHead(); o; o = o->GetSucc()) {
        o->AddRef();
        members.push_back(static_cast<xResource*>(o));
    }
    return members;
}

void xDSoundServer3::RefreshStreams()
{
    // Every pool member is released after its check, including members that are not
    // xdsoundresource.
    for (xResource* r : PoolMembers(xResource::SoundResource)) {
        if (r->IsA("xdsoundresource")) {
            xDSoundResource* res = static_cast<xDSoundResource*>(r);
            CStreamingSound* stream = res->GetStreamingSound();
            // A playing stream that needs data gets one block per refresh. The resource's looping
            // flag is passed along.
            if (res->GetStreaming() && stream && stream->IsAnyPlaying() && stream->NeedsRefill()) {
                stream->RefillBlock(res->GetLooping());
            }
        }
        r->Release();
    }
}

void xDSoundServer3::EndScene()
{
    if (this->silent) return;
    const double now = xTimeServer::Instance()->GetTime();
    const double passed = now - this->lastStreamUpdate;
    // Streams refresh at most every 0.02 s. For example, with a last refresh at 1.000 a time of
    // 1.015 is skipped and 1.025 refreshes. A zero or negative gap also refreshes, so a clock that
    // goes back does not stall streaming.
    if (passed > 0.02 || passed <= 0.0) {
        this->lastStreamUpdate = now;
        this->RefreshStreams();
    }
    // One snapshot serves both loops. Its references are released only in the last loop, so that
    // loop must stay after the category loop.
    std::vector<xResource*> sounds = PoolMembers(xResource::SoundInstance);
    for (int c = 0; c < NumCategorys; c++) {
        // Each changed flag is cleared as it is handled. Only playing sounds in that category get
        // an Update.
        if (!this->IsCategoryChanged(c)) continue;
        this->ClearCategoryChanged(c);
        for (xResource* r : sounds) {
            xSound3* s = static_cast<xSound3*>(r);
            if (s->GetCategory() == c && s->IsPlaying()) s->Update();
        }
    }
    // Positional sounds fall silent while the listener is beyond their
    // maximum distance and sound again when it comes back.
    for (xResource* r : sounds) {
        if (r->IsA("xdsound3")) static_cast<xDSound3*>(r)->UpdateDistanceMute();
        r->Release();
    }
    xAudioServer3::EndScene();
}

xSound3* xDSoundServer3::NewSound()
{
    // New sounds are unnamed members of the SoundInstance pool, which EndScene walks.
    return static_cast<xSound3*>(xResourceServer::Instance()->NewResource("xdsound3", nullptr, xResource::SoundInstance));
}

xSoundResource* xDSoundServer3::NewSoundResource(const char* rsrcName)
{
    // Sound resources go into the SoundResource pool under rsrcName, which is the pool
    // RefreshStreams walks.
    return static_cast<xSoundResource*>(
        xResourceServer::Instance()->NewResource("xdsoundresource", rsrcName, xResource::SoundResource));
}
