/*
 * Support for the file tests. It registers the file module's classes once per kernel and sets up a
 * fixture whose kernel uses the archive server, with "home" on a temporary folder and the log
 * captured. It also builds little-endian fields and reversed codes for hand-made archives.
 */
#include "filefixture.h"
#include "kernel/xfile.h"
#include "script/xbinscriptserver.h"
#include <sys/stat.h>

void AddFileClasses(xKernelServer* ks)
{
    // The archive server's class stands for the whole set, so a kernel that already has it gets no
    // second registration.
    if (ks->FindClass("xxpkfileserver")) return;
    X_ADD_MODULE(ks, xBinScriptServer, "xbinscriptserver");
    X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
    X_ADD_MODULE(ks, xSharedMemory, "xsharedmemory");
    X_ADD_MODULE(ks, xRamFileServer, "xramfileserver");
}

void XpkTest::SetUp()
{
    KernelTest::SetUp();
    AddFileClasses(ks);
    ks->SetLogHandler(&log);
    ks->ReplaceFileServer("xxpkfileserver");
    fs = xXpkFileServer::Current();
    ASSERT_TRUE(fs);
    ASSERT_TRUE(fs->SetAssign("home", home.Path().c_str()));
}

void XpkTest::TearDown()
{
    ks->SetLogHandler(nullptr);
    KernelTest::TearDown();
}

std::string XpkTest::ReadThroughServer(const char* path, const char* mode)
{
    xFile* file = xFileServer2::Instance()->NewFileObject();
    if (!file->Open(path, mode)) {
        file->Release();
        return "<missing>";
    }
    std::string result;
    char buf[256];
    int n;
    while ((n = file->Read(buf, sizeof(buf))) > 0) result.append(buf, (size_t)n);
    file->Close();
    file->Release();
    return result;
}

void XpkTest::WriteHomeFile(const std::string& rel, const std::string& content)
{
    std::string path = home.File(rel);
    // Starts past home and its slash, so only folders below home are made: "a/b/c.txt" makes
    // home/a, then home/a/b.
    for (size_t i = home.Path().size() + 1; i < path.size(); i++) {
        if (path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    }
    xtest::WriteFile(path, content);
}

std::string LE32(int32_t v)
{
    std::string s(4, 0);
    // Shifting the unsigned value keeps sign bits out: -1 gives four 0xff bytes, and 0x01020304
    // gives 04 03 02 01.
    for (int i = 0; i < 4; i++) s[i] = (char)(((uint32_t)v >> (8 * i)) & 0xff);
    return s;
}

std::string LE16(int16_t v)
{
    std::string s(2, 0);
    s[0] = (char)((uint16_t)v & 0xff);
    s[1] = (char)(((uint16_t)v >> 8) & 0xff);
    return s;
}

std::string Code(const char* fourLetters)
{
    return std::string{fourLetters[3], fourLetters[2], fourLetters[1], fourLetters[0]};
}
