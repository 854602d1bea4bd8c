#ifndef XOS_MESSAGEBOX_H
#define XOS_MESSAGEBOX_H
//------------------------------------------------------------------------------
//  Message boxes and the application window as the log handler needs them.
//  Without a display a message box only writes its caption and text to
//  standard error; the window layer installs functions that show real boxes
//  and minimise the window once it has one.
//------------------------------------------------------------------------------
#include <cstdint>

// Shows a message box (information or error) with the given caption and
// text (Windows-1252 bytes), topmost, and returns when it is dismissed.
void xOsMessageBox(const char* caption, const char* text, bool isError);

// Minimises the application window with the given handle (0: none).
void xOsMinimizeWindow(int64_t windowHandle);

typedef void (*xOsMessageBoxFunc)(const char* caption, const char* text, bool isError);
typedef void (*xOsMinimizeWindowFunc)(int64_t windowHandle);
// Replace the implementations; null restores the built-in ones. Both
// return the previous function.
xOsMessageBoxFunc xOsSetMessageBoxFunc(xOsMessageBoxFunc func);
xOsMinimizeWindowFunc xOsSetMinimizeWindowFunc(xOsMinimizeWindowFunc func);

#endif
