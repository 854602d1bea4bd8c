//------------------------------------------------------------------------------
//  xVideoServer
//------------------------------------------------------------------------------
#include "video/xvideoserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "video/xvideopackage.h"

X_IMPLEMENT_SINGLETON_CLASS(xVideoServer, "xroot");

xVideoServer* xVideoServer::Singleton = nullptr;

// As with xVideoServer2, a second live instance fails the assert.
xVideoServer::xVideoServer() : isOpen(false), isPlaying(false), enableScaling(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xVideoServer::~xVideoServer()
{
    // Released while open or playing (at shut-down, or a tool's end): the
    // video simply ends with it; nothing is held that needs stopping.
    Singleton = nullptr;
}

xVideoServer* xVideoServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool xVideoServer::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
    return true;
}

void xVideoServer::Close()
{
    x_assert(this->isOpen);
    if (this->isPlaying) this->Stop();
    this->isOpen = false;
}

// Only records the name and sets the playing flag, with no picture or sound. A playing video must
// be stopped first, or the assert fires.
bool xVideoServer::PlayFile(const char* name)
{
    x_assert(name && name[0]);
    x_assert(!this->isPlaying);
    this->fileName = name;
    this->isPlaying = true;
    return true;
}

// Here a script line plays like PlayFile; xDShowServer overrides both to choose whether a failure
// is fatal.
bool xVideoServer::PlayFileFromLine(const char* name)
{
    return this->PlayFile(name);
}

void xVideoServer::Stop()
{
    x_assert(this->isPlaying);
    this->isPlaying = false;
}

void xVideoServer::Trigger()
{
    x_assert(this->isOpen);
    // No decoder: the video is over at the next frame.
    if (this->isPlaying) this->Stop();
}

// Gives a plain xvideoserver, which decodes nothing. It registers the package if the class is
// unknown, sets a default video: assign only when that assign is unresolved, creates the server at
// /sys/servers/video and opens it if it is not open yet.
xVideoServer* x_headlessvideo(xKernelServer* ks)
{
    x_assert(ks);
    if (!ks->FindClass("xvideoserver")) ks->AddPackage(x_addvideopackage);
    xFileServer2* fs = ks->GetFileServer();
    // An assign that already resolves is kept, so the default applies only when none is set.
    if (fs->IsUnresolved(fs->GetAssign("video").Get())) fs->SetAssign("video", "home:data/videos/");
    auto* video = static_cast<xVideoServer*>(ks->NewTyped("xvideoserver", "/sys/servers/video"));
    x_assert(video);
    if (!video->IsOpen()) video->Open();
    return video;
}
