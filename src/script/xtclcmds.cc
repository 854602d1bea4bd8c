//------------------------------------------------------------------------------
//  The engine's Tcl commands and the "path.command" dispatch through the
//  unknown hook, with the conversion of command arguments and results.
//------------------------------------------------------------------------------
#include "script/xtclserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "kernel/xarg.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xremoteserver.h"
#include <tcl.h>
#include <cstdio>
#include <cstring>

static xKernelServer* Kernel()
{
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks);
    return ks;
}

static int Fail(Tcl_Interp* interp, const char* text)
{
    xTclServer::SetResult(interp, text);
    return TCL_ERROR;
}

// A Tcl error naming an object that does not exist.
static int NoSuchObject(Tcl_Interp* interp, const char* path)
{
    xString msg;
    msg.Format("Object '%s' does not exist.", path);
    return Fail(interp, msg.Get());
}

// A Tcl error for what a confined load may not do; the load's error
// message then names the file and the line.
static int Refuse(Tcl_Interp* interp, const char* why)
{
    xString msg;
    msg.Format("refused in a confined load: %s", why);
    return Fail(interp, msg.Get());
}

// The same for an engine command whose path was refused.
static int RefuseWord(Tcl_Interp* interp, const char* word, const char* why)
{
    xString msg;
    msg.Format("'%s': %s", word, why);
    return Refuse(interp, msg.Get());
}

static int SetFullNameResult(Tcl_Interp* interp, xRoot* o)
{
    xTclServer::SetResult(interp, o->GetFullName().Get());
    return TCL_OK;
}

//------------------------------------------------------------------------------
//  object commands

static int n_new(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 3) return Fail(interp, "Syntax is 'name = new class name'");
    std::string className = xTclServer::GetEngineString(objv[1]);
    std::string path = xTclServer::GetEngineString(objv[2]);
    xString why;
    if (!Kernel()->MayCreate(className.c_str(), path.c_str(), why)) return RefuseWord(interp, "new", why.Get());
    xRoot* o = Kernel()->NewNoFail(className.c_str(), path.c_str());
    if (!o) {
        // The kernel has logged why.
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    return SetFullNameResult(interp, o);
}

// True when `o` is `inner` or one of its ancestors.
static bool Contains(xRoot* o, xRoot* inner)
{
    for (xRoot* p = inner; p; p = p->GetParent()) {
        if (p == o) return true;
    }
    return false;
}

static int n_delete(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'delete name'");
    std::string path = xTclServer::GetEngineString(objv[1]);
    xKernelServer* ks = Kernel();
    xString why;
    xRoot* o = ks->LookupConfined(path.c_str(), why);
    if (!o) return why.IsEmpty() ? NoSuchObject(interp, path.c_str()) : RefuseWord(interp, "delete", why.Get());
    if (!ks->MayDelete(o, why)) return Refuse(interp, why.Get());

    // The kernel keeps plain pointers to the root and its first servers,
    // and this interpreter is running the command: a typed line must not
    // pull either away.
    xRoot* vital[] = {
        ks->GetRoot(),
        static_cast<xRoot*>(ks->GetFileServer()),
        static_cast<xRoot*>(ks->GetPersistServer()),
        static_cast<xRoot*>(ks->GetTimeServer()),
        static_cast<xRoot*>(ks->GetRemoteServer()),
        static_cast<xTclServer*>(cd),
    };
    for (xRoot* v : vital) {
        if (v && Contains(o, v)) {
            xString msg;
            msg.Format("Object '%s' holds a server in use and can't be deleted.", o->GetFullName().Get());
            return Fail(interp, msg.Get());
        }
    }
    o->Release();
    Tcl_ResetResult(interp);
    return TCL_OK;
}

static int n_sel(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'name = sel name'");
    std::string path = xTclServer::GetEngineString(objv[1]);
    xKernelServer* ks = Kernel();
    xString why;
    xRoot* o = ks->LookupConfined(path.c_str(), why);
    if (!o) return why.IsEmpty() ? NoSuchObject(interp, path.c_str()) : RefuseWord(interp, "sel", why.Get());
    ks->SetCwd(o);
    return SetFullNameResult(interp, o);
}

static int n_psel(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Fail(interp, "Syntax is 'name = psel'");
    return SetFullNameResult(interp, Kernel()->GetCwd());
}

static int n_dir(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Fail(interp, "Syntax is 'dir'");
    std::string names;
    for (xRoot* c = Kernel()->GetCwd()->GetHead(); c; c = c->GetSucc()) {
        names += c->GetName();
        names += ' ';
    }
    xTclServer::SetResult(interp, names.c_str());
    return TCL_OK;
}

