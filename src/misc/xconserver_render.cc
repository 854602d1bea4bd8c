//------------------------------------------------------------------------------
//  xConServer: the log view with the edit line, and the watchers.
//------------------------------------------------------------------------------
#include "misc/xconserver.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xlinebuffer.h"
#include "kernel/xscriptserver.h"
#include "kernel/xenv.h"
#include "base/xloghandler.h"
#include <cstring>

void xConServer::Render()
{
    // Nothing is drawn unless the console or the watchers are open. When both are open, only the
    // console is drawn.
    if (!this->consoleOpen && !this->watchersOpen) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    // The display mode asserts a height above 0.
    const int height = gfx->GetDisplayMode().GetHeight();
    static_assert(FontHeight > 0, "the console's font has a height");
    // numLines is how many text rows fit on the display. step is one row's share of the 2 units
    // from -1 to 1. For example, 48 rows give a step of 2/48, about 0.042.
    const int numLines = height / FontHeight;
    // A display lower than one line of text shows the first line only.
    const float step = (numLines > 0) ? 2.0f / (float)numLines : 2.0f;
    if (this->consoleOpen) {
        this->RenderConsole(step, numLines);
    } else {
        this->RenderWatchers(step);
    }
}

void xConServer::RenderConsole(float step, int numLines)
{
    const vector4 color(1.0f, 0.9f, 0.5f, 1.0f);
    xLogHandler* log = xKernelServer::Instance()->GetLogHandler();
    xLineBuffer* lineBuffer = log ? log->GetLineBuffer() : nullptr;
    // Without a log line buffer nothing is drawn, not even the edit line.
    if (!lineBuffer) return;
    xGfxServer2* gfx = xGfxServer2::Instance();

    // Newest first. The offset is corrected here, where the number of
    // lines is known: scrolled back, the oldest line stops at the top;
    // scrolled forward, the newest stops above the edit line.
    const char* lines[MaxViewLines];
    const int count = lineBuffer->GetLines(lines, MaxViewLines);
    // bottom works out to scrollOffset and top to scrollOffset + numLines - 4, so numLines - 3 log
    // lines leave room for the edit line. Example with count 100 and numLines 48: scrollOffset 70
    // gives top 114, which clamps to top 99 and scrollOffset 55, so bottom is 55 and the oldest
    // line sits at the top.
    int top = this->scrollOffset + numLines - 4;
    if (top >= count) {
        this->scrollOffset = count - numLines + 3;
        top = count - 1;
    }
    int bottom = top - numLines + 4;
    // A negative offset from scrolling forward, or a short log, is reset here. With count 10 and
    // numLines 48, top becomes 9 and bottom 0, so all ten lines are drawn.
    if (bottom < 0) {
        this->scrollOffset = 0;
        bottom = 0;
    }

    float y = -1.0f;
    char text[MaxViewChars + 1];
    // Lines are drawn from the oldest shown (top) to the newest, each one step further from -1, so
    // the newest ends up next to the edit line.
    for (int i = top; i >= bottom; i--) {
        x_strncpy(text, lines[i], sizeof(text));
        gfx->QueueText(text, color, -1.0f, y);
        y += step;
    }

    xScriptServer* script = this->refScriptServer.TryResolve();
    xString editText = script ? script->Prompt() : xString();
    // The edit line is the prompt, the text before the cursor, a "|" marking the cursor, then the
    // rest. "abc" with cursor 1 shows as "a|bc" after the prompt.
    editText.AppendRange(this->editLine, (uint)this->cursor);
    editText.Append("|");
    editText.Append(this->editLine + this->cursor);
    gfx->QueueText(editText.Get(), color, -1.0f, y);
}

void xConServer::RenderWatchers(float step)
{
    const vector4 color(0.43f, 0.69f, 1.0f, 1.0f);
    // Without /sys/var there is nothing to watch.
    xRoot* vars = xKernelServer::Instance()->Lookup("/sys/var");
    if (!vars) return;
    xGfxServer2* gfx = xGfxServer2::Instance();

    float y = -1.0f;
    xString text;
    for (xRoot* o = vars->GetHead(); o; o = o->GetSucc()) {
        // Only children of /sys/var that are xenv objects and whose names match watchPattern are
        // listed, one row each, from y = -1. Types not handled below print a placeholder.
        if (!o->IsA(this->envClass) || !x_strmatch(o->GetName(), this->watchPattern.Get())) continue;
        const xEnv* env = static_cast<const xEnv*>(o);
        const char* name = env->GetName();
        switch (env->GetType()) {
        case xArg::Int:
            text.Format("%s: %d\n", name, env->GetI());
            break;
        case xArg::Float:
            text.Format("%s: %f\n", name, env->GetF());
            break;
        case xArg::String:
            text.Format("%s: %s\n", name, env->GetS());
            break;
        case xArg::Bool:
            text.Format("%s: %s\n", name, env->GetB() ? "true" : "false");
            break;
        case xArg::Float4: {
            const xFloat4& f = env->GetF4();
            text.Format("%s: %f %f %f %f\n", name, f.x, f.y, f.z, f.w);
            break;
        }
        default:
            text.Format("%s: <unknown data type>\n", name);
            break;
        }
        gfx->QueueText(text.Get(), color, -1.0f, y);
        y += step;
    }
}
