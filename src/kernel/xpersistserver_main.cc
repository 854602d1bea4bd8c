//------------------------------------------------------------------------------
//  xPersistServer: saving objects through a saver script server, cloning,
//  and loading object files through the script server their header names.
//------------------------------------------------------------------------------
#include "kernel/xpersistserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include "platform/os/xosfile.h"
#include <cstdio>
#include <cstring>

X_IMPLEMENT_CLASS(xPersistServer, "xroot");

// Header tags must stand in this many bytes at the start of a file.
static const int kHeaderScanSize = 256;
// The longest tag value.
static const int kMaxTagValue = 127;
// The level at which PutCmd puts its commands.
static const int kPutLevel = 0;

xPersistServer::xPersistServer()
    : refFileServer("/sys/servers/file2"), refSaver("/sys/servers/script"), file(nullptr),
      saveMode(SAVEMODE_FILE), cloneTarget(nullptr), origCwd(nullptr), saveLevel(0), writeFailed(false)
{
}

xPersistServer::~xPersistServer()
{
    x_assert(0 == this->file);
}

//------------------------------------------------------------------------------
//  saving and cloning

void xPersistServer::CheckWrite(bool ok)
{
    if (!ok) this->writeFailed = true;
}

bool xPersistServer::BeginObject(xRoot* obj, const char* name)
{
    x_assert(obj);
    x_assert(name);
    xKernelServer* ks = xKernelServer::Instance();

    if (SAVEMODE_CLONE == this->saveMode) {
        this->cloneTarget = ks->New(obj->GetClass()->GetName(), name);
        x_assert(this->cloneTarget->GetRefCount() == 1);
        if (this->objectStack.empty()) {
            this->origCwd = ks->GetCwd();
            this->writeFailed = false;
        }
        this->objectStack.push_back(ks->GetCwd());
        ks->SetCwd(this->cloneTarget);
        return true;
    }

    if (this->objectStack.empty()) {
        x_assert(0 == this->file);
        this->writeFailed = false;
        xScriptServer* saver = this->GetSaver();
        if (!saver) return false;
        if (!this->BeginReplace(name)) {
            x_printf("xPersistServer: could not open file '%s' for writing!\n", name);
            return false;
        }
        this->file = saver->WriteBegin(this->tempPath.empty() ? name : this->tempPath.c_str(), obj);
        if (!this->file) {
            this->EndReplace(false);
            x_printf("xPersistServer: could not open file '%s' for writing!\n", name);
            return false;
        }
    } else {
        x_assert(this->file);
        this->CheckWrite(this->refSaver->WriteBeginNewObject(this->file, obj, this->objectStack.back()));
    }
    this->objectStack.push_back(obj);
    return true;
}

bool xPersistServer::EndObject()
{
    xKernelServer* ks = xKernelServer::Instance();

    if (SAVEMODE_CLONE == this->saveMode) {
        x_assert(!this->objectStack.empty());
        xRoot* back = this->objectStack.back();
        this->objectStack.pop_back();
        x_assert(back);
        // Back in a clone that is still being filled.
        if (back != this->origCwd) this->cloneTarget = back;
        ks->SetCwd(back);
        if (!this->objectStack.empty()) return true;
        // A command the clone refused leaves it incomplete.
        bool ok = !this->writeFailed;
        this->writeFailed = false;
        return ok;
    }

    x_assert(!this->objectStack.empty());
    xRoot* obj = this->objectStack.back();
    this->objectStack.pop_back();
    x_assert(obj);
    if (!this->objectStack.empty()) {
        this->CheckWrite(this->refSaver->WriteEndObject(this->file, obj, this->objectStack.back()));
        return true;
    }
    x_assert(this->file);
    this->CheckWrite(this->refSaver->WriteEnd(this->file));
    this->file = nullptr;
    bool ok = !this->writeFailed;
    this->writeFailed = false;
    std::string target = this->savePath;
    if (!this->EndReplace(ok)) ok = false;
    if (!ok) {
        if (target.empty()) {
            x_printf("xPersistServer: writing object '%s' failed, the file is incomplete!\n",
                     obj->GetFullName().Get());
        } else {
            x_printf("xPersistServer: writing object '%s' failed, '%s' was left as it was!\n",
                     obj->GetFullName().Get(), target.c_str());
        }
    }
    return ok;
}

