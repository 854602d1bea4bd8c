//------------------------------------------------------------------------------
//  xBinScriptServer: the binary object script writer and reader. Every
//  number goes through the byte helpers below, field by field in
//  little-endian order, so the files are the same on every machine.
//------------------------------------------------------------------------------
#include "script/xbinscriptserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xlefileio.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include <cstring>
#include <vector>

X_IMPLEMENT_CLASS_NOCMDS(xBinScriptServer, "xscriptserver");

static const xFourCC kMagic = 'XOB0';
static const xFourCC kTagNew = '_new';
static const xFourCC kTagSel = '_sel';

//------------------------------------------------------------------------------
//  writing fields: a record is gathered in memory and written in one go

static void AddU32(std::string& rec, uint32_t v)
{
    char b[4] = {(char)(v & 0xff), (char)((v >> 8) & 0xff), (char)((v >> 16) & 0xff), (char)((v >> 24) & 0xff)};
    rec.append(b, 4);
}

// A string: 16-bit byte count and the bytes; a longer text cannot be
// stored.
// A text of known length (at most 0xffff bytes) in the same form.
static void AddText(std::string& rec, const char* str, size_t len)
{
    const char b[2] = {(char)(len & 0xff), (char)((len >> 8) & 0xff)};
    rec.append(b, 2);
    if (len) rec.append(str, len);
}

static bool AddString(std::string& rec, const char* str)
{
    size_t len = str ? strlen(str) : 0;
    if (len > 0xffff) return false;
    AddText(rec, str, len);
    return true;
}

static bool PutRecord(xFile* file, const std::string& rec)
{
    const int len = (int)rec.size();
    return (0 == len) || (file->Write(rec.data(), len) == len);
}

//------------------------------------------------------------------------------
//  reading fields

// A file's records are read in pieces of this size, up to this many bytes
// (a saved town of 2,000 buildings takes about half a megabyte).
static const int kReadChunk = 64 << 10;
static const int kMaxRecordBytes = 256 << 20;

static bool GetBytes(xFile* file, void* data, int num)
{
    return (0 == num) || (file->Read(data, num) == num);
}

static bool GetU16(xFile* file, uint& v)
{
    uint16_t u;
    if (!x_readu16le(file, u)) return false;
    v = u;
    return true;
}

static bool GetString(xFile* file, xString& str)
{
    uint len;
    if (!GetU16(file, len)) return false;
    // A string holds at most 65535 bytes: one buffer serves every read.
    static char buf[0x10000];
    if (!GetBytes(file, buf, (int)len)) return false;
    str.Set(buf, len);
    return true;
}

// Reads the fields of one argument block held in memory; every read checks
// that the block holds the bytes.
class BlockReader {
public:
    BlockReader(const uchar* data, int len) : data(data), len(len), pos(0) {}
    bool GetU8(uint& v)
    {
        if (this->pos + 1 > this->len) return false;
        v = this->data[this->pos++];
        return true;
    }
    bool GetU32(uint32_t& v)
    {
        if (this->pos + 4 > this->len) return false;
        v = x_loadu32le(this->data + this->pos);
        this->pos += 4;
        return true;
    }
    bool GetU16(uint& v)
    {
        if (this->pos + 2 > this->len) return false;
        v = (uint)this->data[this->pos] | ((uint)this->data[this->pos + 1] << 8);
        this->pos += 2;
        return true;
    }
    bool GetString(xString& str)
    {
        uint n;
        if (!this->GetU16(n)) return false;
        const uchar* text;
        if (!this->GetBytes((int)n, text)) return false;
        // Set stops at a zero byte within the text, as a copy would.
        str.Set(reinterpret_cast<const char*>(text), n);
        return true;
    }
    // The next n bytes, in place.
    bool GetBytes(int n, const uchar*& bytes)
    {
        if ((n < 0) || (n > this->len - this->pos)) return false;
        bytes = this->data + this->pos;
        this->pos += n;
        return true;
    }
    bool AtEnd() const { return this->pos == this->len; }
    int Left() const { return this->len - this->pos; }

private:
    const uchar* data;
    int len;
    int pos;
};

//------------------------------------------------------------------------------

xBinScriptServer::xBinScriptServer() : refFileServer("/sys/servers/file2")
{
}

xBinScriptServer::~xBinScriptServer()
{
}

//------------------------------------------------------------------------------
//  writing

