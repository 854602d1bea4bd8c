//------------------------------------------------------------------------------
//  xGuiSkin script commands. A brush name already in the table, a dynamic
//  brush smaller than one pixel and a sound name other than "ButtonClick"
//  fail and change nothing.
//------------------------------------------------------------------------------
#include "gui/xguiskin.h"
#include "audio3/xsound3.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The object pointer arrives as void* and is cast to xRoot* before the downcast to xGuiSkin*. This
// is correct only if o was made from an xRoot*, because the downcast is the step that applies any
// offset between the two classes.
static xGuiSkin* Self(void* o)
{
    return static_cast<xGuiSkin*>(static_cast<xRoot*>(o));
}

// Each of x, y, z and w must pass x_cmdrange within -1e30 to 1e30 under the given label. The &&
// chain stops at the first component that fails.
static bool Finite4(xCmd* cmd, const vector4& v, const char* what)
{
    return x_cmdrange(cmd, v.x, -1e30, 1e30, what) && x_cmdrange(cmd, v.y, -1e30, 1e30, what) &&
           x_cmdrange(cmd, v.z, -1e30, 1e30, what) && x_cmdrange(cmd, v.w, -1e30, 1e30, what);
}

// The floats are read in x, y, z, w order, the order the 'ffff' signatures promise. Separate
// statements fix that order, while four GetF() calls passed as arguments to one constructor would
// run in an unspecified order.
static vector4 In4(xCmd* cmd)
{
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    return v;
}

// Values are written in the same x, y, z, w order, so a 'ffff_get..._v' result lines up with what
// the matching setter took.
static void Out4(xCmd* cmd, const vector4& v)
{
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
    cmd->Out()->SetF(v.z);
    cmd->Out()->SetF(v.w);
}

// There is one handler per xGuiSkin::Color, chosen by the template argument when xGuiSkin_initcmds
// binds it. The colour is stored only if all four components pass Finite4; otherwise the old
// colour stays.
template <xGuiSkin::Color C> static void n_setcolor(void* o, xCmd* cmd)
{
    const vector4 v = In4(cmd);
    if (Finite4(cmd, v, "colour")) Self(o)->SetColor(C, v);
}

template <xGuiSkin::Color C> static void n_getcolor(void* o, xCmd* cmd)
{
    Out4(cmd, Self(o)->GetColor(C));
}

// AddBrush joins prefix, texture name and postfix at the moment a brush is added. A new prefix
// therefore reaches only brushes added afterwards, and existing records keep their texture names.
static void n_settextureprefix(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (x_cmdtext(cmd, s, "texture prefix")) Self(o)->SetTexturePrefix(s);
}

static void n_gettextureprefix(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetTexturePrefix());
}

static void n_settexturepostfix(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (x_cmdtext(cmd, s, "texture postfix")) Self(o)->SetTexturePostfix(s);
}

static void n_gettexturepostfix(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetTexturePostfix());
}

static void n_setwindowborder(void* o, xCmd* cmd)
{
    const vector4 v = In4(cmd);
    if (Finite4(cmd, v, "window border")) Self(o)->SetWindowBorder(v);
}

static void n_getwindowborder(void* o, xCmd* cmd)
{
    Out4(cmd, Self(o)->GetWindowBorder());
}

// Every brush record is deleted and the skin's generation count rises by one. Pointers from
// earlier FindBrush calls no longer hold.
static void n_beginbrushes(void* o, xCmd*)
{
    Self(o)->BeginBrushes();
}

// All eleven arguments are read before any check: two strings, four rect floats and four colour
// floats. The checks then run in order: names non-empty, u, v, width and height each within 0 to
// 65536, the colour, and the name's uniqueness. The first failure ends the command with nothing
// added.
static void n_addbrush(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* tex = cmd->In()->GetS();
    float u = cmd->In()->GetF();
    float v = cmd->In()->GetF();
    float w = cmd->In()->GetF();
    float h = cmd->In()->GetF();
    const vector4 color = In4(cmd);
    if (!x_cmdnonempty(cmd, name, "brush name") || !x_cmdnonempty(cmd, tex, "texture name")) return;
    if (!x_cmdrange(cmd, u, 0, 65536, "u") || !x_cmdrange(cmd, v, 0, 65536, "v") ||
        !x_cmdrange(cmd, w, 0, 65536, "width") || !x_cmdrange(cmd, h, 0, 65536, "height") ||
        !Finite4(cmd, color, "colour")) {
        return;
    }
    // AddBrush would also refuse a duplicate, but it only prints a line. Checking here makes the
    // script command itself fail.
    if (Self(o)->FindBrush(name)) {
        cmd->Fail("brush '%s' already exists", name);
        return;
    }
    // For example, u 10, v 20, width 32 and height 16 give a pixel rect from (10, 20) to (42, 36).
    Self(o)->AddBrush(name, tex, u, v, w, h, color);
}

