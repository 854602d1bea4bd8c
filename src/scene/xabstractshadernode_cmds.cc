//------------------------------------------------------------------------------
//  Script commands of xAbstractShaderNode. A layer outside 0..3, and a
//  getter asked for a name that is no parameter or has no value, fail the
//  command; the setters warn about an unknown name and change nothing.
//------------------------------------------------------------------------------
#include "scene/xabstractshadernode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xAbstractShaderNode* Self(void* o)
{
    // The object pointer must point to the xRoot part of an xAbstractShaderNode. The downcast is
    // not checked.
    return static_cast<xAbstractShaderNode*>(static_cast<xRoot*>(o));
}

// Reads the layer; false (the command failed) outside 0..3.
static bool InLayer(xCmd* cmd, int& layer)
{
    layer = cmd->In()->GetI();
    // x_cmdrange fails the command when the layer is out of range, and the handler then returns
    // without reading the remaining arguments.
    return x_cmdrange(cmd, layer, 0, xAbstractShaderNode::MaxTextureLayers - 1, "texture layer");
}

static vector2 In2(xCmd* cmd)
{
    // x is read before y, matching the two float arguments in the command prototype.
    vector2 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    return v;
}

static void Out2(xCmd* cmd, const vector2& v)
{
    cmd->Out()->SetF(v.x);
    cmd->Out()->SetF(v.y);
}

static void n_setuvpos(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Self(o)->SetUvPos(layer, In2(cmd));
}

static void n_getuvpos(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Out2(cmd, Self(o)->GetUvPos(layer));
}

static void n_setuveuler(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Self(o)->SetUvEuler(layer, In2(cmd));
}

static void n_getuveuler(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Out2(cmd, Self(o)->GetUvEuler(layer));
}

static void n_setuvscale(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Self(o)->SetUvScale(layer, In2(cmd));
}

static void n_getuvscale(void* o, xCmd* cmd)
{
    int layer;
    if (!InLayer(cmd, layer)) return;
    Out2(cmd, Self(o)->GetUvScale(layer));
}

// The parameter named by the next argument (the invalid one when the name
// is none; the setters warn about it).
static int InParam(xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A null name maps to InvalidParameter, which is passed on to the setter.
    return name ? xShaderState::StringToParam(name) : (int)xShaderState::InvalidParameter;
}

static void n_settexture(void* o, xCmd* cmd)
{
    int param = InParam(cmd);
    const char* path = cmd->In()->GetS();
    // The name is read before the path because the arguments come in that order. Only the path is
    // checked here.
    if (!x_cmdtext(cmd, path, "texture path")) return;
    Self(o)->SetTexture(param, path);
}

static void n_gettexture(void* o, xCmd* cmd)
{
    int param = InParam(cmd);
    cmd->Out()->SetS(Self(o)->GetTexture(param));
}

static void n_setint(void* o, xCmd* cmd)
{
    int param = InParam(cmd);
    // The name comes before the value, matching the "si" prototype.
    Self(o)->SetInt(param, cmd->In()->GetI());
}

static void n_setfloat(void* o, xCmd* cmd)
{
    int param = InParam(cmd);
    Self(o)->SetFloat(param, cmd->In()->GetF());
}

static void n_setvector(void* o, xCmd* cmd)
{
    int param = InParam(cmd);
    // The four floats are read in the order x, y, z, w.
    vector4 v;
    v.x = cmd->In()->GetF();
    v.y = cmd->In()->GetF();
    v.z = cmd->In()->GetF();
    v.w = cmd->In()->GetF();
    Self(o)->SetVector(param, v);
}

// The stored argument of the named parameter, or null with the command
// failed. The getters read it whatever its type, as its bits.
static const xShaderArg* StoredArg(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    int param = name ? xShaderState::StringToParam(name) : (int)xShaderState::InvalidParameter;
    // The range test fails the command before IsParameterValid can assert on a bad index.
    if (param < 0 || param >= xShaderState::NumParameters) {
        cmd->Fail("'%s' is not a shader parameter", name ? name : "");
        return nullptr;
    }
    const xShaderParams& params = Self(o)->GetShaderParams();
    if (!params.IsParameterValid(param)) {
        cmd->Fail("shader parameter '%s' has no value", name);
        return nullptr;
    }
    // The pointer refers to storage inside the node's params, so it is used at once by the
    // getters.
    return &params.GetArg(param);
}

static void n_getint(void* o, xCmd* cmd)
{
    // GetInt reads the stored bits whatever type the argument holds.
    if (const xShaderArg* arg = StoredArg(o, cmd)) cmd->Out()->SetI(arg->GetInt());
}

static void n_getfloat(void* o, xCmd* cmd)
{
    if (const xShaderArg* arg = StoredArg(o, cmd)) cmd->Out()->SetF(arg->GetFloat());
}

static void n_getvector(void* o, xCmd* cmd)
{
    if (const xShaderArg* arg = StoredArg(o, cmd)) {
        xFloat4 f = arg->GetFloat4();
        cmd->Out()->SetF(f.x);
        cmd->Out()->SetF(f.y);
        cmd->Out()->SetF(f.z);
        cmd->Out()->SetF(f.w);
    }
}

void xAbstractShaderNode_initcmds(xClass* cl)
{
    // Each entry pairs a prototype with a four-character id and a handler. A prototype gives the
    // output letters, then the name, then the input letters, and each handler reads and writes its
    // arguments in that order.
    cl->BeginCmds();
    cl->AddCmd("v_setuvpos_iff", 'SUVP', n_setuvpos);
    cl->AddCmd("ff_getuvpos_i", 'GUVP', n_getuvpos);
    cl->AddCmd("v_setuveuler_iff", 'SUVE', n_setuveuler);
    cl->AddCmd("ff_getuveuler_i", 'GUVE', n_getuveuler);
    cl->AddCmd("v_setuvscale_iff", 'SUVS', n_setuvscale);
    cl->AddCmd("ff_getuvscale_i", 'GUVS', n_getuvscale);
    cl->AddCmd("v_settexture_ss", 'STXT', n_settexture);
    cl->AddCmd("s_gettexture_s", 'GTXT', n_gettexture);
    cl->AddCmd("v_setint_si", 'SINT', n_setint);
    cl->AddCmd("i_getint_s", 'GINT', n_getint);
    cl->AddCmd("v_setfloat_sf", 'SFLT', n_setfloat);
    cl->AddCmd("f_getfloat_s", 'GFLT', n_getfloat);
    cl->AddCmd("v_setvector_sffff", 'SVEC', n_setvector);
    cl->AddCmd("ffff_getvector_s", 'GVEC', n_getvector);
    cl->EndCmds();
}
