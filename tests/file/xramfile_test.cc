//------------------------------------------------------------------------------
//  xBuffer, xSharedMemory and RAM files.
//------------------------------------------------------------------------------
#include "filefixture.h"
#include "file/xramfile.h"
#include "file/xramfileserver.h"
#include "file/xsharedmemory.h"
#include "kernel/xfile.h"
#include "util/xbuffer.h"
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

TEST(BufferTest, GrowsKeepsBytesAndNeverShrinks)
{
    xBuffer b;
    EXPECT_EQ(4096, b.Capacity());
    EXPECT_EQ(0, b.Count());
    // Ranges are inclusive at both ends: (0, 4095) is exactly the default capacity, (0, 4096)
    // passes it, and (5, 4) runs backwards.
    EXPECT_TRUE(b.ValidRange(0, 4095));
    EXPECT_FALSE(b.ValidRange(0, 4096));
    EXPECT_FALSE(b.ValidRange(5, 4));
    EXPECT_FALSE(b.ValidRange(-1, 3));
    // Write takes the first and last index inclusive, so 10..13 stores four bytes and Count
    // becomes last + 1 = 14; the later write at 2..2 lies below that mark and leaves it at 14.
    b.Write("abcd", 10, 13);
    EXPECT_EQ(14, b.Count());
    b.Write("x", 2, 2);
    EXPECT_EQ(14, b.Count());

    b.SetCapacity(10000);
    EXPECT_EQ(10000, b.Capacity());
    char out[4];
    b.Read(out, 10, 13);
    EXPECT_EQ("abcd", std::string(out, 4));
    // A smaller capacity is ignored; the buffer only grows, and growing keeps the bytes already
    // written.
    b.SetCapacity(100);
    EXPECT_EQ(10000, b.Capacity());
    // A write past the capacity does not grow the buffer: 9998..10001 ends beyond 10000 and fails
    // the range check fatally.
    X_EXPECT_FATAL(b.Write("abcd", 9998, 10001), "ValidRange");

    // Reset goes back to the default 4096 bytes and an empty count.
    b.Reset();
    EXPECT_EQ(4096, b.Capacity());
    EXPECT_EQ(0, b.Count());
}

namespace {

class RamFileTest : public XpkTest {
protected:
    void SetUp() override
    {
        XpkTest::SetUp();
        ks->ReplaceFileServer("xramfileserver");
        ASSERT_TRUE(ks->GetFileServer()->IsA("xramfileserver"));
        // The process id goes into every shared block name, so test processes running side by side
        // never meet in the system's shared memory.
        tag = std::to_string(getpid());
    }
    void TearDown() override
    {
        // Publications end with their objects; blocks made by hand go here.
        for (const std::string& n : handMade) shm_unlink(n.c_str());
        XpkTest::TearDown();
    }
    // A name no other test process uses.
    std::string Name(const char* stem) { return std::string(stem) + "_" + tag; }
    xFile* NewFile() { return ks->GetFileServer()->NewFileObject(); }
    xSharedMemory* Memory(const std::string& name)
    {
        // Each published RAM file has an xSharedMemory object under this kernel path; Lookup gives
        // null when there is none.
        return static_cast<xSharedMemory*>(ks->Lookup(("/usr/share/memory/" + name).c_str()));
    }
    // A shared block made by hand, as another process would leave it.
    void MakeBlock(const std::string& name, uint8_t lock, int32_t capacity, int32_t size, size_t length)
    {
        // The same name prefix the RAM file server gives its blocks, so a block made here is found
        // by name like a published one.
        std::string shmName = "/xelvar2." + name;
        handMade.push_back(shmName);
        // Unlinking first drops a block left by an earlier run, so its old size and bytes cannot
        // mix in.
        shm_unlink(shmName.c_str());
        int fd = shm_open(shmName.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // A 9-byte header of lock byte, capacity and size, then data; resize pads with 'c' or
        // cuts, so length 9 + 10 leaves ten data bytes and length 5 leaves only part of the
        // header.
        std::string bytes = std::string(1, (char)lock) + LE32(capacity) + LE32(size);
        bytes.resize(length, 'c');
        ASSERT_EQ((ssize_t)length, write(fd, bytes.data(), length));
        close(fd);
    }

    std::string tag;
    std::vector<std::string> handMade;
};

} // namespace

TEST_F(RamFileTest, WrittenContentGrowsAndIsReadBackByName)
{
    std::string name = Name("a.bin");
    std::vector<char> data(10000);
    for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 7);

