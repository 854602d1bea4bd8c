//------------------------------------------------------------------------------
//  xTclServer: the interpreter, its sandbox, script evaluation and the
//  writer of text object scripts. The engine's Tcl commands are in
//  xtclcmds.cc.
//------------------------------------------------------------------------------
#include "script/xtclserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "base/xcodepage.h"
#include "platform/os/xosmemory.h"
#include <tcl.h>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

X_IMPLEMENT_CLASS_NOCMDS(xTclServer, "xscriptserver");

// The key under which the interpreter knows its server.
static const char* kAssocKey = "xtclserver";

// The core commands that scripts may use. Everything else that Tcl brings
// (files, channels, processes, sockets, packages, interpreters, namespaces,
// introspection, ...) is removed when the interpreter is created; the
// engine adds its own commands afterwards.
static const char* const kCoreCommands[] = {
    "append", "array", "break", "case", "concat", "continue", "eval", "expr",
    "for", "foreach", "global", "if", "incr", "join", "lappend", "lindex",
    "linsert", "list", "llength", "lrange", "lreplace", "lsearch", "lsort",
    "proc", "rename", "return", "set", "split", "string", "subst", "switch",
    "unset", "while",
};

// Namespaces whose commands stay: the expression math functions, and the
// implementations behind the `string` and `array` ensembles (which are
// plain Tcl commands in their own right and would be dead without them).
static const char* const kKeptNamespaces[] = {
    "::tcl::mathfunc::",
    "::tcl::string::",
    "::tcl::array::",
};

// Lists the fully qualified names of all commands in all namespaces; it
// runs once, before the commands it uses are gone.
static const char* kListCommandsScript =
    "proc ::__xlistcmds {ns} {\n"
    "    set r [info commands ${ns}::*]\n"
    "    foreach c [namespace children [expr {$ns eq {} ? {::} : $ns}]] {\n"
    "        set r [concat $r [::__xlistcmds $c]]\n"
    "    }\n"
    "    return $r\n"
    "}\n"
    "::__xlistcmds {}\n";

static bool IsKeptCommand(const char* fullName)
{
    for (const char* ns : kKeptNamespaces) {
        if (0 == strncmp(fullName, ns, strlen(ns))) {
            // Only direct members, not deeper namespaces.
            return nullptr == strstr(fullName + strlen(ns), "::");
        }
    }
    if (0 != strncmp(fullName, "::", 2)) return false;
    const char* name = fullName + 2;
    if (strstr(name, "::")) return false;
    for (const char* core : kCoreCommands) {
        if (0 == strcmp(name, core)) return true;
    }
    return false;
}

//------------------------------------------------------------------------------

// Default limits of a confined load: far above what any saved game or
// level needs, low enough that a hostile file is stopped in seconds.
static const int kLoadMaxCommands = 2000000;
static const int kLoadMaxMillis = 10000;
static const int kLoadMaxMegabytes = 512;

xTclServer::xTclServer()
    : interp(nullptr), indentLevel(0), loadMaxCommands(kLoadMaxCommands), loadMaxMillis(kLoadMaxMillis),
      loadMaxMegabytes(kLoadMaxMegabytes), writeFailed(false)
{
    static bool tclInitialized = false;
    if (!tclInitialized) {
        Tcl_FindExecutable(nullptr);
        // Tcl takes its system encoding from the user's locale and leaves
        // that locale set in the C library on the way. The engine's byte
        // strings are Windows-1252, and character classes and case-blind
        // comparisons must not depend on LANG: back to "C".
        setlocale(LC_ALL, "C");
        tclInitialized = true;
    }
    this->interp = this->NewInterp();
}

Tcl_Interp* xTclServer::NewInterp()
{
    Tcl_Interp* in = Tcl_CreateInterp();
    x_assert(in);
    Tcl_SetAssocData(in, kAssocKey, nullptr, this);
    Sandbox(in);
    this->AddEngineCommands(in);
    WatchCommands(in);
    return in;
}

