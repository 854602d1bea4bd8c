//------------------------------------------------------------------------------
//  x_runconsoleline
//------------------------------------------------------------------------------
#include "misc/xconsoleline.h"
#include "base/xloghandler.h"
#include "kernel/xkernelserver.h"
#include "kernel/xlinebuffer.h"
#include "kernel/xscriptserver.h"
#include <cstring>

namespace {

const xLineBuffer* LogLines()
{
    xLogHandler* log = xKernelServer::Instance()->GetLogHandler();
    return log ? log->GetLineBuffer() : nullptr;
}

// Whether the newest lines of the log are the text, wrapped as the log
// wraps it.
bool EndsWith(const xLineBuffer& log, const char* text)
{
    xLineBuffer wrapped;
    wrapped.Put(text);
    wrapped.Put("\n");
    const char* want[xLineBuffer::X_NUM_LINES];
    const char* have[xLineBuffer::X_NUM_LINES];
    const int n = wrapped.GetLines(want, xLineBuffer::X_NUM_LINES);
    // A text longer than the log holds cannot be compared: it is shown.
    if ((0 == n) || (n >= xLineBuffer::X_NUM_LINES - 1)) return false;
    if (log.GetLines(have, n) < n) return false;
    for (int i = 0; i < n; i++) {
        if (0 != strcmp(want[i], have[i])) return false;
    }
    return true;
}

} // namespace

void x_runconsoleline(xScriptServer* script, const char* line)
{
    x_assert(script && line);
    const xLineBuffer* log = LogLines();
    const int headBefore = log ? log->GetHeadLine() : 0;
    const bool failOnError = script->GetFailOnError();
    script->SetFailOnError(false);
    xString result;
    const bool ok = script->Run(line, result);
    script->SetFailOnError(failOnError);
    if (result.IsEmpty()) return;
    const bool printed = log && (log->GetHeadLine() != headBefore);
    // A failure that printed lines was reported by the script server with
    // its message; one that printed nothing still shows its message.
    if (!ok && printed) return;
    if (ok && printed && EndsWith(*log, result.Get())) return;
    x_printf("%s\n", result.Get());
}
