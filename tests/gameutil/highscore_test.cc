//------------------------------------------------------------------------------
//  The highscore table: sorted inserts, the table and status files, and
//  what damaged or unwritable files cost.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/highscore.h"
#include "support/xtestprocess.h"
#include "support/xtestforeign.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <algorithm>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

class HighscoreTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("appdata", (dir.Path() + "/").c_str()));
    }
    static HighscoreEntry Entry(const char* name, int score)
    {
        HighscoreEntry e;
        e.SetName(name);
        e.SetAttr(HighscoreEntry::AttrScore, score);
        return e;
    }
    static std::vector<int> Scores(Highscore& h)
    {
        std::vector<int> s;
        for (int i = 0; i < h.CountEntries(); i++) s.push_back(h.GetEntry(i).GetAttr(0));
        return s;
    }
    // Writes a table file and the status that matches it.
    void WritePair(const std::string& text)
    {
        xtest::WriteFile(dir.File("highscore.bin"), text);
        Highscore h(5);
        ASSERT_TRUE(h.WriteStatus("appdata:highscore.bin"));
    }
    std::vector<std::string> FolderEntries()
    {
        std::vector<std::string> names;
        DIR* d = opendir(dir.Path().c_str());
        while (dirent* e = d ? readdir(d) : nullptr) {
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        }
        if (d) closedir(d);
        std::sort(names.begin(), names.end());
        return names;
    }

    xtest::CaptureLog log;
    // Where the user "nobody" can reach it: the unreadable table's test
    // runs as that user.
    xtest::TempDir dir{xtest::TempDir::ReachableByAnyone()};
};