void xTclServer::SetLoadLimits(int maxCommands, int maxMillis, int maxMegabytes)
{
    this->loadMaxCommands = maxCommands > 0 ? maxCommands : 1;
    this->loadMaxMillis = maxMillis > 0 ? maxMillis : 1;
    this->loadMaxMegabytes = maxMegabytes > 0 ? maxMegabytes : 1;
}

xTclServer::~xTclServer()
{
    for (LoadInterp& l : this->loadInterps) Tcl_DeleteInterp(l.interp);
    this->loadInterps.clear();
    this->RemoveEngineCommands();
    Tcl_DeleteInterp(this->interp);
    CommandsChanged();
    this->interp = nullptr;
}

void xTclServer::Sandbox(Tcl_Interp* target)
{
    if (TCL_OK != Tcl_Eval(target, kListCommandsScript)) {
        x_error("xTclServer: could not list the interpreter's commands: %s\n", Tcl_GetStringResult(target));
    }
    Tcl_Obj* names = Tcl_DuplicateObj(Tcl_GetObjResult(target));
    Tcl_IncrRefCount(names);
    Tcl_ResetResult(target);
    int num = 0;
    Tcl_Obj** elems = nullptr;
    int listOk = Tcl_ListObjGetElements(nullptr, names, &num, &elems);
    x_assert(TCL_OK == listOk);
    for (int i = 0; i < num; i++) {
        const char* name = Tcl_GetString(elems[i]);
        if (IsKeptCommand(name)) continue;
        // Deleting a class of the object system takes its objects and
        // their commands along; those are gone already.
        Tcl_CmdInfo info;
        if (Tcl_GetCommandInfo(target, name, &info)) {
            Tcl_DeleteCommand(target, name);
        }
    }
    Tcl_DecrRefCount(names);

    // The environment array would let scripts change the process
    // environment (and with it the user folders the engine writes to).
    Tcl_UnsetVar(target, "env", TCL_GLOBAL_ONLY);
}

xTclServer* xTclServer::FromInterp(Tcl_Interp* interp)
{
    x_assert(interp);
    return static_cast<xTclServer*>(Tcl_GetAssocData(interp, kAssocKey, nullptr));
}

//------------------------------------------------------------------------------
//  text conversion at the interpreter's boundary

Tcl_Obj* xTclServer::NewStringObj(const char* str)
{
    if (!str) return Tcl_NewObj();
    std::string utf8 = x_cp1252toutf8(str);
    return Tcl_NewStringObj(utf8.data(), (int)utf8.size());
}

std::string xTclServer::GetEngineString(Tcl_Obj* obj)
{
    x_assert(obj);
    int len = 0;
    const char* s = Tcl_GetStringFromObj(obj, &len);
    return x_utf8tocp1252(s, (size_t)len);
}

void xTclServer::SetResult(Tcl_Interp* interp, const char* str)
{
    Tcl_SetObjResult(interp, NewStringObj(str));
}

// The interpreter's result as engine text, cut to what an xString holds.
static void GetResult(Tcl_Interp* interp, xString& result)
{
    std::string text = xTclServer::GetEngineString(Tcl_GetObjResult(interp));
    result.Set(text.c_str(), X_MIN(text.size(), (size_t)xString::MaxLength));
}

//------------------------------------------------------------------------------
//  running scripts

void xTclServer::ReportError(const char* msg)
{
    if (this->failOnError) {
        x_error("%s", msg);
    }
    x_printf("%s", msg);
}

bool xTclServer::Run(const char* str, xString& result)
{
    x_assert(str);
    std::string script = x_cp1252toutf8(str);
    int code = Tcl_EvalEx(this->interp, script.data(), (int)script.size(), 0);
    GetResult(this->interp, result);
    if (TCL_ERROR == code) {
        xString msg;
        msg.Format("*** Tcl error '%s'\n", result.Get());
        this->ReportError(msg.Get());
        return false;
    }
    return true;
}

bool xTclServer::RunScript(const char* fileName, xString& result)
{
    x_assert(fileName);
    xKernelServer* ks = xKernelServer::Instance();
    if (ks && ks->IsConfined()) return this->RunConfined(fileName, result);
    int code = xTclServer::Tcl_EvalFile(this->interp, fileName);
    GetResult(this->interp, result);
    if (TCL_ERROR == code) {
        xString msg;
        msg.Format("*** Tcl error '%s' in file %s line %d.\n", result.Get(), fileName,
                   Tcl_GetErrorLine(this->interp));
        this->ReportError(msg.Get());
        return false;
    }
    return true;
}

