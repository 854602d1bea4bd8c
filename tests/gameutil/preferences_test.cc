//------------------------------------------------------------------------------
//  The options store: options created on first use, typed values, and the
//  options file written and read as an object file.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xenv.h"
#include "script/xscriptpackage.h"
#include "gameutil/preferences.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <filesystem>
#include <memory>
#include <vector>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

class PreferencesTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addscriptpackage);
        ASSERT_TRUE(ks->New("xtclserver", "/sys/servers/script"));
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("appdata", (dir.Path() + "/").c_str()));
        prefs.reset(new Preferences(ks));
    }
    void TearDown() override
    {
        prefs.reset();
        KernelTest::TearDown();
    }
    xEnv* Option(const char* key) { return static_cast<xEnv*>(ks->Lookup((std::string("/options/") + key).c_str())); }

    xtest::CaptureLog log;
    // Where the user "nobody" can reach it: the unreadable file's test
    // runs as that user.
    xtest::TempDir dir{xtest::TempDir::ReachableByAnyone()};
    std::unique_ptr<Preferences> prefs;
};

TEST_F(PreferencesTest, MissingOptionsAppearWithTheirTypesZero)
{
    EXPECT_EQ(prefs.get(), Preferences::Instance());
    EXPECT_EQ(ks->Lookup("/options"), prefs->GetOptionsNode());
    EXPECT_FLOAT_EQ(0.0f, prefs->GetFloat("GameSpeed"));
    EXPECT_EQ(0, prefs->GetInt("GraphicsSet"));
    EXPECT_STREQ("", prefs->GetString("PlayerName"));
    ASSERT_TRUE(Option("GameSpeed"));
    EXPECT_EQ(xArg::Float, Option("GameSpeed")->GetType());
    EXPECT_EQ(xArg::Int, Option("GraphicsSet")->GetType());
    EXPECT_EQ(xArg::String, Option("PlayerName")->GetType());

    prefs->SetString("PlayerName", "Unbenannt");
    prefs->SetInt("EffectVolume", 100);
    prefs->SetFloat("GameSpeed", 0.25f);
    EXPECT_STREQ("Unbenannt", prefs->GetString("PlayerName"));
    EXPECT_EQ(100, prefs->GetInt("EffectVolume"));
    EXPECT_FLOAT_EQ(0.25f, prefs->GetFloat("GameSpeed"));

    X_EXPECT_FATAL(prefs->GetInt(nullptr), "name");
    X_EXPECT_FATAL(prefs->SetString("PlayerName", nullptr), "value");
    X_EXPECT_FATAL(Preferences second(ks), "0 == Singleton");
    // The store takes its options with it.
    prefs.reset();
    EXPECT_EQ(nullptr, ks->Lookup("/options"));
    EXPECT_FALSE(Preferences::HasInstance());
}

TEST_F(PreferencesTest, AValueOfAnotherTypeReadsAsZeroAndIsKept)
{
    prefs->SetInt("GraphicsSet", 2);
    EXPECT_FLOAT_EQ(0.0f, prefs->GetFloat("GraphicsSet"));
    EXPECT_STREQ("", prefs->GetString("GraphicsSet"));
    EXPECT_TRUE(log.Has("option 'GraphicsSet' holds a value of another type"));
    EXPECT_EQ(2, prefs->GetInt("GraphicsSet"));
    // A setter's new value wins, with its type.
    prefs->SetFloat("GraphicsSet", 1.5f);
    EXPECT_FLOAT_EQ(1.5f, prefs->GetFloat("GraphicsSet"));
    EXPECT_EQ(1, prefs->GetOptionsNode()->GetNumChildren());
    // Something that is no value at all makes room for the option.
    ks->New("xroot", "/options/Fullscreen/inner");
    EXPECT_EQ(0, prefs->GetInt("Fullscreen"));
    EXPECT_TRUE(Option("Fullscreen")->IsA("xenv"));
    EXPECT_EQ(nullptr, ks->Lookup("/options/Fullscreen/inner"));
}