static int n_get(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'name = get filename'");
    // A file may not load another one of its choice.
    if (Kernel()->IsConfined()) return Refuse(interp, "command 'get'");
    std::string fileName = xTclServer::GetEngineString(objv[1]);
    xRoot* o = Kernel()->Load(fileName.c_str());
    if (!o) {
        xString msg;
        msg.Format("Could not load object '%s'", fileName.c_str());
        return Fail(interp, msg.Get());
    }
    return SetFullNameResult(interp, o);
}

static int n_exit(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const[])
{
    if (objc != 1) return Fail(interp, "Syntax is 'exit'");
    if (Kernel()->IsConfined()) return Refuse(interp, "command 'exit'");
    static_cast<xTclServer*>(cd)->SetQuitRequested(true);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

static int n_puts(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    Tcl_ResetResult(interp);
    if (objc < 2) return TCL_OK;
    bool newline = true;
    for (int i = 1; i < objc - 1; i++) {
        if (0 == strcmp(Tcl_GetString(objv[i]), "-nonewline")) newline = false;
    }
    std::string text = xTclServer::GetEngineString(objv[objc - 1]);
    // The text goes out as it is: a '%' in it is no format.
    Kernel()->Print(newline ? "%s\n" : "%s", text.c_str());
    Tcl_SetObjResult(interp, objv[objc - 1]);
    return TCL_OK;
}

static int n_exists(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'exists name'");
    std::string path = xTclServer::GetEngineString(objv[1]);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(Kernel()->Lookup(path.c_str()) ? "1" : "0", -1));
    return TCL_OK;
}

static int n_source(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "wrong # args: should be \"source fileName\"");
    if (Kernel()->IsConfined()) return Refuse(interp, "command 'source'");
    std::string fileName = xTclServer::GetEngineString(objv[1]);
    return xTclServer::Tcl_EvalFile(interp, fileName.c_str());
}

//------------------------------------------------------------------------------
//  script command dispatch

// Fills the command's input arguments from the words; false when the
// count or a word does not fit.
static bool GetInArgs(xCmd* cmd, int objc, Tcl_Obj* const objv[])
{
    if (objc != cmd->GetNumInArgs()) return false;
    cmd->Rewind();
    for (int i = 0; i < objc; i++) {
        xArg* arg = cmd->In();
        switch (arg->GetType()) {
        case xArg::Int: {
            int v = 0;
            if (TCL_OK != Tcl_GetIntFromObj(nullptr, objv[i], &v)) return false;
            arg->SetI(v);
            break;
        }
        case xArg::Float: {
            double v = 0.0;
            if (TCL_OK != Tcl_GetDoubleFromObj(nullptr, objv[i], &v)) return false;
            arg->SetF((float)v);
            break;
        }
        case xArg::String: {
            std::string s = xTclServer::GetEngineString(objv[i]);
            if (s.size() > xString::MaxLength) {
                // No engine string can hold it.
                x_printf("A string argument of %u bytes is longer than %u.\n", (unsigned)s.size(), xString::MaxLength);
                return false;
            }
            arg->SetS(s == ":null:" ? nullptr : s.c_str());
            break;
        }
        case xArg::Bool: {
            int v = 0;
            if (TCL_OK != Tcl_GetBooleanFromObj(nullptr, objv[i], &v)) return false;
            arg->SetB(v != 0);
            break;
        }
        case xArg::Object: {
            std::string path = xTclServer::GetEngineString(objv[i]);
            if (path == "null") {
                arg->SetO(nullptr);
                break;
            }
            xRoot* o = Kernel()->Lookup(path.c_str());
            if (!o) {
                x_printf("could not lookup '%s' as object!\n", path.c_str());
                return false;
            }
            arg->SetO(o);
            break;
        }
        case xArg::List:
            x_printf("List values aren't acceptable in arguments.\n");
            return false;
        case xArg::Void:
            return false;
        default:
            x_error("xTclServer::_getInArg(): unsupported data type!");
        }
    }
    return true;
}

// One value as a Tcl object; null for a void argument (which is skipped).
static Tcl_Obj* ArgToObj(const xArg* arg, bool listElement)
{
    switch (arg->GetType()) {
    case xArg::Void:
        return nullptr;
    case xArg::Int:
        return Tcl_NewIntObj(arg->GetI());
    case xArg::Float:
        return Tcl_NewDoubleObj((double)arg->GetF());
    case xArg::String: {
        const char* s = arg->GetS();
        return s ? xTclServer::NewStringObj(s) : Tcl_NewStringObj(":null:", -1);
    }
    case xArg::Bool:
        return Tcl_NewStringObj(arg->GetB() ? "true" : "false", -1);
    case xArg::Object: {
        xRoot* o = static_cast<xRoot*>(arg->GetO());
        return o ? xTclServer::NewStringObj(o->GetFullName().Get()) : Tcl_NewStringObj("null", -1);
    }
    case xArg::List: {
        xArg* elems = nullptr;
        int num = arg->GetL(elems);
        Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
        for (int i = 0; i < num; i++) {
            Tcl_Obj* e = ArgToObj(&elems[i], true);
            if (e) Tcl_ListObjAppendElement(nullptr, list, e);
        }
        return list;
    }
    default:
        if (listElement) x_error("xTclServer _putOutListArg(): unsupported argument type!");
        x_error("xTclServer::_putOutArgs(): unsupported data type!");
    }
}

