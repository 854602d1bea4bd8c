//------------------------------------------------------------------------------
//  Saved games as archives: saving, loading, failures that keep the old
//  save, and names that are refused.
//------------------------------------------------------------------------------
#include "filefixture.h"
#include "support/xtestsupport.h"
#include "file/xsavegamearchive.h"
#include "kernel/xenv.h"
#include "kernel/xfile.h"
#include "kernel/xpersistserver.h"
#include <csignal>
#include <dirent.h>
#include <set>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Writes "game" (an object tree through the binary saver) and "koval" (raw
// bytes), or fails on request.
class TestWriter : public xSaveGameArchive::PartWriter {
public:
    bool WriteParts(const char* folder) override
    {
        this->calls++;
        this->lastFolder = folder;
        if (this->fail) return false;
        if (!xSaveGameArchive::WriteObjectPart(this->obj, folder, "game")) return false;
        std::string path = std::string(folder) + "/koval";
        xFile* file = xFileServer2::Instance()->NewFileObject();
        bool ok = file->Open(path.c_str(), "wb");
        if (ok) {
            ok = (int)this->koval.size() == file->Write(this->koval.data(), (int)this->koval.size());
            file->Close();
        }
        file->Release();
        return ok;
    }
    xRoot* obj = nullptr;
    std::string koval = "koval bytes";
    bool fail = false;
    int calls = 0;
    std::string lastFolder;
};

class SaveGameTest : public XpkTest {
protected:
    void SetUp() override
    {
        XpkTest::SetUp();
        ps = ks->GetPersistServer();
        // The saver to come back to after a saved game was written.
        ASSERT_TRUE(ps->SetSaverClass("xbinscriptserver"));
        saveDir = home.Path() + "/Saved Games";
        ASSERT_TRUE(fs->SetAssign("save", saveDir.c_str()));
    }
    // The game state: /state with a value and a child.
    xRoot* MakeState(const char* text, int number)
    {
        xEnv* state = static_cast<xEnv*>(ks->New("xenv", "/state"));
        state->SetS(text);
        static_cast<xEnv*>(ks->New("xenv", "/state/money"))->SetI(number);
        return state;
    }
    void DropState()
    {
        if (xRoot* o = ks->Lookup("/state")) o->Release();
        if (xRoot* o = ks->Lookup("/loaded")) o->Release();
    }
    std::set<std::string> SaveDirEntries()
    {
        std::set<std::string> names;
        if (DIR* d = opendir(saveDir.c_str())) {
            while (struct dirent* de = readdir(d)) {
                std::string n = de->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            closedir(d);
        }
        return names;
    }
    bool Save(const char* name, TestWriter& w) { return xSaveGameArchive::Save("save:", name, &w); }
    // Mounts a saved game and loads its game part as /loaded.
    xEnv* Load(const char* name, std::string* kovalOut = nullptr)
    {
        xString folder;
        if (!xSaveGameArchive::Mount("save:", name, false, folder)) return nullptr;
        std::string game = std::string(folder.Get()) + "/game";
        xRoot* o = ks->LoadAs(game.c_str(), "loaded");
        if (kovalOut) *kovalOut = ReadThroughServer((std::string(folder.Get()) + "/koval").c_str());
        return static_cast<xEnv*>(o);
    }

    xPersistServer* ps = nullptr;
    std::string saveDir;
};

} // namespace

