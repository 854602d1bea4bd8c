#ifndef X_BINSCRIPTSERVER_H
#define X_BINSCRIPTSERVER_H
//------------------------------------------------------------------------------
//  xBinScriptServer: writes object scripts in the compact binary form
//  (magic XOB0) and runs such files. It cannot evaluate script text.
//
//  File layout, all numbers little-endian; a string is a 16-bit byte count
//  and the bytes without terminator; a four-character code is a 32-bit
//  value whose most significant byte is its first letter:
//    magic 'XOB0', header string "$parser:xbinscriptserver$ $class:<class>$",
//    then records to the end of the file:
//      '_new' class name, object name  create below the working object
//                                      and make it the working object
//      '_sel' relative path            make that object the working object
//      <command code> 16-bit block length, the input arguments in
//                     prototype order (int 4, float 4, bool 1, string and
//                     object path 2 + length, "null" for no object)
//------------------------------------------------------------------------------
#include "kernel/xscriptserver.h"
#include "kernel/xref.h"
#include <string>

class xFileServer2;
class xArg;
class BlockReader;

class xBinScriptServer : public xScriptServer {
public:
    // An argument block must stay below this many bytes.
    enum { MaxBlockLength = 32768 };

    xBinScriptServer();
    virtual ~xBinScriptServer();

    // Replays a binary object script against the working object; false
    // (logged) when the file cannot be opened, is no XOB0 file, or is
    // corrupt (a record cut short, a bad block length, an object that
    // cannot be created or selected, nesting deeper than the kernel
    // allows), or a record is refused in a confined load. The working
    // object is restored.
    virtual bool RunScript(const char* fileName, xString& result);
    virtual xFile* WriteBegin(const char* fileName, xRoot* obj);
    virtual bool WriteBeginNewObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteBeginNewObjectCmd(xFile* file, xRoot* obj, xRoot* owner, xCmd* cmd);
    virtual bool WriteBeginSelObject(xFile* file, xRoot* obj, xRoot* owner);
    // False when the command's argument block would not fit or a write
    // failed.
    virtual bool WriteCmd(xFile* file, xCmd* cmd);
    virtual bool WriteEndObject(xFile* file, xRoot* obj, xRoot* owner);
    virtual bool WriteEnd(xFile* file);

private:
    bool GetHeader(xFile* file);
    bool ReadBlock(BlockReader& in, const char* fileName, xFourCC tag);
    int GetArgLength(xArg* arg);
    // Writes a _sel record from one object to another.
    bool WriteSel(xFile* file, const xRoot* from, const xRoot* to);

    xAutoRef<xFileServer2> refFileServer;
    // The record being written; every record reuses it.
    std::string record;
};

#endif
