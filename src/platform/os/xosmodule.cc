//------------------------------------------------------------------------------
//  Shared libraries through dlopen.
//------------------------------------------------------------------------------
#include "platform/os/xosmodule.h"
#include <dlfcn.h>

// Fills why, when given, with dlerror's text; reading dlerror also clears the pending error.
static void Reason(std::string* why)
{
    if (!why) return;
    const char* e = dlerror();
    *why = e ? e : "unknown reason";
}

void* xOsLoadModule(const char* path, std::string* why)
{
    if (!path || !path[0]) {
        if (why) *why = "no path";
        return nullptr;
    }
    // Local binding: the library's names never stand in for the program's.
    void* m = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!m) Reason(why);
    return m;
}

void* xOsModuleSymbol(void* module, const char* name, std::string* why)
{
    if (!module || !name) {
        if (why) *why = "no module or name";
        return nullptr;
    }
    // Clears any earlier error, so the dlerror read in Reason belongs to this dlsym alone.
    dlerror();
    void* s = dlsym(module, name);
    // A symbol that resolves to a null address is also reported as a failure here.
    if (!s) Reason(why);
    return s;
}

void xOsFreeModule(void* module)
{
    // A null module is ignored.
    if (module) dlclose(module);
}
