/*
 * Keeps one typed value in a variable object and, for objects, also a reference in objRef.
 * SaveCmds writes the value back as a single setter command chosen by its type. xWatched binds to
 * the variable at /sys/var/<name> and creates it with a zero-like default of the requested type
 * when nothing is there.
 */
#include "kernel/xenv.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"

X_IMPLEMENT_CLASS(xEnv, "xroot");

xEnv::xEnv()
{
}

xEnv::~xEnv()
{
}

void xEnv::SetO(xRoot* o)
{
    // Both are set: value, whose type SaveCmds switches on, and objRef, from which GetO takes the
    // object.
    this->value.SetO(o);
    this->objRef = o;
}

xRoot* xEnv::GetO() const
{
    this->value.GetO();  // type check
    // The result of value.GetO() is dropped; the object returned comes from objRef.
    return this->objRef.get_unsafe();
}

bool xEnv::SaveCmds(xPersistServer* ps)
{
    // The base class's commands go first, and a failure there ends saving with false.
    if (!xRoot::SaveCmds(ps)) return false;
    xCmd* cmd = nullptr;
    switch (this->value.GetType()) {
    case xArg::Int:
        cmd = ps->GetCmd(this, 'SETI');
        cmd->In()->SetI(this->GetI());
        break;
    case xArg::Float:
        cmd = ps->GetCmd(this, 'SETF');
        cmd->In()->SetF(this->GetF());
        break;
    case xArg::String:
        cmd = ps->GetCmd(this, 'SETS');
        cmd->In()->SetS(this->GetS());
        break;
    case xArg::Bool:
        cmd = ps->GetCmd(this, 'SETB');
        cmd->In()->SetB(this->GetB());
        break;
    case xArg::Object:
        cmd = ps->GetCmd(this, 'SETO');
        cmd->In()->SetO(this->GetO());
        break;
    case xArg::Float4: {
        // A Float4 becomes one 'STV4' command carrying four float arguments, in x, y, z, w order.
        cmd = ps->GetCmd(this, 'STV4');
        const xFloat4& f4 = this->GetF4();
        cmd->In()->SetF(f4.x);
        cmd->In()->SetF(f4.y);
        cmd->In()->SetF(f4.z);
        cmd->In()->SetF(f4.w);
        break;
    }
    default:
        break;
    }
    // A type with no case here, such as Void, writes no command, yet saving still reports success.
    if (cmd) ps->PutCmd(cmd);
    return true;
}

xWatched::xWatched(const char* name, int type)
{
    x_assert(name);
    xString path("/sys/var/");
    path.Append(name);
    this->Set(path.Get());
    // An existing variable is kept as it is; its type and value are not reset.
    if (this->IsValid()) return;
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks);
    xEnv* env = static_cast<xEnv*>(ks->NewTyped("xenv", path.Get()));
    x_assert(env);
    switch (type) {
    case xArg::Int: env->SetI(0); break;
    case xArg::Float: env->SetF(0.0f); break;
    // New string variables start as the text "empty", not as an empty string.
    case xArg::String: env->SetS("empty"); break;
    case xArg::Bool: env->SetB(false); break;
    case xArg::Object: env->SetO(nullptr); break;
    case xArg::Float4: env->SetF4(xFloat4{0.0f, 0.0f, 0.0f, 0.0f}); break;
    default: break;
    }
    xAutoRef<xEnv>::Set(env);
}
