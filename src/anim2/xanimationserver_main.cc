//------------------------------------------------------------------------------
//  xAnimationServer: animations from the resource server's pool.
//------------------------------------------------------------------------------
#include "anim2/xanimationserver.h"
#include "resource/xresourceserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"

X_IMPLEMENT_CLASS_NOCMDS(xAnimationServer, "xroot");

// refResourceServer is bound to the object at this path, which NewMemoryAnimation goes through for
// every animation it makes.
xAnimationServer::xAnimationServer() : refResourceServer("/sys/servers/resource") {}

xAnimationServer::~xAnimationServer() {}

xAnimation* xAnimationServer::NewMemoryAnimation(const char* rsrcName)
{
    x_assert2(rsrcName, "rsrcName");
    // Asks the resource server for an xmemoryanimation of type Animation under this name; the
    // static_cast relies on that class being an xAnimation.
    xResource* r = this->refResourceServer->NewResource("xmemoryanimation", rsrcName, xResource::Animation);
    x_assert2(r, "obj");
    return static_cast<xAnimation*>(r);
}

xAnimation* xAnimationServer::NewStreamingAnimation()
{
    return nullptr;
}

// Returns the animation for this file name, or null after printing an error tagged with who; an
// animation already loaded under the name is returned without touching the file.
xAnimation* xLoadNamedAnimation(xAnimationServer* server, const xString& name, const char* who)
{
    // A program without animations (a tool running scene scripts) has no
    // animation server: nothing to load from.
    if (!server) {
        x_printf("%s: Error loading animation '%s'\n", who, name.Get());
        return nullptr;
    }
    xAnimation* anim = server->NewMemoryAnimation(name.Get());
    x_assert(anim);
    if (!anim->IsLoaded()) {
        anim->SetFilename(name);
        bool exists = xKernelServer::Instance()->GetFileServer()->FileExists(name.Get());
        if (!exists || !anim->Load()) {
            x_printf("%s: Error loading animation '%s'\n", who, name.Get());
            // Release gives back the reference NewMemoryAnimation handed out, so a failed load
            // leaves the caller holding nothing.
            anim->Release();
            return nullptr;
        }
    }
    return anim;
}
