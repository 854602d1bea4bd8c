#ifndef X_LOGHANDLER_H
#define X_LOGHANDLER_H
//------------------------------------------------------------------------------
//  xLogHandler: where every message of the system goes. The kernel server
//  owns the installed handler; x_printf, x_message and x_error reach it.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xLineBuffer;

class xLogHandler {
public:
    xLogHandler();
    virtual ~xLogHandler();
    virtual bool Open();
    virtual void Close();
    virtual void Print(const char* fmt, va_list args);
    virtual void Message(const char* fmt, va_list args);
    virtual void Error(const char* fmt, va_list args);
    virtual xLineBuffer* GetLineBuffer();
    bool IsOpen() const { return this->isOpen; }

protected:
    bool isOpen;
};

// Sends a message to the handler's Print or Message, or to standard output
// when there is no handler.
enum xLogKind {
    X_LOG_PRINT,
    X_LOG_MESSAGE,
};
void x_logva(xLogHandler* handler, xLogKind kind, const char* fmt, va_list args);

// The handler that x_printf and friends use; null before a kernel server
// installs one (messages then go to standard output).
xLogHandler* x_getloghandler();
void x_setloghandler(xLogHandler* handler);

#endif
