#include "kernel/xwin32loghandler.h"
#include "kernel/xenv.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include "platform/os/xosmessagebox.h"
#include <cstdio>
#include <string>

xWin32LogHandler::xWin32LogHandler(const char* name) : logFile(nullptr), inError(false)
{
    x_assert(name);
    this->appName = name;
}

xWin32LogHandler::~xWin32LogHandler()
{
    if (this->IsOpen()) {
        this->Close();
    }
}

bool xWin32LogHandler::Open()
{
    x_assert(0 == this->logFile);
    xLogHandler::Open();

    // Without a place for the log file the messages reach only the line
    // buffer.
    xKernelServer* ks = xKernelServer::Instance();
    xFileServer2* fs = ks ? ks->GetFileServer() : nullptr;
    std::string folder;
    if (!fs || !xOsGetFolder(xOsFolder::LocalAppData, folder, true)) {
        return true;
    }
    xString path(folder.c_str());
    path.ConvertBackslashes();
    path.StripTrailingSlash();
    path.Append("/QuennickLabs/Xelvar2/");
    fs->MakePath(path.Get());
    path.Append(this->appName);
    path.Append(".log");

    // The new log replaces whatever stands at its name, as every other
    // file the game writes does: a link there is replaced, not followed,
    // so that the file it points to is not emptied. It is opened under its
    // temporary name and takes the log's name at once; a device (/dev/null)
    // is written in place.
    std::string tempPath;
    if (!xOsBeginReplace(path.Get(), tempPath)) return true;
    xFile* file = fs->NewFileObject();
    if (!file->Open(tempPath.empty() ? path.Get() : tempPath.c_str(), "w")) {
        xOsAbortReplace(tempPath.c_str());
        file->Release();
        return true;
    }
    if (!tempPath.empty() && !xOsCommitReplace(tempPath.c_str(), path.Get())) {
        file->Release();
        return true;
    }
    this->logFile = file;
    this->logFilePath = path;
    return true;
}

void xWin32LogHandler::Close()
{
    // An error has closed the log file already.
    if (this->logFile) {
        this->logFile->Release();
        this->logFile = nullptr;
    }
    this->logFilePath.Clear();
    xLogHandler::Close();
}

void xWin32LogHandler::WriteLogFile(const char* fmt, va_list args)
{
    if (this->logFile && this->logFile->IsOpen()) {
        char buf[1024];
        vsnprintf(buf, sizeof(buf), fmt, args);
        this->logFile->Write(buf, (int)strlen(buf));
        // The log must hold every line even when the program ends at once.
        this->logFile->Flush();
    }
}

void xWin32LogHandler::Print(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    this->WriteLogFile(fmt, args);
    this->PutLineBuffer(fmt, copy);
    va_end(copy);
}

void xWin32LogHandler::Message(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    this->xWin32LogHandler::Print(fmt, args);
    char buf[2048];
    vsnprintf(buf, sizeof(buf), fmt, copy);
    va_end(copy);
    xOsMessageBox(this->appName.Get(), buf, false);
}

void xWin32LogHandler::Error(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // Nothing below may start the error path again: a nested error only
    // reaches standard error.
    if (this->inError) {
        vfprintf(stderr, fmt, copy);
        va_end(copy);
        return;
    }
    this->inError = true;

    this->xWin32LogHandler::Print(fmt, args);

    xKernelServer* ks = xKernelServer::Instance();
    xRoot* o = ks ? ks->Lookup("/sys/env/hwnd") : nullptr;
    if (o && o->IsA("xenv")) {
        xEnv* env = static_cast<xEnv*>(o);
        if (env->GetType() == xArg::Int && env->GetI() != 0) {
            xOsMinimizeWindow(env->GetI());
        }
    }

    char buf[2048];
    vsnprintf(buf, sizeof(buf), fmt, copy);
    va_end(copy);
    xOsMessageBox(this->appName.Get(), buf, true);

    // The program ends right after.
    if (this->logFile) {
        this->logFile->Release();
        this->logFile = nullptr;
    }
    this->inError = false;
}
