//------------------------------------------------------------------------------
//  xConServer: the singleton, the switches and the executing of a typed
//  line.
//------------------------------------------------------------------------------
#include "misc/xconserver.h"
#include "misc/xconsoleline.h"
#include "input/xinputserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include <cstring>

X_IMPLEMENT_SINGLETON_CLASS(xConServer, "xroot");

xConServer* xConServer::Singleton = nullptr;

xConServer::xConServer()
    : refInputServer("/sys/servers/input"),
      refScriptServer("/sys/servers/script"),
      envClass(nullptr),
      consoleOpen(false),
      watchersOpen(false),
      historyPos(0),
      historyHead(0),
      numHistory(0),
      cursor(0),
      overwrite(false),
      ctrlDown(false),
      scrollOffset(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->envClass = xKernelServer::Instance()->FindClass("xenv");
    x_assert(this->envClass);
    memset(this->editLine, 0, sizeof(this->editLine));
}

xConServer::~xConServer()
{
    x_assert(Singleton);
    Singleton = nullptr;
}

xConServer* xConServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void xConServer::Watch(const char* pattern)
{
    x_assert(pattern);
    this->watchersOpen = true;
    this->watchPattern = pattern;
}

const char* xConServer::GetHistoryLine(int stepsBack) const
{
    x_assert(stepsBack >= 1 && stepsBack <= this->numHistory);
    int i = (this->historyHead - stepsBack + NumHistoryLines) % NumHistoryLines;
    return this->history[i].Get();
}

// Position 0 is the current line, which is empty; positions beyond the
// oldest kept line stop at it.
void xConServer::RecallHistory(int step)
{
    this->historyPos += step;
    if (this->historyPos < 0) this->historyPos = 0;
    if (this->historyPos > this->numHistory) this->historyPos = this->numHistory;
    const char* line = (0 == this->historyPos) ? "" : this->GetHistoryLine(this->historyPos);
    x_strncpy(this->editLine, line, sizeof(this->editLine));
    this->cursor = (int)strlen(this->editLine);
}

void xConServer::Execute()
{
    this->historyPos = 0;
    const bool hasText = (0 != this->editLine[0]);
    if (hasText) {
        this->history[this->historyHead] = this->editLine;
        this->historyHead = (this->historyHead + 1) % NumHistoryLines;
        if (this->numHistory < NumHistoryLines) this->numHistory++;
    }

    // The typed text is logged as it stands: a "%" in it is no format.
    xScriptServer* script = this->refScriptServer.TryResolve();
    xString prompt = script ? script->Prompt() : xString();
    x_printf("%s%s\n", prompt.Get(), this->editLine);

    // A typed line that fails is the typist's mistake: its error is logged
    // and the program goes on.
    if (hasText && script) x_runconsoleline(script, this->editLine);

    memset(this->editLine, 0, sizeof(this->editLine));
    this->cursor = 0;
    this->scrollOffset = 0;
}
