/*
 * Holds one call of a command prototype. The output slots come first in args, followed by the
 * input slots. Rewind points Out at slot 0 and In at the first input slot, and each call to In or
 * Out hands out the next slot. Fail records a formatted message and sets the failed flag, and
 * ClearFailure resets both.
 */
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"

#include <cstdarg>

xCmd::xCmd(xCmdProto* proto)
    : cmdProto(proto), outArgIndex(0), inArgIndex(0), failed(false), inexactText(false)
{
    x_assert(proto);
    this->Rewind();
}

xCmd::xCmd(const xCmd& rhs)
    : cmdProto(rhs.cmdProto), outArgIndex(0), inArgIndex(0), failed(false), inexactText(false)
{
    int num = this->cmdProto->GetNumArgs();
    for (int i = 0; i < num; i++) {
        // Only the prototype's slots are copied; the failure state and the read positions start
        // fresh.
        this->args[i] = rhs.args[i];
    }
    this->Rewind();
}

xCmd::~xCmd()
{
}

xFourCC xCmd::GetId() const
{
    return this->cmdProto->GetId();
}

int xCmd::GetNumInArgs() const
{
    return this->cmdProto->GetNumInArgs();
}

int xCmd::GetNumOutArgs() const
{
    return this->cmdProto->GetNumOutArgs();
}

xArg* xCmd::In()
{
    x_assert(this->inArgIndex < this->cmdProto->GetNumArgs());
    // Reading past the last slot asserts.
    return &this->args[this->inArgIndex++];
}

xArg* xCmd::Out()
{
    x_assert(this->outArgIndex < this->GetNumOutArgs());
    return &this->args[this->outArgIndex++];
}

void xCmd::Rewind()
{
    this->outArgIndex = 0;
    // For "ffff_getf4_v" In starts at 4, which equals the slot count, so any call to In there
    // asserts.
    this->inArgIndex = this->cmdProto->GetNumOutArgs();
}

xArg* xCmd::Arg(int index)
{
    x_assert((index >= 0) && (index < this->cmdProto->GetNumArgs()));
    return &this->args[index];
}

void xCmd::Fail(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    this->error.FormatV(fmt, ap);
    va_end(ap);
    this->failed = true;
}

void xCmd::ClearFailure()
{
    this->failed = false;
    this->error.Clear();
}
