//------------------------------------------------------------------------------
//  x_gfxtrace: the report of a failed device call.
//------------------------------------------------------------------------------
#include "gfx2/xgfxtrace.h"
#include "base/xtypes.h"
#include "platform/display/xoswindow.h"
#include "platform/os/xosmessagebox.h"
#include <cstdio>

// Prints the report and, only when a real display exists, also shows it in an error message box.
void x_gfxtrace(const char* file, int line, int code, const char* text)
{
    char msg[1024];
    // A null file prints as "?" and a null text as nothing; a report longer than 1023 bytes is cut
    // short.
    snprintf(msg, sizeof(msg), "%s(%d): error %d: %s\n", file ? file : "?", line, code, text ? text : "");
    x_printf("%s", msg);
    if (xOsHasRealDisplay()) xOsMessageBox("Graphics error", msg, true);
}
