#ifndef X_CMD_H
#define X_CMD_H
//------------------------------------------------------------------------------
//  xCmd: one call of a script command: its prototype and 16 argument slots,
//  the outputs first, then the inputs. Handlers read inputs with In() and
//  write results with Out(), both in prototype order.
//
//  A handler whose arguments or object state do not allow the call reports
//  it with Fail(): it changes nothing, and the caller (a script line, an
//  object file being loaded) sees the failure with the message.
//------------------------------------------------------------------------------
#include "kernel/xarg.h"
#include "util/xstring.h"

class xCmdProto;

class xCmd {
public:
    enum { X_MAXNUMARGS = 16 };

    xCmd(xCmdProto* proto);
    xCmd(const xCmd& rhs);
    ~xCmd();

    xCmdProto* GetProto() const { return this->cmdProto; }
    xFourCC GetId() const;
    int GetNumInArgs() const;
    int GetNumOutArgs() const;
    xArg* In();
    xArg* Out();
    void Rewind();
    // Direct access to a slot (outputs first).
    xArg* Arg(int index);

    // The handler refuses the call; the message says why.
    void Fail(const char* fmt, ...) X_PRINTF(2, 3);
    bool Failed() const { return this->failed; }
    const char* GetError() const { return this->error.Get(); }
    void ClearFailure();

    // Set by a script server when a text argument could not be taken as it
    // was written: characters the engine's code page lacks (replaced) or a
    // zero byte (which ends the text early). A handler whose text names
    // something (a file) refuses such a call; for others the text is near
    // enough. Cleared for every new call.
    void SetInexactText(bool b) { this->inexactText = b; }
    bool HasInexactText() const { return this->inexactText; }

private:
    xCmd& operator=(const xCmd&) = delete;

    xCmdProto* cmdProto;
    int outArgIndex;
    int inArgIndex;
    bool failed;
    bool inexactText;
    xString error;
    xArg args[X_MAXNUMARGS];
};

#endif
