//------------------------------------------------------------------------------
//  xFile on disk: reading, writing, seeking, lines, appending, short writes.
//------------------------------------------------------------------------------
#include "kernelfixture.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "support/xtestkernel.h"
#include <algorithm>
#include <ctime>
#include <vector>
#include <string>

class FileTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        fs = ks->GetFileServer();
        fs->SetAssign("tt", tmp.Path().c_str());
        file = fs->NewFileObject();
    }
    void TearDown() override
    {
        if (file) file->Release();
        file = nullptr;
        KernelTest::TearDown();
    }
    // Writes the content to t:<name> and opens it for reading.
    void OpenWith(const std::string& content, const char* name = "f.txt")
    {
        xtest::WriteFile(tmp.File(name), content);
        ASSERT_TRUE(file->Open((std::string("tt:") + name).c_str(), "rb"));
    }

    xtest::TempDir tmp;
    xFileServer2* fs = nullptr;
    xFile* file = nullptr;
};

TEST_F(FileTest, WriteReadAndSeekThroughEveryOrigin)
{
    EXPECT_FALSE(file->IsOpen());
    ASSERT_TRUE(file->Open("tt:data.bin", "wb"));
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ(0, file->GetLineNumber());
    const char text[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(36, file->Write(text, 36));
    EXPECT_EQ(36, file->Tell());
    EXPECT_EQ(36, file->GetSize());
    file->Close();
    EXPECT_FALSE(file->IsOpen());

    ASSERT_TRUE(file->Open("tt:data.bin", "rb"));
    char buf[64] = {};
    EXPECT_EQ(10, file->Read(buf, 10));
    EXPECT_EQ("0123456789", std::string(buf, 10));
    EXPECT_EQ(10, file->Tell());
    EXPECT_FALSE(file->Eof());

    // from the current position
    EXPECT_TRUE(file->Seek(5, xFile::CURRENT));
    EXPECT_EQ(15, file->Tell());
    EXPECT_EQ(1, file->Read(buf, 1));
    EXPECT_EQ('f', buf[0]);
    EXPECT_TRUE(file->Seek(-6, xFile::CURRENT));
    EXPECT_EQ(10, file->Tell());
    // from the start
    EXPECT_TRUE(file->Seek(20, xFile::START));
    EXPECT_EQ(20, file->Tell());
    EXPECT_EQ(1, file->Read(buf, 1));
    EXPECT_EQ('k', buf[0]);
    // from the end: end plus offset
    EXPECT_TRUE(file->Seek(-10, xFile::END));
    EXPECT_EQ(26, file->Tell());
    EXPECT_EQ(10, file->Read(buf, 64));
    EXPECT_EQ("qrstuvwxyz", std::string(buf, 10));
    EXPECT_TRUE(file->Eof());
    EXPECT_EQ(0, file->Read(buf, 1));
    // a position before the start is refused and leaves the position
    EXPECT_FALSE(file->Seek(-1, xFile::START));
    EXPECT_FALSE(file->Seek(-100, xFile::END));
    EXPECT_EQ(36, file->Tell());

    // the last-write time is a Windows file time near now
    uint64_t ft = file->GetLastWriteTime();
    uint64_t now = ((uint64_t)time(nullptr) + 11644473600ULL) * 10000000ULL;
    EXPECT_LT(ft, now + 10ULL * 10000000ULL);
    EXPECT_GT(ft, now - 600ULL * 10000000ULL);
    file->Close();

    // the file object can be opened again after a close; "w" replaces it
    ASSERT_TRUE(file->Open("tt:data.bin", "w"));
    EXPECT_EQ(0, file->GetSize());
    file->Close();
    EXPECT_TRUE(fs->FileExists("tt:data.bin"));
    EXPECT_GT(fs->GetBytesRead(), 0);
    EXPECT_GE(fs->GetBytesWritten(), 36);
    EXPECT_GT(fs->GetNumSeeks(), 0);
}

// The statistics count what a read gave, not what it asked for, and do not
// wrap: a loader that asks for 64 KB of a small file on every load passed
// 2 GB in a long run.
TEST_F(FileTest, StatisticsCountTheBytesReallyReadWithoutWrapping)
{
    OpenWith(std::string(100, 'x'), "small.bin");
    std::vector<char> buf(65536);
    const int64_t before = fs->GetBytesRead();
    EXPECT_EQ(100, file->Read(buf.data(), (int)buf.size()));
    EXPECT_EQ(0, file->Read(buf.data(), (int)buf.size()));
    EXPECT_EQ(0, file->Read(buf.data(), -5));
    EXPECT_EQ(before + 100, fs->GetBytesRead());
    file->Close();

    ASSERT_TRUE(file->Open("tt:out.bin", "wb"));
    const int64_t written = fs->GetBytesWritten();
    EXPECT_EQ(0, file->Write(buf.data(), -5));
    EXPECT_EQ(10, file->Write(buf.data(), 10));
    EXPECT_EQ(written + 10, fs->GetBytesWritten());
    file->Close();

    const int64_t start = fs->GetBytesRead();
    for (int i = 0; i < 3; i++) fs->AddBytesRead(0x7fffffff);
    EXPECT_EQ(start + 3 * (int64_t)0x7fffffff, fs->GetBytesRead());
}

TEST_F(FileTest, ReadWriteModeAndMissingFiles)
{
    EXPECT_FALSE(file->Open("tt:missing", "r"));
    EXPECT_FALSE(file->Exists("tt:missing"));
    ASSERT_TRUE(file->Open("tt:rw", "rw"));
    EXPECT_EQ(3, file->Write("abc", 3));
    EXPECT_TRUE(file->Seek(0, xFile::START));
    char buf[4] = {};
    EXPECT_EQ(3, file->Read(buf, 3));
    EXPECT_STREQ("abc", buf);
    file->Close();
    EXPECT_TRUE(file->Exists("tt:rw"));
}

TEST_F(FileTest, GetSCases)
{
    char buf[256];
    // carriage returns stay; the newline goes
    OpenWith("ab\r\ncd");
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("ab\r", buf);
    EXPECT_EQ(4, file->Tell());
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("cd", buf);
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(3, file->GetLineNumber());
    file->Close();

    // a last line of exactly 64 characters without a newline
    std::string line64(64, 'x');
    OpenWith(line64, "g64");
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_EQ(line64, buf);
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    file->Close();

    // lines across the 64-byte read-ahead boundary, empty lines and a zero
    // byte as line end
    std::string longLine;
    for (int i = 0; i < 150; i++) longLine += (char)('a' + i % 26);
    std::string content = longLine + "\n\n" + std::string(63, 'y') + "\n" + "z" + std::string(1, '\0') + "end\n";
    OpenWith(content, "g");
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_EQ(longLine, buf);
    EXPECT_EQ(151, file->Tell());
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_EQ(std::string(63, 'y'), buf);
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("z", buf);
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("end", buf);
    EXPECT_TRUE(file->Eof());
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    file->Close();
}

TEST_F(FileTest, GetSWithASmallBuffer)
{
    char buf[5];
    OpenWith("abcdefgh\nij");
    // four characters fill the buffer: false, the rest follows
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("abcd", buf);
    EXPECT_EQ(4, file->Tell());
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("efgh", buf);
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("", buf);
    EXPECT_TRUE(file->GetS(buf, sizeof(buf)));
    EXPECT_STREQ("ij", buf);
    EXPECT_FALSE(file->GetS(buf, sizeof(buf)));

    // a buffer of one character holds only the terminator
    EXPECT_TRUE(file->Seek(0, xFile::START));
    EXPECT_FALSE(file->GetS(buf, 1));
    EXPECT_STREQ("", buf);
    EXPECT_EQ(0, file->Tell());
}

TEST_F(FileTest, PutSWritesNoNewline)
{
    ASSERT_TRUE(file->Open("tt:p", "w"));
    EXPECT_TRUE(file->PutS("a"));
    EXPECT_TRUE(file->PutS(""));
    EXPECT_TRUE(file->PutS("b\n"));
    EXPECT_EQ(3, file->GetLineNumber());
    file->Close();
    EXPECT_EQ("ab\n", xtest::ReadFile(tmp.File("p")));
}

// A named pipe where a file is expected neither exists as a file nor
// opens, for reading or writing, and the log says why; nothing waits for
// its other end.
TEST_F(FileTest, NamedPipesAreNoFiles)
{
    xtest::CaptureLog log;
    ks->SetLogHandler(&log);
    xtest::TrapFifo pipe(tmp.File("pipe"));
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(fs->FileExists("tt:pipe"));
    EXPECT_FALSE(file->Open("tt:pipe", "rb"));
    EXPECT_FALSE(file->Open("tt:pipe", "wb"));
    EXPECT_FALSE(file->Open("tt:pipe", "rw"));
    EXPECT_EQ(4u, xtest::CountOf(log.text, "is no regular file")) << log.text;
    uint crc = 0;
    EXPECT_FALSE(fs->Checksum("tt:pipe", crc));
    ks->SetLogHandler(nullptr);
    EXPECT_FALSE(pipe.Waited()) << "a named pipe was waited on";
}

TEST_F(FileTest, ShortWritesAreReported)
{
    // Writing to a full device loses the data: the count and PutS say so.
    ASSERT_TRUE(file->Open("/dev/full", "w"));
    EXPECT_LT(file->Write("abc", 3), 3);
    EXPECT_FALSE(file->PutS("abc"));
    EXPECT_EQ(0, file->GetLineNumber());

    xFile* src = fs->NewFileObject();
    xtest::WriteFile(tmp.File("src"), "payload");
    ASSERT_TRUE(src->Open("tt:src", "rb"));
    EXPECT_LT(file->AppendFile(src), 7);
    src->Release();
    file->Close();
}

// A buffered file must behave exactly as the bytes on disk would: a random
// mix of writes, reads and seeks of every size (within and beyond the
// buffer) against a plain string.
TEST_F(FileTest, BufferingIsInvisibleToEveryMixOfCalls)
{
    ASSERT_TRUE(file->Open("tt:mix.bin", "rw"));
    std::string model;
    long pos = 0;
    unsigned seed = 99;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    const int sizes[] = {1, 7, 64, 1000, 65535, 65536, 70000, 200000};
    for (int step = 0; step < 600; step++) {
        int n = sizes[next() % 8];
        switch (next() % 4) {
        case 0: {
            std::string bytes(n, 0);
            for (char& c : bytes) c = (char)('a' + next() % 26);
            ASSERT_EQ(n, file->Write(bytes.data(), n));
            if ((long)model.size() < pos) model.resize(pos, '\0');
            model.replace(pos, std::min<long>(n, (long)model.size() - pos), bytes);
            pos += n;
            break;
        }
        case 1: {
            std::string buf(n, 0);
            int got = file->Read(&buf[0], n);
            long expect = std::max<long>(0, std::min<long>(n, (long)model.size() - pos));
            ASSERT_EQ(expect, got) << "step " << step;
            ASSERT_EQ(expect ? model.substr(pos, expect) : "", buf.substr(0, got)) << "step " << step;
            pos += got;
            break;
        }
        case 2: {
            int origin = next() % 3;
            long offset = (long)(next() % (model.size() + 2)) - (origin == xFile::START ? 0 : (long)model.size() / 2);
            long base = origin == xFile::START ? 0 : origin == xFile::CURRENT ? pos : (long)model.size();
            bool ok = file->Seek((int)offset, origin);
            ASSERT_EQ(base + offset >= 0, ok) << "step " << step;
            if (ok) pos = base + offset;
            break;
        }
        default:
            ASSERT_EQ(pos, file->Tell()) << "step " << step;
            ASSERT_EQ((long)model.size(), file->GetSize()) << "step " << step;
            ASSERT_EQ(pos == (long)model.size(), file->Eof()) << "step " << step;
            break;
        }
    }
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(model, xtest::ReadFile(tmp.File("mix.bin")));
}

TEST_F(FileTest, LinesAcrossReadBlocks)
{
    std::string content;
    std::vector<std::string> lines;
    for (int i = 0; content.size() < 300000; i++) {
        lines.push_back(std::string(i % 97, (char)('a' + i % 26)));
        content += lines.back() + "\n";
    }
    OpenWith(content);
    std::vector<char> buf(200);
    for (size_t i = 0; i < lines.size(); i++) {
        ASSERT_TRUE(file->GetS(buf.data(), (int)buf.size())) << "line " << i;
        ASSERT_EQ(lines[i], buf.data()) << "line " << i;
    }
    EXPECT_FALSE(file->GetS(buf.data(), (int)buf.size()));
    EXPECT_TRUE(file->Eof());
}

// Gathered bytes reach the disk on Flush and Close; a failure to write them
// is reported there, and by the write that needed the room.
TEST_F(FileTest, GatheredWritesAndTheirFailures)
{
    ASSERT_TRUE(file->Open("tt:g.txt", "w"));
    EXPECT_TRUE(file->PutS("gathered"));
    EXPECT_EQ("", xtest::ReadFile(tmp.File("g.txt")));
    EXPECT_EQ(8, file->GetSize());
    EXPECT_EQ("gathered", xtest::ReadFile(tmp.File("g.txt")));
    EXPECT_TRUE(file->PutS(" more"));
    EXPECT_TRUE(file->Flush());
    EXPECT_EQ("gathered more", xtest::ReadFile(tmp.File("g.txt")));
    EXPECT_TRUE(file->Close());

    const std::string block(40000, 'x');
    bool flushed, closed, closedAfterWrites;
    int secondWrite, bigWrite;
    {
        // Files may not grow past 100 bytes.
        xtest::FileSizeLimit limit(100);
        // Nothing fails until the bytes go to the disk.
        file->Open("tt:small1", "w");
        file->Write(block.data(), 1000);
        flushed = file->Flush();
        closed = file->Close();
        // The write that needs the room for its bytes says it could not
        // place them; Close says so again.
        file->Open("tt:small2", "w");
        file->Write(block.data(), 40000);
        secondWrite = file->Write(block.data(), 40000);
        closedAfterWrites = file->Close();
        // Larger than the buffer: straight to the file.
        file->Open("tt:small3", "w");
        bigWrite = file->Write(std::string(100000, 'y').data(), 100000);
        file->Close();
    }
    EXPECT_FALSE(flushed);
    EXPECT_FALSE(closed);
    EXPECT_EQ(0, secondWrite);
    EXPECT_FALSE(closedAfterWrites);
    EXPECT_EQ(100, bigWrite);
    EXPECT_EQ(100u, xtest::ReadFile(tmp.File("small1")).size());

    // The next file starts clean.
    ASSERT_TRUE(file->Open("tt:ok", "w"));
    EXPECT_EQ(3, file->Write("abc", 3));
    EXPECT_TRUE(file->Close());
}

TEST_F(FileTest, AppendFile)
{
    xtest::WriteFile(tmp.File("empty"), "");
    xtest::WriteFile(tmp.File("part"), "world");
    xFile* other = fs->NewFileObject();
    ASSERT_TRUE(file->Open("tt:out", "w"));
    EXPECT_TRUE(file->PutS("hello "));

    ASSERT_TRUE(other->Open("tt:empty", "rb"));
    EXPECT_EQ(0, file->AppendFile(other));
    other->Close();
    ASSERT_TRUE(other->Open("tt:part", "rb"));
    EXPECT_EQ(5, file->AppendFile(other));
    EXPECT_TRUE(other->Eof());
    other->Close();
    other->Release();
    file->Close();
    EXPECT_EQ("hello world", xtest::ReadFile(tmp.File("out")));
}

TEST_F(FileTest, ReleaseClosesAndRefCounts)
{
    ASSERT_TRUE(file->Open("tt:rc", "w"));
    file->AddRef();
    EXPECT_EQ(1, file->GetRefCount());
    EXPECT_EQ(0, file->Release());
    EXPECT_TRUE(file->IsOpen());
    EXPECT_TRUE(file->PutS("x"));
    file->Release();  // deletes and closes
    file = nullptr;
    EXPECT_EQ("x", xtest::ReadFile(tmp.File("rc")));
}

TEST_F(FileTest, OperationsOnAClosedFileAreFatal)
{
    char buf[4];
    X_EXPECT_FATAL(file->Read(buf, 1), "this->IsOpen\\(\\)");
    X_EXPECT_FATAL(file->GetS(buf, 4), "this->IsOpen\\(\\)");
    ASSERT_TRUE(file->Open("tt:x", "w"));
    X_EXPECT_FATAL(file->Open("tt:y", "w"), "!this->IsOpen\\(\\)");
    file->Close();
}
