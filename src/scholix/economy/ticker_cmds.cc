//------------------------------------------------------------------------------
//  Ticker script commands.
//------------------------------------------------------------------------------
#include "scholix/economy/ticker.h"
#include "scholix/economy/gametime.h"
#include "kernel/xcmd.h"

static Ticker* Self(void* o)
{
    return static_cast<Ticker*>(static_cast<xRoot*>(o));
}

// A neutral message, shown as it is given.
static void n_addmessage(void* o, xCmd* cmd)
{
    // The command takes one string; a missing string fails the command instead of reaching
    // AddMessage.
    const char* text = cmd->In()->GetS();
    if (!text) {
        cmd->Fail("a message text is needed");
        return;
    }
    // Without a GameTime instance the command fails rather than adding a message.
    if (!GameTime::HasInstance()) {
        cmd->Fail("there is no game time to time the message");
        return;
    }
    Self(o)->AddMessage(xString(text), 1);
}

void Ticker_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Registered as taking one string and returning nothing.
    cl->AddCmd("v_addmessage_s", 'ADME', n_addmessage);
    cl->EndCmds();
}
