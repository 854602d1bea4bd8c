/*
 * The fixture registers the xLocaleServer module, maps the "loctest:" prefix to the test data
 * directory, and creates and opens the single instance. TearDown releases it and checks that no
 * instance is left. AddLocaleTable reads spreadsheet XML tables into texts looked up by ID. An
 * unknown ID gets a "Localize: <id>" placeholder and a warning. A file already added is skipped.
 * Malformed tables are fatal.
 */
#include "locale/xlocaleserver.h"
#include "kernel/kernelfixture.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"
#include <string>

// Outside an anonymous namespace: X_ADD_MODULE declares the class module's
// functions where it stands.
class LocaleTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        X_ADD_MODULE(ks, xLocaleServer, "xlocaleserver");
        // Table paths below use the "loctest:" prefix this assign defines.
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("loctest", (std::string(X_TEST_DATA_DIR) + "/locale/").c_str()));
        xRoot* obj = ks->New("xlocaleserver", "/sys/servers/locale");
        ASSERT_TRUE(obj->IsA("xlocaleserver"));
        this->ls = static_cast<xLocaleServer*>(obj);
        ASSERT_EQ(this->ls, xLocaleServer::Instance());
        ASSERT_TRUE(this->ls->Open());
    }
    void TearDown() override
    {
        // ls stays null if an assertion in SetUp returned early, so there is nothing to release
        // then.
        if (this->ls) this->ls->Release();
        // Releasing the only reference must also remove the instance.
        EXPECT_FALSE(xLocaleServer::HasInstance());
        KernelTest::TearDown();
    }
    // Runs the statement and returns what it logged.
    template<class F> std::string Logged(F f)
    {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    xLocaleServer* ls = nullptr;
};

TEST_F(LocaleTest, LooksUpTextsByIdentifier)
{
    std::string log = Logged([&] { ls->AddLocaleTable("loctest:locale_main.xml"); });
    // Only the first of the two worksheets is read, with a warning.
    EXPECT_NE(std::string::npos,
              log.find("xLocaleServer::Open(): Warning: File 'loctest:locale_main.xml' contain more than one table, "
                       "reading only the first one.\n"))
        << log;
    // Only the first sheet counts: it holds 7 texts.
    EXPECT_EQ(7, ls->NumTexts());

    EXPECT_STREQ("x", ls->GetLocaleText("a"));
    EXPECT_STREQ("y", ls->GetLocaleText("b"));
    EXPECT_STREQ("Baukosten wurden bezahlt.", ls->GetLocaleText("Build costs were paid."));
    // Identifiers differing in case only are different identifiers.
    EXPECT_STREQ("Gro\xDF", ls->GetLocaleText("Case"));
    EXPECT_STREQ("klein", ls->GetLocaleText("case"));
    EXPECT_STREQ("Spalte\tSpalte\nZeile\\\\x", ls->GetLocaleText("escapes"));
    EXPECT_STREQ("Gr\xFC\xDF" "e aus K\xF6ln", ls->GetLocaleText("umlauts"));

    const char* missing = nullptr;
    // The placeholder is returned instead of null.
    log = Logged([&] { missing = ls->GetLocaleText("c"); });
    EXPECT_STREQ("Localize: c", missing);
    EXPECT_EQ("WARNING: xLocaleServer: Not found ID 'c'!\n", log);
    log = Logged([&] { EXPECT_STREQ("Localize: secondsheet", ls->GetLocaleText("secondsheet")); });
    EXPECT_NE(std::string::npos, log.find("Not found ID 'secondsheet'")) << log;
    // A placeholder stays good when further identifiers are missing.
    EXPECT_STREQ("Localize: c", missing);
    // Looking up the same missing ID again returns the very same pointer.
    Logged([&] { EXPECT_EQ(missing, ls->GetLocaleText("c")); });

    // Closing keeps the texts; opening again works.
    ls->Close();
    EXPECT_FALSE(ls->IsOpen());
    // Lookups require an open server.
    X_EXPECT_FATAL(ls->GetLocaleText("a"), "this->IsOpen\\(\\)");
    ASSERT_TRUE(ls->Open());
    EXPECT_STREQ("x", ls->GetLocaleText("a"));
    // Opening an open server is fatal.
    X_EXPECT_FATAL(ls->Open(), "!this->IsOpen\\(\\)");
}

TEST_F(LocaleTest, TextsStayValidWhenTablesAreAdded)
{
    Logged([&] { ls->AddLocaleTable("loctest:locale_main.xml"); });
    // Pointers taken before the array grows; the checks below show they still point to the same
    // texts.
    const char* x = ls->GetLocaleText("a");
    const char* sentence = ls->GetLocaleText("Build costs were paid.");
    const char* umlauts = ls->GetLocaleText("umlauts");

    // The event table comes at every game start; the second time it is
    // skipped. Its 40 texts make the text array grow.
    std::string log = Logged([&] { ls->AddLocaleTable("loctest:locale_events.xml"); });
    // 7 texts from the main table plus 40 events give 47.
    EXPECT_EQ(47, ls->NumTexts());
    log = Logged([&] { ls->AddLocaleTable("loctest:locale_events.xml"); });
    EXPECT_EQ("xLocaleServer::AddLocaleTable(): file 'loctest:locale_events.xml' already added skip it now.\n", log);
    EXPECT_EQ(47, ls->NumTexts());

    EXPECT_STREQ("x", x);
    EXPECT_STREQ("Baukosten wurden bezahlt.", sentence);
    EXPECT_STREQ("Gr\xFC\xDF" "e aus K\xF6ln", umlauts);
    EXPECT_EQ(x, ls->GetLocaleText("a"));
    // In that table the ID column is the second one.
    EXPECT_STREQ("Ereignis 1", ls->GetLocaleText("event1"));
    EXPECT_STREQ("Ereignis 40", ls->GetLocaleText("event40"));
}

TEST_F(LocaleTest, BrokenTablesAreFatal)
{
    Logged([&] { ls->AddLocaleTable("loctest:locale_main.xml"); });
    // An ID that occurs twice stops loading.
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_duplicate.xml"), "xLocaleServer::Open\\(\\): ID 'a' is not unique!");
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_notables.xml"),
                   "xLocaleServer::Open\\(\\): File 'loctest:locale_notables.xml' don't contain tables.");
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_nodata.xml"),
                   "xLocaleServer::Open\\(\\): File 'loctest:locale_nodata.xml' table 1 don't contain data!");
    // A table without a Text column fails when its cells are read.
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_notext.xml"), "xXmlTable::Cell: invalid column title 'Text'!");
    // (.|\n)* lets the pattern span the lines between the spreadsheet error and the server's
    // message.
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_broken.xml"),
                   "xXmlSpreadSheet failed to open file '.*locale_broken.xml'!(.|\n)*"
                   "could not read the locale table 'loctest:locale_broken.xml'");
    // A file that does not exist fails with the same server message.
    X_EXPECT_FATAL(ls->AddLocaleTable("loctest:locale_missing.xml"), "could not read the locale table");
}
