// Minimal persistence server: cloning works, file saving and loading do not
// exist yet.
#include "kernel/xpersistserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xfileserver2.h"

X_IMPLEMENT_CLASS_NOCMDS(xPersistServer, "xroot");

xPersistServer::xPersistServer()
    : refFileServer("/sys/servers/file2"), refSaver("/sys/servers/script"), file(nullptr),
      saveMode(SAVEMODE_FILE), cloneTarget(nullptr), origCwd(nullptr), saveLevel(0), writeFailed(false)
{
}

xPersistServer::~xPersistServer()
{
    x_assert(0 == this->file);
}

bool xPersistServer::BeginObject(xRoot* obj, const char* name)
{
    x_assert(obj);
    x_assert(name);
    xKernelServer* ks = xKernelServer::Instance();
    if (this->saveMode == SAVEMODE_CLONE) {
        this->cloneTarget = ks->New(obj->GetClass()->GetName(), name);
        x_assert(this->cloneTarget->GetRefCount() == 1);
        if (this->objectStack.IsEmpty()) this->origCwd = ks->GetCwd();
        this->objectStack.Push(ks->GetCwd());
        ks->SetCwd(this->cloneTarget);
        return true;
    }
    x_printf("xPersistServer: could not open file '%s' for writing!\n", name);
    return false;
}

bool xPersistServer::EndObject()
{
    xKernelServer* ks = xKernelServer::Instance();
    if (this->saveMode == SAVEMODE_CLONE) {
        xRoot* back = this->objectStack.Pop();
        if (back != this->origCwd) this->cloneTarget = back;
        ks->SetCwd(back);
        return true;
    }
    return true;
}

xCmd* xPersistServer::GetCmd(xRoot* o, xFourCC id)
{
    x_assert(o);
    xCmdProto* proto = o->GetClass()->FindCmdById(id);
    if (!proto) {
        x_error("xPersistServer::GetCmd(): unknown command '%s' for object '%s'\n", x_fourcctostring(id),
                o->GetFullName().Get());
    }
    return proto->NewCmd();
}

void xPersistServer::PutCmd(xCmd* cmd)
{
    x_assert(cmd);
    if (this->saveMode == SAVEMODE_CLONE) {
        x_assert(this->cloneTarget);
        this->cloneTarget->Dispatch(cmd);
    }
    cmd->GetProto()->RelCmd(cmd);
}

void xPersistServer::SetSaverClass(const char*)
{
}

const char* xPersistServer::GetSaverClass()
{
    return "xtclserver";
}

xRoot* xPersistServer::LoadObject(const char* fileName, const char*)
{
    x_message("xPersistServer: Could not load object '%s'!\n", fileName);
    return nullptr;
}

bool xPersistServer::ReadHeaderTag(const char*, const char*, char*, int)
{
    return false;
}
