#ifndef SCHOLIX_INFRASTRUCTURECMD_H
#define SCHOLIX_INFRASTRUCTURECMD_H
//------------------------------------------------------------------------------
//  The game's and the game state's commands that make structures or set
//  their state are the infrastructure's commands of the same prototype and
//  code: they run those on the infrastructure with the line's arguments,
//  so every such line is checked in one place.
//------------------------------------------------------------------------------
#include "scholix/tools/infrastructure.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "kernel/xclass.h"

// Runs the command on the infrastructure (null: refused, no game open);
// its refusal is the line's.
inline void x_infrastructurecmd(Infrastructure* infra, xCmd* cmd)
{
    if (!infra) {
        cmd->Fail("no game is open: there is no infrastructure");
        return;
    }
    xCmdProto* proto = infra->GetClass()->FindCmdById(cmd->GetId());
    x_assert(proto);
    cmd->Rewind();
    proto->Dispatch(infra, cmd);
}

#endif