int xTclServer::Tcl_EvalFile(Tcl_Interp* interp, const char* fileName)
{
    x_assert(interp);
    x_assert(fileName);
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks && ks->GetFileServer());

    xFile* file = ks->GetFileServer()->NewFileObject();
    x_assert(file);
    if (!file->Open(fileName, "r")) {
        file->Release();
        xTclServer* server = xTclServer::FromInterp(interp);
        if ((!server || server->GetFailOnError()) && !ks->IsConfined()) {
            x_error("Tcl_Eval(): could not open tcl script '%s'\n", fileName);
        }
        // A mistyped file name in the console is the typist's problem,
        // not the end of the program.
        xString msg;
        msg.Format("Tcl_Eval(): could not open tcl script '%s'", fileName);
        xTclServer::SetResult(interp, msg.Get());
        Tcl_SetErrorLine(interp, 0);
        return TCL_ERROR;
    }
    int size = file->GetSize();
    if (size < 0) size = 0;
    std::vector<char> buffer((size_t)size + 1, 0);
    int numRead = (size > 0) ? file->Read(buffer.data(), size) : 0;
    if (numRead < 0) numRead = 0;
    file->Close();
    file->Release();

    // Script files hold engine text; the interpreter reads UTF-8.
    int code = xTclServer::EvalEngineText(interp, buffer.data(), numRead);

    if (TCL_RETURN == code) {
        // A `return` at the file's top level completes the file, as for
        // any sourced file: one level of the return is used up here.
        Tcl_Obj* options = Tcl_GetReturnOptions(interp, code);
        Tcl_IncrRefCount(options);
        Tcl_Obj* levelKey = Tcl_NewStringObj("-level", -1);
        Tcl_IncrRefCount(levelKey);
        Tcl_Obj* levelObj = nullptr;
        int level = 1;
        if (TCL_OK == Tcl_DictObjGet(nullptr, options, levelKey, &levelObj) && levelObj) {
            Tcl_GetIntFromObj(nullptr, levelObj, &level);
        }
        if (Tcl_IsShared(options)) {
            Tcl_Obj* copy = Tcl_DuplicateObj(options);
            Tcl_IncrRefCount(copy);
            Tcl_DecrRefCount(options);
            options = copy;
        }
        Tcl_DictObjPut(nullptr, options, levelKey, Tcl_NewIntObj(level > 0 ? level - 1 : 0));
        code = Tcl_SetReturnOptions(interp, options);
        Tcl_DecrRefCount(levelKey);
        Tcl_DecrRefCount(options);
    }
    if (TCL_ERROR == code) {
        char name[151];
        x_strncpy(name, fileName, sizeof(name));
        char info[256];
        snprintf(info, sizeof(info), "\n    (file \"%s\" line %d)", x_cp1252toutf8(name).c_str(),
                 Tcl_GetErrorLine(interp));
        Tcl_AddErrorInfo(interp, info);
    }
    return code;
}

//------------------------------------------------------------------------------
//  confined loads

// What one word, command and load may take. The longest engine string
// (65535 bytes) takes at most 196605 bytes as UTF-8.
static const int kMaxWordBytes = 256 << 10;
static const int kMaxWords = 4096;
static const int kMaxListLength = 65536;
// The process's resident size is read every this many commands; one
// command within the limits above allocates a few dozen MiB at most.
static const int kMemoryCheckInterval = 16;

struct ConfinedRun {
    const Tcl_ObjType* listType;
    const Tcl_ObjType* bignumType;
    // The C library's own figures walk every free block (milliseconds on
    // a large heap); the kernel's resident size is one read.
    int residentReader;
    long long residentAtStart;
    long long maxGrowth;
    // Commands Tcl ran in this load (an interpreter kept from an earlier
    // load has run others before, which Tcl's own limit would count).
    unsigned count;
    unsigned maxCommands;
};

