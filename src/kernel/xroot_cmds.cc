#include "kernel/xroot.h"
#include "kernel/xkernelserver.h"

static xRoot* Self(void* o)
{
    return static_cast<xRoot*>(o);
}

static void n_getrefcount(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetRefCount());
}

static void n_getclass(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetClass()->GetName());
}

static void n_isa(void* o, xCmd* cmd)
{
    xClass* cl = xKernelServer::Instance()->FindClass(cmd->In()->GetS());
    cmd->Out()->SetB(cl ? Self(o)->IsA(cl) : false);
}

static void n_isinstanceof(void* o, xCmd* cmd)
{
    xClass* cl = xKernelServer::Instance()->FindClass(cmd->In()->GetS());
    cmd->Out()->SetB(cl ? Self(o)->IsInstanceOf(cl) : false);
}

static void n_getcmds(void* o, xCmd* cmd)
{
    // Most derived class first, each class's commands in registration order.
    xHashList tmp(16);
    for (xClass* cl = Self(o)->GetClass(); cl; cl = cl->GetSuperClass()) {
        xHashList* cmdList = cl->GetCmdList();
        if (!cmdList) continue;
        for (xHashNode* n = cmdList->GetHead(); n; n = n->GetSucc()) {
            xHashNode* node = new xHashNode(n->GetName());
            node->SetPtr(n);
            tmp.AddTail(node);
        }
    }
    int num = 0;
    for (xHashNode* n = tmp.GetHead(); n; n = n->GetSucc()) num++;
    xArg* args = num > 0 ? new xArg[num] : nullptr;
    int i = 0;
    xHashNode* n;
    while (nullptr != (n = tmp.RemHead())) {
        xCmdProto* proto = static_cast<xCmdProto*>(static_cast<xHashNode*>(n->GetPtr()));
        args[i++].SetS(proto->GetProtoDef());
        delete n;
    }
    cmd->Out()->SetL(args, num);
}

static void n_save(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Save());
}

static void n_saveas(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->SaveAs(cmd->In()->GetS()));
}

static void n_clone(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->Clone(cmd->In()->GetS()));
}

static void n_getparent(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetParent());
}

static void n_gethead(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetHead());
}

static void n_gettail(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetTail());
}

static void n_getsucc(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetSucc());
}

static void n_getpred(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->GetPred());
}

static void n_getchildren(void* o, xCmd* cmd)
{
    int num = 0;
    for (xRoot* c = Self(o)->GetHead(); c; c = c->GetSucc()) num++;
    xArg* children = num > 0 ? new xArg[num] : nullptr;
    x_assert(children || num == 0);
    int i = 0;
    for (xRoot* c = Self(o)->GetHead(); c; c = c->GetSucc()) {
        children[i++].SetO(c);
    }
    cmd->Out()->SetL(children, num);
}

static void n_setname(void* o, xCmd* cmd)
{
    Self(o)->SetName(cmd->In()->GetS());
}

static void n_getname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetName());
}

static void n_getfullname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetFullName().Get());
}

static void n_getrelpath(void* o, xCmd* cmd)
{
    xRoot* other = static_cast<xRoot*>(cmd->In()->GetO());
    x_assert(other);
    cmd->Out()->SetS(Self(o)->GetRelPath(other).Get());
}

static void n_find(void* o, xCmd* cmd)
{
    cmd->Out()->SetO(Self(o)->Find(cmd->In()->GetS()));
}

static void n_sort(void* o, xCmd*)
{
    Self(o)->Sort();
}

static void n_getinstancesize(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetInstanceSize());
}

static void n_gettreesize(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetTreeSize());
}

void xRoot_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("i_getrefcount_v", 'GRCT', n_getrefcount);
    cl->AddCmd("s_getclass_v", 'GCLS', n_getclass);
    cl->AddCmd("b_isa_s", 'ISA_', n_isa);
    cl->AddCmd("b_isinstanceof_s", 'ISIO', n_isinstanceof);
    cl->AddCmd("l_getcmds_v", 'GMCD', n_getcmds);
    cl->AddCmd("b_save_v", 'SAVE', n_save);
    cl->AddCmd("b_saveas_s", 'SVAS', n_saveas);
    cl->AddCmd("o_clone_s", 'CLON', n_clone);
    cl->AddCmd("o_getparent_v", 'GPRT', n_getparent);
    cl->AddCmd("o_gethead_v", 'GHED', n_gethead);
    cl->AddCmd("o_gettail_v", 'GTAL', n_gettail);
    cl->AddCmd("o_getsucc_v", 'GSUC', n_getsucc);
    cl->AddCmd("o_getpred_v", 'GPRD', n_getpred);
    cl->AddCmd("l_getchildren_v", 'GCHD', n_getchildren);
    cl->AddCmd("v_setname_s", 'SNAM', n_setname);
    cl->AddCmd("s_getname_v", 'GNAM', n_getname);
    cl->AddCmd("s_getfullname_v", 'GFNM', n_getfullname);
    cl->AddCmd("s_getrelpath_o", 'GRPH', n_getrelpath);
    cl->AddCmd("o_find_s", 'FIND', n_find);
    cl->AddCmd("v_sort_v", 'SORT', n_sort);
    cl->AddCmd("i_getinstancesize_v", 'GISZ', n_getinstancesize);
    cl->AddCmd("i_gettreesize_v", 'GTSZ', n_gettreesize);
    cl->EndCmds();
}