TEST_F(PreferencesTest, OptionsDeletedByAScriptStartAgain)
{
    prefs->SetInt("GraphicsSet", 2);
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    ks->Lookup("/options")->Release();
    EXPECT_FALSE(prefs->Save("appdata:options.x2"));
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("options.x2")).find(".seti 2"));
    EXPECT_EQ(0, prefs->GetInt("GraphicsSet"));
    EXPECT_EQ(ks->Lookup("/options"), prefs->GetOptionsNode());
}

TEST_F(PreferencesTest, TheOptionsFileRoundTrip)
{
    prefs->SetString("PlayerName", "Ida \"die Erste\"");
    prefs->SetInt("GraphicsSet", 1);
    prefs->SetFloat("GameSpeed", 2.0f);
    ASSERT_TRUE(prefs->Save("appdata:options.x2")) << log.text;
    const std::string text = xtest::ReadFile(dir.File("options.x2"));
    EXPECT_NE(std::string::npos, text.find("$class:xroot$"));
    // One value command per option, in the options' order.
    const size_t name = text.find(".sets ");
    const size_t set = text.find(".seti 1");
    const size_t speed = text.find(".setf 2.000000");
    ASSERT_NE(std::string::npos, name);
    ASSERT_NE(std::string::npos, set);
    ASSERT_NE(std::string::npos, speed);
    EXPECT_LT(name, set);
    EXPECT_LT(set, speed);

    // Loading replaces what changed since and keeps what the file lacks.
    prefs->SetInt("GraphicsSet", 0);
    prefs->SetInt("Fullscreen", 1);
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(ks->Lookup("/options"), prefs->GetOptionsNode());
    EXPECT_EQ(1, prefs->GetInt("GraphicsSet"));
    EXPECT_FLOAT_EQ(2.0f, prefs->GetFloat("GameSpeed"));
    EXPECT_STREQ("Ida \"die Erste\"", prefs->GetString("PlayerName"));
    EXPECT_EQ(1, prefs->GetInt("Fullscreen"));
    EXPECT_EQ(nullptr, ks->Lookup("/options.loading"));
}

namespace {
const char* const kDefaultsFile =
    "# ---\n# $parser:xtclserver$ $class:xroot$\n# ---\n"
    "new xenv PlayerName\n\tsel PlayerName\n\t.sets \"Unbenannt\"\nsel ..\n"
    "new xenv EffectVolume\n\tsel EffectVolume\n\t.seti 100\nsel ..\n"
    "new xenv MusicVolume\n\tsel MusicVolume\n\t.seti 100\nsel ..\n"
    "new xenv GraphicsSet\n\tsel GraphicsSet\n\t.seti 2\nsel ..\n"
    "new xenv Fullscreen\n\tsel Fullscreen\n\t.seti 1\nsel ..\n"
    "new xenv MusicEnabled\n\tsel MusicEnabled\n\t.seti 1\nsel ..\n"
    "new xenv GameSpeed\n\tsel GameSpeed\n\t.setf 1.000000\nsel ..\n"
    "# ---\n# Eof\n";
}

TEST_F(PreferencesTest, TheDefaultsSaveAsTheirFileAndLoadBack)
{
    prefs->SetDefaults();
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    EXPECT_EQ(kDefaultsFile, xtest::ReadFile(dir.File("options.x2")));
    prefs->SetInt("MusicVolume", 5);
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(100, prefs->GetInt("MusicVolume"));
    EXPECT_EQ(7, prefs->GetOptionsNode()->GetNumChildren());
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    EXPECT_EQ(kDefaultsFile, xtest::ReadFile(dir.File("options.x2")));
}