static int LimitError(Tcl_Interp* interp, const char* why)
{
    std::string msg("refused in a confined load: ");
    msg += why;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(msg.c_str(), -1));
    return TCL_ERROR;
}

// Runs before every command Tcl evaluates in a confined load (inline
// compilation is off while the trace exists, so compiled commands pass
// here too). The file's text lets only literal object commands through
// (xtclcmds.cc); this holds their words to the sizes a line may have.
static int ConfinedTrace(ClientData cd, Tcl_Interp* interp, int, const char*, Tcl_Command, int objc,
                         Tcl_Obj* const objv[])
{
    ConfinedRun* run = static_cast<ConfinedRun*>(cd);
    if (++run->count > run->maxCommands) return LimitError(interp, "command count limit exceeded");
    if (objc > kMaxWords) return LimitError(interp, "command with too many words");
    for (int i = 0; i < objc; i++) {
        Tcl_Obj* o = objv[i];
        if (run->bignumType && (o->typePtr == run->bignumType)) {
            return LimitError(interp, "number of more than 64 bits");
        }
        if (o->bytes && (o->length > kMaxWordBytes)) return LimitError(interp, "word longer than 256 KiB");
        if (run->listType && (o->typePtr == run->listType)) {
            int n = 0;
            if ((TCL_OK == Tcl_ListObjLength(nullptr, o, &n)) && (n > kMaxListLength)) {
                return LimitError(interp, "list too long");
            }
        }
    }
    if ((0 == (run->count % kMemoryCheckInterval)) && (run->residentAtStart >= 0) &&
        (xOsResidentBytes(run->residentReader) - run->residentAtStart > run->maxGrowth)) {
        return LimitError(interp, "memory limit of the load exceeded");
    }
    return TCL_OK;
}

// The key under which a confined load's interpreter keeps its limits.
static const char* kLoadRunKey = "xtclserver-load";

bool xTclServer::IsLoadInterp(Tcl_Interp* interp)
{
    x_assert(interp);
    return nullptr != Tcl_GetAssocData(interp, kLoadRunKey, nullptr);
}

int xTclServer::CheckLoadLimits(Tcl_Interp* interp)
{
    x_assert(interp);
    if (Tcl_LimitTypeEnabled(interp, TCL_LIMIT_TIME) && TCL_OK != Tcl_LimitCheck(interp)) return TCL_ERROR;
    ConfinedRun* run = static_cast<ConfinedRun*>(Tcl_GetAssocData(interp, kLoadRunKey, nullptr));
    if (run && (run->residentAtStart >= 0) &&
        (xOsResidentBytes(run->residentReader) - run->residentAtStart > run->maxGrowth)) {
        return LimitError(interp, "memory limit of the load exceeded");
    }
    return TCL_OK;
}

// Stands in for the commands a confined load may not run.
static int RefusedInLoad(ClientData, Tcl_Interp* ip, int, Tcl_Obj* const objv[])
{
    std::string why("command '");
    why += Tcl_GetString(objv[0]);
    why += "'";
    return LimitError(ip, why.c_str());
}

// The commands whose procedures decide what a confined load's file can
// do: the object script's own, the unknown hook that dispatches
// "path.command" words, and the refused ones.
static const char* const kLoadCommands[] = { "new", "sel", "psel", "delete", "unknown", "dir",
                                             "puts", "exists", "get", "source", "exit" };

std::vector<void*> xTclServer::LoadCommandProcs(Tcl_Interp* in)
{
    std::vector<void*> procs;
    for (const char* name : kLoadCommands) {
        Tcl_CmdInfo info;
        const bool found = Tcl_GetCommandInfo(in, name, &info);
        procs.push_back(found && info.isNativeObjectProc ? reinterpret_cast<void*>(info.objProc) : nullptr);
        procs.push_back(found ? info.objClientData : nullptr);
    }
    return procs;
}

