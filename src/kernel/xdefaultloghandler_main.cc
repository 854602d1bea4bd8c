/*
 * Writes log text to stdout and flushes it. The same text is also formatted into the handler's
 * line buffer. Message and Error both go through this class's own Print by a qualified call, so
 * they skip any override.
 */
#include "kernel/xdefaultloghandler.h"
#include <cstdio>

xDefaultLogHandler::xDefaultLogHandler()
{
}

xDefaultLogHandler::~xDefaultLogHandler()
{
}

void xDefaultLogHandler::PutLineBuffer(const char* msg, va_list args)
{
    x_assert(msg);
    x_assert(strlen(msg) < 1024);
    char buf[2048];
    // Text beyond 2047 characters is cut off in the line buffer.
    vsnprintf(buf, sizeof(buf), msg, args);
    this->lineBuffer.Put(buf);
}

void xDefaultLogHandler::Print(const char* fmt, va_list args)
{
    va_list copy;
    // vprintf consumes the argument list, so the line buffer is formatted from a copy.
    va_copy(copy, args);
    vprintf(fmt, args);
    fflush(stdout);
    this->PutLineBuffer(fmt, copy);
    va_end(copy);
}

void xDefaultLogHandler::Message(const char* fmt, va_list args)
{
    this->xDefaultLogHandler::Print(fmt, args);
}

void xDefaultLogHandler::Error(const char* fmt, va_list args)
{
    this->xDefaultLogHandler::Print(fmt, args);
}

xLineBuffer* xDefaultLogHandler::GetLineBuffer()
{
    return &this->lineBuffer;
}
