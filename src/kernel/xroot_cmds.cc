/*
 * Script commands for xRoot objects. Each handler gets its object untyped and casts it back with
 * Self. It reads its arguments from cmd->In() and writes one result to cmd->Out(), or calls
 * cmd->Fail and returns before touching the object. xRoot_initcmds registers every handler between
 * BeginCmds and EndCmds, each under a prototype string and a four-character id. In each prototype
 * the leading letter matches what the handler writes and the trailing letters match what it reads.
 */
#include "kernel/xroot.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xkernelserver.h"
#include <cstring>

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
    const char* name = cmd->In()->GetS();
    // When the check rejects the text, the command ends here. A class name the kernel doesn't know
    // gives false rather than a failure.
    if (!x_cmdtext(cmd, name, "class name")) return;
    xClass* cl = xKernelServer::Instance()->FindClass(name);
    cmd->Out()->SetB(cl ? Self(o)->IsA(cl) : false);
}

static void n_isinstanceof(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "class name")) return;
    xClass* cl = xKernelServer::Instance()->FindClass(name);
    cmd->Out()->SetB(cl ? Self(o)->IsInstanceOf(cl) : false);
}

static void n_getcmds(void* o, xCmd* cmd)
{
    // Most derived class first, each class's commands in registration order.
    xHashList tmp(16);
    // The walk goes from the object's own class up through each superclass, so inherited commands
    // follow the derived ones. A class with no command list adds nothing.
    for (xClass* cl = Self(o)->GetClass(); cl; cl = cl->GetSuperClass()) {
        xHashList* cmdList = cl->GetCmdList();
        if (!cmdList) continue;
        for (xHashNode* n = cmdList->GetHead(); n; n = n->GetSucc()) {
            xHashNode* node = new xHashNode(n->GetName());
            // The copy points back at the class's own node, so the prototype can be read after the
            // name is copied.
            node->SetPtr(n);
            tmp.AddTail(node);
        }
    }
    int num = 0;
    for (xHashNode* n = tmp.GetHead(); n; n = n->GetSucc()) num++;
    // The list is counted first because the result array is sized once. With no commands, the
    // output is a null list of length 0.
    xArg* args = num > 0 ? new xArg[num] : nullptr;
    int i = 0;
    xHashNode* n;
    while (nullptr != (n = tmp.RemHead())) {
        // The stored pointer is the command node from the class list, which is the command's
        // prototype.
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
    const char* name = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "file name")) return;
    cmd->Out()->SetB(Self(o)->SaveAs(name));
}


// Every object below `o` is cloned under its own name below the clone of
// its parent: a name that is no plain name, or that a sibling shares,
// would make the clone reuse an object that exists already, or one of
// another class.
static const xRoot* FindUnclonableChild(const xRoot* o)
{
    // The search is depth-first in sibling order and returns the first offender it meets. With
    // children "a", "b", "a", the third child is returned, because each name is only compared with
    // its earlier siblings.
    for (xRoot* c = o->GetHead(); c; c = c->GetSucc()) {
        if (!x_isplainobjectname(c->GetName())) return c;
        for (xRoot* d = o->GetHead(); d != c; d = d->GetSucc()) {
            if (0 == strcmp(c->GetName(), d->GetName())) return c;
        }
        const xRoot* bad = FindUnclonableChild(c);
        if (bad) return bad;
    }
    return nullptr;
}

