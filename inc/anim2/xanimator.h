#ifndef X_ANIMATOR_H
#define X_ANIMATOR_H
//------------------------------------------------------------------------------
//  xAnimator (class "xanimator"): the base of every animator. An animator
//  reads one float, its channel (the variable "time" unless set), from the
//  variables of the render context a node renders in, and writes what it
//  makes of it into the node. Nodes list their animators by path and run
//  those of the type they are rendering (xSceneNode::Animate).
//
//  Loop animators repeat with the period of their last key; one-shot
//  animators hold their first and last values outside the keys.
//------------------------------------------------------------------------------
#include "scene/xscenenode.h"
#include "variable/xvariable.h"
#include "util/xarray.h"
#include <cmath>

// One key: a time and its value.
template <class T> struct xAnimKey {
    xAnimKey() : time(0.0f), value() {}
    xAnimKey(float t, const T& v) : time(t), value(v) {}
    float time;
    T value;
};

class xAnimator : public xSceneNode {
public:
    enum LoopType {
        Loop = 0,
        OneShot = 1,
    };

    xAnimator();
    ~xAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;

    using xSceneNode::Animate;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // Declares the variable when it is not declared yet.
    void SetChannel(const char* name);
    // The channel's name, or null.
    const char* GetChannel() const;
    xVariable::Handle GetChannelHandle() const { return this->channelVarHandle; }
    void SetLoopType(LoopType t) { this->loopType = t; }
    LoopType GetLoopType() const { return this->loopType; }

    // "loop" gives Loop, every other text OneShot.
    static LoopType StringToLoopType(const char* str);
    static const char* LoopTypeToString(LoopType t);

protected:
    // The start every subclass's Animate shares: the channel's time in the
    // render context. False when the context lacks the channel variable or
    // it holds no float.
    bool GetChannelTime(xSceneNode* sceneNode, xRenderContext* renderContext, float& t) const;
    // The channel's time, or 0 with a warning naming the class and the
    // channel when the context lacks the variable: a scene rendered where
    // nobody sets its time still shows its first pose.
    float GetChannelTimeOrZero(xSceneNode* sceneNode, xRenderContext* renderContext, const char* className) const;

    // The neighbouring keys of time t under the loop type: k1 is keys[i],
    // k0 keys[i - 1], and lerp runs from 0 at k0 to 1 at k1. False for keys
    // that cannot be sampled: fewer than two, a last time of 0 or less, a
    // first time other than 0, or a time that is not a number.
    template <class T> bool LocateKey(float t, const xArray<xAnimKey<T>>& keys, int& i, float& lerp) const;
    // The add-key commands take the keys as given; a first key that is not
    // at time 0 is reported, since the array will never be sampled.
    template <class T> void WarnFirstKey(const xArray<xAnimKey<T>>& keys, const char* what) const
    {
        if (1 == keys.Size() && 0.0f != keys.At(0).time) WarnFirstKeyTime(keys.At(0).time, what);
    }
    void WarnFirstKeyTime(float time, const char* what) const;

    LoopType loopType;
    xVariable::Handle channelVarHandle;
};

template <class T> bool xAnimator::LocateKey(float t, const xArray<xAnimKey<T>>& keys, int& i, float& lerp) const
{
    const int numKeys = keys.Size();
    if (numKeys < 2) return false;
    const float lastTime = keys.At(numKeys - 1).time;
    if (lastTime <= 0.0f) return false;
    const float firstTime = keys.At(0).time;
    if (0.0f != firstTime) return false;

    if (Loop == this->loopType) t = t - lastTime * floorf(t / lastTime);
    if (t < firstTime) t = firstTime;
    else if (t >= lastTime) t = lastTime - 0.001f;

    i = 1;
    while (i < numKeys && !(keys.At(i).time > t)) i++;
    // A time that is not a number finds no later key.
    if (i >= numKeys) return false;
    const float t0 = keys.At(i - 1).time;
    lerp = (t - t0) / (keys.At(i).time - t0);
    return true;
}

#endif