// This makes a render-target brush with no texture, whose rect starts at the origin: width 64 and
// height 32 give (0, 0) to (64, 32).
static void n_adddynamicbrush(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int w = cmd->In()->GetI();
    int h = cmd->In()->GetI();
    if (!x_cmdnonempty(cmd, name, "brush name")) return;
    // A render target needs at least a pixel; the device's limit is far
    // below this one.
    if (!x_cmdrange(cmd, w, 1, 8192, "width") || !x_cmdrange(cmd, h, 1, 8192, "height")) return;
    if (Self(o)->FindBrush(name)) {
        cmd->Fail("brush '%s' already exists", name);
        return;
    }
    Self(o)->AddDynamicBrush(name, w, h);
}

static void n_endbrushes(void* o, xCmd*)
{
    Self(o)->EndBrushes();
}

// The one-entry sound table: any other name is logged and ignored.
static bool SoundOf(xCmd* cmd, const char* name, xGuiSkin::Sound& s)
{
    // The function returns true only when s holds a valid sound; after false, s must not be used.
    // The match is exact and case-sensitive, so 'buttonclick' is unknown.
    if (!x_cmdtext(cmd, name, "sound name")) return false;
    s = xGuiSkin::StringToSound(name);
    if (xGuiSkin::InvalidSound == s) {
        // An unknown name is only printed, not passed to cmd->Fail, so the command does not report
        // failure.
        x_printf("unknown GUI sound '%s'\n", name);
        return false;
    }
    return true;
}

static void n_setsound(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const char* file = cmd->In()->GetS();
    xGuiSkin::Sound s;
    // The file text is checked before the sound name, so a bad file is reported even when the name
    // is bad too.
    if (!x_cmdtext(cmd, file, "sound file")) return;
    if (SoundOf(cmd, name, s)) Self(o)->SetSoundFile(s, file);
}

static void n_getsound(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    xGuiSkin::Sound s;
    // Exactly one string is always written, matching 's_getsound_s'. The output is empty when the
    // command has already failed or the name is unknown.
    cmd->Out()->SetS((!cmd->Failed() && SoundOf(cmd, name, s)) ? Self(o)->GetSoundFile(s) : "");
}

static void n_setsoundvolume(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    float vol = cmd->In()->GetF();
    xGuiSkin::Sound s;
    // GetSound makes and loads the sound on first use, so setting a volume may load a file. With
    // no file set, no audio server or a failed load, the volume is dropped without failing the
    // command.
    if (!x_cmdrange(cmd, vol, 0.0, 1e6, "volume")) return;
    if (!SoundOf(cmd, name, s)) return;
    if (xSound3* sound = Self(o)->GetSound(s)) sound->SetVolume(vol);
}

static void n_getsoundvolume(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    xGuiSkin::Sound s;
    // The result is 0 both for an unknown or unloadable sound and for a silent one. Like the
    // setter, this may load the sound on first use.
    xSound3* sound = SoundOf(cmd, name, s) ? Self(o)->GetSound(s) : nullptr;
    cmd->Out()->SetF(sound ? sound->GetVolume() : 0.0f);
}

typedef void (xGuiSkin::*FontSetter)(const char*);

static void SetFont(void* o, xCmd* cmd, FontSetter set)
{
    const char* s = cmd->In()->GetS();
    // A name that fails x_cmdnonempty leaves the current font. The defaults are 'GuiDefault' for
    // windows and 'GuiSmall' for buttons and labels.
    if (x_cmdnonempty(cmd, s, "font name")) (Self(o)->*set)(s);
}

static void n_setwindowfont(void* o, xCmd* cmd)
{
    SetFont(o, cmd, &xGuiSkin::SetWindowFont);
}

static void n_getwindowfont(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetWindowFont());
}

static void n_setbuttonfont(void* o, xCmd* cmd)
{
    SetFont(o, cmd, &xGuiSkin::SetButtonFont);
}

static void n_getbuttonfont(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetButtonFont());
}

static void n_setlabelfont(void* o, xCmd* cmd)
{
    SetFont(o, cmd, &xGuiSkin::SetLabelFont);
}

static void n_getlabelfont(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetLabelFont());
}

