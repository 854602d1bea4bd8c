//------------------------------------------------------------------------------
//  Fuzz target: the options file, loaded over the running game's options
//  as at start-up, then saved and loaded again as the next start would.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "gameutil/preferences.h"
#include "kernel/xfileserver2.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::App();
    static bool assigned = xFileServer2::Instance()->SetAssign("fuzzopt", (fuzz::Dir() + "/").c_str());
    if (!assigned) return 0;
    fuzz::WriteFile(fuzz::Dir() + "/options.x2", data, size);
    Preferences* prefs = Preferences::Instance();
    prefs->SetDefaults();
    prefs->Load("fuzzopt:options.x2");
    if (prefs->Save("fuzzopt:saved.x2")) prefs->Load("fuzzopt:saved.x2");
    // Options a file added stay out of the next input's run.
    prefs->GetOptionsNode()->Release();
    prefs->SetDefaults();
    return 0;
}
