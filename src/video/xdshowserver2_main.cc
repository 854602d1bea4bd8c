//------------------------------------------------------------------------------
//  xDShowServer2
//------------------------------------------------------------------------------
#include "video/xdshowserver2.h"
#include "kernel/xkernelserver.h"

// Registered under the class name "xvideoserver2", so a script that asks for the plain server's
// class also accepts this one.
X_IMPLEMENT_CLASS_NOCMDS(xDShowServer2, "xvideoserver2");

xDShowServer2::xDShowServer2()
{
}

// Close runs first, so an open server shuts down through its own Close before
// DeleteVideoControllers stops and deletes any controller still held.
xDShowServer2::~xDShowServer2()
{
    // The controllers are ours: they go while this class still exists.
    if (this->IsOpen()) this->Close();
    this->DeleteVideoControllers();
}

// Makes a controller for the file and gives it to AddVideoController, which keeps it until
// DeleteVideoControllers stops and deletes it. The controller comes back unstarted, and a null or
// empty name fails the assert.
xVideoController* xDShowServer2::NewVideoController(const char* fileName)
{
    x_assert(fileName && fileName[0]);
    xDShowController* result = new xDShowController;
    x_assert(result != 0);
    result->SetFilename(fileName);
    this->AddVideoController(result);
    return result;
}
