//------------------------------------------------------------------------------
//  xSound3 and xSoundResource: the device-independent sound classes.
//------------------------------------------------------------------------------
#include "audio3/xsound3.h"
#include "audio3/xsoundresource.h"
#include "audio3/xaudioserver3.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xSound3, "xresource");
X_IMPLEMENT_CLASS_NOCMDS(xSoundResource, "xresource");

// With an outside cone angle of 360 and an outside volume of 1, the cone has no effect by default.
// The volume and 3D dirty flags start set, so the first update applies them.
xSound3::xSound3()
    : numTracks(5),
      ambient(false),
      streaming(false),
      looping(false),
      priority(0),
      volume(1.0f),
      velocity(0.0f, 0.0f, 0.0f),
      minDist(10.0f),
      maxDist(100.0f),
      insideConeAngle(0),
      outsideConeAngle(360),
      coneOutsideVolume(1.0f),
      category(0),
      volumeDirty(true),
      props3DDirty(true),
      playTime(0.0f)
{
}

xSound3::~xSound3()
{
    if (this->IsLoaded()) this->Unload();
}

// The base loads nothing: it is usable as a sound that never plays.
bool xSound3::LoadResource()
{
    this->SetState(Valid);
    return true;
}

void xSound3::UnloadResource()
{
    this->SetState(Unloaded);
}

// In the base class, Start, Stop, Update, Pause and Resume do nothing and IsPlaying returns false.
// As a result, EndScene never calls Update on a base sound.
void xSound3::Start()
{
}

void xSound3::Stop()
{
}

void xSound3::Update()
{
}

bool xSound3::IsPlaying()
{
    return false;
}

void xSound3::Pause()
{
}

void xSound3::Resume()
{
}

void xSound3::SetCategory(int c)
{
    // EndScene compares categories against 0 to NumCategorys-1, so a sound outside that range
    // would never be updated.
    x_assert(c >= 0 && c < xAudioServer3::NumCategorys);
    this->category = c;
}

// These defaults match the same-named fields of xSound3.
xSoundResource::xSoundResource() : numTracks(5), ambient(false), streaming(false), looping(false)
{
}

xSoundResource::~xSoundResource()
{
    if (this->IsLoaded()) this->Unload();
}

bool xSoundResource::LoadResource()
{
    this->SetState(Valid);
    return true;
}

void xSoundResource::UnloadResource()
{
    this->SetState(Unloaded);
}
