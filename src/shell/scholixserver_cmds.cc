//------------------------------------------------------------------------------
//  ScholixServer script commands. Level names come from scripts and the
//  console: only files below "levels:" start.
//------------------------------------------------------------------------------
#include "shell/scholixserver.h"
#include "scholix/tools/infrastructure.h"
#include "file/xsavegamearchive.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "gameutil/preferences.h"
#include "util/xstring.h"
#include <cmath>
#include <cstring>

// The cast goes back through xRoot, so it is right only when o holds an xRoot pointer to a
// ScholixServer; casting the void pointer straight to ScholixServer would skip any pointer
// adjustment between the two classes.
static ScholixServer* Self(void* o)
{
    return static_cast<ScholixServer*>(static_cast<xRoot*>(o));
}

static void n_levelload(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // When x_cmdnonempty refuses the name, the handler ends without setting an output value.
    if (!x_cmdnonempty(cmd, name, "level")) return;
    xString path("levels:");
    path.Append(name);
    // The check sees the prefixed path, so a name such as "a/b" is tested as "levels:a/b", while
    // LevelLoad still gets the bare name.
    if (!Infrastructure::IsLevelFileName(path.Get())) {
        cmd->Fail("level '%s' refused: only files below \"levels:\", without \"..\"", name);
        return;
    }
    // The load's success goes back to the script as a bool.
    cmd->Out()->SetB(Self(o)->LevelLoad(name));
}

// Saved-game names stay inside "save:", and are the names the script
// wrote: a name cut at a zero byte, or with '?' for characters the code
// page lacks, would save over another game.
static bool SaveName(xCmd* cmd, const char* name)
{
    // Checked before the name itself; the name may be null here, so the message prints an empty
    // string in its place.
    if (cmd->HasInexactText()) {
        cmd->Fail("saved game '%s' refused: its name holds characters a saved game's name cannot have",
                  name ? name : "");
        return false;
    }
    if (!xSaveGameArchive::IsValidName(name)) {
        // A name that passes the text check but is not a plain file name inside "save:" is refused
        // here.
        cmd->Fail("saved game '%s' refused: a file name inside \"save:\" is needed", name);
        return false;
    }
    return true;
}

static void n_gamesave(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // Saving and loading share SaveName, so both accept exactly the same names; on refusal no
    // result is set.
    if (SaveName(cmd, name)) cmd->Out()->SetB(Self(o)->GameSave(name));
}

static void n_gameload(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // The quick-save load is n_gameloadquick; this handler always passes false as GameLoad's
    // second argument.
    if (SaveName(cmd, name)) cmd->Out()->SetB(Self(o)->GameLoad(name, false));
}

static void n_setforcedtaskset(void* o, xCmd* cmd)
{
    Self(o)->SetForcedSelectTaskSet(cmd->In()->GetI());
}

static void n_getforcedtaskset(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetForcedSelectTaskSet());
}

// The nine states a script may request, by their script names; the word
// "Invalid" is one of them, any other text is refused.
static void n_setstate(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    const int state = ScholixServer::StringToState(name);
    // StringToState answers Invalid both for the word "Invalid" and for any unknown or null name,
    // so the strcmp tells them apart: "Foo" is refused, "Invalid" goes on to SetState(Invalid),
    // and a null name is refused because the name check fails first.
    if (ScholixServer::Invalid == state && !(name && 0 == strcmp(name, "Invalid"))) {
        cmd->Fail("xscholixserver.setstate: Invalid state string '%s'!", name ? name : "");
        return;
    }
    // SetState ignores a state equal to the one already requested; outside the main loop it sets
    // the current state at once, inside it only marks the change for the next frame.
    Self(o)->SetState(state);
}

// Every state has a name here: a console line or a GUI script may ask in
// the highscore, analysis, loading and extro states too.
static void n_getstate(void* o, xCmd* cmd)
{
    // StateToString gives null for a value outside both 0 to 8 and HighscoreList to Extro.
    const char* name = ScholixServer::StateToString(Self(o)->GetState());
    if (!name) {
        cmd->Fail("xscholixserver.getstate: Invalid state!");
        return;
    }
    cmd->Out()->SetS(name);
}