Tcl_Interp* xTclServer::TakeLoadInterp()
{
    if (!this->loadInterps.empty()) {
        Tcl_Interp* in = this->loadInterps.back().interp;
        this->loadInterps.pop_back();
        return in;
    }
    Tcl_Interp* in = this->NewInterp();
    // Nothing a file needs, and each can read other files, end the
    // program or build gigabytes in one command. The file's text cannot
    // name them (only object commands run); they go all the same, so that
    // nothing else that runs in this interpreter can reach them either.
    for (const char* name : { "get", "source", "exit", "join", "::tcl::string::map", "::tcl::string::repeat" }) {
        Tcl_DeleteCommand(in, name);
    }
    for (const char* name : { "get", "source", "exit" }) {
        Tcl_CreateObjCommand(in, name, RefusedInLoad, nullptr, nullptr);
    }
    CommandsChanged();
    return in;
}

bool xTclServer::RunConfined(const char* fileName, xString& result)
{
    // A load within a load (a level's terrain) takes another interpreter.
    Tcl_Interp* in = this->TakeLoadInterp();
    const std::vector<void*> procs = LoadCommandProcs(in);

    ConfinedRun run;
    run.listType = Tcl_GetObjType("list");
    run.bignumType = Tcl_GetObjType("bignum");
    run.residentReader = xOsResidentOpen();
    run.residentAtStart = xOsResidentBytes(run.residentReader);
    run.maxGrowth = (long long)this->loadMaxMegabytes << 20;
    run.count = 0;
    run.maxCommands = (unsigned)this->loadMaxCommands;
    Tcl_Trace trace = Tcl_CreateObjTrace(in, 0, 0, ConfinedTrace, &run, nullptr);
    Tcl_SetAssocData(in, kLoadRunKey, nullptr, &run);

    Tcl_Time end;
    Tcl_GetTime(&end);
    end.sec += this->loadMaxMillis / 1000;
    end.usec += (this->loadMaxMillis % 1000) * 1000;
    if (end.usec >= 1000000) {
        end.sec++;
        end.usec -= 1000000;
    }
    Tcl_LimitTypeSet(in, TCL_LIMIT_TIME);
    Tcl_LimitSetTime(in, &end);
    Tcl_LimitSetGranularity(in, TCL_LIMIT_TIME, 1);

    Tcl_Preserve(in);
    int code = xTclServer::Tcl_EvalFile(in, fileName);
    GetResult(in, result);
    int line = Tcl_GetErrorLine(in);
    xOsResidentClose(run.residentReader);
    bool keep = (TCL_OK == code) && !Tcl_InterpDeleted(in);
    if (keep) {
        Tcl_DeleteTrace(in, trace);
        Tcl_DeleteAssocData(in, kLoadRunKey);
        Tcl_LimitTypeReset(in, TCL_LIMIT_TIME);
        Tcl_ResetResult(in);
        keep = (procs == LoadCommandProcs(in));
    }
    if (keep) {
        this->loadInterps.push_back(LoadInterp{ in, procs });
    } else {
        Tcl_DeleteInterp(in);
        CommandsChanged();
    }
    Tcl_Release(in);
    if (TCL_ERROR == code) {
        // A user file's error fails its load; it never ends the program.
        x_printf("*** Tcl error '%s' in file %s line %d.\n", result.Get(), fileName, line);
        return false;
    }
    return true;
}

//------------------------------------------------------------------------------
//  writing text object scripts

// Appends a text between double quotes with \, ", $ and [ escaped.
// What a byte asks of a written word: bit 1, a backslash before it inside
// quotes; bit 2, quotes around a bare word (bit 1 implies it). The end of
// the text is marked too, so one look-up per byte finds both.
enum { kEscape = 1, kQuote = 2, kEnd = 4 };
struct WordBytes {
    unsigned char kind[256];
    WordBytes() : kind()
    {
        for (unsigned char c : { '\\', '"', '$', '[' }) this->kind[c] = kEscape | kQuote;
        for (unsigned char c : { ' ', '\t', '\n', '\r', '\v', '\f', ';', ']', '{', '}' }) this->kind[c] = kQuote;
        this->kind[0] = kEnd;
    }
};
static const WordBytes kWordBytes;

