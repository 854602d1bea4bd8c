//------------------------------------------------------------------------------
//  The engine's Tcl commands and the "path.command" dispatch through the
//  unknown hook, with the conversion of command arguments and results.
//------------------------------------------------------------------------------
#include "script/xtclserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "kernel/xarg.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xremoteserver.h"
#include "kernel/xref.h"
#include "base/xcodepage.h"
#include <tcl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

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

// Creates an object for `new`; null with the interpreter's error set.
static xRoot* NewObject(Tcl_Interp* interp, const char* className, const char* path)
{
    xString why;
    if (!Kernel()->MayCreate(className, path, why)) {
        RefuseWord(interp, "new", why.Get());
        return nullptr;
    }
    xRoot* o = Kernel()->NewNoFail(className, path);
    // The kernel has logged why.
    if (!o) Tcl_ResetResult(interp);
    return o;
}

static int n_new(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 3) return Fail(interp, "Syntax is 'name = new class name'");
    std::string className = xTclServer::GetEngineString(objv[1]);
    std::string path = xTclServer::GetEngineString(objv[2]);
    xRoot* o = NewObject(interp, className.c_str(), path.c_str());
    return o ? SetFullNameResult(interp, o) : TCL_ERROR;
}

static int n_delete(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'delete name'");
    std::string path = xTclServer::GetEngineString(objv[1]);
    xKernelServer* ks = Kernel();
    xString why;
    xRoot* o = ks->LookupConfined(path.c_str(), why);
    if (!o) return why.IsEmpty() ? NoSuchObject(interp, path.c_str()) : RefuseWord(interp, "delete", why.Get());
    if (!ks->MayDelete(o, why)) return Refuse(interp, why.Get());

    // Servers and game managers are reached through plain pointers and
    // their class; a typed line must not pull one away (the root and this
    // interpreter included).
    if (o == ks->GetRoot() || x_holdsserver(o)) {
        xString msg;
        msg.Format("Object '%s' holds a server in use and can't be deleted.", o->GetFullName().Get());
        return Fail(interp, msg.Get());
    }
    o->Release();
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Selects an object for `sel`; null with the interpreter's error set.
static xRoot* SelectObject(Tcl_Interp* interp, const char* path)
{
    xKernelServer* ks = Kernel();
    xString why;
    xRoot* o = ks->LookupConfined(path, why);
    if (!o) {
        if (why.IsEmpty()) {
            NoSuchObject(interp, path);
        } else {
            RefuseWord(interp, "sel", why.Get());
        }
        return nullptr;
    }
    ks->SetCwd(o);
    return o;
}

static int n_sel(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 2) return Fail(interp, "Syntax is 'name = sel name'");
    std::string path = xTclServer::GetEngineString(objv[1]);
    xRoot* o = SelectObject(interp, path.c_str());
    return o ? SetFullNameResult(interp, o) : TCL_ERROR;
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

// The words of a command: Tcl objects (a line Tcl evaluated), or engine
// texts (a plain line of an object script read directly).
struct Words {
    int count;
    Tcl_Obj* const* objv;
    const std::string* texts;
};

// Word i as a Tcl object, with a reference the caller gives back.
static Tcl_Obj* WordObj(const Words& w, int i)
{
    Tcl_Obj* o = w.objv ? w.objv[i] : xTclServer::NewStringObj(w.texts[i].c_str());
    Tcl_IncrRefCount(o);
    return o;
}

// Word i as engine text.
static std::string WordText(const Words& w, int i)
{
    return w.objv ? xTclServer::GetEngineString(w.objv[i]) : w.texts[i];
}

// A decimal integer as a writer prints it ("0", "-12"; no leading zero,
// which Tcl reads as octal), with at most nine digits so that it fits.
static bool PlainInt(const std::string& t, int& v)
{
    const char* p = t.c_str();
    bool negative = (*p == '-');
    if (negative) p++;
    size_t n = t.size() - (negative ? 1 : 0);
    if (n == 0 || n > 9 || (p[0] == '0' && n > 1)) return false;
    int r = 0;
    for (size_t i = 0; i < n; i++) {
        if (p[i] < '0' || p[i] > '9') return false;
        r = r * 10 + (p[i] - '0');
    }
    v = negative ? -r : r;
    return true;
}

// A decimal fraction as a writer prints it ("-1.500000"): digits, one
// point, digits, no exponent and no leading zero before a digit.
static bool PlainFloat(const std::string& t, double& v)
{
    const char* p = t.c_str();
    const char* s = p;
    if (*p == '-') p++;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') p++;
    if (p == digits || *p != '.' || (digits[0] == '0' && p - digits > 1)) return false;
    p++;
    const char* frac = p;
    while (*p >= '0' && *p <= '9') p++;
    if (p == frac || *p) return false;
    // Up to 15 digits make an integer that a double holds exactly, and a
    // fraction of at most 22 digits divides it by an exact power of ten:
    // the one rounding of that division is the correctly rounded value
    // that Tcl's own conversion gives. Longer texts go to strtod.
    const int numFrac = (int)(p - frac);
    if ((frac - 1 - digits) + numFrac <= 15 && numFrac <= 22) {
        static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        uint64_t n = 0;
        for (const char* d = digits; d < p; d++) {
            if (*d != '.') n = n * 10 + (uint64_t)(*d - '0');
        }
        double r = (double)n / kPowers[numFrac];
        v = (s[0] == '-') ? -r : r;
        return true;
    }
    // Correctly rounded like Tcl's own conversion.
    v = strtod(s, nullptr);
    return true;
}

// The longest word that a number argument may be. Tcl's conversion of a
// long number takes time that grows with the square of its digits (400,000
// digits take seconds), so a longer word is refused before it reaches
// Tcl. It is far longer than any number an engine value holds as text: an
// int has at most 11 characters, and the largest float written in full
// ("%.6f") 47.
const size_t kMaxNumberWord = 256;

// Whether word i is short enough to convert as a number; logged when not.
// A word that Tcl holds as a value only, without its text, converts
// without being read as text.
static bool NumberWordFits(const Words& w, int i)
{
    size_t len;
    if (w.texts) len = w.texts[i].size();
    else if (w.objv[i]->bytes) len = (size_t)w.objv[i]->length;
    else return true;
    if (len <= kMaxNumberWord) return true;
    x_printf("A number argument of %zu characters is longer than any number (%zu).\n", len, kMaxNumberWord);
    return false;
}

// Fills the command's input arguments from the words; false when the
// count or a word does not fit.
static bool GetInArgs(xCmd* cmd, const Words& w)
{
    if (w.count != cmd->GetNumInArgs()) return false;
    cmd->Rewind();
    for (int i = 0; i < w.count; i++) {
        xArg* arg = cmd->In();
        switch (arg->GetType()) {
        case xArg::Int: {
            int v = 0;
            if (!w.texts || !PlainInt(w.texts[i], v)) {
                if (!NumberWordFits(w, i)) return false;
                Tcl_Obj* o = WordObj(w, i);
                int rc = Tcl_GetIntFromObj(nullptr, o, &v);
                Tcl_DecrRefCount(o);
                if (TCL_OK != rc) return false;
            }
            arg->SetI(v);
            break;
        }
        case xArg::Float: {
            double v = 0.0;
            if (!NumberWordFits(w, i)) return false;
            if (!w.texts || !PlainFloat(w.texts[i], v)) {
                Tcl_Obj* o = WordObj(w, i);
                int rc = Tcl_GetDoubleFromObj(nullptr, o, &v);
                Tcl_DecrRefCount(o);
                if (TCL_OK != rc) return false;
            }
            arg->SetF((float)v);
            break;
        }
        case xArg::String: {
            std::string converted;
            const std::string& s = w.texts ? w.texts[i] : (converted = WordText(w, i));
            if (s.size() > xString::MaxLength) {
                // No engine string can hold it.
                x_printf("A string argument of %u bytes is longer than %u.\n", (unsigned)s.size(), xString::MaxLength);
                return false;
            }
            if (std::string::npos != s.find('\0')) {
                cmd->SetInexactText(true);
            } else if (!w.texts) {
                // Only what came back to the same Tcl text is exact.
                int len = 0;
                const char* raw = Tcl_GetStringFromObj(w.objv[i], &len);
                bool ascii = true;
                for (int k = 0; k < len && ascii; k++) ascii = (unsigned char)raw[k] < 0x80;
                if (!ascii && x_cp1252toutf8(s.c_str(), s.size()) != std::string(raw, (size_t)len)) {
                    cmd->SetInexactText(true);
                }
            }
            arg->SetS(s == ":null:" ? nullptr : s.c_str());
            break;
        }
        case xArg::Bool: {
            int v = 0;
            if (w.texts && (w.texts[i] == "true" || w.texts[i] == "1")) {
                v = 1;
            } else if (!(w.texts && (w.texts[i] == "false" || w.texts[i] == "0"))) {
                // Tcl reads any number as a truth value too.
                if (!NumberWordFits(w, i)) return false;
                Tcl_Obj* o = WordObj(w, i);
                int rc = Tcl_GetBooleanFromObj(nullptr, o, &v);
                Tcl_DecrRefCount(o);
                if (TCL_OK != rc) return false;
            }
            arg->SetB(v != 0);
            break;
        }
        case xArg::Object: {
            std::string converted;
            const std::string& path = w.texts ? w.texts[i] : (converted = WordText(w, i));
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

// Runs the word "path.command" (engine text) with its argument words.
static int DispatchWord(Tcl_Interp* interp, const std::string& word, const Words& args)
{
    // Cut to 511 characters, as the word buffer always was.
    char buf[512];
    const size_t len = strnlen(word.c_str(), sizeof(buf) - 1);
    memcpy(buf, word.c_str(), len);
    buf[len] = 0;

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
    if (!GetInArgs(cmd, args)) {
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

static int n_unknown(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc < 2) return Fail(interp, "No command.");
    Words args = { objc - 2, objv + 2, nullptr };
    return DispatchWord(interp, xTclServer::GetEngineString(objv[1]), args);
}

//------------------------------------------------------------------------------
//  evaluating script files
//
//  An object script is mostly plain lines: "new class name", "sel path"
//  and ".command args" with bare or simply quoted words. Such a line is
//  run here directly from the file's engine text: no conversion to UTF-8,
//  no Tcl objects for its words, no result strings that nobody reads.
//  Everything else (and a line whose first word a script has redefined)
//  is handed to Tcl one command at a time, so a file behaves exactly as
//  if Tcl had evaluated it whole.

namespace {

const int kMaxPlainWords = 20;
// How many plain lines run between two checks of a load's limits.
const unsigned kLimitCheckInterval = 1024;

struct PlainLine {
    int count = 0;
    std::string words[kMaxPlainWords];
};

// What separates words in a line, as for Tcl (a line from a file written
// elsewhere may end in a carriage return).
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Characters that end a bare word's plainness: Tcl would treat them
// specially.
bool IsSpecial(char c)
{
    switch (c) {
    case '"': case '{': case '}': case '[': case ']': case '$': case '\\': case ';': case '\0':
        return true;
    default:
        return false;
    }
}

// Splits the line [p, end) into words; false when it holds anything
// but bare words and double-quoted words with \\, \", \$, \[ escapes.
bool SplitPlain(const char* p, const char* end, PlainLine& line)
{
    line.count = 0;
    for (;;) {
        while (p < end && IsSpace(*p)) p++;
        if (p == end) return true;
        if (line.count == kMaxPlainWords) return false;
        std::string& w = line.words[line.count++];
        w.clear();
        if (*p == '"') {
            const char* q = ++p;
            for (;;) {
                if (p == end) return false;
                char c = *p;
                if (c == '"') break;
                if (c == '\\') {
                    if (p + 1 == end) return false;
                    char n = p[1];
                    if (n != '\\' && n != '"' && n != '$' && n != '[') return false;
                    w.append(q, (size_t)(p - q));
                    w += n;
                    p += 2;
                    q = p;
                    continue;
                }
                if (c == '$' || c == '[' || c == '\0') return false;
                p++;
            }
            w.append(q, (size_t)(p - q));
            p++;
            if (p < end && !IsSpace(*p)) return false;
        } else {
            const char* q = p;
            while (p < end && !IsSpace(*p)) {
                if (IsSpecial(*p)) return false;
                p++;
            }
            w.assign(q, (size_t)(p - q));
        }
    }
}

// Which command a word names is looked up once and kept while nothing
// could have changed the interpreter's commands. Only Tcl code creates,
// renames or deletes commands here, and every command that Tcl runs in
// any of the server's interpreters passes a trace, laid when the
// interpreter is made, that moves the epoch on (commands that Tcl
// compiles inline skip it; none of them changes commands). The engine's
// own changes move it on too: making or deleting an interpreter, whose
// address a later one may get. The piece runners of EvalEngineText come
// and go without it: their names hold no full stop and are neither `new`
// nor `sel`, so no cached word can name one.
unsigned commandEpoch = 1;

int EpochTrace(ClientData, Tcl_Interp*, int, const char*, Tcl_Command, int, Tcl_Obj* const*)
{
    commandEpoch++;
    return TCL_OK;
}

struct CommandCache {
    Tcl_Interp* interp = nullptr;
    unsigned epoch = 0;
    // Per word: 1 runs the engine's own handling, 0 goes to Tcl.
    std::unordered_map<std::string, bool> plain;

    bool Lookup(Tcl_Interp* in, const std::string& word, bool& value)
    {
        if (in != this->interp || this->epoch != commandEpoch) {
            this->interp = in;
            this->epoch = commandEpoch;
            this->plain.clear();
            return false;
        }
        auto it = this->plain.find(word);
        if (it == this->plain.end()) return false;
        value = it->second;
        return true;
    }
};
CommandCache commandCache;

// True when the command of that name is the engine's command `proc`.
bool IsEngineCommand(Tcl_Interp* interp, const char* name, Tcl_ObjCmdProc* proc)
{
    Tcl_CmdInfo info;
    return Tcl_GetCommandInfo(interp, name, &info) && info.isNativeObjectProc && info.objProc == proc;
}

// True when the engine runs the first word of a plain line itself: `new`
// and `sel` while they are the engine's, a dispatch word while no command
// has its name and the unknown hook is the engine's.
bool IsPlainWord(Tcl_Interp* interp, const std::string& word)
{
    bool plain = false;
    if (commandCache.Lookup(interp, word, plain)) return plain;
    if (word == "new") {
        plain = IsEngineCommand(interp, "new", n_new);
    } else if (word == "sel") {
        plain = IsEngineCommand(interp, "sel", n_sel);
    } else {
        plain = IsEngineCommand(interp, "::unknown", n_unknown);
        for (char c : word) {
            // A command name with other characters is looked up as Tcl does.
            if ((unsigned char)c >= 0x80) plain = false;
        }
        Tcl_CmdInfo info;
        if (plain) plain = !Tcl_GetCommandInfo(interp, word.c_str(), &info);
    }
    // Few distinct words: commands by name, not object paths, mostly.
    if (commandCache.plain.size() < 4096) commandCache.plain.emplace(word, plain);
    return plain;
}

// Runs a plain line. kNotPlain when the line is not one this runs (Tcl
// runs it then); otherwise the command's code. `named` receives the
// object whose full name a Tcl `new` or `sel` would have left as the
// result (built only when the file ends with it).
const int kNotPlain = -1;
int RunPlain(Tcl_Interp* interp, PlainLine& line, xRoot*& named)
{
    if (line.count == 0) return kNotPlain;
    const std::string& first = line.words[0];
    if (first == "new" && line.count == 3) {
        if (!IsPlainWord(interp, first)) return kNotPlain;
        named = NewObject(interp, line.words[1].c_str(), line.words[2].c_str());
        return named ? TCL_OK : TCL_ERROR;
    }
    if (first == "sel" && line.count == 2) {
        if (!IsPlainWord(interp, first)) return kNotPlain;
        named = SelectObject(interp, line.words[1].c_str());
        return named ? TCL_OK : TCL_ERROR;
    }
    if (first.find('.') == std::string::npos || !IsPlainWord(interp, first)) return kNotPlain;
    named = nullptr;
    Words args = { line.count - 1, nullptr, line.words + 1 };
    return DispatchWord(interp, first, args);
}

// A confined load's file is data, not a program: Tcl evaluates only
// commands of the engine's object scripts (new, sel, psel, delete and the
// "path.command" dispatch) whose words are literal text, so no command of
// the file can build a value larger than the file's own text (a variable
// or command substitution can repeat a value thousands of times in one
// word, and Tcl stops the program outright at 2 GiB). Quoting, braces,
// backslash escapes, ";" and comments stay as Tcl reads them. False with
// the reason when the parsed command is anything else.
bool IsLiteralObjectCommand(Tcl_Interp* interp, const Tcl_Parse& parse, std::string& why)
{
    const Tcl_Token* t = parse.tokenPtr;
    std::string name;
    for (int w = 0; w < parse.numWords; w++) {
        if (t->type != TCL_TOKEN_SIMPLE_WORD && t->type != TCL_TOKEN_WORD) {
            why = "expanded word";
            return false;
        }
        for (int i = 1; i <= t->numComponents; i++) {
            if (t[i].type != TCL_TOKEN_TEXT && t[i].type != TCL_TOKEN_BS) {
                why = "variable or command substitution";
                return false;
            }
        }
        if (0 == w) {
            if (t->type != TCL_TOKEN_SIMPLE_WORD) {
                why = "command name with escapes";
                return false;
            }
            name.assign(t[1].start, (size_t)t[1].size);
        }
        t += t->numComponents + 1;
    }
    if (name.empty()) return true;
    if (name == "new" || name == "sel" || name == "psel" || name == "delete") return true;
    // A dispatch word reaches the engine through the unknown hook only
    // while no command has its name.
    Tcl_CmdInfo info;
    if (name.find('.') != std::string::npos && !Tcl_GetCommandInfo(interp, name.c_str(), &info)) return true;
    why = "command '" + name.substr(0, 64) + "'";
    return false;
}

int CountLines(const char* p, const char* end)
{
    int n = 0;
    for (; p < end; p++) n += (*p == '\n');
    return n;
}

// Tcl evaluates the commands of a file one by one through a command of
// its own: inside a command Tcl keeps a `return` (or `break`) as it is,
// while at the interpreter's top level it would turn it into an ordinary
// completion, and the file would run on where Tcl would have stopped.
struct PieceRunner {
    std::string name;
    Tcl_Command token = nullptr;
    bool alive = false;
    bool stopped = false;
};

int n_piece(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    PieceRunner* runner = static_cast<PieceRunner*>(cd);
    if (objc != 2) return Fail(interp, "wrong # args");
    int len = 0;
    const char* text = Tcl_GetStringFromObj(objv[1], &len);
    int code = Tcl_EvalEx(interp, text, len, 0);
    if (TCL_OK != code) runner->stopped = true;
    return code;
}

void PieceRunnerDeleted(ClientData cd)
{
    static_cast<PieceRunner*>(cd)->alive = false;
}

// Tcl evaluates [p, end), which starts at line `line` of the file; the
// whole text at once when the runner is gone (a script deleted or
// renamed it).
int EvalPiece(Tcl_Interp* interp, PieceRunner& runner, const char* p, const char* end, int line)
{
    std::string utf8 = x_cp1252toutf8(p, (size_t)(end - p));
    Tcl_CmdInfo info;
    int code;
    if (runner.alive && Tcl_GetCommandInfo(interp, runner.name.c_str(), &info) && info.objProc == n_piece &&
        info.objClientData == &runner) {
        Tcl_Obj* words[2] = { Tcl_NewStringObj(runner.name.c_str(), (int)runner.name.size()),
                              Tcl_NewStringObj(utf8.data(), (int)utf8.size()) };
        Tcl_IncrRefCount(words[0]);
        Tcl_IncrRefCount(words[1]);
        code = Tcl_EvalObjv(interp, 2, words, 0);
        Tcl_DecrRefCount(words[0]);
        Tcl_DecrRefCount(words[1]);
    } else {
        code = Tcl_EvalEx(interp, utf8.data(), (int)utf8.size(), 0);
        runner.stopped = true;
    }
    if (TCL_ERROR == code) Tcl_SetErrorLine(interp, Tcl_GetErrorLine(interp) + line - 1);
    return code;
}

} // namespace

int xTclServer::EvalEngineText(Tcl_Interp* interp, const char* text, int len)
{
    x_assert(interp && text && len >= 0);
    // Per call: a command of a plain line may evaluate another file.
    PlainLine line;
    const char* p = text;
    const char* end = text + len;
    int lineNo = 1;
    xRef<xRoot> named;
    bool namedLast = false;
    unsigned plainRun = 0;
    const bool confined = xTclServer::IsLoadInterp(interp);

    PieceRunner runner;
    int code = TCL_OK;
    Tcl_ResetResult(interp);
    while (p < end) {
        // Blank lines and separators between commands.
        if (IsSpace(*p) || *p == '\n' || *p == ';') {
            lineNo += (*p == '\n');
            p++;
            continue;
        }
        const char* nl = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)));
        const char* lineEnd = nl ? nl : end;
        if (*p == '#' && !memchr(p, '\\', (size_t)(lineEnd - p))) {
            // A comment line without a backslash that could continue it.
            p = lineEnd;
            continue;
        }
        if (*p != '#' && SplitPlain(p, lineEnd, line)) {
            xRoot* obj = nullptr;
            code = RunPlain(interp, line, obj);
            if (code != kNotPlain) {
                if (TCL_OK != code) {
                    Tcl_SetErrorLine(interp, lineNo);
                    break;
                }
                named = obj;
                namedLast = (nullptr != obj);
                p = lineEnd;
                if (0 == (++plainRun % kLimitCheckInterval) && TCL_OK != xTclServer::CheckLoadLimits(interp)) {
                    Tcl_SetErrorLine(interp, lineNo);
                    code = TCL_ERROR;
                    break;
                }
                continue;
            }
            code = TCL_OK;
        }
        // One command for Tcl: its end as Tcl's parser finds it. A text
        // the parser cannot take is evaluated whole for Tcl's own error.
        Tcl_Parse parse;
        const char* cmdEnd = end;
        if (confined) {
            // Nothing runs that was not parsed and found literal.
            if (TCL_OK != Tcl_ParseCommand(interp, p, (int)(end - p), 0, &parse)) {
                Tcl_SetErrorLine(interp, lineNo);
                code = TCL_ERROR;
                break;
            }
            std::string why;
            const bool literal = IsLiteralObjectCommand(interp, parse, why);
            cmdEnd = parse.commandStart + parse.commandSize;
            // The command's line: comments before it are part of the piece.
            const int commandLine = lineNo + CountLines(p, parse.commandStart);
            Tcl_FreeParse(&parse);
            if (!literal) {
                xTclServer::SetResult(interp, ("refused in a confined load: " + why).c_str());
                Tcl_SetErrorLine(interp, commandLine);
                code = TCL_ERROR;
                break;
            }
        } else if (TCL_OK == Tcl_ParseCommand(nullptr, p, (int)(end - p), 0, &parse)) {
            cmdEnd = parse.commandStart + parse.commandSize;
            Tcl_FreeParse(&parse);
        }
        if (cmdEnd <= p) cmdEnd = end;
        namedLast = false;
        if (!runner.token) {
            static unsigned numRunners = 0;
            runner.name = "::__xpiece" + std::to_string(++numRunners);
            runner.token = Tcl_CreateObjCommand(interp, runner.name.c_str(), n_piece, &runner, PieceRunnerDeleted);
            runner.alive = true;
        }
        code = EvalPiece(interp, runner, p, cmdEnd, lineNo);
        if (TCL_OK != code || runner.stopped) break;
        lineNo += CountLines(p, cmdEnd);
        p = cmdEnd;
    }
    if (runner.alive) Tcl_DeleteCommandFromToken(interp, runner.token);
    // The result Tcl would have left: the full name from a closing `new`
    // or `sel`.
    if (TCL_OK == code && p >= end && namedLast && named.isvalid()) SetFullNameResult(interp, named.get_unsafe());
    return code;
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

void xTclServer::WatchCommands(Tcl_Interp* target)
{
    Tcl_CreateObjTrace(target, 0, TCL_ALLOW_INLINE_COMPILATION, EpochTrace, nullptr, nullptr);
    CommandsChanged();
}

void xTclServer::CommandsChanged()
{
    commandEpoch++;
}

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