// Each file over the defaults: what fits its option is taken, the rest
// keeps its default, and the program goes on.
TEST_F(PreferencesTest, OptionFilesLoadWhatIsSound)
{
    const std::string head = "# $parser:xtclserver$ $class:xroot$\n";
    auto opt = [](const char* key, const char* cmd) {
        return std::string("new xenv ") + key + "\nsel " + key + "\n." + cmd + "\nsel ..\n";
    };
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        bool loads;
        const char* name;
        int graphics, music;
        float speed;
        const char* logged;
    } cases[] = {
        {"missing", "", false, "Unbenannt", 2, 100, 1.0f, nullptr},
        {"three keys only",
         head + opt("PlayerName", "sets \"Ida\"") + opt("MusicVolume", "seti 40") + opt("GameSpeed", "setf 2.5") +
             "# Eof\n",
         true, "Ida", 2, 40, 2.5f, nullptr},
        {"GraphicsSet as a text", head + opt("GraphicsSet", "sets \"1\"") + opt("MusicVolume", "seti 7") + "# Eof\n",
         true, "Unbenannt", 2, 7, 1.0f, "'GraphicsSet' in 'appdata:options.x2' has another type"},
        {"empty PlayerName", head + opt("PlayerName", "sets \"\"") + opt("GraphicsSet", "seti 0") + "# Eof\n", true,
         "Unbenannt", 0, 100, 1.0f, "empty 'PlayerName'"},
        {"blank PlayerName", head + opt("PlayerName", "sets \"   \"") + opt("GraphicsSet", "seti 0") + "# Eof\n", true,
         "Unbenannt", 0, 100, 1.0f, "blank 'PlayerName'"},
        {"PlayerName of a tab", head + opt("PlayerName", "sets \"\\t\"") + "# Eof\n", true, "Unbenannt", 2, 100, 1.0f,
         "blank 'PlayerName'"},
        {"cut mid-line", head + opt("GraphicsSet", "seti 1") + "new xenv MusicVolume\nsel MusicVolume\n.seti 4",
         true, "Unbenannt", 1, 4, 1.0f, nullptr},
        // A file whose script fails is read line by line: a bad line costs
        // only itself, and the file is kept as it was.
        {"cut in a text", head + opt("GraphicsSet", "seti 1") + "new xenv PlayerName\nsel PlayerName\n.sets \"Id",
         true, "Unbenannt", 1, 100, 1.0f, "line 8 of 'appdata:options.x2' refused: it is no plain command"},
        {"reaching for the root", head + opt("GraphicsSet", "seti 1") + "sel /\nnew xenv /options/MusicVolume\n",
         true, "Unbenannt", 1, 100, 1.0f, "line 6 of 'appdata:options.x2' refused: no option of that name"},
        {"saving elsewhere", head + opt("MusicVolume", "seti 3") + ".saveas appdata:evil.x2\n", true, "Unbenannt", 2,
         3, 1.0f, "line 6 of 'appdata:options.x2' refused: no option is selected"},
        {"not a number", head + opt("GameSpeed", "setf nan") + opt("MusicVolume", "seti 40"), true, "Unbenannt", 2, 40,
         1.0f, "line 4 of 'appdata:options.x2' refused: no finite number"},
        {"a huge value", head + opt("PlayerName", ("sets " + std::string(100000, 'x')).c_str()) +
             opt("MusicVolume", "seti 40") + opt("PlayerName", "sets {Ida}"),
         true, "Unbenannt", 2, 40, 1.0f, "line 4 of 'appdata:options.x2' refused: the line is too long"},
        {"command substitution", head + opt("PlayerName", "sets \"[exit]\"") + opt("GraphicsSet", "seti 0"), true,
         "Unbenannt", 0, 100, 1.0f, "line 4 of 'appdata:options.x2' refused: it is no plain command"},
        // A second set of another type on one option (the next option's
        // "new" and "sel" lost) is refused, not taken over the first.
        {"a value of another type", head + "new xenv MusicVolume\nsel MusicVolume\n.seti 40\n.sets \"Ida\"\n.setb true\n" +
             ".setf 2.5\nsel ..\n",
         true, "Unbenannt", 2, 40, 1.0f, "line 5 of 'appdata:options.x2' refused: the option holds another type"},
        // Values outside their option's range give its default; the log
        // names whole numbers in full.
        {"out of range", head + opt("MusicVolume", "seti 1000000") + opt("Fullscreen", "seti -7") +
             opt("GameSpeed", "setf 1e30") + opt("GraphicsSet", "seti 1"),
         true, "Unbenannt", 1, 100, 1.0f,
         "option 'MusicVolume' in 'appdata:options.x2' is 1000000, outside 0..100; the default 100 is used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.text.clear();
        prefs->GetOptionsNode()->Release();
        prefs->SetDefaults();
        if (c.content.empty()) remove(dir.File("options.x2").c_str());
        else xtest::WriteFile(dir.File("options.x2"), c.content);
        EXPECT_EQ(c.loads, prefs->Load("appdata:options.x2")) << log.text;
        EXPECT_STREQ(c.name, prefs->GetString("PlayerName"));
        EXPECT_EQ(c.graphics, prefs->GetInt("GraphicsSet"));
        EXPECT_EQ(c.music, prefs->GetInt("MusicVolume"));
        EXPECT_FLOAT_EQ(c.speed, prefs->GetFloat("GameSpeed"));
        EXPECT_EQ(100, prefs->GetInt("EffectVolume"));
        EXPECT_EQ(7, prefs->GetOptionsNode()->GetNumChildren());
        if (c.logged) {
            EXPECT_TRUE(log.Has(c.logged)) << log.text;
        }
        EXPECT_EQ(1, prefs->GetInt("Fullscreen"));
        EXPECT_NE(0, access(dir.File("evil.x2").c_str(), F_OK));
        // Only a file whose script failed is kept, and the store says where.
        if (log.Has("refused:")) {
            EXPECT_EQ(c.content, xtest::ReadFile(dir.File("options.x2.broken")));
            EXPECT_EQ(c.content, xtest::ReadFile(prefs->GetBrokenCopy()));
        } else {
            EXPECT_NE(0, access(dir.File("options.x2.broken").c_str(), F_OK));
            EXPECT_STREQ("", prefs->GetBrokenCopy());
        }
        remove(dir.File("options.x2.broken").c_str());
    }
}

