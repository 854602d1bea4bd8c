//------------------------------------------------------------------------------
//  Fuzz target: the game-state texts a saved game carries, each given to
//  its replay command on the running game's state object. The first byte
//  chooses the command, the rest is its text. Commands that append (a
//  statistic, an archived message) are left out: a fuzzing run would grow
//  the game without end; their texts go through the same parsers.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "shell/scholixserver.h"
#include "scholix/flow/game.h"
#include "scholix/flow/gamestate.h"
#include "kernel/xclass.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::App();
    static const char* const kCommands[] = {"setgamemasterstate", "seteventmanagerstate", "setcurrentstatistic",
                                            "restoreproductssold"};
    if (size < 1) return 0;
    const char* name = kCommands[data[0] % (sizeof(kCommands) / sizeof(kCommands[0]))];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!Game::HasInstance() || !Game::Instance()->GetGameState()) return 0;
    GameState* state = Game::Instance()->GetGameState();
    xCmdProto* proto = state->GetClass()->FindCmdByName(name);
    if (!proto) return 0;
    xCmd* cmd = proto->NewCmd();
    cmd->In()->SetS(text.c_str());
    state->Dispatch(cmd);
    proto->RelCmd(cmd);
    return 0;
}
