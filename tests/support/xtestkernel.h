#ifndef X_TESTKERNEL_H
#define X_TESTKERNEL_H
//------------------------------------------------------------------------------
//  Test helpers around the kernel: a log handler that keeps the text, and a
//  script command call by name.
//------------------------------------------------------------------------------
#include <gtest/gtest.h>
#include "kernel/xdefaultloghandler.h"
#include "kernel/xroot.h"
#include "kernel/xcmdproto.h"
#include <string>

namespace xtest {

// Keeps what the system logs. With `markBoxes`, messages meant for a
// message box are prefixed with "[box] ".
class CaptureLog : public xDefaultLogHandler {
public:
    explicit CaptureLog(bool markBoxes = false) : markBoxes(markBoxes) {}
    void Print(const char* fmt, va_list args) override;
    void Message(const char* fmt, va_list args) override;
    bool Has(const std::string& s) const { return this->text.find(s) != std::string::npos; }
    std::string text;

private:
    void Add(const char* fmt, va_list args);
    bool markBoxes;
};

// Runs a script command of an object by name: set the inputs, Run, read the
// results with Out().
struct Call {
    Call(xRoot* o, const char* name);
    ~Call();
    Call& S(const char* s) { cmd->In()->SetS(s); return *this; }
    Call& I(int i) { cmd->In()->SetI(i); return *this; }
    Call& F(float f) { cmd->In()->SetF(f); return *this; }
    Call& B(bool b) { cmd->In()->SetB(b); return *this; }
    Call& O(xRoot* o) { cmd->In()->SetO(o); return *this; }
    Call& Run();
    // Runs a call that the handler must refuse; its message.
    std::string Refuse();
    xArg* Out() { return cmd->Out(); }

    xRoot* obj;
    xCmdProto* proto;
    xCmd* cmd;
};

} // namespace xtest

#endif