// A damaged file keeps the options the program does not know: they are
// read back line by line and saved again.
TEST_F(PreferencesTest, ADamagedFileKeepsTheUnknownOptions)
{
    prefs->SetDefaults();
    xtest::WriteFile(dir.File("options.x2"), "# $parser:xtclserver$ $class:xroot$\nnew xenv Later\n\tsel Later\n"
                                             "\t.sets \"a \\\"b\\\" \\$c\"\nsel ..\nnew xenv GameSpeed\nsel GameSpeed\n"
                                             ".setf 1e999\nfrob\nsel ..\n# Eof\n");
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_STREQ("a \"b\" $c", prefs->GetString("Later"));
    EXPECT_FLOAT_EQ(1.0f, prefs->GetFloat("GameSpeed"));
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_STREQ("a \"b\" $c", prefs->GetString("Later"));
}

TEST_F(PreferencesTest, OptionsThisProgramDoesNotKnowAreKept)
{
    prefs->SetDefaults();
    xtest::WriteFile(dir.File("options.x2"), "# $parser:xtclserver$ $class:xroot$\nnew xenv Later\nsel Later\n"
                                             ".seti 9\nsel ..\nnew xroot Odd\nnew xenv Empty\n# Eof\n");
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(9, prefs->GetInt("Later"));
    EXPECT_EQ(nullptr, Option("Odd"));
    EXPECT_EQ(nullptr, Option("Empty"));
    EXPECT_TRUE(log.Has("'Odd' in 'appdata:options.x2' is no option value"));
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("options.x2")).find("new xenv Later"));
}

TEST_F(PreferencesTest, AFileThatDoesNotLoadLeavesTheOptionsAlone)
{
    struct Case {
        const char* what;
        const char* content;  // null: no file
    };
    const Case cases[] = {
        {"missing", nullptr},
        {"not an object file", "GameSpeed = 4\n"},
        {"another class", "# $parser:xtclserver$ $class:xenv$\n.seti 3\n# Eof\n"},
        {"a failing line", "# $parser:xtclserver$ $class:xroot$\nnew xenv GameSpeed\nsel GameSpeed\n.nosuchcmd\n"},
        {"reaching out", "# $parser:xtclserver$ $class:xroot$\nsel /\ndelete options\n"},
    };
    prefs->SetInt("GraphicsSet", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.content) xtest::WriteFile(dir.File("options.x2"), c.content);
        EXPECT_FALSE(prefs->Load("appdata:options.x2"));
        // What the player had is kept before the next save writes over it.
        if (c.content) {
            EXPECT_EQ(c.content, xtest::ReadFile(dir.File("options.x2.broken")));
            EXPECT_EQ(c.content, xtest::ReadFile(prefs->GetBrokenCopy()));
            remove(dir.File("options.x2.broken").c_str());
        }
        EXPECT_EQ(ks->Lookup("/options"), prefs->GetOptionsNode());
        EXPECT_EQ(2, prefs->GetInt("GraphicsSet"));
        EXPECT_EQ(1, prefs->GetOptionsNode()->GetNumChildren());
        EXPECT_EQ(nullptr, ks->Lookup("/options.loading"));
    }
}

