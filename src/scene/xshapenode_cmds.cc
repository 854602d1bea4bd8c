//------------------------------------------------------------------------------
//  Script commands of xShapeNode.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

// The void pointer is cast through the xRoot base, as in the other command files.
static xShapeNode* Self(void* o)
{
    return static_cast<xShapeNode*>(static_cast<xRoot*>(o));
}

static void n_setmesh(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    // When x_cmdtext refuses the path the command returns early, and the current mesh stays set.
    if (!x_cmdtext(cmd, path, "mesh path")) return;
    Self(o)->SetMesh(path);
}

static void n_getmesh(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetMesh());
}

static void n_setgroupindex(void* o, xCmd* cmd)
{
    // No range check happens here; LoadMesh later refuses a group the mesh file lacks.
    Self(o)->SetGroupIndex(cmd->In()->GetI());
}

static void n_getgroupindex(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetGroupIndex());
}

static void n_setmeshresourceloader(void* o, xCmd* cmd)
{
    const char* path = cmd->In()->GetS();
    if (!x_cmdtext(cmd, path, "resource loader path")) return;
    // The loader path is checked like the mesh path, and a refused path keeps the old loader.
    Self(o)->SetMeshResourceLoader(path);
}

static void n_getmeshresourceloader(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetMeshResourceLoader());
}

void xShapeNode_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // 'SMSH', 'SGRI' and 'SMRL' must match the codes SaveCmds writes. The group getter takes no
    // argument here.
    cl->AddCmd("v_setmesh_s", 'SMSH', n_setmesh);
    cl->AddCmd("s_getmesh_v", 'GMSH', n_getmesh);
    cl->AddCmd("v_setgroupindex_i", 'SGRI', n_setgroupindex);
    cl->AddCmd("i_getgroupindex_v", 'GGRI', n_getgroupindex);
    cl->AddCmd("v_setmeshresourceloader_s", 'SMRL', n_setmeshresourceloader);
    cl->AddCmd("s_getmeshresourceloader_v", 'GMRL', n_getmeshresourceloader);
    cl->EndCmds();
}
