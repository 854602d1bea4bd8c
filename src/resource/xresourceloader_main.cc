/*
 * Base resource loader with no format of its own: its Load always returns false, so a mesh that
 * resolves one fails to load.
 */
#include "resource/xresourceloader.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xResourceLoader, "xroot");

xResourceLoader::xResourceLoader()
{
}

xResourceLoader::~xResourceLoader()
{
}

bool xResourceLoader::Load(const char*, xResource*)
{
    return false;
}
