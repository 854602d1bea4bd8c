#ifndef X_WIN32LOGHANDLER_H
#define X_WIN32LOGHANDLER_H
//------------------------------------------------------------------------------
//  xWin32LogHandler: the application's log handler. Every message goes
//  unchanged into the log file "<local application data>/QuennickLabs/
//  Xelvar2/<application name>.log" (emptied when the handler opens) and
//  into the ring of recent lines; messages and errors are also shown in a
//  message box captioned with the application name. An error minimises the
//  application window ("/sys/env/hwnd") first and closes the log file, as
//  the program ends right after.
//------------------------------------------------------------------------------
#include "kernel/xdefaultloghandler.h"
#include "util/xstring.h"

class xFile;

class xWin32LogHandler : public xDefaultLogHandler {
public:
    xWin32LogHandler(const char* appName);
    virtual ~xWin32LogHandler();
    virtual bool Open();
    virtual void Close();
    virtual void Print(const char* fmt, va_list args);
    virtual void Message(const char* fmt, va_list args);
    virtual void Error(const char* fmt, va_list args);

    const char* GetAppName() const { return this->appName.Get(); }
    // The log file's path, empty when no log file is open.
    const char* GetLogFilePath() const { return this->logFilePath.Get(); }

private:
    // Writes the formatted message to the log file, if one is open.
    void WriteLogFile(const char* fmt, va_list args);

    xString appName;
    xString logFilePath;
    xFile* logFile;
    bool inError;
};

#endif
