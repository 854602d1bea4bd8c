/*
 * Both log hooks append formatted text to one string; a Call finds its command by name, takes a
 * command object from the prototype and gives it back in the destructor.
 */
#include "support/xtestkernel.h"
#include <cstdio>

namespace xtest {

void CaptureLog::Print(const char* fmt, va_list args)
{
    this->Add(fmt, args);
}

void CaptureLog::Message(const char* fmt, va_list args)
{
    if (this->markBoxes) this->text += "[box] ";
    this->Add(fmt, args);
}

void CaptureLog::Add(const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    // A copy is measured so that args is still unused for the real pass; n + 1 leaves room for the
    // terminator.
    int n = vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return;
    std::string s((size_t)n, '\0');
    vsnprintf(&s[0], (size_t)n + 1, fmt, args);
    this->text += s;
}

Call::Call(xRoot* o, const char* name) : obj(o), proto(nullptr), cmd(nullptr)
{
    proto = o->GetClass()->FindCmdByName(name);
    EXPECT_TRUE(proto) << name;
    if (proto) cmd = proto->NewCmd();
}

Call::~Call()
{
    if (proto) proto->RelCmd(cmd);
}

Call& Call::Run()
{
    EXPECT_TRUE(obj->Dispatch(cmd));
    return *this;
}

std::string Call::Refuse()
{
    EXPECT_FALSE(obj->Dispatch(cmd));
    return cmd->GetError();
}

} // namespace xtest
