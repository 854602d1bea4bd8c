#ifndef X_ANIMSTATE_H
#define X_ANIMSTATE_H
//------------------------------------------------------------------------------
//  xAnimClip and xAnimState: what a character plays. A clip is a block of
//  curves of one animation group (three per joint: translation, rotation,
//  scale) weighed by a float variable of the render context; a state mixes
//  its clips by their normalised weights and fades in from the state that
//  played before it over fadeInTime seconds.
//
//  Plain values, copied with their contents.
//------------------------------------------------------------------------------
#include "util/xarray.h"
#include "util/xstring.h"
#include "mathlib/vector.h"
#include "variable/xvariable.h"

class xAnimation;
class xVariableContext;

class xAnimClip {
public:
    xAnimClip() : numCurves(0), firstCurve(0), weight(0.0f), weightChannel(xVariable::InvalidHandle) {}
    xAnimClip(int firstAnimCurveIndex, int numAnimCurves, xVariable::Handle weightChnHandle);

    int GetNumCurves() const { return this->numCurves; }
    int GetFirstCurve() const { return this->firstCurve; }
    void SetWeight(float w) { this->weight = w; }
    float GetWeight() const { return this->weight; }
    xVariable::Handle GetWeightChannel() const { return this->weightChannel; }

private:
    int numCurves;
    int firstCurve;
    float weight;
    xVariable::Handle weightChannel;
};

class xAnimState {
public:
    // Keys per process-wide sampling buffer: the most curves a state drives.
    enum { MaxCurves = 3072 };

    xAnimState() : animGroupIndex(0), fadeInTime(0.0f) {}
    xAnimState(const xAnimState& rhs) = default;
    xAnimState& operator=(const xAnimState& rhs);

    void BeginClips(int num);
    // A clip after the first must drive as many curves as the first.
    void SetClip(int index, const xAnimClip& clip);
    int GetNumClips() const { return this->clips.Size(); }
    xAnimClip& GetClipAt(int index);
    const xAnimClip& GetClipAt(int index) const;
    void ClearClips() { this->clips.Clear(); }

    void SetName(const char* n) { this->name = n ? n : ""; }
    const char* GetName() const { return this->name.Get(); }
    void SetAnimGroupIndex(int i) { this->animGroupIndex = i; }
    int GetAnimGroupIndex() const { return this->animGroupIndex; }
    void SetFadeInTime(float t) { this->fadeInTime = t; }
    float GetFadeInTime() const { return this->fadeInTime; }

    // The weight-normalised mix of the clips at time t into keyArray (one
    // key per curve of a clip); false, keys untouched, when the clips
    // weigh nothing together. scratch takes each clip's own samples.
    bool Sample(float time, xAnimation* animSource, const xVariableContext* varContext, vector4* keyArray,
                vector4* scratch, int keyArraySize);

private:
    xArray<xAnimClip> clips;
    xString name;
    int animGroupIndex;
    float fadeInTime;
};

#endif
