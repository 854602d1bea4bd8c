#ifndef X_CONSERVER_H
#define X_CONSERVER_H
//------------------------------------------------------------------------------
//  xConServer (at "/sys/servers/console"): the in-game developer console.
//
//  Open, it takes the keys of its key set from the frame's input events,
//  shows the newest log lines over the rendered frame with an edit line
//  below them, and runs a typed line through the script server; earlier
//  lines come back with up and down. Closed, it can instead list the
//  environment values below "/sys/var" whose names match a pattern (the
//  watchers), so that the debug values classes publish there can be
//  followed live.
//
//  The render path's GUI pass calls Render once per frame after the GUI;
//  the input server calls HandleInput once per frame before it maps the
//  events to input states. All text goes through the graphics server's
//  queued text, one line per call, every line starting at x = -1.
//------------------------------------------------------------------------------
#include "input/xinputconsumer.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xInputServer;
class xInputEvent;
class xScriptServer;

class xConServer : public xInputConsumer {
public:
    enum {
        // The edit line holds this many characters, and a history entry
        // one whole edit line.
        MaxLineChars = 511,
        NumHistoryLines = 256,
        FontHeight = 16,
        // At most this many log lines are collected for the view, each cut
        // to this many characters.
        MaxViewLines = 512,
        MaxViewChars = 1021,
    };

    xConServer();
    virtual ~xConServer();
    static xConServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    void Open() { this->consoleOpen = true; }
    void Close() { this->consoleOpen = false; }
    void Toggle() { this->consoleOpen = !this->consoleOpen; }
    bool IsOpen() const { return this->consoleOpen; }
    // Switches the watchers on and lists the values matching the pattern
    // ("*" any run, "?" one character, "[a-z]" sets, backslash escapes).
    void Watch(const char* pattern);
    void Unwatch() { this->watchersOpen = false; }
    bool IsWatching() const { return this->watchersOpen; }
    const char* GetWatchPattern() const { return this->watchPattern.Get(); }

    // Queues the console (when open) or else the watchers (when on) as
    // text of the graphics server.
    void Render();
    // While open, offers every event of the frame to the key handler and
    // marks the handled ones as consumed.
    virtual void HandleInput();
    // The key handler: one event; true when the console handled it.
    bool HandleEvent(const xInputEvent* e);

    const char* GetEditLine() const { return this->editLine; }
    int GetCursor() const { return this->cursor; }
    bool IsOverwrite() const { return this->overwrite; }
    int GetScrollOffset() const { return this->scrollOffset; }
    int GetHistoryPos() const { return this->historyPos; }
    // Executed lines kept, and one of them: 1 is the newest.
    int GetNumHistoryLines() const { return this->numHistory; }
    const char* GetHistoryLine(int stepsBack) const;

private:
    static xConServer* Singleton;

    bool IsConsoleKey(int code) const;
    void HandleKeyDown(int code);
    void PutChar(char c);
    void RemoveChar(int pos);
    void WordLeft();
    void WordRight();
    void RecallHistory(int step);
    void Execute();
    void RenderConsole(float step, int numLines);
    void RenderWatchers(float step);

    xAutoRef<xInputServer> refInputServer;
    xAutoRef<xScriptServer> refScriptServer;
    xClass* envClass;
    bool consoleOpen;
    bool watchersOpen;
    int historyPos;
    // The executed lines, whole: a ring whose newest entry is at
    // historyHead - 1. Position 0 of the recall is the current line, empty.
    xString history[NumHistoryLines];
    int historyHead;
    int numHistory;
    int cursor;
    bool overwrite;
    bool ctrlDown;
    int scrollOffset;
    xString watchPattern;
    char editLine[MaxLineChars + 1];
};

#endif
