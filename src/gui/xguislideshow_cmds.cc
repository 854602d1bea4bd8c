//------------------------------------------------------------------------------
//  xGuiSlideShow script commands.
//------------------------------------------------------------------------------
#include "gui/xguislideshow.h"
#include "kernel/xcmd.h"

static xGuiSlideShow* Self(void* o)
{
    return static_cast<xGuiSlideShow*>(static_cast<xRoot*>(o));
}

// !(seconds >= 0) also rejects NaN, since every comparison with NaN is false.
static void n_setintervall(void* o, xCmd* cmd)
{
    const double seconds = cmd->In()->GetF();
    if (!(seconds >= 0)) {
        cmd->Fail("xguislideshow: the interval must not be negative");
        return;
    }
    Self(o)->SetInterval(seconds);
}

static void n_setloopmode(void* o, xCmd* cmd)
{
    Self(o)->SetLoop(cmd->In()->GetB());
}

static void n_addpicture(void* o, xCmd* cmd)
{
    const char* brush = cmd->In()->GetS();
    // Only a missing string fails. An empty name is stored as given, and a repeated name adds a
    // repeated slide.
    if (!brush) {
        cmd->Fail("xguislideshow: no brush name given");
        return;
    }
    Self(o)->AddPicture(brush);
}

static void n_removeallpictures(void* o, xCmd*)
{
    Self(o)->RemoveAllPictures();
}

void xGuiSlideShow_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // The spelling is the scripts' own.
    cl->AddCmd("v_setintervall_f", 'SITV', n_setintervall);
    cl->AddCmd("v_setloopmode_b", 'SLMD', n_setloopmode);
    cl->AddCmd("v_addpicture_s", 'APIC', n_addpicture);
    cl->AddCmd("v_removeallpictures_v", 'RMPX', n_removeallpictures);
    cl->EndCmds();
}
