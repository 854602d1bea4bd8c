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

// The animation of a file name through the server, loaded if it was not
// yet; null, with a line naming `who`, when there is no server or the file
// is missing or does not load. The readers end the program on a missing
// file, which a name from a scene file or a script line must not be able
// to do; a broken file stays fatal, as shipped data that is damaged.
xAnimation* xLoadNamedAnimation(xAnimationServer* server, const xString& name, const char* who);

#endif