TEST_F(SaveGameTest, SavedGameRoundTrip)
{
    TestWriter w;
    w.obj = MakeState("first", 100);
    const char* name = "My.Save.scholixflorantis";
    ASSERT_TRUE(Save(name, w));
    EXPECT_EQ(1, w.calls);
    // Only the archive is left; the folder of parts is gone.
    EXPECT_EQ((std::set<std::string>{name}), SaveDirEntries());
    EXPECT_EQ(0u, w.lastFolder.find(saveDir + "/My.Save."));
    EXPECT_STREQ("xbinscriptserver", ps->GetSaverClass());
    DropState();

    std::string koval;
    xEnv* loaded = Load(name, &koval);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("first", loaded->GetS());
    xEnv* money = static_cast<xEnv*>(ks->Lookup("/loaded/money"));
    ASSERT_TRUE(money);
    EXPECT_EQ(100, money->GetI());
    EXPECT_EQ("koval bytes", koval);
    // The parts read in any case below the saved game's own path.
    EXPECT_EQ("koval bytes", ReadThroughServer("save:My.Save.scholixflorantis/MY.SAVE/KOVAL"));

    // The same saved game by its full path.
    DropState();
    xString folder;
    std::string full = saveDir + "/" + name;
    ASSERT_TRUE(xSaveGameArchive::Mount(nullptr, full.c_str(), true, folder));
    EXPECT_EQ(full + "/my.save", folder.Get());
    EXPECT_EQ("koval bytes", ReadThroughServer((full + "/my.save/koval").c_str()));
    EXPECT_EQ(1, fs->GetNumArchives());
}

TEST_F(SaveGameTest, SavingOverAMountedSaveReplacesIt)
{
    TestWriter w;
    w.obj = MakeState("first", 1);
    ASSERT_TRUE(Save("slot.scholixflorantis", w));
    DropState();
    ASSERT_TRUE(Load("slot.scholixflorantis"));
    DropState();

    w.obj = MakeState("second", 2);
    w.koval = "new koval";
    ASSERT_TRUE(Save("slot.scholixflorantis", w));
    DropState();
    std::string koval;
    xEnv* loaded = Load("slot.scholixflorantis", &koval);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("second", loaded->GetS());
    EXPECT_EQ("new koval", koval);
}

TEST_F(SaveGameTest, SavesWhoseNamesDifferInCaseStayApart)
{
    TestWriter w;
    w.obj = MakeState("upper", 1);
    ASSERT_TRUE(Save("Slot.scholixflorantis", w));
    DropState();
    w.obj = MakeState("lower", 2);
    ASSERT_TRUE(Save("slot.scholixflorantis", w));
    DropState();

    xEnv* loaded = Load("Slot.scholixflorantis");
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("upper", loaded->GetS());
    DropState();
    loaded = Load("slot.scholixflorantis");
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("lower", loaded->GetS());
}

// A name is the game's text (Windows-1252); the file on disk is named in
// UTF-8, as the file dialogs list it, and loads by the same name.
TEST_F(SaveGameTest, NamesWithUmlautsAreUtf8OnDisk)
{
    TestWriter w;
    w.obj = MakeState("umlaut", 7);
    ASSERT_TRUE(Save("M\xfcller.scholixflorantis", w));
    EXPECT_EQ((std::set<std::string>{"M\xc3\xbcller.scholixflorantis"}), SaveDirEntries());
    DropState();
    xEnv* loaded = Load("M\xfcller.scholixflorantis");
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("umlaut", loaded->GetS());

    // The code page's undefined bytes would be control characters on
    // disk; the length limit holds for the name on disk.
    EXPECT_FALSE(xSaveGameArchive::IsValidName("a\x81" "b.scholixflorantis"));
    EXPECT_FALSE(xSaveGameArchive::IsValidName((std::string(110, '\xfc') + ".x").c_str()));
    EXPECT_TRUE(xSaveGameArchive::IsValidName((std::string(90, '\xfc') + ".x").c_str()));
}