static void n_clone(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "clone name")) return;
    xRoot* self = Self(o);
    xKernelServer* ks = xKernelServer::Instance();

    // Walk the path as the creation will: the clone must be new, and the
    // objects made on the way must not land inside what is being copied
    // (the copy would copy itself without end).
    char buf[512];
    // The name is copied into a 512-byte buffer, so at most 511 characters fit along with the
    // terminator.
    if (strlen(name) >= sizeof(buf)) {
        cmd->Fail("clone name is longer than %d characters", (int)sizeof(buf) - 1);
        return;
    }
    x_strncpy(buf, name, sizeof(buf));
    xRoot* cur = (name[0] == '/') ? ks->GetRoot() : ks->GetCwd();
    bool exists = true;
    int numParts = 0;
    char* save = nullptr;
    // strtok_r skips empty parts, so "//a/" walks like "/a". A bare "/" yields no parts and is
    // rejected below.
    for (char* part = strtok_r(buf, "/", &save); part; part = strtok_r(nullptr, "/", &save)) {
        numParts++;
        // Once a part is missing, no later part is looked up. cur stays at the deepest existing
        // object, which is where the new objects will hang.
        xRoot* next = exists ? cur->Find(part) : nullptr;
        if (next) {
            cur = next;
            continue;
        }
        exists = false;
        // A "." or ".." after a missing part would have to step through an object not yet made.
        // For example, "/a/new/.." fails here, while "./new" resolves "." to the cwd first.
        if (0 == strcmp(part, ".") || 0 == strcmp(part, "..")) {
            cmd->Fail("clone name '%s' leads nowhere", name);
            return;
        }
    }
    if (0 == numParts) {
        cmd->Fail("clone name '%s' names no object", name);
        return;
    }
    if (exists) {
        cmd->Fail("object '%s' exists already", cur->GetFullName().Get());
        return;
    }
    // cur is the object under which the first new object would be made.
    if (x_isinsubtree(self, cur)) {
        cmd->Fail("a clone of '%s' can't be made inside it", self->GetFullName().Get());
        return;
    }
    if (x_holdsserver(self)) {
        cmd->Fail("'%s' is or holds a server, which exists only once", self->GetFullName().Get());
        return;
    }
    const xRoot* bad = FindUnclonableChild(self);
    if (bad) {
        cmd->Fail("'%s' has a name that a clone can't repeat", bad->GetFullName().Get());
        return;
    }
    cmd->Out()->SetO(self->Clone(name));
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
    // The root is in no sibling list, and GetSucc asserts that its node is linked, so the root is
    // refused before that call.
    if (!Self(o)->GetParent()) {
        cmd->Fail("the root has no siblings");
        return;
    }
    cmd->Out()->SetO(Self(o)->GetSucc());
}

static void n_getpred(void* o, xCmd* cmd)
{
    if (!Self(o)->GetParent()) {
        cmd->Fail("the root has no siblings");
        return;
    }
    cmd->Out()->SetO(Self(o)->GetPred());
}

static void n_getchildren(void* o, xCmd* cmd)
{
    int num = 0;
    for (xRoot* c = Self(o)->GetHead(); c; c = c->GetSucc()) num++;
    // With no children this stays null and SetL gets a count of 0, so the fill loop never runs.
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
    const char* name = cmd->In()->GetS();
    // The root's name and the paths of servers are fixed, so renaming either fails.
    if (!x_cmdobjectname(cmd, name, "name")) return;
    xRoot* self = Self(o);
    // Full names start with the root's name, and the servers are found by
    // their paths.
    if (!self->GetParent()) {
        cmd->Fail("the root keeps its name");
        return;
    }
    if (x_holdsserver(self)) {
        cmd->Fail("'%s' is or holds a server, which is found by its path", self->GetFullName().Get());
        return;
    }
    // FitsName checks the renamed object's own full name and also the longest full name of any
    // object below it.
    if (!self->FitsName(name)) {
        cmd->Fail("with that name a full name below '%s' would be longer than %u characters",
                  self->GetFullName().Get(), xRoot::MaxFullNameLength);
        return;
    }
    self->SetName(name);
}

static void n_getname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetName());
}

// The length of the full name (an upper bound), and the number of levels.
static size_t FullNameLength(const xRoot* o, int* depth = nullptr)
{
    // Each level adds its name plus one separator, even where GetFullName writes none. For root
    // "/" with child "a" this gives 4, while the full name "/a" has 2 characters.
    size_t len = 0;
    int n = 0;
    for (; o; o = o->GetParent(), n++) len += strlen(o->GetName()) + 1;
    if (depth) *depth = n;
    return len;
}

// A tree built deep enough by scripts has paths that no engine string
// holds.
static bool CheckPathLength(xCmd* cmd, size_t len)
{
    if (len <= xString::MaxLength) return true;
    cmd->Fail("the path is longer than %u characters", xString::MaxLength);
    return false;
}

static void n_getfullname(void* o, xCmd* cmd)
{
    // The length is bounded before GetFullName builds a string that might exceed what an xString
    // holds.
    if (!CheckPathLength(cmd, FullNameLength(Self(o)))) return;
    cmd->Out()->SetS(Self(o)->GetFullName().Get());
}

static void n_getrelpath(void* o, xCmd* cmd)
{
    xRoot* other = static_cast<xRoot*>(cmd->In()->GetO());
    if (!other) {
        cmd->Fail("object is missing");
        return;
    }
    int depth = 0;
    FullNameLength(Self(o), &depth);
    // The relative path has at most one "../" per level of self and then other's names. For self
    // at depth 3 and other's bound of 10, the path is at most 9 + 10 = 19.
    if (!CheckPathLength(cmd, 3 * (size_t)depth + FullNameLength(other))) return;
    cmd->Out()->SetS(Self(o)->GetRelPath(other).Get());
}

static void n_find(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdtext(cmd, name, "name")) return;
    cmd->Out()->SetO(Self(o)->Find(name));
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
    // Each handler's prototype letters match its reads and writes, for example "b_isa_s" reads a
    // string and answers a bool.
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
