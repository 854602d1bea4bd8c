#ifndef X_SCRIPTSERVER_H
#define X_SCRIPTSERVER_H
//------------------------------------------------------------------------------
//  xScriptServer: what every script server offers: run a script text, run a
//  script file, write an object script, answer the main loop's trigger and
//  give the console prompt. "/sys/servers/script" is the Tcl server.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xstring.h"

class xFile;
class xCmd;

class xScriptServer : public xRoot {
public:
    xScriptServer();
    virtual ~xScriptServer();

    virtual bool Run(const char* str, xString& result);
    virtual bool RunScript(const char* fileName, xString& result);
    virtual xFile* WriteBegin(const char* fileName, xRoot* obj);
    virtual bool WriteBeginNewObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteBeginNewObjectCmd(xFile* file, xRoot* obj, xRoot* owner, xCmd* cmd);
    virtual bool WriteBeginSelObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteCmd(xFile* file, xCmd* cmd);
    virtual bool WriteEndObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteEnd(xFile* file);
    virtual bool Trigger();
    virtual xString Prompt();

    void SetQuitRequested(bool b) { this->quitRequested = b; }
    bool GetQuitRequested() const { return this->quitRequested; }
    void SetFailOnError(bool b) { this->failOnError = b; }
    bool GetFailOnError() const { return this->failOnError; }

protected:
    bool quitRequested;
    bool failOnError;
};

#endif
