#ifndef X_FILESERVER2_H
#define X_FILESERVER2_H
//------------------------------------------------------------------------------
//  xFileServer2 (at "/sys/servers/file2"): keeps the path assigns (children
//  of "/sys/share/assigns"), expands them, hands out file and directory
//  objects through virtual factories, and copies, deletes, checksums and
//  write-protects files.
//
//  Paths: "name:rest" with a name of two or more characters (no '/') starts
//  with an assign; the assign's folder replaces "name:", again while the
//  result starts with an assign. A path starting with '/' is absolute and is
//  not expanded further, so a ':' inside a file name ("save:12:30") stays
//  part of the name. An unknown assign, or assigns that refer to each other
//  in a loop, give a path beginning with "<unknown_assign>" that names no
//  file.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xstring.h"
#include <cstdint>
#include <string>

class xFile;
class xDirectory;
class xFileNode;
class xEnv;

class xFileServer2 : public xRoot {
public:
    xFileServer2();
    virtual ~xFileServer2();
    static xFileServer2* Instance();
    // True while a file server exists.
    static bool HasInstance() { return nullptr != Singleton; }

    // Creates the directory and its missing parents; true when it exists
    // afterwards.
    virtual bool MakePath(const char* dirName);
    // Copies a file, replacing the target even when it is read-only. A
    // failed copy leaves an existing target unchanged.
    virtual bool CopyFile(const char* from, const char* to);
    virtual bool DeleteFile(const char* fileName);
    // Removes an empty directory only.
    virtual bool DeleteDirectory(const char* dirName);
    // CRC-32 (see xCrc) of the whole file content; crc is 0 unless the file
    // could be read. True when the file could be read.
    virtual bool Checksum(const char* fileName, uint& crc);
    virtual void SetReadOnly(const char* fileName, bool readOnly);
    virtual bool IsReadOnly(const char* fileName);
    virtual xDirectory* NewDirectoryObject();
    virtual xFile* NewFileObject();
    // Reads the whole file into data (opened "rb"). False, with data empty
    // and the reason in error (when given), when it cannot be opened or read
    // or holds more than maxSize bytes.
    bool ReadWholeFile(const char* fileName, std::string& data, int maxSize = 0x7fffffff, xString* error = 0);
    // True for a file that can be opened for reading; false for a directory.
    virtual bool FileExists(const char* pathName);
    virtual bool DirectoryExists(const char* pathName);
    // A new "xfilenode" at "/sys/share/files/<name>"; fatal when an object
    // exists there.
    virtual xFileNode* CreateFileNode(const char* name);
    // Renames a file, replacing an existing target in one step; used to put
    // a completely written temporary file in place of the old one.
    virtual bool RenameFile(const char* from, const char* to);

    bool SetAssign(const char* assignName, const char* pathName);
    xString GetAssign(const char* assignName);
    xString ManglePath(const char* pathName);

    // Statistics: the bytes files gave and took, not what was asked for,
    // counted wide enough for a long run (a loader that asks for a large
    // block every time passes 2 GB soon).
    void AddBytesRead(int64_t n) { this->bytesRead += n; }
    void AddBytesWritten(int64_t n) { this->bytesWritten += n; }
    void AddSeek() { this->numSeeks++; }
    int64_t GetBytesRead() const { return this->bytesRead; }
    int64_t GetBytesWritten() const { return this->bytesWritten; }
    int64_t GetNumSeeks() const { return this->numSeeks; }

    // The home folder for a program file path ("/x/bin/linux/prog" gives
    // "/x/"): the program's folder, or two levels up when that folder is
    // named "linux", ignoring case. Ends with '/'.
    static xString HomeFromModulePath(const char* modulePath);
    // The program's folder ("/x/bin/linux/prog" gives "/x/bin/linux/").
    static xString BinFromModulePath(const char* modulePath);
    // True for a mangled path that names no file because an assign did not
    // resolve.
    static bool IsUnresolved(const char* mangledPath);

    // How many assigns a path may pass through before it counts as a loop.
    enum { MaxAssignDepth = 32 };

protected:
    void InitAssigns();
    void InitHomeAssign();

    xRef<xRoot> assignDir;
    int64_t bytesRead;
    int64_t bytesWritten;
    int64_t numSeeks;

private:
    static xFileServer2* Singleton;
};

#endif
