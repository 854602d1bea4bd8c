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
    // render context. False when the context lacks the channel variable.
    bool GetChannelTime(xSceneNode* sceneNode, xRenderContext* renderContext, float& t) const;

    LoopType loopType;
    xVariable::Handle channelVarHandle;
};

#endif