    xFile* w = NewFile();
    // The folder part does not name the block: the bare file name does, which is why "dir2/" and
    // "home:" reach the same file below.
    ASSERT_TRUE(w->Open(("temp:dir1/" + name).c_str(), "wb"));
    EXPECT_TRUE(static_cast<xRamFile*>(w)->IsMemoryFile());
    xSharedMemory* mem = Memory(name);
    ASSERT_TRUE(mem);
    EXPECT_EQ(4096, mem->Capacity());
    EXPECT_EQ(5000, w->Write(data.data(), 5000));
    // The capacity doubles as needed: 5000 bytes need 8192, and 10000 bytes need 16384.
    EXPECT_EQ(8192, mem->Capacity());
    EXPECT_EQ(5000, w->Write(data.data() + 5000, 5000));
    EXPECT_EQ(16384, mem->Capacity());
    EXPECT_EQ(10000, w->GetSize());
    w->Close();
    w->Release();
    // The object stays and keeps the content published.
    ASSERT_EQ(mem, Memory(name));
    EXPECT_TRUE(ks->GetFileServer()->FileExists(("home:" + name).c_str()));

    // Another folder, the same RAM file.
    xFile* r = NewFile();
    ASSERT_TRUE(r->Open(("dir2/" + name).c_str(), "rb"));
    EXPECT_TRUE(static_cast<xRamFile*>(r)->IsMemoryFile());
    EXPECT_EQ(10000, r->GetSize());
    std::vector<char> back(10000);
    EXPECT_EQ(10000, r->Read(back.data(), 10000));
    EXPECT_EQ(data, back);
    EXPECT_TRUE(r->Eof());
    EXPECT_EQ(0, r->Read(back.data(), 10));
    // Origin END counts back from the end.
    EXPECT_TRUE(r->Seek(10, xFile::END));
    EXPECT_EQ(9990, r->Tell());
    EXPECT_TRUE(r->Seek(-5, xFile::CURRENT));
    EXPECT_EQ(9985, r->Tell());
    EXPECT_TRUE(r->Seek(20000, xFile::START));
    EXPECT_EQ(10000, r->Tell());
    // A memory file has no time of last write and reports 0.
    EXPECT_EQ(0u, r->GetLastWriteTime());
    r->Close();
    r->Release();
}

TEST_F(RamFileTest, ReadsStopAtTheEnd)
{
    std::string name = Name("hundred.bin");
    xFile* f = NewFile();
    ASSERT_TRUE(f->Open(name.c_str(), "w"));
    std::string text = "line one\nline two\n" + std::string(82, 'x');
    ASSERT_EQ(100, (int)text.size());
    EXPECT_EQ(100, f->Write(text.data(), 100));
    // Writing zero bytes writes nothing and returns 0.
    EXPECT_EQ(0, f->Write(text.data(), 0));
    f->Close();

    ASSERT_TRUE(f->Open(name.c_str(), "r"));
    char line[32];
    // The newline is dropped from the line returned.
    EXPECT_TRUE(f->GetS(line, sizeof(line)));
    EXPECT_STREQ("line one", line);
    EXPECT_TRUE(f->Seek(95, xFile::START));
    char buf[100];
    // Only 100 - 95 = 5 bytes are left.
    EXPECT_EQ(5, f->Read(buf, 100));
    f->Close();
    f->Release();
}

TEST_F(RamFileTest, EmptyPublicationAndUnpublishedNames)
{
    std::string name = Name("empty.bin");
    xFile* f = NewFile();
    ASSERT_TRUE(f->Open(name.c_str(), "wb"));
    f->Close();
    ASSERT_TRUE(f->Open(name.c_str(), "rb"));
    EXPECT_EQ(0, f->GetSize());
    // An empty publication still opens, and is at its end at once.
    EXPECT_TRUE(f->Eof());
    f->Close();

    // Never published: the disk file of that name, or nothing.
    std::string diskName = Name("disk.txt");
    xtest::WriteFile(HomePath(diskName), "on disk");
    log.text.clear();
    // No block has this name: the memory open fails and logs, and the file falls back to the disk
    // file.
    ASSERT_TRUE(f->Open(("home:" + diskName).c_str(), "rb"));
    EXPECT_FALSE(static_cast<xRamFile*>(f)->IsMemoryFile());
    EXPECT_TRUE(log.Has("Failed to open file mapping (Error: "));
    char buf[16];
    EXPECT_EQ(7, f->Read(buf, sizeof(buf)));
    EXPECT_EQ("on disk", std::string(buf, 7));
    f->Close();
    // The object made for the attempt is gone again.
    EXPECT_FALSE(Memory(diskName));
    // Neither a block nor a disk file: the open fails.
    EXPECT_FALSE(f->Open(("home:" + Name("nowhere.bin")).c_str(), "rb"));
    f->Release();
}

