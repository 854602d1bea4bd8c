#ifndef X_ANIMATIONSERVER_H
#define X_ANIMATIONSERVER_H
//------------------------------------------------------------------------------
//  xAnimationServer (class "xanimationserver", at "/sys/servers/anim"): the
//  factory of animation resources. Animations are shared by name through
//  the resource server's animation pool: the caller sets the file name of
//  one that is not loaded yet, loads it, and releases it when done.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "resource/xanimationfactory.h"
#include "anim2/xanimation.h"

class xResourceServer;

class xAnimationServer : public xRoot, public xAnimationFactory {
public:
    xAnimationServer();
    ~xAnimationServer() override;

    xAnimation* NewMemoryAnimation(const char* rsrcName) override;
    // There is no streaming animation class: null.
    virtual xAnimation* NewStreamingAnimation();

private:
    xAutoRef<xResourceServer> refResourceServer;
};

#endif