// A huge file of objects that are no options logs as many lines as the
// salvage does for refused lines, and counts the rest.
TEST_F(PreferencesTest, ManyDroppedObjectsAreLoggedUpToACap)
{
    prefs->SetDefaults();
    std::string text = "# $parser:xtclserver$ $class:xroot$\n";
    for (int i = 0; i < 500; i++) {
        text += "new xroot Odd" + std::to_string(i) + "\nnew xenv Void" + std::to_string(i) + "\n";
    }
    text += "new xenv MusicVolume\nsel MusicVolume\n.seti 30\nsel ..\n# Eof\n";
    xtest::WriteFile(dir.File("options.x2"), text);
    ASSERT_TRUE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(30, prefs->GetInt("MusicVolume"));
    EXPECT_EQ(20u, xtest::CountOf(log.text, "no option value, dropped\n")) << log.text.substr(0, 2000);
    EXPECT_TRUE(log.Has("980 more objects of 'appdata:options.x2' dropped")) << log.text.substr(0, 2000);
}

// A name needs something one can see.
TEST_F(PreferencesTest, PlayerNamesOfBlanksOnlyAreNoNames)
{
    for (const char* name : {"", " ", "   ", "\t", " \t\n", "\xa0", "\x7f"}) {
        EXPECT_FALSE(Preferences::IsPlayerName(name)) << "'" << name << "'";
    }
    EXPECT_FALSE(Preferences::IsPlayerName(nullptr));
    for (const char* name : {"Ida", " Ida ", "\xc4", "0", "\x80"}) EXPECT_TRUE(Preferences::IsPlayerName(name)) << name;
}

// A named pipe where the options file belongs is no file: the start goes on
// with the options as they were, and the save at the end puts a file there.
TEST_F(PreferencesTest, ANamedPipeIsNoOptionsFile)
{
    prefs->SetDefaults();
    xtest::TrapFifo pipe(dir.File("options.x2"));
    ASSERT_TRUE(pipe.Made());
    EXPECT_FALSE(prefs->Load("appdata:options.x2"));
    EXPECT_STREQ("Unbenannt", prefs->GetString("PlayerName"));
    EXPECT_STREQ("", prefs->GetBrokenCopy());
    EXPECT_TRUE(log.Has("is no regular file")) << log.text;
    prefs->SetString("PlayerName", "Ida");
    EXPECT_TRUE(prefs->Save("appdata:options.x2"));
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("options.x2")).find("Ida"));
    EXPECT_FALSE(pipe.Waited()) << "the options waited on a named pipe";
}