static void n_setplayername(void* o, xCmd* cmd)
{
    // Highscore entries and saved games need a name.
    const char* name = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "player name")) return;
    // A name of spaces passes x_cmdnonempty but is refused here.
    if (!Preferences::IsPlayerName(name)) {
        cmd->Fail("player name '%s' refused: it holds blanks only", name);
        return;
    }
    Self(o)->SetPlayerName(name);
}

static void n_getplayername(void*, xCmd* cmd)
{
    // Read straight from the preferences, not from the server; a missing entry comes back as an
    // empty string.
    const char* name = Preferences::Instance()->GetString("PlayerName");
    cmd->Out()->SetS(name ? name : "");
}

// Volumes are whole percentages: a fraction is cut off toward zero, as the
// options window does.
static bool Volume(xCmd* cmd, int& v)
{
    const float f = cmd->In()->GetF();
    // The bounds are inclusive. NaN and infinity are refused first because any comparison with NaN
    // is false, so NaN would otherwise pass both bound checks and reach the cast.
    if (!std::isfinite(f) || f < 0.0f || f > 100.0f) {
        cmd->Fail("volume %s refused: 0..100 is needed", x_numbertext(f).Get());
        return false;
    }
    // For example, 99.9 stores 99 and 0.5 stores 0.
    v = (int)f;
    return true;
}

static void n_seteffectvolume(void*, xCmd* cmd)
{
    int v = 0;
    // On a refused value the stored volume stays as it was.
    if (Volume(cmd, v)) Preferences::Instance()->SetInt("EffectVolume", v);
}

static void n_geteffectvolume(void*, xCmd* cmd)
{
    // The stored whole number goes back as a float to match the float setter, so setting 42.7
    // reads back as 42.
    cmd->Out()->SetF((float)Preferences::Instance()->GetInt("EffectVolume"));
}

static void n_setmusicvolume(void*, xCmd* cmd)
{
    int v = 0;
    // Same rule as the effect volume, stored under MusicVolume.
    if (Volume(cmd, v)) Preferences::Instance()->SetInt("MusicVolume", v);
}

static void n_getmusicvolume(void*, xCmd* cmd)
{
    cmd->Out()->SetF((float)Preferences::Instance()->GetInt("MusicVolume"));
}

static void n_setgraphicsset(void*, xCmd* cmd)
{
    const int i = cmd->In()->GetI();
    // Only 0, 1 and 2 pass; 3 or -1 fail and leave the preference unchanged.
    if (i < 0 || i >= 3) {
        cmd->Fail("graphics set %d refused: 0, 1 or 2 is needed", i);
        return;
    }
    Preferences::Instance()->SetInt("GraphicsSet", i);
}

static void n_getgraphicsset(void*, xCmd* cmd)
{
    cmd->Out()->SetI(Preferences::Instance()->GetInt("GraphicsSet"));
}

static void n_setfullscreen(void*, xCmd* cmd)
{
    // Any integer is stored as given.
    Preferences::Instance()->SetInt("Fullscreen", cmd->In()->GetI());
}

static void n_getfullscreen(void*, xCmd* cmd)
{
    cmd->Out()->SetI(Preferences::Instance()->GetInt("Fullscreen"));
}

static void n_setmusicenabled(void* o, xCmd* cmd)
{
    // The setter goes through the server, while the getter reads the MusicEnabled preference
    // directly.
    Self(o)->SetMusicEnabled(cmd->In()->GetI());
}

static void n_getmusicenabled(void*, xCmd* cmd)
{
    cmd->Out()->SetI(Preferences::Instance()->GetInt("MusicEnabled"));
}

static void n_loadresources(void* o, xCmd* cmd)
{
    // The bool argument is handed to LoadResources unchanged.
    Self(o)->LoadResources(cmd->In()->GetB());
}

static void n_unloadresources(void* o, xCmd*)
{
    Self(o)->UnloadResources();
}

static void n_gamesavequick(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->QuickSave());
}