TEST_F(RamFileTest, ReaderChecksTheHeaderAgainstTheBlock)
{
    // A second object of the same name stands for a reader in another
    // process.
    std::string name = Name("shm");
    xSharedMemory* writer = static_cast<xSharedMemory*>(ks->New("xsharedmemory", ("/w/" + name).c_str()));
    xSharedMemory* reader = static_cast<xSharedMemory*>(ks->New("xsharedmemory", ("/r/" + name).c_str()));
    ASSERT_TRUE(writer->Create());
    // Indexes 0..4 store five bytes, so Readable(0, 4) holds and (0, 5) reaches past the size.
    writer->Write("hello", 0, 4);
    EXPECT_TRUE(writer->Readable(0, 4));
    EXPECT_FALSE(writer->Readable(0, 5));
    writer->Close();

    // The block outlives the writer's Close because the writer object still exists.
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(5, reader->Size());
    EXPECT_FALSE(reader->Writable(0, 0));
    // Bytes 1..3 inclusive of "hello" are "ell".
    EXPECT_TRUE(reader->ReadToBuffer(1, 3));
    EXPECT_EQ("ell", std::string(static_cast<const char*>(reader->GetReadBuffer()), 3));
    reader->Close();

    // Blocks left by others: a size beyond the block, a block shorter than
    // its header, a negative size.
    struct Case {
        const char* what;
        int32_t size;
        size_t length;
    } cases[] = {{"size beyond the block", 100, 9 + 10}, {"no header", 0, 5}, {"negative size", -1, 9 + 10}};
    for (const Case& c : cases) {
        MakeBlock(name, 0, 4096, c.size, c.length);
        log.text.clear();
        EXPECT_FALSE(reader->Open()) << c.what;
        EXPECT_FALSE(reader->IsOpen()) << c.what;
        EXPECT_NE("", log.text) << c.what;
    }
    // Size 10 with exactly 9 + 10 bytes is accepted.
    MakeBlock(name, 0, 4096, 10, 9 + 10);
    ASSERT_TRUE(reader->Open());
    EXPECT_EQ(10, reader->Size());
    reader->Close();

    // A lock byte that stays set: the wait ends.
    MakeBlock(name, 1, 4096, 2, 9 + 2);
    EXPECT_FALSE(reader->Open());
    EXPECT_TRUE(log.Has("stays locked"));

    writer->Release();
    reader->Release();
}

TEST_F(RamFileTest, ABlockCutByAnotherProcessIsNotRead)
{
    // Another process cuts the block after this one mapped it: touching the
    // lost bytes would fault, so the read stops with a message instead.
    std::string name = Name("cut");
    MakeBlock(name, 0, 4096, 100, 9 + 100);
    xFile* f = NewFile();
    ASSERT_TRUE(f->Open(("home:" + name).c_str(), "rb"));
    ASSERT_TRUE(static_cast<xRamFile*>(f)->IsMemoryFile());
    char buf[100];
    // The first read maps the block while it still holds 100 bytes.
    EXPECT_EQ(10, f->Read(buf, 10));

    int fd = shm_open(("/xelvar2." + name).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);
    // 9 + 50 leaves 50 data bytes, fewer than position 10 plus the 60 asked for; 0 removes even
    // the header.
    for (off_t length : {(off_t)(9 + 50), (off_t)0}) {
        ASSERT_EQ(0, ftruncate(fd, length));
        log.text.clear();
        EXPECT_EQ(0, f->Read(buf, 60)) << length;
        EXPECT_TRUE(log.Has("was cut")) << length;
    }
    close(fd);
    f->Close();
    f->Release();
}

TEST_F(RamFileTest, PublicationEndsWithItsObjectAndNamesMustFit)
{
    std::string name = Name("gone");
    xSharedMemory* writer = static_cast<xSharedMemory*>(ks->New("xsharedmemory", ("/w/" + name).c_str()));
    ASSERT_TRUE(writer->Create());
    writer->Write("x", 0, 0);
    writer->Close();
    std::string shmName = writer->GetMappingName().Get();
    // The mapping name is the prefix plus the last part of the object's path, not the folders
    // "/w/" above it.
    EXPECT_EQ("/xelvar2." + name, shmName);
    int fd = shm_open(shmName.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    close(fd);
    // The object's end removes its block.
    writer->Release();
    // After Release the name no longer opens: the block was unlinked.
    EXPECT_LT(shm_open(shmName.c_str(), O_RDONLY, 0), 0);

    // A name too long for a shared block: the disk file instead.
    std::string longName(250, 'l');
    xFile* f = NewFile();
    ASSERT_TRUE(f->Open(("home:" + longName).c_str(), "wb"));
    EXPECT_FALSE(static_cast<xRamFile*>(f)->IsMemoryFile());
    EXPECT_TRUE(log.Has("cannot name a shared block"));
    EXPECT_EQ(3, f->Write("abc", 3));
    f->Close();
    f->Release();
    EXPECT_EQ("abc", xtest::ReadFile(HomePath(longName)));
    // The failed attempt leaves no xSharedMemory object behind.
    EXPECT_FALSE(Memory(longName));
    xSharedMemory* tooLong = static_cast<xSharedMemory*>(ks->New("xsharedmemory", ("/l/" + longName).c_str()));
    // The object itself refuses both to create and to open a block under that name.
    EXPECT_FALSE(tooLong->Create());
    EXPECT_FALSE(tooLong->Open());
    tooLong->Release();
}
