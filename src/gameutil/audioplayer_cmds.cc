//------------------------------------------------------------------------------
//  AudioPlayer script commands. A name that the sound table lacks, a file
//  that does not exist or is no sound, or a player whose table is not
//  loaded, refuses the call; a run without sound refuses the same lines.
//------------------------------------------------------------------------------
#include "gameutil/audioplayer.h"
#include "kernel/xcmd.h"
#include "kernel/xfileserver2.h"
#include "audio3/xdsoundresource.h"

static AudioPlayer* Self(void* o)
{
    return static_cast<AudioPlayer*>(static_cast<xRoot*>(o));
}

static bool CheckName(AudioPlayer* player, xCmd* cmd, const char* name)
{
    if (!player->IsOpen()) {
        cmd->Fail("the audio player is not open");
        return false;
    }
    if (!name || (player->FindSoundIndex(name) < 0)) {
        cmd->Fail("no sound named '%s' in the sound table", name ? name : "");
        return false;
    }
    return true;
}

static void n_start(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (CheckName(Self(o), cmd, name)) {
        Self(o)->StartSound(name);
    }
}

static void n_startatposition(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    vector3 pos;
    pos.x = cmd->In()->GetF();
    pos.y = cmd->In()->GetF();
    pos.z = cmd->In()->GetF();
    if (CheckName(Self(o), cmd, name)) {
        Self(o)->StartSoundAtPosition(name, pos);
    }
}

static void n_startfile(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    // Checked before anything else, so that the line fails alike with and
    // without a sound device.
    if (!path || !*path || !xFileServer2::Instance()->FileExists(path)) {
        cmd->Fail("the sound file '%s' does not exist", path ? path : "");
        return;
    }
    // A file that is no sound would end the program in the back end.
    xString why;
    if (!xDSoundResource::CanStream(path, &why)) {
        cmd->Fail("the sound file '%s' can't be played: %s", path, why.Get());
        return;
    }
    if (!Self(o)->IsOpen()) {
        cmd->Fail("the audio player is not open");
        return;
    }
    Self(o)->Start(path);
}

void AudioPlayer_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_start_s", 'STRT', n_start);
    cl->AddCmd("v_startatposition_sfff", 'STAP', n_startatposition);
    cl->AddCmd("v_startfile_s", 'STFL', n_startfile);
    cl->EndCmds();
}