static void n_gameloadquick(void* o, xCmd* cmd)
{
    ScholixServer* self = Self(o);
    // Checking first turns a missing quick-save into a command failure instead of a call to
    // QuickLoad.
    if (!self->QuickSaveExists()) {
        cmd->Fail("there is no quick-save to load");
        return;
    }
    cmd->Out()->SetB(self->QuickLoad());
}

static void n_quicksaveexists(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->QuickSaveExists());
}

static void n_opendisplay(void* o, xCmd* cmd)
{
    // A failed open is reported only through Fail; the command has no output value.
    if (!Self(o)->OpenDisplay()) cmd->Fail("the display could not be opened");
}

static void n_closedisplay(void* o, xCmd*)
{
    Self(o)->CloseDisplay();
}

static void n_setcompanyname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null argument becomes an empty string, so the setter never receives null.
    Self(o)->SetCompanyName(name ? name : "");
}

static void n_getcompanyname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetCompanyName());
}

static void n_setapplicationname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    Self(o)->SetApplicationName(name ? name : "");
}

static void n_getapplicationname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetApplicationName());
}

// The web strings: setters copy, getters hand out the current text.
#define X_WEBSTRING(member)                                                                                            \
    static void n_set_##member(void* o, xCmd* cmd)                                                                    \
    {                                                                                                                  \
        const char* s = cmd->In()->GetS();                                                                             \
        Self(o)->member = s ? s : "";                                                                                  \
    }                                                                                                                  \
    static void n_get_##member(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->member.Get()); }
// Each line expands to a set handler and a get handler named after the member, here
// n_set_httpLoginServer and n_get_httpLoginServer, which the table below registers.
X_WEBSTRING(httpLoginServer)
X_WEBSTRING(httpHiscoreServer)
X_WEBSTRING(httpSavegameServer)
X_WEBSTRING(httpLoginPath)
X_WEBSTRING(httpHiscorePath)
X_WEBSTRING(httpSavegamePath)
X_WEBSTRING(httpRegisterUrl)
X_WEBSTRING(httpSessionId)
X_WEBSTRING(httpProductId)
#undef X_WEBSTRING

static void n_enablelevel(void* o, xCmd* cmd)
{
    const int level = cmd->In()->GetI();
    // The level is passed on only when x_cmdrange accepts it against the bounds 0 and 4.
    if (x_cmdrange(cmd, level, 0, 4, "level")) Self(o)->EnableLevel(level);
}

static void n_getenabledlevels(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetEnabledLevels());
}

static void n_setgamespeed(void* o, xCmd* cmd)
{
    // The speed is passed on as given.
    Self(o)->SetGameSpeed(cmd->In()->GetF());
}

static void n_getgamespeed(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetGameSpeed());
}

