#ifndef X_CMDPROTO_H
#define X_CMDPROTO_H
//------------------------------------------------------------------------------
//  xCmdProto: a script command prototype such as "i_getrefcount_v": result
//  type letters, the lower-case name and argument type letters, with its
//  four-character code. It keeps a template command that calls reuse.
//------------------------------------------------------------------------------
#include "util/xhashnode.h"
#include "util/xstring.h"
#include "kernel/xcmd.h"

class xCmdProto : public xHashNode {
public:
    xCmdProto(const char* protoDef, xFourCC id);
    virtual ~xCmdProto();
    virtual bool Dispatch(void* obj, xCmd* cmd) = 0;

    xFourCC GetId() const { return this->id; }
    int GetNumInArgs() const { return this->numInArgs; }
    int GetNumOutArgs() const { return this->numOutArgs; }
    int GetNumArgs() const { return this->numInArgs + this->numOutArgs; }
    const char* GetProtoDef() const { return this->protoDef.Get(); }
    const char* GetCmdName() const { return this->GetName(); }

    // The template command when free, else a copy of it (a nested call of
    // the same command).
    xCmd* NewCmd();
    void RelCmd(xCmd* cmd);
    bool IsLocked() const { return this->cmdLocked; }

    // The argument type of a prototype letter, or -1 for an unknown letter
    // and 0 (void) for 'v'.
    static int LetterToType(char c);

private:
    xFourCC id;
    uchar numInArgs;
    uchar numOutArgs;
    bool cmdLocked;
    xCmd* cmdTemplate;
    xString protoDef;
};

typedef void (*xCmdProc)(void* obj, xCmd* cmd);

class xCmdProtoNative : public xCmdProto {
public:
    xCmdProtoNative(const char* protoDef, xFourCC id, xCmdProc cmdProc);
    virtual bool Dispatch(void* obj, xCmd* cmd);

private:
    xCmdProc cmd_proc;
};

#endif