// The command's output arguments as the interpreter's result: one value
// as itself, several as a list.
static void PutOutArgs(Tcl_Interp* interp, xCmd* cmd)
{
    Tcl_ResetResult(interp);
    cmd->Rewind();
    int num = cmd->GetNumOutArgs();
    if (num == 1) {
        Tcl_Obj* v = ArgToObj(cmd->Out(), false);
        if (v) Tcl_SetObjResult(interp, v);
        return;
    }
    if (num == 0) return;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < num; i++) {
        Tcl_Obj* v = ArgToObj(cmd->Out(), false);
        if (v) Tcl_ListObjAppendElement(nullptr, list, v);
    }
    Tcl_SetObjResult(interp, list);
}

// Errors that name an object also go to the log.
static int FailObjectCmd(Tcl_Interp* interp, const char* fmt, xRoot* o, const char* cmdName)
{
    char msg[1024];
    snprintf(msg, sizeof(msg), fmt, o->GetFullName().Get(), cmdName);
    x_printf("*** %s\n", msg);
    return Fail(interp, msg);
}

static int n_unknown(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc < 2) return Fail(interp, "No command.");
    std::string word = xTclServer::GetEngineString(objv[1]);
    char buf[512];
    x_strncpy(buf, word.c_str(), sizeof(buf));

    // The first full stop that is not part of "." or ".." path steps
    // splits the word into object path and command name.
    char* split = nullptr;
    for (char* p = buf; *p; p++) {
        if (*p == '.' && p[1] != '.' && p[1] != '/') {
            split = p;
            break;
        }
    }
    const char* path = "";
    const char* cmdName = buf;
    if (split) {
        *split = 0;
        path = buf;
        cmdName = split + 1;
    }

    xKernelServer* ks = Kernel();
    xRoot* target = ks->GetCwd();
    if (path[0]) {
        xString why;
        target = ks->LookupConfined(path, why);
        if (!target) return why.IsEmpty() ? NoSuchObject(interp, path) : RefuseWord(interp, word.c_str(), why.Get());
    }
    if (!cmdName[0]) return Fail(interp, "No command.");

    xCmdProto* proto = target->GetClass()->FindCmdByName(cmdName);
    if (!proto) {
        if (!split) {
            xString msg;
            msg.Format("unknown command '%s'", word.c_str());
            return Fail(interp, msg.Get());
        }
        return FailObjectCmd(interp, "Object '%s' doesn't accept command '%s'", target, cmdName);
    }

    xString why;
    if (!ks->MayRun(target, proto, why)) return Refuse(interp, why.Get());

    xCmd* cmd = proto->NewCmd();
    int result = TCL_OK;
    if (!GetInArgs(cmd, objc - 2, objv + 2)) {
        result = FailObjectCmd(interp, "Broken input args, object '%s', command '%s'", target, cmdName);
    } else if (!target->Dispatch(cmd)) {
        // The object may be gone (a handler that deleted it), so the
        // message is built from what the caller named.
        xString msg;
        msg.Format("object '%s', command '%s': %s", path[0] ? path : ".", cmdName,
                   cmd->GetError()[0] ? cmd->GetError() : "failed");
        x_printf("*** %s\n", msg.Get());
        result = Fail(interp, msg.Get());
    } else {
        PutOutArgs(interp, cmd);
    }
    proto->RelCmd(cmd);
    return result;
}

//------------------------------------------------------------------------------

static const struct {
    const char* name;
    Tcl_ObjCmdProc* proc;
} kEngineCommands[] = {
    { "new", n_new },
    { "delete", n_delete },
    { "sel", n_sel },
    { "psel", n_psel },
    { "dir", n_dir },
    { "get", n_get },
    { "exit", n_exit },
    { "puts", n_puts },
    { "exists", n_exists },
    { "source", n_source },
    { "unknown", n_unknown },
};

void xTclServer::AddEngineCommands(Tcl_Interp* target)
{
    for (const auto& c : kEngineCommands) {
        Tcl_CreateObjCommand(target, c.name, c.proc, this, nullptr);
    }
}

void xTclServer::RemoveEngineCommands()
{
    // By name: a command that a script renamed or deleted simply is not
    // found.
    for (const auto& c : kEngineCommands) {
        Tcl_DeleteCommand(this->interp, c.name);
    }
}
