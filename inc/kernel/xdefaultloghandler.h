#ifndef X_DEFAULTLOGHANDLER_H
#define X_DEFAULTLOGHANDLER_H
//------------------------------------------------------------------------------
//  xDefaultLogHandler: standard output plus the ring of recent lines.
//------------------------------------------------------------------------------
#include "base/xloghandler.h"
#include "kernel/xlinebuffer.h"

class xDefaultLogHandler : public xLogHandler {
public:
    xDefaultLogHandler();
    virtual ~xDefaultLogHandler();
    virtual void Print(const char* fmt, va_list args);
    virtual void Message(const char* fmt, va_list args);
    virtual void Error(const char* fmt, va_list args);
    virtual xLineBuffer* GetLineBuffer();

protected:
    // Formats the message into the line buffer.
    void PutLineBuffer(const char* msg, va_list args);

    xLineBuffer lineBuffer;
};

#endif
