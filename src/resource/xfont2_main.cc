/*
 * Registers xFont2 as an xresource class and unloads a font that is still loaded when it is
 * destroyed.
 */
#include "resource/xfont2.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xFont2, "xresource");

xFont2::xFont2()
{
}

xFont2::~xFont2()
{
    if (this->IsLoaded()) this->Unload();
}