xFile* xBinScriptServer::WriteBegin(const char* fname, xRoot* obj)
{
    x_assert(fname);
    x_assert(obj);
    xFile* file = this->refFileServer->NewFileObject();
    x_assert(file);
    if (!file->Open(fname, "wb")) {
        x_printf("xBinScriptServer::WriteBegin(): failed to open file '%s' for writing!\n", fname);
        file->Release();
        return nullptr;
    }
    xString header;
    header.Format("$parser:xbinscriptserver$ $class:%s$", obj->GetClass()->GetName());
    this->record.clear();
    AddU32(this->record, kMagic);
    if (!(AddString(this->record, header.Get()) && PutRecord(file, this->record))) {
        x_printf("xBinScriptServer::WriteBegin(): failed to write the header of '%s'!\n", fname);
        file->Close();
        file->Release();
        return nullptr;
    }
    return file;
}

bool xBinScriptServer::WriteBeginNewObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    this->record.clear();
    AddU32(this->record, kTagNew);
    return AddString(this->record, obj->GetClass()->GetName()) && AddString(this->record, obj->GetName()) &&
           PutRecord(file, this->record);
}

bool xBinScriptServer::WriteBeginNewObjectCmd(xFile* file, xRoot* obj, xRoot* owner, xCmd* cmd)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    x_assert(cmd);
    // The constructor command creates the object; the reader stays at the
    // owner.
    return this->WriteCmd(file, cmd);
}

bool xBinScriptServer::WriteSel(xFile* file, const xRoot* from, const xRoot* to)
{
    this->record.clear();
    AddU32(this->record, kTagSel);
    bool ok;
    // The usual steps, into a child and back, need no path built.
    if (to->GetParent() == from) {
        ok = AddString(this->record, to->GetName());
    } else if (from->GetParent() == to) {
        ok = AddString(this->record, "..");
    } else {
        ok = AddString(this->record, from->GetRelPath(to).Get());
    }
    return ok && PutRecord(file, this->record);
}

bool xBinScriptServer::WriteBeginSelObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    return this->WriteSel(file, owner, obj);
}

bool xBinScriptServer::WriteEndObject(xFile* file, xRoot* obj, xRoot* owner)
{
    x_assert(file);
    x_assert(obj);
    x_assert(owner);
    return this->WriteSel(file, obj, owner);
}

bool xBinScriptServer::WriteEnd(xFile* file)
{
    x_assert(file);
    bool closed = file->Close();
    file->Release();
    return closed;
}

// The text an object argument is stored as.
static xString ObjectArgText(const xArg* arg)
{
    xRoot* o = static_cast<xRoot*>(arg->GetO());
    return o ? o->GetFullName() : xString("null");
}

int xBinScriptServer::GetArgLength(xArg* arg)
{
    switch (arg->GetType()) {
    case xArg::Void: return 0;
    case xArg::Int: return 4;
    case xArg::Float: return 4;
    case xArg::Bool: return 1;
    case xArg::String: return 2 + (arg->GetS() ? (int)strlen(arg->GetS()) : 0);
    case xArg::Object: return 2 + ObjectArgText(arg).Length();
    default: x_error("xBinScriptServer::GetArgLength(): unsupported data type!");
    }
}

bool xBinScriptServer::WriteCmd(xFile* file, xCmd* cmd)
{
    x_assert(file);
    x_assert(cmd);
    const int numArgs = cmd->GetNumInArgs();

    // One pass: the arguments go in behind room for the id and the block
    // length, which are filled in once the length is known.
    std::string& rec = this->record;
    rec.resize(6);
    long blockLen = 0;
    cmd->Rewind();
    for (int i = 0; i < numArgs; i++) {
        xArg* arg = cmd->In();
        switch (arg->GetType()) {
        case xArg::Void: break;
        case xArg::Int: AddU32(rec, (uint32_t)arg->GetI()); blockLen += 4; break;
        case xArg::Float: {
            float f = arg->GetF();
            uint32_t bits;
            memcpy(&bits, &f, 4);
            AddU32(rec, bits);
            blockLen += 4;
            break;
        }
        case xArg::Bool: rec += (char)(arg->GetB() ? 1 : 0); blockLen += 1; break;
        case xArg::String: {
            const char* str = arg->GetS();
            const size_t len = str ? strlen(str) : 0;
            blockLen += 2 + (long)len;
            if (blockLen < MaxBlockLength) AddText(rec, str, len);
            break;
        }
        case xArg::Object: {
            const xString text = ObjectArgText(arg);
            blockLen += 2 + text.Length();
            if (blockLen < MaxBlockLength) AddText(rec, text.Get(), text.Length());
            break;
        }
        default: x_error("xBinScriptServer::WriteCmd(): unsupported data type!");
        }
    }
    cmd->Rewind();
    // The reader takes the block length as a signed 16-bit value; a longer
    // block could not be read back, so the save fails instead.
    if (blockLen >= MaxBlockLength) {
        x_printf("xBinScriptServer::WriteCmd(): arguments of cmd '%s' take %ld bytes, the limit is %d!\n",
                 cmd->GetProto()->GetCmdName(), blockLen, (int)MaxBlockLength - 1);
        return false;
    }
    const uint32_t id = cmd->GetId();
    rec[0] = (char)(id & 0xff);
    rec[1] = (char)((id >> 8) & 0xff);
    rec[2] = (char)((id >> 16) & 0xff);
    rec[3] = (char)((id >> 24) & 0xff);
    rec[4] = (char)(blockLen & 0xff);
    rec[5] = (char)((blockLen >> 8) & 0xff);
    return PutRecord(file, rec);
}

