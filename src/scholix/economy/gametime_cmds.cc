//------------------------------------------------------------------------------
//  GameTime script commands. A typed console line must not end the game:
//  arguments and the pause state are checked before the asserting setters.
//------------------------------------------------------------------------------
#include "scholix/economy/gametime.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static GameTime* Self(void* o)
{
    return static_cast<GameTime*>(static_cast<xRoot*>(o));
}

static void n_setdayinreal(void* o, xCmd* cmd)
{
    // On a bad length the command fails with a message naming the minimum, the refused value and
    // the length that stays in effect; SetDayInReal is not reached.
    float v = cmd->In()->GetF();
    // Written so that NaN is refused as well.
    if (!(v >= GameTime::MinDayInReal)) {
        cmd->Fail("a game day lasts at least %s seconds, not %s; the day length stays %s",
                  x_numbertext(GameTime::MinDayInReal).Get(), x_numbertext(v).Get(),
                  x_numbertext(Self(o)->GetDayInReal()).Get());
        return;
    }
    Self(o)->SetDayInReal(v);
}

static void n_asstring(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->AsString().Get());
}

static void n_pause(void* o, xCmd* cmd)
{
    // Pausing twice would trip the assert in Pause, so a second request becomes a command failure
    // instead.
    if (Self(o)->Paused()) {
        cmd->Fail("the game time is paused already");
        return;
    }
    Self(o)->Pause();
}

static void n_unpause(void* o, xCmd* cmd)
{
    // Likewise, unpausing a running clock would trip the assert in Unpause.
    if (!Self(o)->Paused()) {
        cmd->Fail("the game time is not paused");
        return;
    }
    Self(o)->Unpause();
}

static void n_paused(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Paused());
}

void GameTime_initcmds(xClass* cl)
{
    // Each command name gives result type, name and argument types, matching what its handler
    // reads and writes: v_setdayinreal_f takes one float and returns nothing, b_paused_v takes
    // nothing and returns a bool.
    cl->BeginCmds();
    cl->AddCmd("v_setdayinreal_f", 'STDR', n_setdayinreal);
    cl->AddCmd("s_asstring_v", 'ASST', n_asstring);
    cl->AddCmd("v_pause_v", 'DOPS', n_pause);
    cl->AddCmd("v_unpause_v", 'UNPS', n_unpause);
    cl->AddCmd("b_paused_v", 'ISPS', n_paused);
    cl->EndCmds();
}