static void AppendQuoted(std::string& out, const char* s)
{
    out += '"';
    // The text between two escaped characters goes in as one piece.
    const char* run = s;
    const char* p = s;
    for (;; p++) {
        const unsigned char kind = kWordBytes.kind[(unsigned char)*p];
        if (!(kind & (kEscape | kEnd))) continue;
        if (kind & kEnd) break;
        out.append(run, (size_t)(p - run));
        out += '\\';
        run = p;
    }
    out.append(run, (size_t)(p - run));
    out += '"';
}

// Appends a word unchanged when Tcl reads it back as the same single word,
// otherwise quoted.
static void AppendWord(std::string& out, const char* word)
{
    const char* p = word;
    while (!(kWordBytes.kind[(unsigned char)*p] & (kQuote | kEnd))) p++;
    if (word[0] && !*p) {
        out.append(word, (size_t)(p - word));
    } else {
        AppendQuoted(out, word);
    }
}

static void AppendInt(std::string& out, int v)
{
    char buf[16];
    char* end = buf + sizeof(buf);
    char* p = end;
    // Through unsigned: the negation of the smallest int overflows.
    unsigned u = v < 0 ? 0u - (unsigned)v : (unsigned)v;
    do {
        *--p = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0) *--p = '-';
    out.append(p, (size_t)(end - p));
}

// "%.6f" of a float exactly as the C library prints it, without its cost.
// A finite float is m * 2^e with m below 2^24, so its value times 10^6 is
// m * 10^6 (below 2^44) shifted by e: the digits and the rounding (to
// nearest, ties to even, as printf rounds) come from integer arithmetic.
// Floats of 2^44 and above (never a game value) go to the C library.
static void AppendFixed6(std::string& out, float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof(bits));
    const bool negative = (bits >> 31) != 0;
    const int biased = (int)((bits >> 23) & 0xff);
    const uint64_t fraction = bits & 0x7fffff;
    if (biased == 0xff || biased - 150 > 19) {
        char buf[64];
        int n = snprintf(buf, sizeof(buf), "%.6f", (double)f);
        out.append(buf, (size_t)X_MAX(n, 0));
        return;
    }
    const uint64_t m = (biased == 0) ? fraction : (fraction | 0x800000);
    const int e = (biased == 0) ? -149 : biased - 150;
    uint64_t scaled = m * 1000000u;
    if (e >= 0) {
        scaled <<= e;
    } else if (-e >= 64) {
        scaled = 0;
    } else {
        const int k = -e;
        const uint64_t rest = scaled & ((uint64_t(1) << k) - 1);
        const uint64_t half = uint64_t(1) << (k - 1);
        scaled >>= k;
        if (rest > half || (rest == half && (scaled & 1))) scaled++;
    }
    if (negative) out += '-';
    uint64_t whole = scaled / 1000000u;
    unsigned part = (unsigned)(scaled % 1000000u);
    char buf[32];
    char* end = buf + sizeof(buf);
    char* p = end;
    for (int i = 0; i < 6; i++) {
        *--p = (char)('0' + part % 10);
        part /= 10;
    }
    *--p = '.';
    do {
        *--p = (char)('0' + whole % 10);
        whole /= 10;
    } while (whole);
    out.append(p, (size_t)(end - p));
}

// Appends the text of one command argument as a text object script writes
// it.
static void AppendArg(std::string& out, xArg* arg)
{
    switch (arg->GetType()) {
    case xArg::Int:
        AppendInt(out, arg->GetI());
        break;
    case xArg::Float:
        AppendFixed6(out, arg->GetF());
        break;
    case xArg::String: {
        const char* s = arg->GetS();
        if (s) {
            AppendQuoted(out, s);
        } else {
            out += ":null:";
        }
        break;
    }
    case xArg::Bool:
        out += arg->GetB() ? "true" : "false";
        break;
    case xArg::Object: {
        xRoot* o = static_cast<xRoot*>(arg->GetO());
        if (o) {
            AppendWord(out, o->GetFullName().Get());
        } else {
            out += "null";
        }
        break;
    }
    default:
        out += "???";
        break;
    }
}

std::string xTclServer::QuoteWord(const char* word)
{
    x_assert(word);
    std::string out;
    AppendWord(out, word);
    return out;
}

std::string xTclServer::ArgToScript(xArg* arg)
{
    x_assert(arg);
    std::string out;
    AppendArg(out, arg);
    return out;
}