bool xPersistServer::BeginReplace(const char* name)
{
    this->tempPath.clear();
    this->savePath.clear();
    xFileServer2* fs = this->refFileServer.TryResolve();
    // RAM files publish their content in one step when they are closed;
    // they have no disk file to replace.
    if (!fs || fs->IsA("xramfileserver")) return true;
    xString path = fs->ManglePath(name);
    // The saver reports a name that leads nowhere.
    if (xFileServer2::IsUnresolved(path.Get())) return true;
    // A write-protected file stays as it is, as when it was opened for
    // writing in place (a rename would replace it regardless).
    if (xOsGetPathKind(path.Get()) == xOsPathKind::File && xOsIsReadOnly(path.Get())) {
        x_printf("xPersistServer: '%s' is write-protected!\n", path.Get());
        return false;
    }
    std::string error;
    if (!xOsBeginReplace(path.Get(), this->tempPath, &error)) {
        x_printf("xPersistServer: %s\n", error.c_str());
        this->tempPath.clear();
        return false;
    }
    // A device is written as it is.
    if (!this->tempPath.empty()) this->savePath = path.Get();
    return true;
}

bool xPersistServer::EndReplace(bool commit)
{
    if (this->tempPath.empty()) return true;
    bool ok = true;
    if (commit) {
        std::string error;
        ok = xOsCommitReplace(this->tempPath.c_str(), this->savePath.c_str(), &error);
        if (!ok) x_printf("xPersistServer: %s\n", error.c_str());
    } else {
        xOsAbortReplace(this->tempPath.c_str());
    }
    this->tempPath.clear();
    this->savePath.clear();
    return ok;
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
    if (kPutLevel >= this->saveLevel) {
        if (SAVEMODE_CLONE == this->saveMode) {
            x_assert(this->cloneTarget);
            if (!this->cloneTarget->Dispatch(cmd)) {
                x_printf("xPersistServer: clone of '%s' refused cmd '%s': %s\n",
                         this->cloneTarget->GetFullName().Get(), cmd->GetProto()->GetCmdName(), cmd->GetError());
                this->writeFailed = true;
            }
        } else {
            x_assert(this->file);
            this->CheckWrite(this->refSaver->WriteCmd(this->file, cmd));
        }
    }
    cmd->GetProto()->RelCmd(cmd);
}

//------------------------------------------------------------------------------
//  script servers

xScriptServer* xPersistServer::GetLoader(const char* parserName)
{
    x_assert(parserName);
    xKernelServer* ks = xKernelServer::Instance();

    // The name comes from a file header or a typed command: it must name a
    // script server class before anything is created or called through it.
    xClass* scriptClass = ks->FindClass("xscriptserver");
    xClass* cl = ks->FindClass(parserName);
    if (!cl || !scriptClass || !cl->IsA(scriptClass)) {
        x_printf("xPersistServer: '%s' is not a script server class!\n", parserName);
        return nullptr;
    }

    xRoot* script = ks->Lookup("/sys/servers/script");
    if (script && script->GetClass() == cl) {
        return static_cast<xScriptServer*>(script);
    }

    xRoot* loaderServer = this->Find(parserName);
    if (loaderServer) {
        if (!loaderServer->IsA(scriptClass)) {
            x_printf("xPersistServer: '%s' is not a script server!\n", loaderServer->GetFullName().Get());
            return nullptr;
        }
        return static_cast<xScriptServer*>(loaderServer);
    }
    ks->PushCwd(this);
    loaderServer = ks->NewNoFail(parserName, parserName);
    ks->PopCwd();
    x_assert(loaderServer);
    return static_cast<xScriptServer*>(loaderServer);
}

