//------------------------------------------------------------------------------
//  xKovalServer
//------------------------------------------------------------------------------
#include "koval/xkovalserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(xKovalServer, "xroot");

xKovalServer* xKovalServer::Singleton = 0;

xKovalServer::xKovalServer() : isOpen(true), isPageOpen(false), productName("Scholix"), variables(0, 16)
{
    x_assert(0 == xKovalServer::Singleton);
    Singleton = this;
}

xKovalServer::~xKovalServer()
{
    x_assert(Singleton);
    Singleton = 0;
}

xKovalServer* xKovalServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void xKovalServer::SetProductName(const char* n)
{
    x_assert(n);
    this->productName = n;
}

int xKovalServer::FindVariable(const char* varName) const
{
    for (int i = 0; i < this->variables.Size(); i++) {
        if (this->variables[i].name == varName) {
            return i;
        }
    }
    return -1;
}

int xKovalServer::SetVariable(const char* varName, int value)
{
    x_assert(varName);
    x_assert(this->IsOpen());
    int i = this->FindVariable(varName);
    if (i < 0) {
        Variable v;
        v.name = varName;
        this->variables.Append(v);
        i = this->variables.Size() - 1;
    }
    this->variables[i].value = value;
    return 0;
}

bool xKovalServer::GetVariable(const char* varName, int& value)
{
    x_assert(varName);
    x_assert(this->IsOpen());
    int i = this->FindVariable(varName);
    if (i < 0) {
        return false;
    }
    value = this->variables[i].value;
    return true;
}
