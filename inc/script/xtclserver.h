#ifndef X_TCLSERVER_H
#define X_TCLSERVER_H
//------------------------------------------------------------------------------
//  xTclServer: the script server of the running system. It owns one Tcl
//  interpreter that holds only the core commands the engine allows plus
//  the engine's own (new, delete, sel, psel, dir, get, exit, puts, exists,
//  source, unknown); every word of the form "path.command" reaches that
//  object's script command through the unknown hook. It also writes the
//  text form of object scripts.
//
//  Engine strings are Windows-1252 bytes, Tcl's are UTF-8: everything that
//  crosses the interpreter's boundary is converted here, once.
//------------------------------------------------------------------------------
#include "kernel/xscriptserver.h"
#include <string>
#include <vector>

struct Tcl_Interp;
struct Tcl_Obj;
class xArg;

class xTclServer : public xScriptServer {
public:
    xTclServer();
    virtual ~xTclServer();

    virtual bool Run(const char* str, xString& result);
    // During a confined load (xKernelServer::IsConfined) the file runs in
    // an interpreter of its own, which no other script reaches; after a
    // load that succeeded and left the engine's commands as they were it
    // is kept for the next confined load (a file of literal object
    // commands cannot change an interpreter otherwise), after any other
    // it is deleted. The file is data: its commands are the object script's own
    // (new, sel, psel, delete, "path.command") with literal words only
    // (quoting, braces, backslash escapes and comments as Tcl reads them,
    // no variable or command substitution and no other Tcl command), so
    // no single command can build a value larger than the file. The load
    // runs under limits: it fails when it runs more commands or longer
    // than SetLoadLimits allows, when a word is longer than 256 KiB, a
    // command has more than 4096 words, or the process grows by more than
    // its memory limit. Any error fails the load; it never ends the
    // program.
    virtual bool RunScript(const char* fileName, xString& result);
    virtual xFile* WriteBegin(const char* fileName, xRoot* obj);
    virtual bool WriteBeginNewObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteBeginNewObjectCmd(xFile* file, xRoot* obj, xRoot* owner, xCmd* cmd);
    virtual bool WriteBeginSelObject(xFile* file, xRoot* obj, xRoot* owner);
    // False when the line could not be written completely.
    virtual bool WriteCmd(xFile* file, xCmd* cmd);
    virtual bool WriteEndObject(xFile* file, xRoot* obj, xRoot* owner);
    // Closes and releases the file; true when every write to it succeeded
    // and the nesting came back to the top.
    virtual bool WriteEnd(xFile* file);
    // The working object's full path followed by "> ".
    virtual xString Prompt();

    Tcl_Interp* GetInterp() const { return this->interp; }
    // The limits of a confined load: commands run, milliseconds, and
    // growth of the process in MiB.
    void SetLoadLimits(int maxCommands, int maxMillis, int maxMegabytes = 512);
    int GetIndentLevel() const { return this->indentLevel; }

    // Evaluates a script file read through the file server (assigns and
    // archives apply), in place of Tcl's own file evaluation; RunScript and
    // the script command `source` use it. A top-level `return` completes
    // the file. A file that cannot be opened ends the program while the
    // server fails on errors, else it is a Tcl error.
    static int Tcl_EvalFile(Tcl_Interp* interp, const char* fileName);
    // Evaluates a script held as engine text (Windows-1252) as Tcl would
    // evaluate it converted, command after command; plain object script
    // lines run without Tcl's evaluation (see xtclcmds.cc). The line of an
    // error counts from the start of the text.
    static int EvalEngineText(Tcl_Interp* interp, const char* text, int len);
    // The time and memory limits of a confined load, for work that Tcl's
    // own limits do not see (plain lines): a Tcl error when one is
    // exceeded; TCL_OK outside confined loads.
    static int CheckLoadLimits(Tcl_Interp* interp);
    // True for the interpreter of a confined load.
    static bool IsLoadInterp(Tcl_Interp* interp);

    // Boundary conversions between engine text (Windows-1252) and Tcl
    // (UTF-8). A null text gives the empty string.
    static Tcl_Obj* NewStringObj(const char* str);
    static std::string GetEngineString(Tcl_Obj* obj);
    // Sets the interpreter's result to an engine text.
    static void SetResult(Tcl_Interp* interp, const char* str);

    // The text of one command argument as a text object script writes it.
    // Strings are quoted with \, ", $ and [ escaped; a null string is
    // written as ":null:", which the reader takes as a null string.
    static std::string ArgToScript(xArg* arg);
    // A word as a text object script writes it: unchanged when Tcl reads
    // it back as the same single word, otherwise quoted like a string.
    static std::string QuoteWord(const char* word);

    // The server whose interpreter this is (the client data of the
    // engine commands).
    static xTclServer* FromInterp(Tcl_Interp* interp);

private:
    // A new interpreter that knows this server, with the sandbox's
    // commands and the engine's.
    Tcl_Interp* NewInterp();
    // Removes every command that the sandbox does not allow.
    static void Sandbox(Tcl_Interp* target);
    // Lays the trace that tells the engine's plain lines when Tcl may have
    // changed an interpreter's commands; CommandsChanged says so for a
    // change the engine makes itself (xtclcmds.cc).
    static void WatchCommands(Tcl_Interp* target);
    static void CommandsChanged();
    // Registers and removes the engine commands (xtclcmds.cc).
    void AddEngineCommands(Tcl_Interp* target);
    bool RunConfined(const char* fileName, xString& result);
    // An interpreter for a confined load: a kept one, else a new one
    // without the commands no load may run.
    Tcl_Interp* TakeLoadInterp();
    // Which procedures the commands that a confined load reaches run, in
    // a fixed order; an interpreter is kept only while they stay the same.
    static std::vector<void*> LoadCommandProcs(Tcl_Interp* in);
    void RemoveEngineCommands();
    // Lines are built in one buffer that every line reuses: BeginLine
    // empties it and indents; EndLine ends the line and writes it,
    // remembering a failure. PutLine writes a whole line.
    std::string& BeginLine(int indent);
    bool EndLine(xFile* file);
    bool PutLine(xFile* file, int indent, const char* body);
    bool WriteSelLine(xFile* file, int indent, xRoot* from, xRoot* to);
    // Reports a script error after Run or RunScript.
    void ReportError(const char* msg);

    Tcl_Interp* interp;
    // Confined-load interpreters not in use, with their commands'
    // procedures as they were made.
    struct LoadInterp {
        Tcl_Interp* interp;
        std::vector<void*> procs;
    };
    std::vector<LoadInterp> loadInterps;
    int indentLevel;
    int loadMaxCommands;
    int loadMaxMillis;
    int loadMaxMegabytes;
    // Set when a write of the file being written failed.
    bool writeFailed;
    std::string line;
};

#endif