//------------------------------------------------------------------------------
//  reading

bool xBinScriptServer::GetHeader(xFile* file)
{
    uchar magic[4];
    if (!GetBytes(file, magic, 4)) return false;
    if (x_loadu32le(magic) != kMagic) {
        x_printf("xBinScriptServer::GetHeader(): not a binary Xelvar persistent object file!\n");
        return false;
    }
    xString header;
    return GetString(file, header);
}

// Fills the command's input arguments from an argument block; false when
// the block does not hold exactly the arguments of the prototype.
static bool GetInArgs(xCmd* cmd, BlockReader& block)
{
    xKernelServer* ks = xKernelServer::Instance();
    cmd->Rewind();
    const int numArgs = cmd->GetNumInArgs();
    for (int i = 0; i < numArgs; i++) {
        xArg* arg = cmd->In();
        switch (arg->GetType()) {
        case xArg::Void: break;
        case xArg::Int: {
            uint32_t v;
            if (!block.GetU32(v)) return false;
            arg->SetI((int)v);
            break;
        }
        case xArg::Float: {
            uint32_t v;
            if (!block.GetU32(v)) return false;
            float f;
            memcpy(&f, &v, 4);
            arg->SetF(f);
            break;
        }
        case xArg::Bool: {
            uint v;
            if (!block.GetU8(v)) return false;
            arg->SetB(0 != v);
            break;
        }
        case xArg::String: {
            xString s;
            if (!block.GetString(s)) return false;
            arg->SetS(s.Get());
            break;
        }
        case xArg::Object: {
            xString path;
            if (!block.GetString(path)) return false;
            xRoot* o = nullptr;
            if (!path.IsEmpty() && (path != "null")) o = ks->Lookup(path.Get());
            arg->SetO(o);
            break;
        }
        default:
            // The command to run comes from the file: a prototype this
            // format cannot carry fails the load.
            x_printf("xBinScriptServer::GetInArgs(): unsupported data type!\n");
            return false;
        }
    }
    cmd->Rewind();
    return block.AtEnd();
}