void ScholixServer_initcmds(xClass* cl)
{
    // Each name reads output type, command, input types, matching the handler's Out and In calls:
    // "v_setstate_s" reads a string with GetS and sets no output, and "f_geteffectvolume_v" reads
    // nothing and sets a float.
    cl->BeginCmds();
    cl->AddCmd("v_setstate_s", 'SSTT', n_setstate);
    cl->AddCmd("s_getstate_v", 'GSTT', n_getstate);
    cl->AddCmd("v_setplayername_s", 'SPLN', n_setplayername);
    cl->AddCmd("s_getplayername_v", 'GPLN', n_getplayername);
    cl->AddCmd("v_seteffectvolume_f", 'SEFV', n_seteffectvolume);
    cl->AddCmd("f_geteffectvolume_v", 'GEFV', n_geteffectvolume);
    cl->AddCmd("v_setmusicvolume_f", 'SMSV', n_setmusicvolume);
    cl->AddCmd("f_getmusicvolume_v", 'GMSV', n_getmusicvolume);
    cl->AddCmd("v_setgraphicsset_i", 'SGST', n_setgraphicsset);
    cl->AddCmd("i_getgraphicsset_v", 'GGST', n_getgraphicsset);
    cl->AddCmd("v_setfullscreen_i", 'SFLS', n_setfullscreen);
    cl->AddCmd("i_getfullscreen_v", 'GFLS', n_getfullscreen);
    cl->AddCmd("v_setmusicenabled_i", 'SMEN', n_setmusicenabled);
    cl->AddCmd("i_getmusicenabled_v", 'GMEN', n_getmusicenabled);
    cl->AddCmd("v_loadresources_b", 'LDRS', n_loadresources);
    cl->AddCmd("v_unloadresources_v", 'ULDR', n_unloadresources);
    cl->AddCmd("b_gamesave_s", 'GSAV', n_gamesave);
    cl->AddCmd("b_gameload_s", 'GLOD', n_gameload);
    cl->AddCmd("b_gamesavequick_v", 'GSQK', n_gamesavequick);
    cl->AddCmd("b_gameloadquick_v", 'GLQK', n_gameloadquick);
    cl->AddCmd("b_quicksaveexists_v", 'CLSQ', n_quicksaveexists);
    cl->AddCmd("b_levelload_s", 'LLOD', n_levelload);
    cl->AddCmd("v_opendisplay_v", 'OPDS', n_opendisplay);
    cl->AddCmd("v_closedisplay_v", 'CLDS', n_closedisplay);
    cl->AddCmd("v_setcompanyname_s", 'SCPN', n_setcompanyname);
    cl->AddCmd("s_getcompanyname_v", 'GCPN', n_getcompanyname);
    cl->AddCmd("v_setapplicationname_s", 'SAPN', n_setapplicationname);
    cl->AddCmd("s_getapplicationname_v", 'GAPN', n_getapplicationname);
    cl->AddCmd("v_setforcedtaskset_i", 'SFTS', n_setforcedtaskset);
    cl->AddCmd("i_getforcedtaskset_v", 'GFTS', n_getforcedtaskset);
    cl->AddCmd("v_sethttploginserver_s", 'SLGS', n_set_httpLoginServer);
    cl->AddCmd("s_gethttploginserver_v", 'GLGS', n_get_httpLoginServer);
    cl->AddCmd("v_sethttphiscoreserver_s", 'SHIS', n_set_httpHiscoreServer);
    cl->AddCmd("s_gethttphiscoreserver_v", 'GHIS', n_get_httpHiscoreServer);
    cl->AddCmd("v_sethttpsavegameserver_s", 'SHSS', n_set_httpSavegameServer);
    cl->AddCmd("s_gethttpsavegameserver_v", 'GHSS', n_get_httpSavegameServer);
    cl->AddCmd("v_sethttploginpath_s", 'SHLP', n_set_httpLoginPath);
    cl->AddCmd("s_gethttploginpath_v", 'GHLP', n_get_httpLoginPath);
    cl->AddCmd("v_sethttphiscorepath_s", 'SHIP', n_set_httpHiscorePath);
    cl->AddCmd("s_gethttphisocrepath_v", 'GHIP', n_get_httpHiscorePath);
    cl->AddCmd("v_sethttpsavegamepath_s", 'SHSP', n_set_httpSavegamePath);
    cl->AddCmd("s_gethttpsavegamepath_v", 'GHSP', n_get_httpSavegamePath);
    cl->AddCmd("v_sethttpregisterurl_s", 'SHRU', n_set_httpRegisterUrl);
    cl->AddCmd("s_gethttpregisterurl_v", 'GHRU', n_get_httpRegisterUrl);
    cl->AddCmd("v_sethttpsessionid_s", 'SHID', n_set_httpSessionId);
    cl->AddCmd("s_gethttpsessionid_v", 'GHID', n_get_httpSessionId);
    cl->AddCmd("v_sethttpproductid_s", 'SHPI', n_set_httpProductId);
    cl->AddCmd("s_gethttpproductid_v", 'GHPI', n_get_httpProductId);
    // The game's own additions after the 48 of the application server.
    cl->AddCmd("v_enablelevel_i", 'ENLV', n_enablelevel);
    cl->AddCmd("i_getenabledlevels_v", 'GELV', n_getenabledlevels);
    cl->AddCmd("v_setgamespeed_f", 'SGSP', n_setgamespeed);
    cl->AddCmd("f_getgamespeed_v", 'GGSP', n_getgamespeed);
    // Closes the list that BeginCmds opened; every AddCmd goes between the two.
    cl->EndCmds();
}
