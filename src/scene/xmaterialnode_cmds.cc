//------------------------------------------------------------------------------
//  Script commands of xMaterialNode. A pass code is a text of one to four
//  characters; anything else, a missing path or an index out of range
//  fails the command.
//------------------------------------------------------------------------------
#include "scene/xmaterialnode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include <cstring>

static xMaterialNode* Self(void* o)
{
    return static_cast<xMaterialNode*>(static_cast<xRoot*>(o));
}

static bool InFourCC(xCmd* cmd, xFourCC& fourcc)
{
    // Reads one string argument and packs up to four of its characters into the code, first
    // character in the lowest byte. For example, 'ab' is accepted, while an empty text or five
    // characters fail the command.
    const char* text = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, text, "pass code")) return false;
    if (strlen(text) > 4) {
        cmd->Fail("pass code '%s' is longer than four characters", text);
        return false;
    }
    fourcc = xMaterialNode::StringToFourCC(text);
    return true;
}

static void n_setshader(void* o, xCmd* cmd)
{
    xFourCC fourcc;
    if (!InFourCC(cmd, fourcc)) return;
    // The pass code is checked before the path is read, so a bad code fails the command before the
    // path argument is taken.
    const char* path = cmd->In()->GetS();
    if (!x_cmdtext(cmd, path, "shader path")) return;
    Self(o)->SetShader(fourcc, path);
}

static void n_getshader(void* o, xCmd* cmd)
{
    xFourCC fourcc;
    if (!InFourCC(cmd, fourcc)) return;
    cmd->Out()->SetS(Self(o)->GetShader(fourcc));
}

static void n_getnumshaders(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetNumShaders());
}

static void n_getshaderat(void* o, xCmd* cmd)
{
    int index = cmd->In()->GetI();
    // Valid indices run from 0 to GetNumShaders() - 1. The result is the code as text, which stops
    // at the first zero byte, followed by the entry's path.
    if (!x_cmdrange(cmd, index, 0, Self(o)->GetNumShaders() - 1, "shader index")) return;
    const xMaterialNode::ShaderEntry& e = Self(o)->GetShaderAt(index);
    cmd->Out()->SetS(xMaterialNode::FourCCToString(e.fourcc).c_str());
    cmd->Out()->SetS(e.shaderPath.Get());
}

// Signatures read as outputs, name, inputs. SaveCmds writes 'SSHD' once per shader entry, with the
// code as text and the path.
void xMaterialNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setshader_ss", 'SSHD', n_setshader);
    cl->AddCmd("s_getshader_s", 'GSHD', n_getshader);
    cl->AddCmd("i_getnumshaders_v", 'GNSD', n_getnumshaders);
    cl->AddCmd("ss_getshaderat_i", 'GSAT', n_getshaderat);
    cl->EndCmds();
}
