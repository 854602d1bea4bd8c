// Minimal file server: the object exists; files come later.
#include "kernel/xfileserver2.h"
#include "kernel/xfilenode.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xFileServer2, "xroot");
X_IMPLEMENT_CLASS_NOCMDS(xFileNode, "xroot");

xFileServer2* xFileServer2::Singleton = nullptr;

xFileServer2::xFileServer2() : bytesRead(0), bytesWritten(0), numSeeks(0)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xFileServer2::~xFileServer2()
{
    x_assert(0 != Singleton);
    Singleton = nullptr;
}

xFileServer2* xFileServer2::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

xFileNode::xFileNode() : file(nullptr)
{
}

xFileNode::~xFileNode()
{
}

bool xFileServer2::MakePath(const char*) { return false; }
bool xFileServer2::CopyFile(const char*, const char*) { return false; }
bool xFileServer2::DeleteFile(const char*) { return false; }
bool xFileServer2::DeleteDirectory(const char*) { return false; }
bool xFileServer2::Checksum(const char*, uint& crc) { crc = 0; return false; }
void xFileServer2::SetReadOnly(const char*, bool) {}
bool xFileServer2::IsReadOnly(const char*) { return false; }
xDirectory* xFileServer2::NewDirectoryObject() { return nullptr; }
xFile* xFileServer2::NewFileObject() { return nullptr; }
bool xFileServer2::FileExists(const char*) { return false; }
bool xFileServer2::DirectoryExists(const char*) { return false; }
xFileNode* xFileServer2::CreateFileNode(const char*) { return nullptr; }