bool xBinScriptServer::ReadBlock(BlockReader& in, const char* fileName, xFourCC tag)
{
    xKernelServer* ks = xKernelServer::Instance();

    if (kTagNew == tag) {
        xString className, objName;
        if (!in.GetString(className) || !in.GetString(objName)) {
            x_printf("xBinScriptServer::ReadBlock(): '_new' record cut short!\n");
            return false;
        }
        xString why;
        if (!ks->MayCreate(className.Get(), objName.Get(), why)) {
            x_printf("xBinScriptServer: '%s' refused in a confined load: '_new %s %s': %s\n", fileName,
                     className.Get(), objName.Get(), why.Get());
            return false;
        }
        xRoot* o = ks->NewNoFail(className.Get(), objName.Get());
        if (!o) {
            x_printf("xBinScriptServer::ReadBlock(): '_new %s %s' failed!\n", className.Get(), objName.Get());
            return false;
        }
        ks->SetCwd(o);
        return true;
    }

    if (kTagSel == tag) {
        xString path;
        if (!in.GetString(path)) {
            x_printf("xBinScriptServer::ReadBlock(): '_sel' record cut short!\n");
            return false;
        }
        xString why;
        xRoot* o = path.IsEmpty() ? nullptr : ks->LookupConfined(path.Get(), why);
        if (!o) {
            if (!why.IsEmpty()) {
                x_printf("xBinScriptServer: '%s' refused in a confined load: '_sel %s': %s\n", fileName, path.Get(),
                         why.Get());
            } else {
                x_printf("xBinScriptServer::ReadBlock(): '_sel %s' failed!\n", path.Get());
            }
            return false;
        }
        ks->SetCwd(o);
        return true;
    }

    // A command record: the block is read whole, so that a command the
    // object does not know is skipped by its length.
    uint rawLen;
    if (!in.GetU16(rawLen)) {
        x_printf("xBinScriptServer::ReadBlock(): cmd '%s' cut short!\n", x_fourcctostring(tag));
        return false;
    }
    int blockLen = (int)(short)(ushort)rawLen;
    if (blockLen < 0) {
        x_printf("xBinScriptServer::ReadBlock(): cmd '%s' has a bad block length %d!\n", x_fourcctostring(tag),
                 blockLen);
        return false;
    }
    // The block stays below 32768 bytes (checked above).
    const uchar* data;
    if (!in.GetBytes(blockLen, data)) {
        x_printf("xBinScriptServer::ReadBlock(): cmd '%s' cut short!\n", x_fourcctostring(tag));
        return false;
    }

    xRoot* obj = ks->GetCwd();
    xCmdProto* proto = obj->GetClass()->FindCmdById(tag);
    if (!proto) return true;
    xString why;
    if (!ks->MayRun(obj, proto, why)) {
        x_printf("xBinScriptServer: '%s' refused in a confined load: %s\n", fileName, why.Get());
        return false;
    }

    xCmd* cmd = proto->NewCmd();
    BlockReader block(data, blockLen);
    if (!GetInArgs(cmd, block)) {
        x_printf("xBinScriptServer::ReadBlock(): bad arguments for cmd '%s' of obj '%s'!\n", proto->GetCmdName(),
                 obj->GetFullName().Get());
        proto->RelCmd(cmd);
        return false;
    }
    // The object's name is built only for the message; a handler may
    // have deleted the object by then.
    xRef<xRoot> objRef(obj);
    bool ok = obj->Dispatch(cmd);
    if (!ok) {
        x_printf("xBinScriptServer::ReadBlock(): obj '%s' refused cmd '%s': %s\n",
                 objRef.isvalid() ? obj->GetFullName().Get() : "(deleted)", proto->GetCmdName(), cmd->GetError());
    }
    proto->RelCmd(cmd);
    return ok;
}

bool xBinScriptServer::RunScript(const char* fileName, xString& result)
{
    x_assert(fileName);
    result.Clear();
    xKernelServer* ks = xKernelServer::Instance();

    xFile* file = this->refFileServer->NewFileObject();
    x_assert(file);
    if (!file->Open(fileName, "rb")) {
        x_printf("xBinScriptServer::RunScript(): could not open file '%s'\n", fileName);
        file->Release();
        return false;
    }
    if (!this->GetHeader(file)) {
        x_printf("xBinScriptServer::RunScript(): '%s' not a XOB0 file!\n", fileName);
        file->Close();
        file->Release();
        return false;
    }

    // The records are read from memory: a saved town is a few hundred
    // kilobytes of small records, and reading each through the file (an
    // archive's, too) cost more than running some of them.
    std::vector<uchar> records;
    bool ok = true;
    for (;;) {
        const size_t have = records.size();
        if (have >= (size_t)kMaxRecordBytes) {
            x_printf("xBinScriptServer::RunScript(): '%s' is larger than %d MiB!\n", fileName, kMaxRecordBytes >> 20);
            ok = false;
            break;
        }
        records.resize(have + kReadChunk);
        const int num = file->Read(records.data() + have, kReadChunk);
        records.resize(have + (size_t)X_MAX(num, 0));
        if (num < kReadChunk) break;
    }
    file->Close();
    file->Release();
    if (!ok) return false;

    ks->PushCwd(ks->GetCwd());
    BlockReader in(records.data(), (int)records.size());
    while (!in.AtEnd()) {
        uint32_t tag;
        if (!in.GetU32(tag)) {
            x_printf("xBinScriptServer::RunScript(): record tag cut short!\n");
            ok = false;
            break;
        }
        if (!this->ReadBlock(in, fileName, tag)) {
            ok = false;
            break;
        }
    }
    ks->PopCwd();
    if (!ok) {
        x_printf("xBinScriptServer::RunScript(): '%s' is %s, reading stopped!\n", fileName,
                 ks->IsConfined() ? "corrupt or refused" : "corrupt");
    }
    return ok;
}
