/*
 * Default script server: every run and write hook reports failure or returns a null file, and the
 * prompt is empty. Only Trigger does work, turning a pending quit request into one false return.
 */
#include "kernel/xscriptserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xScriptServer, "xroot");

xScriptServer::xScriptServer() : quitRequested(false), failOnError(true)
{
}

xScriptServer::~xScriptServer()
{
}

bool xScriptServer::Run(const char*, xString&)
{
    return false;
}

bool xScriptServer::RunScript(const char*, xString&)
{
    return false;
}

xFile* xScriptServer::WriteBegin(const char*, xRoot*)
{
    return nullptr;
}

bool xScriptServer::WriteBeginNewObject(xFile*, xRoot*, xRoot*)
{
    return false;
}

bool xScriptServer::WriteBeginNewObjectCmd(xFile*, xRoot*, xRoot*, xCmd*)
{
    return false;
}

bool xScriptServer::WriteBeginSelObject(xFile*, xRoot*, xRoot*)
{
    return false;
}

bool xScriptServer::WriteCmd(xFile*, xCmd*)
{
    return false;
}

bool xScriptServer::WriteEndObject(xFile*, xRoot*, xRoot*)
{
    return false;
}

bool xScriptServer::WriteEnd(xFile*)
{
    return false;
}

// A quit request is used up here: the first call after it returns false, and the next call returns
// true again.
bool xScriptServer::Trigger()
{
    if (this->quitRequested) {
        this->quitRequested = false;
        return false;
    }
    return true;
}

xString xScriptServer::Prompt()
{
    return xString();
}