TEST_F(SaveGameTest, AFailedSaveKeepsThePreviousOne)
{
    TestWriter w;
    w.obj = MakeState("kept", 7);
    const char* name = "Keep.scholixflorantis";
    ASSERT_TRUE(Save(name, w));
    std::string before = xtest::ReadFile(saveDir + "/" + name);

    // The parts cannot be written.
    w.fail = true;
    EXPECT_FALSE(Save(name, w));
    EXPECT_EQ(before, xtest::ReadFile(saveDir + "/" + name));
    EXPECT_EQ((std::set<std::string>{name}), SaveDirEntries());

    // The disk takes no more than a few kilobytes: the parts fit, the
    // archive does not.
    w.fail = false;
    w.koval = std::string(3000, 'k');
    xRoot* extra = ks->New("xenv", "/state/notes");
    static_cast<xEnv*>(extra)->SetS(std::string(3000, 'n').c_str());
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit old;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    bool saved = Save(name, w);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &old));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Has("xXpkBuilder::Build(): could not write"));
    EXPECT_EQ(before, xtest::ReadFile(saveDir + "/" + name));
    EXPECT_EQ((std::set<std::string>{name}), SaveDirEntries());

    DropState();
    xEnv* loaded = Load(name);
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("kept", loaded->GetS());
}

TEST_F(SaveGameTest, BadNamesAreRefusedBeforeAnythingIsTouched)
{
    TestWriter w;
    w.obj = MakeState("x", 1);
    ASSERT_TRUE(Save("good.scholixflorantis", w));
    std::string outside = home.Path() + "/victim.scholixflorantis";
    xtest::WriteFile(outside, "keep me");
    w.calls = 0;

    const char* names[] = {"",
                           "../victim.scholixflorantis",
                           "..",
                           "a/b.scholixflorantis",
                           "a\\b.scholixflorantis",
                           "c:b.scholixflorantis",
                           "home:victim.scholixflorantis",
                           "tab\there.scholixflorantis",
                           "new\nline.scholixflorantis",
                           ".scholixflorantis",
                           "."};
    std::set<std::string> before = SaveDirEntries();
    for (const char* n : names) {
        EXPECT_FALSE(xSaveGameArchive::IsValidName(n)) << n;
        EXPECT_FALSE(Save(n, w)) << n;
        xString folder;
        EXPECT_FALSE(xSaveGameArchive::Mount("save:", n, false, folder)) << n;
    }
    EXPECT_EQ(0, w.calls);
    EXPECT_EQ(before, SaveDirEntries());
    EXPECT_EQ("keep me", xtest::ReadFile(outside));
    EXPECT_TRUE(log.Has("xSaveGameArchive::Save(): refusing the saved game name '../victim.scholixflorantis'"));

    EXPECT_TRUE(xSaveGameArchive::IsValidName("quicksave.scholixflorantis"));
    EXPECT_TRUE(xSaveGameArchive::IsValidName("Mein Spielstand 1.scholixflorantis"));
    EXPECT_STREQ("My.Save", xSaveGameArchive::FolderName("My.Save.scholixflorantis").Get());
}

TEST_F(SaveGameTest, MissingOrBrokenSavesDoNotLoad)
{
    xString folder;
    EXPECT_FALSE(xSaveGameArchive::Mount("save:", "nosuch.scholixflorantis", false, folder));
    EXPECT_TRUE(folder.IsEmpty());
    WriteHomeFile("Saved Games/broken.scholixflorantis", "XPK0 but not really");
    EXPECT_FALSE(xSaveGameArchive::Mount("save:", "broken.scholixflorantis", false, folder));
    EXPECT_TRUE(log.Has("xSaveGameArchive::Mount(): could not mount the saved game"));
}

