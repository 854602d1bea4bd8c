#ifndef X_FILESERVER2_H
#define X_FILESERVER2_H
//------------------------------------------------------------------------------
//  xFileServer2 (at "/sys/servers/file2"): keeps the path assigns (children
//  of "/sys/share/assigns"), expands them, hands out file and directory
//  objects through virtual factories, and copies, deletes, checksums and
//  write-protects files.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xFile;
class xDirectory;
class xFileNode;
class xEnv;

class xFileServer2 : public xRoot {
public:
    xFileServer2();
    virtual ~xFileServer2();
    static xFileServer2* Instance();

    virtual bool MakePath(const char* dirName);
    virtual bool CopyFile(const char* from, const char* to);
    virtual bool DeleteFile(const char* fileName);
    virtual bool DeleteDirectory(const char* dirName);
    virtual bool Checksum(const char* fileName, uint& crc);
    virtual void SetReadOnly(const char* fileName, bool readOnly);
    virtual bool IsReadOnly(const char* fileName);
    virtual xDirectory* NewDirectoryObject();
    virtual xFile* NewFileObject();
    virtual bool FileExists(const char* pathName);
    virtual bool DirectoryExists(const char* pathName);
    virtual xFileNode* CreateFileNode(const char* name);

    bool SetAssign(const char* assignName, const char* pathName);
    xString GetAssign(const char* assignName);
    xString ManglePath(const char* pathName);

    // Statistics.
    void AddBytesRead(int n) { this->bytesRead += n; }
    void AddBytesWritten(int n) { this->bytesWritten += n; }
    void AddSeek() { this->numSeeks++; }
    int GetBytesRead() const { return this->bytesRead; }
    int GetBytesWritten() const { return this->bytesWritten; }
    int GetNumSeeks() const { return this->numSeeks; }

    // The home folder for a program file path ("/x/bin/linux/prog" gives
    // "/x/"): the program's folder, or two levels up when that folder is
    // named "linux" (or "win32"), ignoring case.
    static xString HomeFromModulePath(const char* modulePath);

protected:
    void InitAssigns();
    void InitHomeAssign();

    xRef<xRoot> assignDir;
    int bytesRead;
    int bytesWritten;
    int numSeeks;

private:
    static xFileServer2* Singleton;
};

#endif
