//------------------------------------------------------------------------------
//  The list of class packages.
//------------------------------------------------------------------------------
#include "app/packages.h"
#include "kernel/xkernelserver.h"
#include "script/xscriptpackage.h"
#include "variable/xvariablepackage.h"
#include "misc/xmiscpackage.h"
#include "locale/xlocalepackage.h"
#include "file/xfilepackage.h"
#include "gui/xguipackage.h"
#include "gameutil/gameutilpackage.h"
#include "koval/xkovalpackage.h"
#include "scholix/scholixpackage.h"
#include "resource/xresourcepackage.h"
#include "gfx2/xgfxpackage.h"
#include "input/xinputpackage.h"
#include "shadow/xshadowpackage.h"
#include "scene/xscenepackage.h"
#include "anim2/xanim2package.h"
#include "video/xvideopackage.h"
#include "audio3/xaudio3package.h"
#include "scholixgui/scholixguipackage.h"
#include "shell/shellpackage.h"
#include "particle/xparticlepackage.h"
#include "nature/xnaturepackage.h"
#include "deformers/xdeformerspackage.h"
#include "scenetools/xscenetoolspackage.h"

// Hands the kernel server the registration function of each of the 23 packages, one call per
// package and always in this order. A package listed here may build on the classes of any package
// listed above it.
void x_addpackages(xKernelServer* ks)
{
    // A null kernel server stops here, before any package is handed over.
    x_assert(ks);
    // Lower modules first: a class names its super class when it is added.
    ks->AddPackage(x_addscriptpackage);
    // The variable package is always registered here; the headless start-up creates a variable
    // server only when this registration has made its class known.
    ks->AddPackage(x_addvariablepackage);
    ks->AddPackage(x_addmiscpackage);
    ks->AddPackage(x_addlocalepackage);
    ks->AddPackage(x_addfilepackage);
    ks->AddPackage(x_addresourcepackage);
    ks->AddPackage(x_addgfxpackage);
    ks->AddPackage(x_addaudio3package);
    ks->AddPackage(x_addinputpackage);
    ks->AddPackage(x_addshadowpackage);
    ks->AddPackage(x_addscenepackage);
    ks->AddPackage(x_addanim2package);
    ks->AddPackage(x_adddeformerspackage);
    ks->AddPackage(x_addparticlepackage);
    ks->AddPackage(x_addnaturepackage);
    ks->AddPackage(x_addguipackage);
    ks->AddPackage(x_addscenetoolspackage);
    ks->AddPackage(x_addgameutilpackage);
    ks->AddPackage(x_addkovalpackage);
    ks->AddPackage(x_addscholixpackage);
    // Video follows the game packages, so its classes may name any class registered above.
    ks->AddPackage(x_addvideopackage);
    ks->AddPackage(x_addscholixguipackage);
    // The shell package comes last of all, so it may refer to the classes of every other package.
    ks->AddPackage(x_addshellpackage);
}
