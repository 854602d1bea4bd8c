#ifndef X_CMD_H
#define X_CMD_H
//------------------------------------------------------------------------------
//  xCmd: one call of a script command: its prototype and 16 argument slots,
//  the outputs first, then the inputs. Handlers read inputs with In() and
//  write results with Out(), both in prototype order.
//------------------------------------------------------------------------------
#include "kernel/xarg.h"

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

private:
    xCmd& operator=(const xCmd&) = delete;

    xCmdProto* cmdProto;
    int outArgIndex;
    int inArgIndex;
    xArg args[X_MAXNUMARGS];
};

#endif