bool xPersistServer::SetSaverClass(const char* saverClass)
{
    x_assert(saverClass);
    xScriptServer* localServer = this->GetLoader(saverClass);
    if (!localServer) {
        x_printf("xPersistServer::SetSaverClass(): cannot save through '%s'!\n", saverClass);
        return false;
    }
    // A saver chosen by class no longer follows the path.
    this->refSaver.Set(static_cast<const char*>(nullptr));
    this->refSaver.Set(localServer);
    return true;
}

xScriptServer* xPersistServer::GetSaver()
{
    xScriptServer* saver = this->refSaver.TryResolve();
    if (!saver) {
        x_printf("xPersistServer: the saver script server '%s' is gone!\n",
                 this->refSaver.getname() ? this->refSaver.getname() : "");
    }
    return saver;
}

const char* xPersistServer::GetSaverClass()
{
    xScriptServer* saver = this->GetSaver();
    return saver ? saver->GetClass()->GetName() : nullptr;
}

//------------------------------------------------------------------------------
//  loading

bool xPersistServer::ReadHeaderTag(const char* fileName, const char* key, char* buf, int bufSize)
{
    x_assert(fileName && key && buf && (bufSize > 0));
    buf[0] = 0;

    xFile* file = this->refFileServer->NewFileObject();
    x_assert(file);
    if (!file->Open(fileName, "r")) {
        file->Release();
        return false;
    }
    char bytes[kHeaderScanSize];
    int num = file->Read(bytes, sizeof(bytes));
    file->Close();
    file->Release();
    if (num <= 0) return false;

    // In a binary object script the tags follow the magic and a 16-bit
    // length, whose bytes must not be taken for a '$'.
    int start = 0;
    if ((num >= 6) && (0 == memcmp(bytes, "0BOX", 4))) start = 6;

    const int keyLen = (int)strlen(key);
    for (int i = start; i < num; i++) {
        if ('$' != bytes[i]) continue;
        int end = i + 1;
        while ((end < num) && ('$' != bytes[end])) end++;
        // Most callers read files that came from outside (options, saved
        // games, levels): a damaged header is logged, and the caller tells
        // the player in the game's own words. A shipped file that fails
        // still shows its box where its load fails.
        if (end >= num) {
            x_printf("xPersistServer: '%s': $...$ definition in object file outside first 256 bytes!\n", fileName);
            return false;
        }
        int colon = i + 1;
        while ((colon < end) && (':' != bytes[colon])) colon++;
        if (colon >= end) {
            x_printf("xPersistServer: '%s': $...$ definition in object file broken!\n", fileName);
            return false;
        }
        if (((colon - (i + 1)) == keyLen) && (0 == memcmp(bytes + i + 1, key, keyLen))) {
            int len = end - (colon + 1);
            if (len > kMaxTagValue) len = kMaxTagValue;
            if (len > bufSize - 1) len = bufSize - 1;
            memcpy(buf, bytes + colon + 1, len);
            buf[len] = 0;
            return true;
        }
        i = end;
    }
    return false;
}

