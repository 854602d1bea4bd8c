//------------------------------------------------------------------------------
//  xAnimationServer: animations from the resource server's pool.
//------------------------------------------------------------------------------
#include "anim2/xanimationserver.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xAnimationServer, "xroot");

xAnimationServer::xAnimationServer() : refResourceServer("/sys/servers/resource") {}

xAnimationServer::~xAnimationServer() {}

xAnimation* xAnimationServer::NewMemoryAnimation(const char* rsrcName)
{
    x_assert2(rsrcName, "rsrcName");
    xResource* r = this->refResourceServer->NewResource("xmemoryanimation", rsrcName, xResource::Animation);
    x_assert2(r, "obj");
    return static_cast<xAnimation*>(r);
}

xAnimation* xAnimationServer::NewStreamingAnimation()
{
    return nullptr;
}