TEST_F(HighscoreTest, InsertsKeepTheBestFiveInOrder)
{
    struct Case {
        const char* what;
        std::vector<int> before;
        int score;
        bool enters;
        std::vector<int> after;
        int slot;
    } cases[] = {
        {"a tie with the first goes below it", {500, 400, 300}, 500, true, {500, 500, 400, 300}, 1},
        {"equal to the fifth of a full table", {500, 400, 300, 200, 100}, 100, false, {500, 400, 300, 200, 100}, -1},
        {"higher than the fifth drops it", {500, 400, 300, 200, 100}, 150, true, {500, 400, 300, 200, 150}, 4},
        {"the best goes first", {500, 400}, 900, true, {900, 500, 400}, 0},
        {"score 0 never enters", {}, 0, false, {}, -1},
        {"a negative score never enters", {500}, -5, false, {500}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Highscore h(5);
        for (int s : c.before) ASSERT_TRUE(h.Insert(Entry("old", s)));
        EXPECT_EQ(c.enters, h.Insert(Entry("new", c.score)));
        EXPECT_EQ(c.after, Scores(h));
        for (int i = 0; i < h.CountEntries(); i++) EXPECT_EQ(i == c.slot, 0 == strcmp("new", h.GetEntry(i).GetName()));
    }
    // Inserting dates the entry today, as day.month.year.
    Highscore h(5);
    ASSERT_TRUE(h.Insert(Entry("Ida", 10)));
    const std::string date = h.GetEntry(0).GetTimeStamp();
    ASSERT_EQ(10u, date.size()) << date;
    EXPECT_EQ('.', date[2]);
    EXPECT_EQ('.', date[5]);
    EXPECT_EQ("20", date.substr(6, 2));
}

TEST_F(HighscoreTest, AFreshEntryAndItsAssertions)
{
    HighscoreEntry e;
    EXPECT_STREQ(" ", e.GetName());
    EXPECT_STREQ(" ", e.GetTimeStamp());
    EXPECT_STREQ(" ", e.GetRankName());
    EXPECT_STREQ("", e.GetRankIcon());
    EXPECT_FALSE(e.IsUploaded());
    for (int i = 0; i < HighscoreEntry::NumAttr; i++) EXPECT_EQ(0, e.GetAttr(i));
    for (int i = 0; i < HighscoreEntry::NumKnowledges; i++) EXPECT_EQ(0, e.GetKnowledge(i));
    X_EXPECT_FATAL(e.SetName(""), "");
    X_EXPECT_FATAL(e.SetTimeStamp(nullptr), "");
    X_EXPECT_FATAL(e.SetAttr(8, 1), "attr < NumAttr");
    X_EXPECT_FATAL(e.SetKnowledge(-1, 1), "i >= 0");
    Highscore h(5);
    X_EXPECT_FATAL(h.GetEntry(5), "GetNumEntries");
}

TEST_F(HighscoreTest, TheExampleLineLoadsAndSavesBackByteForByte)
{
    const std::string line = "Player,01.06.2011,rank_2,rank_small_2,(812|2014|5230|10450|37|4|210|55|),(40.25.0.10.5.),1\n";
    WritePair(line);
    Highscore h(5);
    ASSERT_TRUE(h.Load("appdata:highscore.bin"));
    ASSERT_EQ(1, h.CountEntries());
    const HighscoreEntry& e = h.GetEntry(0);
    EXPECT_STREQ("Player", e.GetName());
    EXPECT_STREQ("01.06.2011", e.GetTimeStamp());
    EXPECT_STREQ("rank_2", e.GetRankName());
    EXPECT_STREQ("rank_small_2", e.GetRankIcon());
    const int attrs[] = {812, 2014, 5230, 10450, 37, 4, 210, 55};
    for (int i = 0; i < 8; i++) EXPECT_EQ(attrs[i], e.GetAttr(i)) << i;
    const int know[] = {40, 25, 0, 10, 5};
    for (int i = 0; i < 5; i++) EXPECT_EQ(know[i], e.GetKnowledge(i)) << i;
    EXPECT_TRUE(e.IsUploaded());

    remove(dir.File("highscore.bin").c_str());
    ASSERT_TRUE(h.Save("appdata:highscore.bin"));
    EXPECT_EQ(line, xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_TRUE(h.CheckStatus("appdata:highscore.bin"));
}

TEST_F(HighscoreTest, TheStatusHoldsTheTablesChecksumLeastSignificantFirst)
{
    Highscore h(5);
    ASSERT_TRUE(h.Save("appdata:highscore.bin"));
    EXPECT_EQ("", xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_EQ(std::string(4, '\0'), xtest::ReadFile(dir.File("status")));
    EXPECT_TRUE(h.Load("appdata:highscore.bin"));

    WritePair("123456789");
    EXPECT_EQ(std::string("\x7F\x89\xA1\x89", 4), xtest::ReadFile(dir.File("status")));

    // Anything but exactly the four bytes fails the check.
    for (const std::string& status : {std::string("\x7F\x89\xA1", 3), std::string("\x7F\x89\xA1\x89\x00", 5)}) {
        xtest::WriteFile(dir.File("status"), status);
        EXPECT_FALSE(h.CheckStatus("appdata:highscore.bin")) << status.size();
    }
    remove(dir.File("status").c_str());
    EXPECT_FALSE(h.CheckStatus("appdata:highscore.bin"));
}

TEST_F(HighscoreTest, OneChangedByteLoadsAnEmptyTable)
{
    Highscore h(5);
    ASSERT_TRUE(h.Insert(Entry("Ida", 300)));
    ASSERT_TRUE(h.Insert(Entry("Ben", 200)));
    ASSERT_TRUE(h.Save("appdata:highscore.bin"));
    std::string text = xtest::ReadFile(dir.File("highscore.bin"));
    text[text.find("300")] = '9';
    xtest::WriteFile(dir.File("highscore.bin"), text);
    Highscore fresh(5);
    EXPECT_FALSE(fresh.Load("appdata:highscore.bin"));
    EXPECT_EQ(0, fresh.CountEntries());
    // It is kept at once, so that the player can be told where it went;
    // loading it again keeps nothing twice.
    EXPECT_EQ(text, xtest::ReadFile(fresh.GetBrokenCopy()));
    EXPECT_EQ(text, xtest::ReadFile(dir.File("highscore.bin.broken")));
    EXPECT_EQ(1u, xtest::CountOf(log.text, "Highscore::Load(): kept the refused table")) << log.text;
    EXPECT_FALSE(fresh.Load("appdata:highscore.bin"));
    EXPECT_EQ(1u, xtest::CountOf(log.text, "kept the refused table")) << log.text;
    // Nor does the next start, after a run that was killed before it could
    // end: it names the copy the first one made.
    Highscore next(5);
    EXPECT_FALSE(next.Load("appdata:highscore.bin"));
    EXPECT_EQ(dir.File("highscore.bin.broken"), next.GetBrokenCopy());
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "highscore.bin.broken", "status"}), FolderEntries());
    remove(dir.File("highscore.bin.broken").c_str());

    // The new table that replaces it keeps the refused one beside it: the
    // player's results are not destroyed.
    ASSERT_TRUE(fresh.Insert(Entry("Eva", 50)));
    ASSERT_TRUE(fresh.Save("appdata:highscore.bin"));
    EXPECT_EQ(text, xtest::ReadFile(dir.File("highscore.bin.broken")));
    EXPECT_TRUE(log.Has("kept the refused table")) << log.text;
    Highscore back(5);
    ASSERT_TRUE(back.Load("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<int>{50}), Scores(back));
    // A table that loaded is replaced without a copy.
    remove(dir.File("highscore.bin.broken").c_str());
    ASSERT_TRUE(back.Save("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());

    // Where the refused table can't be kept (a full disk), it stays, the
    // load says so, and the save writes nothing.
    xtest::WriteFile(dir.File("highscore.bin"), text + std::string(4000, '#'));
    EXPECT_EXIT(
        {
            xtest::LimitFileSize(1000);
            Highscore h(5);
            const bool loaded = h.Load("appdata:highscore.bin");
            const bool told = 0 == strcmp(h.GetBrokenCopy(), "") && !std::string(h.GetUnkeptFile()).empty();
            h.Insert(Entry("Eva", 50));
            _exit(loaded || h.Save("appdata:highscore.bin") ? 1 : told ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(text + std::string(4000, '#'), xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());
}

// A table this program may not read (another user's file in the player's
// folder) is no damaged one: the load says it could not be read and keeps
// no copy, and the save writes nothing over it.
TEST_F(HighscoreTest, AnUnreadableTableStaysAsItIs)
{
    const std::string table = "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n";
    WritePair(table);
    const std::string status = xtest::ReadFile(dir.File("status"));
    {
        xtest::UnreadableFiles locked({dir.File("highscore.bin")}, {dir.Path()});
        ASSERT_TRUE(locked.Made());
        Highscore h(5);
        EXPECT_FALSE(h.Load("appdata:highscore.bin"));
        EXPECT_EQ(dir.File("highscore.bin"), h.GetUnreadableFile());
        EXPECT_STREQ("", h.GetBrokenCopy());
        EXPECT_STREQ("", h.GetUnkeptFile());
        ASSERT_TRUE(h.Insert(Entry("Eva", 50)));
        EXPECT_FALSE(h.Save("appdata:highscore.bin"));
    }
    EXPECT_EQ(table, xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_EQ(status, xtest::ReadFile(dir.File("status")));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());
    EXPECT_TRUE(log.Has("could not read '" + dir.File("highscore.bin") + "'")) << log.text;
    // Readable again, it loads as it was.
    Highscore back(5);
    ASSERT_TRUE(back.Load("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<int>{900}), Scores(back));
    EXPECT_STREQ("", back.GetUnreadableFile());
}

// A readable table whose status this program may not read (another user's
// file) is no damaged table either: the pair is one table, and both stay
// as they are, byte for byte. The load names the status as the file it
// could not read and keeps no copy; the save writes neither file.
TEST_F(HighscoreTest, AnUnreadableStatusKeepsTheTableAsItIs)
{
    const std::string table = "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n";
    WritePair(table);
    const std::string status = xtest::ReadFile(dir.File("status"));
    {
        xtest::ForeignPath foreign(dir.File("status"));
        ASSERT_TRUE(foreign.Made());
        EXPECT_EXIT(
            {
                if (!xtest::DropReadAnyPower() || !xtest::ForeignPath::IsShut(dir.File("status"))) _exit(3);
                Highscore h(5);
                const bool loaded = h.Load("appdata:highscore.bin");
                const bool told = dir.File("status") == h.GetUnreadableFile() && 0 == strcmp("", h.GetBrokenCopy()) &&
                                  0 == strcmp("", h.GetUnkeptFile());
                h.Insert(Entry("Eva", 50));
                const bool saved = h.Save("appdata:highscore.bin");
                fprintf(stderr, "loaded %d, unreadable '%s', copy '%s', saved %d\n", (int)loaded,
                        h.GetUnreadableFile(), h.GetBrokenCopy(), (int)saved);
                _exit(loaded || saved ? 1 : told ? 0 : 2);
            },
            testing::ExitedWithCode(0), "");
    }
    EXPECT_EQ(table, xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_EQ(status, xtest::ReadFile(dir.File("status")));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());
    // Readable again, it loads as it was.
    Highscore back(5);
    ASSERT_TRUE(back.Load("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<int>{900}), Scores(back));
}

// A second refused table, at a later start, is set aside beside the first
// copy and never over it; the save at the end of that start keeps no
// second copy of it.
TEST_F(HighscoreTest, EachRefusedTableGetsACopyOfItsOwn)
{
    const std::vector<std::string> tables = {"Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n",
                                             "Ben,2.1.2000,r,i,(800|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n"};
    const std::vector<std::string> copies = {dir.File("highscore.bin.broken"), dir.File("highscore.bin.broken.2")};
    for (size_t i = 0; i < tables.size(); i++) {
        SCOPED_TRACE(i);
        xtest::WriteFile(dir.File("highscore.bin"), tables[i]);
        Highscore start(5);
        EXPECT_FALSE(start.Load("appdata:highscore.bin"));
        EXPECT_EQ(copies[i], start.GetBrokenCopy());
        EXPECT_STREQ("", start.GetUnkeptFile());
        ASSERT_TRUE(start.Insert(Entry("Eva", 50)));
        ASSERT_TRUE(start.Save("appdata:highscore.bin"));
        // A status that no longer matches: the next start refuses its table.
        remove(dir.File("status").c_str());
    }
    for (size_t i = 0; i < tables.size(); i++) EXPECT_EQ(tables[i], xtest::ReadFile(copies[i]));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "highscore.bin.broken", "highscore.bin.broken.2"}),
              FolderEntries());
}

TEST_F(HighscoreTest, ANameWithACommaKeepsTheEntriesBehindIt)
{
    Highscore h(5);
    ASSERT_TRUE(h.Insert(Entry("Anna, Kim", 300)));
    ASSERT_TRUE(h.Insert(Entry("Ben\nBen", 200)));
    HighscoreEntry noIcon = Entry("Cem", 100);
    noIcon.SetRankIcon("");
    ASSERT_TRUE(h.Insert(noIcon));
    ASSERT_TRUE(h.Save("appdata:highscore.bin"));
    Highscore back(5);
    ASSERT_TRUE(back.Load("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<int>{300, 200, 100}), Scores(back));
    EXPECT_STREQ("Anna  Kim", back.GetEntry(0).GetName());
    EXPECT_STREQ("Ben Ben", back.GetEntry(1).GetName());
    EXPECT_STREQ("Cem", back.GetEntry(2).GetName());
    EXPECT_FALSE(log.Has("Invalid Highscore entry")) << log.text;
}

TEST_F(HighscoreTest, ABadLineLosesOnlyItself)
{
    const std::string first = "Ida,01.06.2011,rank_1,rank_small_1,(300|2012|1|2|3|4|5|6|),(1.2.3.4.5.),0\n";
    const std::string third = "Ben,02.06.2011,rank_0,rank_small_0,(200|2013|1|2|3|4|5|6|),(1.2.),1\n";
    struct Case {
        const char* what;
        std::string bad;
    } cases[] = {
        {"eight fields", "Anna,Kim,01.06.2011,rank_1,rank_small_1,(250|2012|1|2|3|4|5|6|),(1.2.3.4.5.),0\n"},
        {"seven figures", "Kim,01.06.2011,rank_1,rank_small_1,(250|2012|1|2|3|4|5|),(1.2.3.4.5.),0\n"},
        {"no score", "Kim,01.06.2011,rank_1,rank_small_1,(0|2012|1|2|3|4|5|6|),(1.2.3.4.5.),0\n"},
        {"an empty line", "\n"},
        {"longer than a line may be", std::string(3000, 'x') + ",a,b,c,(1|1|1|1|1|1|1|1|),(1.),0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.text.clear();
        WritePair(first + c.bad + third);
        Highscore h(5);
        ASSERT_TRUE(h.Load("appdata:highscore.bin"));
        EXPECT_EQ((std::vector<int>{300, 200}), Scores(h));
        EXPECT_STREQ("Ida", h.GetEntry(0).GetName());
        EXPECT_STREQ("Ben", h.GetEntry(1).GetName());
        EXPECT_EQ(0, h.GetEntry(1).GetKnowledge(2));
        EXPECT_TRUE(h.GetEntry(1).IsUploaded());
        EXPECT_TRUE(log.Has("Invalid Highscore entry: '")) << log.text;
    }
}

TEST_F(HighscoreTest, AFailedWriteKeepsThePreviousPair)
{
    Highscore h(5);
    ASSERT_TRUE(h.Insert(Entry("Ida", 300)));
    ASSERT_TRUE(h.Save("appdata:highscore.bin"));
    const std::string before = xtest::ReadFile(dir.File("highscore.bin"));
    for (int s : {250, 200, 150, 100}) ASSERT_TRUE(h.Insert(Entry("Someone with a long name", s)));

    EXPECT_EXIT(
        {
            xtest::LimitFileSize(before.size() + 20);
            if (h.Save("appdata:highscore.bin")) _exit(1);
            // The end of the game names it to the player.
            _exit(dir.File("highscore.bin") == h.GetUnsavedFile() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(before, xtest::ReadFile(dir.File("highscore.bin")));
    EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());
    Highscore back(5);
    ASSERT_TRUE(back.Load("appdata:highscore.bin"));
    EXPECT_EQ((std::vector<int>{300}), Scores(back));
    EXPECT_TRUE(h.Save("appdata:highscore.bin"));
    EXPECT_STREQ("", h.GetUnsavedFile());
}

// The status cannot be written where the table was (its folder is shut to
// writing, as a disk that fills up between the two files): the save says
// the table was not saved, and the pair on disk is the one before it, byte
// for byte, which the next start loads as it was. Where there was no table
// before, none is left: a table without its status would be refused and
// set aside at the next start.
TEST_F(HighscoreTest, AStatusThatCannotBeWrittenPutsThePreviousPairBack)
{
    xtest::TempDir tables;
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("tables", (tables.Path() + "/").c_str()));
    const std::string table = tables.File("highscore.bin");
    // The status's folder opens again however the test ends.
    struct Shut {
        std::string path;
        ~Shut() { chmod(path.c_str(), 0711); }
    } shut{dir.Path()};
    for (bool hadTable : {true, false}) {
        SCOPED_TRACE(hadTable ? "a previous pair" : "no table before");
        remove(table.c_str());
        remove(dir.File("status").c_str());
        Highscore h(5);
        ASSERT_TRUE(h.Insert(Entry("Ida", 300)));
        if (hadTable) {
            ASSERT_TRUE(h.Save("tables:highscore.bin"));
        }
        const std::string before = hadTable ? xtest::ReadFile(table) : "";
        const std::string status = hadTable ? xtest::ReadFile(dir.File("status")) : "";
        ASSERT_TRUE(h.Insert(Entry("Ben", 200)));

        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0555));
        EXPECT_EXIT(
            {
                if (!xtest::DropReadAnyPower()) _exit(3);
                if (h.Save("tables:highscore.bin")) _exit(1);
                // The end of the game names it to the player.
                _exit(table == h.GetUnsavedFile() ? 0 : 2);
            },
            testing::ExitedWithCode(0), "");
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0711));

        EXPECT_EQ(hadTable, access(table.c_str(), F_OK) == 0);
        EXPECT_EQ(before, xtest::ReadFile(table));
        EXPECT_EQ(status, xtest::ReadFile(dir.File("status")));
        EXPECT_EQ(hadTable ? std::vector<std::string>{"status"} : std::vector<std::string>{}, FolderEntries());
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(tables.Path())) left.push_back(e.path().filename());
        EXPECT_EQ(hadTable ? std::vector<std::string>{"highscore.bin"} : std::vector<std::string>{}, left);
        Highscore back(5);
        EXPECT_EQ(hadTable, back.Load("tables:highscore.bin"));
        EXPECT_EQ(hadTable ? std::vector<int>{300} : std::vector<int>{}, Scores(back));
        EXPECT_STREQ("", back.GetBrokenCopy());
        EXPECT_STREQ("", back.GetUnkeptFile());
    }
}

// Something that is no file where the table or its status belong (a named
// pipe, a link to a device that never ends, a folder) cannot be read, and
// the pair is one table: the load names it, keeps no copy and waits on
// nothing, and the save writes neither file, so the readable one keeps its
// bytes and the thing stays as it is.
TEST_F(HighscoreTest, NoFileWhereTheTableOrItsStatusBelongsKeepsBoth)
{
    const std::string table = "Ida,1.1.2000,r,i,(900|0|0|0|0|0|0|0|),(0.0.0.0.0.),0\n";
    struct Case {
        const char* what;
        std::filesystem::file_type type;
    } kinds[] = {
        {"a named pipe", std::filesystem::file_type::fifo},
        {"a link to /dev/zero", std::filesystem::file_type::character},
        {"a folder", std::filesystem::file_type::directory},
    };
    for (const char* name : {"highscore.bin", "status"}) {
        for (const Case& c : kinds) {
            SCOPED_TRACE(std::string(name) + " is " + c.what);
            WritePair(table);
            const std::string status = xtest::ReadFile(dir.File("status"));
            const std::string thing = dir.File(name);
            std::filesystem::remove(thing);
            std::unique_ptr<xtest::TrapFifo> pipe;
            if (std::filesystem::file_type::fifo == c.type) {
                pipe.reset(new xtest::TrapFifo(thing));
                ASSERT_TRUE(pipe->Made());
            } else if (std::filesystem::file_type::character == c.type) {
                ASSERT_EQ(0, symlink("/dev/zero", thing.c_str()));
            } else {
                ASSERT_EQ(0, mkdir(thing.c_str(), 0755));
            }
            Highscore h(5);
            EXPECT_FALSE(h.Load("appdata:highscore.bin"));
            EXPECT_EQ(0, h.CountEntries());
            EXPECT_EQ(thing, h.GetUnreadableFile());
            EXPECT_STREQ("", h.GetBrokenCopy());
            EXPECT_STREQ("", h.GetUnkeptFile());
            ASSERT_TRUE(h.Insert(Entry("Ben", 20)));
            EXPECT_FALSE(h.Save("appdata:highscore.bin"));
            EXPECT_FALSE(pipe && pipe->Waited()) << "the highscore waited on a named pipe";
            EXPECT_EQ(c.type, std::filesystem::status(thing).type());
            const char* other = 0 == strcmp(name, "status") ? "highscore.bin" : "status";
            EXPECT_EQ(0 == strcmp(name, "status") ? table : status, xtest::ReadFile(dir.File(other)));
            EXPECT_EQ((std::vector<std::string>{"highscore.bin", "status"}), FolderEntries());
            pipe.reset();
            std::filesystem::remove(thing);
        }
    }
}
