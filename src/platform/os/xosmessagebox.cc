/*
 * Shows messages and minimises windows through two replaceable function pointers, which start as a
 * stderr printer and a no-op. Each setter returns the previous function and restores the default
 * when given null. This lets a caller install its own and later put the old one back.
 */
#include "platform/os/xosmessagebox.h"
#include <cstdio>
#include <cstring>

static void TextMessageBox(const char* caption, const char* text, bool isError)
{
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    size_t len = strlen(t);
    // A newline is added only when the text does not already end in one; null caption or text
    // print as empty.
    fprintf(stderr, "[%s] %s%s%s", c, isError ? "Error: " : "", t, (len > 0 && t[len - 1] == '\n') ? "" : "\n");
    fflush(stderr);
}

// No window exists without a display; there is nothing to minimise.
static void NoMinimize(int64_t)
{
}

static xOsMessageBoxFunc messageBoxFunc = TextMessageBox;
static xOsMinimizeWindowFunc minimizeFunc = NoMinimize;

void xOsMessageBox(const char* caption, const char* text, bool isError)
{
    messageBoxFunc(caption, text, isError);
}

void xOsMinimizeWindow(int64_t windowHandle)
{
    // A zero handle never reaches the installed function.
    if (windowHandle != 0) minimizeFunc(windowHandle);
}

xOsMessageBoxFunc xOsSetMessageBoxFunc(xOsMessageBoxFunc func)
{
    xOsMessageBoxFunc prev = messageBoxFunc;
    messageBoxFunc = func ? func : TextMessageBox;
    return prev;
}

xOsMinimizeWindowFunc xOsSetMinimizeWindowFunc(xOsMinimizeWindowFunc func)
{
    xOsMinimizeWindowFunc prev = minimizeFunc;
    minimizeFunc = func ? func : NoMinimize;
    return prev;
}