xRoot* xPersistServer::LoadFromFile(const char* fileName, const char* objName, const char* expectParser,
                                    const char* expectClass, bool rootAnyClass, bool& scriptFailed)
{
    scriptFailed = false;
    xKernelServer* ks = xKernelServer::Instance();
    const bool confined = (nullptr != expectParser);

    char parser[kMaxTagValue + 1];
    char className[kMaxTagValue + 1];
    if (!this->ReadHeaderTag(fileName, "parser", parser, sizeof(parser)) ||
        !this->ReadHeaderTag(fileName, "class", className, sizeof(className))) {
        return nullptr;
    }
    if (confined && ((0 != strcmp(parser, expectParser)) || (0 != strcmp(className, expectClass)))) {
        // A user file does not choose its reader or what it builds.
        scriptFailed = true;
        x_printf("xPersistServer: file '%s' names parser '%s' and class '%s', expected '%s' and '%s'!\n", fileName,
                 parser, className, expectParser, expectClass);
        return nullptr;
    }

    // The header is outside input: an unknown parser or class fails the
    // load, it does not end the program.
    xScriptServer* loader = this->GetLoader(parser);
    if (!loader) {
        x_printf("xPersistServer: no loader '%s' for file '%s'!\n", parser, fileName);
        return nullptr;
    }
    xString why;
    if (!ks->MayCreate(className, objName, why)) {
        x_printf("xPersistServer: file '%s' refused in a confined load: %s\n", fileName, why.Get());
        return nullptr;
    }
    xRoot* obj = ks->NewNoFail(className, objName);
    if (!obj) {
        x_printf("xPersistServer: could not create object '%s' of class '%s' for file '%s'!\n", objName,
                 className, fileName);
        return nullptr;
    }

    // The script may take the object down itself; the reference notices.
    xRef<xRoot> objRef(obj);
    ks->PushCwd(obj);
    if (confined) ks->PushConfinement(obj, rootAnyClass);
    xString result;
    bool ok = loader->RunScript(fileName, result);
    if (confined) ks->PopConfinement();
    ks->PopCwd();

    if (!ok || !objRef.isvalid()) {
        scriptFailed = true;
        x_printf("xPersistServer: loading '%s' from '%s' failed!\n", objName, fileName);
        if (objRef.isvalid()) {
            objRef.Invalidate();
            obj->Release();
        }
        return nullptr;
    }
    return obj;
}

xRoot* xPersistServer::LoadObject(const char* fileName, const char* objName)
{
    x_assert(fileName);
    return this->Load(fileName, objName, nullptr, nullptr, false);
}

xRoot* xPersistServer::LoadConfined(const char* fileName, const char* objName, const char* parserName,
                                    const char* className, bool rootAnyClass)
{
    x_assert(fileName && parserName && className);
    return this->Load(fileName, objName, parserName, className, rootAnyClass);
}

xRoot* xPersistServer::Load(const char* fileName, const char* objName, const char* expectParser,
                            const char* expectClass, bool rootAnyClass)
{
    xKernelServer* ks = xKernelServer::Instance();

    xString name;
    if (objName) {
        name = objName;
    } else {
        xString path(fileName);
        path.ConvertBackslashes();
        // A directory given as "dir/" is named after the directory.
        while ((path.Length() > 0) && ('/' == path[path.Length() - 1])) path.Truncate(path.Length() - 1);
        name = path.ExtractFileName();
        name.CutExtension();
    }
    // A confined load reads a player's file: its caller shows the game's
    // own box for it, so the engine's text goes to the log only. Shipped
    // data and developers' loads keep the box.
    const bool confined = (nullptr != expectParser);
    auto failed = [confined, fileName]() -> xRoot* {
        if (confined) {
            x_printf("xPersistServer: Could not load object '%s'!\n", fileName);
        } else {
            x_message("xPersistServer: Could not load object '%s'!\n", fileName);
        }
        return nullptr;
    };
    if (name.IsEmpty()) {
        x_printf("xPersistServer: no object name for '%s'!\n", fileName);
        return failed();
    }

    xRoot* existing = ks->Lookup(name.Get());
    if (existing) {
        // A script's `get` or a second load of one file: the existing
        // object stays as it is.
        x_printf("xPersistServer: trying to overwrite existing object '%s'!\n", existing->GetFullName().Get());
        return failed();
    }

    bool scriptFailed = false;
    xRoot* obj = this->LoadFromFile(fileName, name.Get(), expectParser, expectClass, rootAnyClass, scriptFailed);
    if (!obj && !scriptFailed) {
        // A directory object keeps its script in "_main.x2"; a path too long
        // for the buffer is not cut (it would name another file).
        char mainPath[512];
        int len = snprintf(mainPath, sizeof(mainPath), "%s/_main.x2", fileName);
        if ((len > 0) && (len < (int)sizeof(mainPath))) {
            obj = this->LoadFromFile(mainPath, name.Get(), expectParser, expectClass, rootAnyClass, scriptFailed);
        }
    }
    if (!obj) return failed();
    return obj;
}
