//------------------------------------------------------------------------------
//  Fuzz target: a level file (or a saved game's state as text, which the
//  same loader replays) started over the running game. Everything after a
//  line "# --- terrain ---" is the terrain file "levels:terrains/fuzz.x",
//  so that the terrain a level pack ships is fuzzed with it.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "shell/scholixserver.h"
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScholixServer* app = fuzz::App();
    static const char kSplit[] = "# --- terrain ---\n";
    const size_t splitLen = sizeof(kSplit) - 1;
    size_t levelSize = size;
    for (size_t i = 0; i + splitLen <= size; i++) {
        if (0 == memcmp(data + i, kSplit, splitLen)) {
            levelSize = i;
            break;
        }
    }
    fuzz::WriteFile(fuzz::Dir() + "/levels/fuzz", data, levelSize);
    if (levelSize < size) {
        fuzz::WriteFile(fuzz::Dir() + "/levels/terrains/fuzz.x", data + levelSize + splitLen,
                        size - levelSize - splitLen);
    }
    app->LevelLoad("fuzz");
    return 0;
}