void xGuiSkin_initcmds(xClass* cl)
{
    // Each signature reads outputs_name_inputs, one letter per value (f float, s string, i int, v
    // none). For example, 'v_addbrush_ssffffffff' takes two strings and eight floats and returns
    // nothing, which is exactly what n_addbrush reads.
    cl->BeginCmds();
    cl->AddCmd("v_settextureprefix_s", 'STPR', n_settextureprefix);
    cl->AddCmd("s_gettextureprefix_v", 'GTPR', n_gettextureprefix);
    cl->AddCmd("v_settexturepostfix_s", 'STPS', n_settexturepostfix);
    cl->AddCmd("s_gettexturepostfix_v", 'GTPS', n_gettexturepostfix);
    cl->AddCmd("v_setactivewindowcolor_ffff", 'SAWC', n_setcolor<xGuiSkin::ActiveWindowColor>);
    cl->AddCmd("ffff_getactivewindowcolor_v", 'GAWC', n_getcolor<xGuiSkin::ActiveWindowColor>);
    cl->AddCmd("v_setinactivewindowcolor_ffff", 'SIAC', n_setcolor<xGuiSkin::InactiveWindowColor>);
    cl->AddCmd("ffff_getinactivewindowcolor_v", 'GIAC', n_getcolor<xGuiSkin::InactiveWindowColor>);
    cl->AddCmd("v_settitletextcolor_ffff", 'STTC', n_setcolor<xGuiSkin::TitleTextColor>);
    cl->AddCmd("ffff_gettitletextcolor_v", 'GTTC', n_getcolor<xGuiSkin::TitleTextColor>);
    cl->AddCmd("v_setbuttontextcolor_ffff", 'SBTC', n_setcolor<xGuiSkin::ButtonTextColor>);
    cl->AddCmd("ffff_getbuttontextcolor_v", 'GBTC', n_getcolor<xGuiSkin::ButtonTextColor>);
    cl->AddCmd("v_setlabeltextcolor_ffff", 'SLTC', n_setcolor<xGuiSkin::LabelTextColor>);
    cl->AddCmd("ffff_getlabeltextcolor_v", 'GLTC', n_getcolor<xGuiSkin::LabelTextColor>);
    cl->AddCmd("v_setentrytextcolor_ffff", 'SETC', n_setcolor<xGuiSkin::EntryTextColor>);
    cl->AddCmd("ffff_getentrytextcolor_v", 'GETC', n_getcolor<xGuiSkin::EntryTextColor>);
    cl->AddCmd("v_settextcolor_ffff", 'STXC', n_setcolor<xGuiSkin::TextColor>);
    cl->AddCmd("ffff_gettextcolor_v", 'GTXC', n_getcolor<xGuiSkin::TextColor>);
    cl->AddCmd("v_setmenutextcolor_ffff", 'SMTC', n_setcolor<xGuiSkin::MenuTextColor>);
    cl->AddCmd("ffff_getmenutextcolor_v", 'GMTC', n_getcolor<xGuiSkin::MenuTextColor>);
    cl->AddCmd("v_setwindowborder_ffff", 'SWBS', n_setwindowborder);
    cl->AddCmd("ffff_getwindowborder_v", 'GWBS', n_getwindowborder);
    cl->AddCmd("v_beginbrushes_v", 'BGBR', n_beginbrushes);
    cl->AddCmd("v_addbrush_ssffffffff", 'ADBR', n_addbrush);
    cl->AddCmd("v_adddynamicbrush_sii", 'ADDB', n_adddynamicbrush);
    cl->AddCmd("v_endbrushes_v", 'EDBR', n_endbrushes);
    cl->AddCmd("v_setsound_ss", 'SBTS', n_setsound);
    cl->AddCmd("s_getsound_s", 'GBTS', n_getsound);
    cl->AddCmd("v_setsoundvolume_sf", 'SSVO', n_setsoundvolume);
    cl->AddCmd("f_getsoundvolume_s", 'GSVO', n_getsoundvolume);
    cl->AddCmd("v_setwindowfont_s", 'SWNF', n_setwindowfont);
    cl->AddCmd("s_getwindowfont_v", 'GWNF', n_getwindowfont);
    cl->AddCmd("v_setbuttonfont_s", 'SBTF', n_setbuttonfont);
    cl->AddCmd("s_getbuttonfont_v", 'GBTF', n_getbuttonfont);
    cl->AddCmd("v_setlabelfont_s", 'SLBF', n_setlabelfont);
    cl->AddCmd("s_getlabelfont_v", 'GLBF', n_getlabelfont);
    cl->EndCmds();
}