// A save killed while it was written leaves its parts' folder and the
// archive's temporary file behind; the next save of that name removes
// them. Those of other names, of a process that still runs, and files
// that only look alike stay.
TEST_F(SaveGameTest, KilledSaveLeavesNoTemporariesAfterTheNextSave)
{
    TestWriter w;
    w.obj = MakeState("first", 1);
    ASSERT_TRUE(Save("a.scholixflorantis", w));
    // 99999999 is above any process id the system hands out.
    const std::string dead = "99999999", live = "1";
    const std::vector<std::string> leftovers = {
        "a." + dead + "-0.saving", "a." + dead + "-3.saving",
        "a.scholixflorantis.tmp-" + dead + "-0-1f2e3d",
    };
    const std::vector<std::string> kept = {
        "a." + live + "-0.saving", "a.scholixflorantis.tmp-" + live + "-0-1f",
        "b." + dead + "-0.saving", "b.scholixflorantis.tmp-" + dead + "-0-1f",
        "a.x-0.saving", "a.scholixflorantis.tmp-x",
    };
    auto make = [&](const std::string& n) {
        if (n.size() > 7 && n.compare(n.size() - 7, 7, ".saving") == 0) {
            ASSERT_EQ(0, mkdir((saveDir + "/" + n).c_str(), 0700));
            xtest::WriteFile(saveDir + "/" + n + "/game", "part");
        } else {
            xtest::WriteFile(saveDir + "/" + n, "half an archive");
        }
    };
    for (const std::string& n : leftovers) make(n);
    for (const std::string& n : kept) make(n);

    DropState();
    w.obj = MakeState("second", 2);
    ASSERT_TRUE(Save("a.scholixflorantis", w));
    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert("a.scholixflorantis");
    EXPECT_EQ(expected, SaveDirEntries());
    DropState();
    xEnv* loaded = Load("a.scholixflorantis");
    ASSERT_TRUE(loaded);
    EXPECT_STREQ("second", loaded->GetS());
    DropState();
}

// Saved games whose names differ only after a dot ("Spiel.1" and
// "Spiel.2", "Neu" and "Neu.scholixflorantis") were both read from the
// folder of the name cut at its last dot: whichever had been mounted first
// answered for both. Each loads its own game, in either order and again,
// and a folder of that name on disk (a stale copy of other parts) is never
// taken for either.
TEST_F(SaveGameTest, NamesThatDifferAfterADotLoadTheirOwnGames)
{
    const struct {
        const char* a;
        const char* b;
    } pairs[] = {
        {"Spiel.1", "Spiel.2"},
        {"Neu", "Neu.scholixflorantis"},
        {"Neu.scholixflorantis", "neu.1"},
        {"Stand.scholixflorantis", "Stand.2.scholixflorantis"},
        {"x.scholixflorantis", "x.y"},
    };
    TestWriter w;
    int money = 1;
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        const int moneyA = money++, moneyB = money++;
        w.obj = MakeState(p.a, moneyA);
        ASSERT_TRUE(Save(p.a, w));
        DropState();
        w.obj = MakeState(p.b, moneyB);
        ASSERT_TRUE(Save(p.b, w));
        DropState();
        // A folder named as either cut name, holding another game.
        for (const char* n : {p.a, p.b}) {
            const std::string stale = saveDir + "/" + xSaveGameArchive::FolderName(n).Get();
            if (0 != mkdir(stale.c_str(), 0700)) continue;
            xRoot* other = MakeState("stale", -1);
            ASSERT_TRUE(xSaveGameArchive::WriteObjectPart(other, stale.c_str(), "game"));
            DropState();
        }
        for (const char* n : {p.a, p.b, p.a, p.b, p.a}) {
            SCOPED_TRACE(n);
            xEnv* loaded = Load(n);
            ASSERT_TRUE(loaded);
            EXPECT_STREQ(n, loaded->GetS());
            xEnv* m = static_cast<xEnv*>(ks->Lookup("/loaded/money"));
            ASSERT_TRUE(m);
            EXPECT_EQ(n == p.a ? moneyA : moneyB, m->GetI());
            DropState();
        }
        // Saving one while the other is mounted writes only its own file.
        const std::string before = xtest::ReadFile(saveDir + "/" + p.b);
        w.obj = MakeState(p.a, moneyA);
        ASSERT_TRUE(Save(p.a, w));
        DropState();
        EXPECT_EQ(before, xtest::ReadFile(saveDir + "/" + p.b));
        xEnv* loaded = Load(p.b);
        ASSERT_TRUE(loaded);
        EXPECT_STREQ(p.b, loaded->GetS());
        DropState();
    }
}
