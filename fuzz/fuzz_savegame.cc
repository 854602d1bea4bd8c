//------------------------------------------------------------------------------
//  Fuzz target: the game part of a saved game (the binary object script of
//  the game state), packed into a saved-game archive with its check as the
//  game writes it, and loaded over the running game as the load window
//  does. Bytes given straight to the archive would almost all fail its
//  check before a single line runs; packed so, the mutations reach the
//  game state's commands and the texts they parse.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "file/xsavegamearchive.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "scholix/flow/game.h"
#include "shell/scholixserver.h"
#include <string>

namespace {

class GamePart : public xSaveGameArchive::PartWriter {
public:
    GamePart(const uint8_t* d, size_t n) : data(d), size(n) {}
    bool WriteParts(const char* folder) override
    {
        fuzz::WriteFile(std::string(folder) + "/game", this->data, this->size);
        return true;
    }

private:
    const uint8_t* data;
    size_t size;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScholixServer* app = fuzz::App();
    GamePart part(data, size);
    if (!xSaveGameArchive::Save("save:", "fuzz.scholixflorantis", &part)) return 0;
    if (!app->GameLoad("fuzz.scholixflorantis", false) || !Game::HasInstance()) return 0;
    Game* game = Game::Instance();
    xTimeServer* time = xKernelServer::Instance()->GetTimeServer();
    game->SetTimeFactor(4.0f);
    for (int i = 0; i < 40 && game->IsOpen(); i++) {
        time->LockDeltaT(0.1);
        time->Trigger();
        game->Trigger();
    }
    return 0;
}
