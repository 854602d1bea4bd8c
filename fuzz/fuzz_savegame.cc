//------------------------------------------------------------------------------
//  Fuzz target: the bytes of a saved-game archive, loaded over the
//  running game as the load window does.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "shell/scholixserver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScholixServer* app = fuzz::App();
    fuzz::WriteFile(fuzz::Dir() + "/save/fuzz.scholixflorantis", data, size);
    app->GameLoad("fuzz.scholixflorantis", false);
    return 0;
}