std::string& xTclServer::BeginLine(int indent)
{
    this->line.clear();
    if (indent > 0) this->line.append((size_t)indent, '\t');
    return this->line;
}

bool xTclServer::EndLine(xFile* file)
{
    this->line += '\n';
    const int len = (int)this->line.size();
    if (file->Write(this->line.data(), len) != len) {
        this->writeFailed = true;
        return false;
    }
    return true;
}

bool xTclServer::PutLine(xFile* file, int indent, const char* body)
{
    this->BeginLine(indent) += body;
    return this->EndLine(file);
}

bool xTclServer::WriteSelLine(xFile* file, int indent, xRoot* from, xRoot* to)
{
    std::string& out = this->BeginLine(indent);
    out += "sel ";
    // The usual steps, into a child and back, need no path built.
    if (to->GetParent() == from) {
        AppendWord(out, to->GetName());
    } else if (from->GetParent() == to) {
        out += "..";
    } else {
        AppendWord(out, from->GetRelPath(to).Get());
    }
    return this->EndLine(file);
}

xFile* xTclServer::WriteBegin(const char* fileName, xRoot* obj)
{
    x_assert(fileName);
    x_assert(obj);
    this->indentLevel = 0;
    this->writeFailed = false;

    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks && ks->GetFileServer());
    xFile* file = ks->GetFileServer()->NewFileObject();
    x_assert(file);
    if (!file->Open(fileName, "w")) {
        x_printf("xTclServer::WriteBegin(): failed to open file '%s' for writing!\n", fileName);
        file->Release();
        return nullptr;
    }
    this->PutLine(file, 0, "# ---");
    this->BeginLine(0) += "# $parser:xtclserver$ $class:";
    this->line += obj->GetClass()->GetName();
    this->line += '$';
    this->EndLine(file);
    this->PutLine(file, 0, "# ---");
    return file;
}

bool xTclServer::WriteBeginNewObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    std::string& out = this->BeginLine(this->indentLevel);
    out += "new ";
    out += obj->GetClass()->GetName();
    out += ' ';
    AppendWord(out, obj->GetName());
    bool ok = this->EndLine(file);
    this->indentLevel++;
    if (!this->WriteSelLine(file, this->indentLevel, owner, obj)) ok = false;
    return ok;
}

bool xTclServer::WriteBeginNewObjectCmd(xFile* file, xRoot* obj, xRoot* owner, xCmd* cmd)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    x_assert(cmd);
    bool ok = this->WriteCmd(file, cmd);
    this->indentLevel++;
    if (!this->WriteSelLine(file, this->indentLevel, owner, obj)) ok = false;
    return ok;
}

bool xTclServer::WriteBeginSelObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    this->indentLevel++;
    return this->WriteSelLine(file, this->indentLevel, owner, obj);
}

bool xTclServer::WriteCmd(xFile* file, xCmd* cmd)
{
    x_assert(file);
    x_assert(cmd);
    xCmdProto* proto = cmd->GetProto();
    x_assert(proto);
    std::string& out = this->BeginLine(this->indentLevel);
    out += '.';
    out += proto->GetCmdName();
    const int numOut = proto->GetNumOutArgs();
    const int numIn = proto->GetNumInArgs();
    for (int i = 0; i < numIn; i++) {
        out += ' ';
        AppendArg(out, cmd->Arg(numOut + i));
    }
    return this->EndLine(file);
}

bool xTclServer::WriteEndObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    this->indentLevel--;
    return this->WriteSelLine(file, this->indentLevel, obj, owner);
}

bool xTclServer::WriteEnd(xFile* file)
{
    x_assert(file);
    this->PutLine(file, 0, "# ---");
    this->PutLine(file, 0, "# Eof");
    bool closed = file->Close();
    file->Release();
    bool ok = closed && !this->writeFailed && (0 == this->indentLevel);
    this->writeFailed = false;
    return ok;
}

//------------------------------------------------------------------------------

xString xTclServer::Prompt()
{
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks);
    xString prompt = ks->GetCwd()->GetFullName();
    prompt.Append("> ");
    return prompt;
}