// A damaged options file is set aside beside the copies of earlier ones,
// never over them. One that cannot be set aside (a full disk) stays as it
// is: the load says so, and the save at the end leaves it alone.
TEST_F(PreferencesTest, ADamagedFileIsNeverLost)
{
    const std::string first = "# $parser:xtclserver$ $class:xroot$\nnew xenv MusicVolume\nsel MusicVolume\n.seti 7\n.frob\n";
    const std::string second = "GameSpeed = 4\n";
    xtest::WriteFile(dir.File("options.x2.broken"), first);
    xtest::WriteFile(dir.File("options.x2"), second);
    EXPECT_FALSE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(dir.File("options.x2.broken.2"), prefs->GetBrokenCopy());
    EXPECT_STREQ("", prefs->GetUnkeptFile());
    EXPECT_EQ(first, xtest::ReadFile(dir.File("options.x2.broken")));
    EXPECT_EQ(second, xtest::ReadFile(dir.File("options.x2.broken.2")));
    // The next start, after a run killed before it could save, finds the
    // same bytes: it names their copy and makes no other.
    EXPECT_FALSE(prefs->Load("appdata:options.x2"));
    EXPECT_EQ(dir.File("options.x2.broken.2"), prefs->GetBrokenCopy());
    EXPECT_NE(0, access(dir.File("options.x2.broken.3").c_str(), F_OK));
    remove(dir.File("options.x2.broken.2").c_str());

    const std::string big = first + std::string(4000, '#') + "\n";
    xtest::WriteFile(dir.File("options.x2"), big);
    EXPECT_EXIT(
        {
            // Only the copy is larger than this; the options file fits.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            getrlimit(RLIMIT_FSIZE, &lim);
            const rlim_t room = lim.rlim_cur;
            lim.rlim_cur = 2000;
            setrlimit(RLIMIT_FSIZE, &lim);
            if (!prefs->Load("appdata:options.x2") || 7 != prefs->GetInt("MusicVolume")) _exit(1);
            if (0 != strcmp("", prefs->GetBrokenCopy()) || dir.File("options.x2") != prefs->GetUnkeptFile()) _exit(2);
            // The load told of it already; the end of the game does not
            // name it again.
            if (prefs->Save("appdata:options.x2") || big != xtest::ReadFile(dir.File("options.x2")) ||
                0 != strcmp("", prefs->GetUnsavedFile())) {
                _exit(3);
            }
            // With room again, the save sets it aside first.
            lim.rlim_cur = room;
            setrlimit(RLIMIT_FSIZE, &lim);
            _exit(prefs->Save("appdata:options.x2") ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(first, xtest::ReadFile(dir.File("options.x2.broken")));
    EXPECT_EQ(big, xtest::ReadFile(dir.File("options.x2.broken.2")));
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("options.x2")).find("seti 7"));
}

// A full disk at the save: the file stays as it was, with nothing beside
// it, and the options name it as not saved for the player to be told.
TEST_F(PreferencesTest, AFullDiskKeepsTheFileAndNamesIt)
{
    prefs->SetDefaults();
    ASSERT_TRUE(prefs->Save("appdata:options.x2"));
    EXPECT_STREQ("", prefs->GetUnsavedFile());
    const std::string before = xtest::ReadFile(dir.File("options.x2"));
    prefs->SetString("PlayerName", "Ida");
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim;
            getrlimit(RLIMIT_FSIZE, &lim);
            lim.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &lim);
            if (prefs->Save("appdata:options.x2")) _exit(1);
            _exit(dir.File("options.x2") == prefs->GetUnsavedFile() ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(before, xtest::ReadFile(dir.File("options.x2")));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    EXPECT_EQ((std::vector<std::string>{"options.x2"}), names);
}

// An options file this program may not read (another user's file in the
// player's folder) is no damaged one: nothing of it is set aside, the load
// says it could not be read, and the save writes nothing over it.
TEST_F(PreferencesTest, AnUnreadableFileStaysAsItIs)
{
    const std::string theirs = "# $parser:xtclserver$ $class:xroot$\nnew xenv MusicVolume\nsel MusicVolume\n.seti 7\n";
    xtest::WriteFile(dir.File("options.x2"), theirs);
    prefs->SetDefaults();
    {
        xtest::UnreadableFiles locked({dir.File("options.x2")}, {dir.Path()});
        ASSERT_TRUE(locked.Made());
        EXPECT_FALSE(prefs->Load("appdata:options.x2"));
        EXPECT_EQ(dir.File("options.x2"), prefs->GetUnreadableFile());
        EXPECT_STREQ("", prefs->GetBrokenCopy());
        EXPECT_STREQ("", prefs->GetUnkeptFile());
        prefs->SetString("PlayerName", "Ida");
        EXPECT_FALSE(prefs->Save("appdata:options.x2"));
    }
    EXPECT_EQ(theirs, xtest::ReadFile(dir.File("options.x2")));
    EXPECT_NE(0, access(dir.File("options.x2.broken").c_str(), F_OK));
    EXPECT_TRUE(log.Has("could not read '" + dir.File("options.x2") + "'")) << log.text;
}
