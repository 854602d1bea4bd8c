//------------------------------------------------------------------------------
//  Script commands of xGfxServer2.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// Converts the untyped object pointer to xRoot first and only then down to xGfxServer2, so the
// pointer must be to an xRoot that really is an xGfxServer2.
static xGfxServer2* Self(void* o)
{
    return static_cast<xGfxServer2*>(static_cast<xRoot*>(o));
}

// The largest back buffer side that every device of the OpenGL version the
// display asks for can make; a larger one would fail when the display
// opens, and that failure ends the program.
static const int kMaxDisplaySide = 8192;

// Reads all seven arguments in signature order before any check. A failed check returns before
// SetDisplayMode, so the current mode stays as it was.
static void n_setdisplaymode(void* o, xCmd* cmd)
{
    const char* title = cmd->In()->GetS();
    const char* typeWord = cmd->In()->GetS();
    int x = cmd->In()->GetI();
    int y = cmd->In()->GetI();
    int w = cmd->In()->GetI();
    int h = cmd->In()->GetI();
    bool vsync = cmd->In()->GetB();
    // Servers without display modes refuse the command with a script error rather than reaching
    // the base SetDisplayMode, which only reports an error.
    if (!Self(o)->HasDisplayModes()) {
        cmd->Fail("setdisplaymode: this graphics server has no display device");
        return;
    }
    // The position is stored as a short below, so values outside the short range are refused here
    // rather than truncated; for example, x = 40000 fails instead of wrapping to a negative
    // number.
    if (x < -32768 || x > 32767 || y < -32768 || y > 32767) {
        cmd->Fail("setdisplaymode: position %d, %d out of range", x, y);
        return;
    }
    // Both sides must lie in 1..kMaxDisplaySide: 8192 x 8192 passes, while 0 x 600 or 8193 x 100
    // fails.
    if (w <= 0 || w > kMaxDisplaySide || h <= 0 || h > kMaxDisplaySide) {
        cmd->Fail("setdisplaymode: size %d x %d out of range (1 to %d a side)", w, h, kMaxDisplaySide);
        return;
    }
    xDisplayMode2 mode;
    mode.SetWindowTitle(title);
    mode.SetType(xDisplayMode2::StringToType(typeWord));
    mode.SetXPos((short)x);
    mode.SetYPos((short)y);
    mode.SetWidth(w);
    mode.SetHeight(h);
    mode.SetVerticalSync(vsync);
    Self(o)->SetDisplayMode(mode);
}

// Writes the same seven values, in the same order, that setdisplaymode reads, so this command's
// output can be passed straight back as that command's input.
static void n_getdisplaymode(void* o, xCmd* cmd)
{
    if (!Self(o)->HasDisplayModes()) {
        cmd->Fail("getdisplaymode: this graphics server has no display device");
        return;
    }
    const xDisplayMode2& mode = Self(o)->GetDisplayMode();
    cmd->Out()->SetS(mode.GetWindowTitle());
    cmd->Out()->SetS(xDisplayMode2::TypeToString(mode.GetType()));
    cmd->Out()->SetI(mode.GetXPos());
    cmd->Out()->SetI(mode.GetYPos());
    cmd->Out()->SetI(mode.GetWidth());
    cmd->Out()->SetI(mode.GetHeight());
    cmd->Out()->SetB(mode.GetVerticalSync());
}

static void n_opendisplay(void* o, xCmd* cmd)
{
    // A second open is refused with a script error instead of reaching the assert in OpenDisplay.
    // On success, the output tells whether opening worked.
    if (Self(o)->IsDisplayOpen()) {
        cmd->Fail("opendisplay: the display is open already");
        return;
    }
    cmd->Out()->SetB(Self(o)->OpenDisplay());
}

static void n_closedisplay(void* o, xCmd* cmd)
{
    // Closing a display that is not open is refused here for the same reason, before the assert in
    // CloseDisplay.
    if (!Self(o)->IsDisplayOpen()) {
        cmd->Fail("closedisplay: the display is not open");
        return;
    }
    Self(o)->CloseDisplay();
}

static void n_getfeatureset(void* o, xCmd* cmd)
{
    // The base class's GetFeatureSet returns InvalidFeatureSet, which FeatureSetToString turns
    // into "invalid".
    cmd->Out()->SetS(xGfxServer2::FeatureSetToString(Self(o)->GetFeatureSet()));
}

static void n_savescreenshot(void* o, xCmd* cmd)
{
    const char* fileName = cmd->In()->GetS();
    // When x_cmdnonempty rejects the name, the command stops before Screenshot runs. Screenshot's
    // bool result is dropped because the signature returns nothing.
    if (!x_cmdnonempty(cmd, fileName, "savescreenshot: file name")) return;
    Self(o)->Screenshot(fileName);
}

void xGfxServer2_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each signature reads outputs_name_inputs, with one letter per value (s string, i int, b
    // bool, v none). It must match the Get and Set calls in its handler, and the four-character
    // code is the command's id.
    cl->AddCmd("v_setdisplaymode_ssiiiib", 'SDMD', n_setdisplaymode);
    cl->AddCmd("ssiiiib_getdisplaymode_v", 'GDMD', n_getdisplaymode);
    cl->AddCmd("b_opendisplay_v", 'ODSP', n_opendisplay);
    cl->AddCmd("v_closedisplay_v", 'CDSP', n_closedisplay);
    cl->AddCmd("s_getfeatureset_v", 'GFTS', n_getfeatureset);
    cl->AddCmd("v_savescreenshot_s", 'SSCS', n_savescreenshot);
    cl->EndCmds();
}
