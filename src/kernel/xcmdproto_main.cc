/*
 * Parses a prototype of the form "outputs_name_inputs" into a name, argument counts and a template
 * command whose slots are typed. NewCmd hands out the template while it is free and locks it.
 * While it is locked, NewCmd returns heap copies instead, and RelCmd unlocks the template or
 * deletes the copy. Native dispatch clears the failure state, runs the procedure and reports
 * whether the command failed.
 */
#include "kernel/xcmdproto.h"

int xCmdProto::LetterToType(char c)
{
    switch (c) {
    // 'v' marks an empty part and takes no slot. Float4 and Matrix have no letter.
    case 'v': return xArg::Void;
    case 'i': return xArg::Int;
    case 'f': return xArg::Float;
    case 's': return xArg::String;
    case 'b': return xArg::Bool;
    case 'o': return xArg::Object;
    case 'l': return xArg::List;
    default: return -1;
    }
}

// Counts and checks the type letters of one part of a prototype.
static int CountArgs(const char* letters)
{
    int num = 0;
    for (const char* p = letters; *p; p++) {
        // "ffff" counts 4 and "v" counts 0; an unknown letter asserts.
        int t = xCmdProto::LetterToType(*p);
        x_assert2(t >= 0, "unknown argument type letter in command prototype");
        if (t != xArg::Void) num++;
    }
    return num;
}

xCmdProto::xCmdProto(const char* def, xFourCC fourcc)
    : id(fourcc), numInArgs(0), numOutArgs(0), cmdLocked(false), cmdTemplate(nullptr)
{
    x_assert(def);
    this->protoDef = def;

    // Split a copy at '_' into results, name and arguments; runs of '_'
    // count as one separator.
    char buf[128];
    x_strncpy(buf, def, sizeof(buf));
    char* save = nullptr;
    // For "ffff_getf4_v" the parts are "ffff", "getf4" and "v".
    char* outArgStr = strtok_r(buf, "_", &save);
    char* nameStr = outArgStr ? strtok_r(nullptr, "_", &save) : nullptr;
    char* inArgStr = nameStr ? strtok_r(nullptr, "_", &save) : nullptr;
    // All three parts are required, so an empty part must be written as "v".
    x_assert(outArgStr && nameStr && inArgStr);
    this->SetName(nameStr);

    int numOut = CountArgs(outArgStr);
    int numIn = CountArgs(inArgStr);
    // The slots of a command are fixed; a longer prototype cannot be called.
    x_assert((numIn + numOut) <= xCmd::X_MAXNUMARGS);
    this->numOutArgs = (uchar)numOut;
    this->numInArgs = (uchar)numIn;

    this->cmdTemplate = new xCmd(this);
    // Input slots follow the outputs: "v_setf4_ffff" types slots 0 to 3 as Float.
    int slot = numOut;
    for (const char* p = inArgStr; *p; p++) {
        int t = LetterToType(*p);
        if (t != xArg::Void) this->cmdTemplate->Arg(slot++)->SetType((xArg::ArgType)t);
    }
    slot = 0;
    for (const char* p = outArgStr; *p; p++) {
        int t = LetterToType(*p);
        if (t != xArg::Void) this->cmdTemplate->Arg(slot++)->SetType((xArg::ArgType)t);
    }
    this->cmdTemplate->Rewind();
    this->cmdLocked = false;
}

xCmdProto::~xCmdProto()
{
    delete this->cmdTemplate;
    this->cmdTemplate = nullptr;
}

xCmd* xCmdProto::NewCmd()
{
    // The template serves one caller at a time. A nested call made while it is in use gets a copy.
    if (!this->cmdLocked) {
        this->cmdLocked = true;
        this->cmdTemplate->Rewind();
        this->cmdTemplate->SetInexactText(false);
        return this->cmdTemplate;
    }
    return new xCmd(*this->cmdTemplate);
}

void xCmdProto::RelCmd(xCmd* cmd)
{
    x_assert(cmd);
    if (cmd == this->cmdTemplate) {
        x_assert(this->cmdLocked);
        this->cmdLocked = false;
    } else {
        delete cmd;
    }
}

xCmdProtoNative::xCmdProtoNative(const char* def, xFourCC fourcc, xCmdProc proc)
    : xCmdProto(def, fourcc), cmd_proc(proc)
{
}

bool xCmdProtoNative::Dispatch(void* obj, xCmd* cmd)
{
    x_assert(this->cmd_proc);
    // Clearing first means only a Fail made during this call counts.
    cmd->ClearFailure();
    this->cmd_proc(obj, cmd);
    return !cmd->Failed();
}
