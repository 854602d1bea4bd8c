//------------------------------------------------------------------------------
//  The login and the highscore upload against openssl's TLS server on
//  127.0.0.1 with a certificate made for the test: the login's reply table,
//  the refused addresses and the time-out, and in the running game a login
//  followed by the upload of a highscore entry.
//------------------------------------------------------------------------------
#include "menufixture.h"
#include "gameutil/highscore.h"
#include "gui/xguimessagebox.h"
#include "gui/xguitextentry.h"
#include "locale/xlocaleserver.h"
#include "platform/os/xosprocess.h"
#include "scholixgui/submithighscore.h"
#include "scholixgui/xscholixhttplogin.h"
#include "scholixgui/xscholixsubmithiscorewindow.h"
#include "support/xtestprocess.h"
#include "support/xtesttlsserver.h"
#include "util/curlrecorder.h"
#include "util/xhttpsession.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using xtest::FreePort;
using xtest::TlsServer;

// Builds a 200 response whose Content-Length is the body's byte count, for example 11 for
// "status=ok\r\n". Each header in extraHeaders must end in "\r\n" of its own, because the blank
// line that ends the headers follows straight after them.
std::string Reply(const std::string& body, const std::string& extraHeaders = "")
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}


// The certificate for 127.0.0.1, made once; the exchanges trust it.
class WebCert {
public:
    static bool Make()
    {
        static bool ok = false;
        // Dir() is empty on the first call and again after Drop, which are the only times openssl
        // runs.
        if (!Dir()) {
            Dir() = std::make_unique<xtest::TempDir>();
            ok = 0 == xtest::Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", Key(), "-out", Cert(),
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"})
                           .status;
            // With SIGPIPE ignored, a write to a socket whose peer has closed fails with an error
            // instead of ending the test process.
            signal(SIGPIPE, SIG_IGN);
        }
        // Holds the outcome of the last openssl run, even when no run happened on this call.
        return ok;
    }
    static std::string Cert() { return Dir()->File("cert.pem"); }
    static std::string Key() { return Dir()->File("key.pem"); }
    static void Drop() { Dir().reset(); }

private:
    // A function-local static, so the holder exists on first use; Drop resets it through this
    // reference.
    static std::unique_ptr<xtest::TempDir>& Dir()
    {
        static std::unique_ptr<xtest::TempDir> dir;
        return dir;
    }
};

const char* const kProxyVars[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

class WebTest : public ::testing::Test {
protected:
    // Frees the certificate once every test of the suite has run; the next suite's SetUp makes it
    // again.
    static void TearDownTestSuite() { WebCert::Drop(); }
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so no exchange runs without a certificate.
        if (!WebCert::Make()) GTEST_SKIP() << "no openssl program to make a test certificate";
        for (const char* v : kProxyVars) unsetenv(v);
        // The exchanges check the servers' certificate against this file.
        xScholixHttpLogin::SetCaFile(WebCert::Cert().c_str());
        // Clears cookies so a session cookie from one test does not reach the next.
        xHttpSession::ClearCookies();
    }
    void TearDown() override
    {
        xScholixHttpLogin::SetCaFile("");
        // Undoes the short limits a test may set, so later tests do not inherit them.
        xScholixHttpLogin::SetTimeouts(0.0f, 0.0f);
        xHttpSession::ClearCookies();
    }
};

} // namespace

TEST_F(WebTest, LoginRepliesAndTheirTexts)
{
    const std::string cookie = "Set-Cookie: JSESSIONID=abc123; Path=/\r\n";
    // The replies show that pairs may be split by CRLF, a newline, spaces or ';', and that stray
    // '=' signs do no harm. An unknown or missing message gives the generic text, and "ok" without
    // a JSESSIONID cookie in the same reply fails with the cookie error.
    struct Case {
        std::string reply;
        bool ok;
        const char* message;
        const char* sessionId;
    } cases[] = {
        {Reply("status=ok\r\n", cookie), true, "", "abc123"},
        {Reply("status==ok a=b=c =x x=", cookie), true, "", "abc123"},
        {Reply("status=error message=badPassword"), false, "login failed: wrong password", ""},
        {Reply("status=error\nmessage=badParameter"), false, "login failed: bad param", ""},
        {Reply("status=error;message=unknownUser"), false, "login failed: unknown user", ""},
        {Reply("status=error message=serverError"), false, "login failed: server error", ""},
        {Reply("status=error message=somethingElse"), false, "login failed: generic error", ""},
        {Reply("status=error"), false, "login failed: generic error", ""},
        {Reply("hello"), false, "login failed: generic error", ""},
        // Neither ok nor error is no login.
        {Reply("status=pending", cookie), false, "login failed: generic error", ""},
        // Ok needs this reply's session id.
        {Reply("status=ok"), false, "login failed: cookie error", ""},
        {Reply("status=ok", "Set-Cookie: OTHER=1; Path=/\r\n"), false, "login failed: cookie error", ""},
    };
    // Each case gets a fresh server that serves its canned reply to a single exchange.
    for (const Case& c : cases) {
        TlsServer server(WebCert::Cert(), WebCert::Key(), c.reply);
        ASSERT_TRUE(server.Ready());
        const auto out = xScholixHttpLogin::Exchange(server.Address().c_str(), "/login", "anna", "geheim");
        EXPECT_EQ(c.ok, out.ok) << c.reply;
        EXPECT_STREQ(c.message, out.message.Get()) << c.reply;
        EXPECT_STREQ(c.sessionId, out.sessionId.Get()) << c.reply;
        // Only the first case checks the request the server received.
        if (&c == &cases[0]) {
            // The fields in order, as a multipart form.
            const std::string got = server.Received();
            // A multipart part: its header line, a blank line, then the value.
            const size_t user = got.find("name=\"user\"\r\n\r\nanna\r\n");
            const size_t pw = got.find("name=\"password\"\r\n\r\ngeheim\r\n");
            EXPECT_NE(std::string::npos, user) << got;
            EXPECT_NE(std::string::npos, pw) << got;
            EXPECT_LT(user, pw);
            EXPECT_NE(std::string::npos, got.find("POST /login HTTP/1.1")) << got;
        }
    }
}

TEST_F(WebTest, UnusableAddressesAndSilentServersFail)
{
    // Collects everything printed during the test, so that the end of the test can check that no
    // secret was logged.
    testing::internal::CaptureStdout();
    // Never in the clear, and no address at all fails at once.
    for (const char* address : {"http://127.0.0.1:9", "", "127.0.0.1", "https://"}) {
        // The addresses are plain http, empty, without a scheme, and with no host. Each fails with
        // the same text.
        const auto out = xScholixHttpLogin::Exchange(address, "/login", "anna", "geheim");
        EXPECT_FALSE(out.ok) << address;
        EXPECT_STREQ("login failed: connection failed", out.message.Get()) << address;
    }
    // No path set: nothing is sent.
    EXPECT_STREQ("login failed: connection failed",
                 xScholixHttpLogin::Exchange("https://127.0.0.1:9", "", "anna", "geheim").message.Get());
    // Nobody listens.
    const std::string closed = "https://127.0.0.1:" + std::to_string(FreePort());
    // Clears the recorder, so LastCurlTimeouts describes only the exchange that follows.
    xtest::ForgetCurlTimeouts();
    EXPECT_STREQ("login failed: connection failed",
                 xScholixHttpLogin::Exchange(closed.c_str(), "/login", "anna", "geheim").message.Get());
    // The login's own limits: 10 s to connect, 20 s for the whole exchange.
    EXPECT_EQ(10000, xtest::LastCurlTimeouts().connectMs);
    EXPECT_EQ(20000, xtest::LastCurlTimeouts().totalMs);
    // A server that never answers runs into the time-out.
    xScholixHttpLogin::SetTimeouts(1.0f, 1.5f);
    {
        // An empty reply: the server takes the connection but never sends anything.
        TlsServer server(WebCert::Cert(), WebCert::Key(), "");
        ASSERT_TRUE(server.Ready());
        xtest::ForgetCurlTimeouts();
        // The server never answers: that the call returns at all is the
        // time-out at work, and the limit in force is the one set.
        const auto out = xScholixHttpLogin::Exchange(server.Address().c_str(), "/login", "anna", "geheim");
        EXPECT_FALSE(out.ok);
        EXPECT_STREQ("login failed: connection failed", out.message.Get());
        // The seconds given to SetTimeouts arrive in milliseconds: 1.0 becomes 1000 and 1.5
        // becomes 1500.
        EXPECT_EQ(1000, xtest::LastCurlTimeouts().connectMs);
        EXPECT_EQ(1500, xtest::LastCurlTimeouts().totalMs);
    }
    // An upload to a plain address sends nothing either.
    SubmitHighscore submit;
    // A short, plain id, so that its absence from the log at the end means it was printed nowhere.
    submit.sessionId = "abc";
    submit.productId = "p";
    submit.score = 5;
    xString message;
    // The upload refuses the plain address, and the log line "not an https address" checked below
    // comes from here.
    EXPECT_FALSE(submit.Submit("http://127.0.0.1:9", "/up", message));
    EXPECT_STREQ("hiscore upload failed: generic error", message.Get());
    // Ends the capture that began at the top of the test.
    const std::string log = testing::internal::GetCapturedStdout();
    // Neither the password nor a session id is written anywhere.
    EXPECT_EQ(std::string::npos, log.find("geheim")) << log;
    EXPECT_EQ(std::string::npos, log.find("abc")) << log;
    EXPECT_NE(std::string::npos, log.find("not an https address")) << log;
}

TEST_F(WebTest, UploadRepliesAndWhatTheServerGets)
{
    struct Case {
        std::string reply;
        bool ok;
        const char* message;
    } cases[] = {
        {Reply("status=ok\r\nrank=3\r\n"), true, "hiscore upload successful, rank is: 3"},
        {Reply("status=ok"), false, "hiscore upload failed: generic error"},
        {Reply("status=error rank=3"), false, "hiscore upload failed: generic error"},
        {Reply("rank=3"), false, "hiscore upload failed: generic error"},
    };
    for (const Case& c : cases) {
        TlsServer server(WebCert::Cert(), WebCert::Key(), c.reply);
        ASSERT_TRUE(server.Ready());
        SubmitHighscore submit;
        submit.sessionId = "sid42";
        submit.productId = "florantis";
        submit.score = 1234;
        xString message;
        // Submit returns the outcome and fills the message whether it succeeds or fails.
        EXPECT_EQ(c.ok, submit.Submit(server.Address().c_str(), "/upload", message)) << c.reply;
        EXPECT_STREQ(c.message, message.Get()) << c.reply;
        if (&c == &cases[0]) {
            const std::string got = server.Received();
            // The product id goes out under the field name "productKey", ahead of the score.
            const size_t key = got.find("name=\"productKey\"\r\n\r\nflorantis\r\n");
            const size_t score = got.find("name=\"score\"\r\n\r\n1234\r\n");
            EXPECT_NE(std::string::npos, key) << got;
            EXPECT_NE(std::string::npos, score) << got;
            EXPECT_LT(key, score);
            // The session id travels as a request Cookie header. The check below shows that no
            // cookie attribute such as Path is sent back.
            EXPECT_NE(std::string::npos, got.find("Cookie: JSESSIONID=sid42")) << got;
            EXPECT_EQ(std::string::npos, got.find("Path=")) << got;
        }
    }
    // Without a login nothing is sent.
    SubmitHighscore none;
    none.productId = "florantis";
    none.score = 10;
    xString message;
    // A SubmitHighscore with no sessionId fails before contacting the address.
    EXPECT_FALSE(none.Submit("https://127.0.0.1:9", "/upload", message));
    EXPECT_STREQ("hiscore upload failed: generic error", message.Get());
}

//------------------------------------------------------------------------------
// In the running game.
namespace {

// The argv of each spawn made through RecordSpawn or FailSpawn. Tests clear it before they count.
std::vector<std::vector<std::string>> launched;
// A spawn function that notes the command and reports success.
bool RecordSpawn(const std::vector<std::string>& argv, const char*)
{
    launched.push_back(argv);
    return true;
}
// As where no browser can be started.
bool FailSpawn(const std::vector<std::string>& argv, const char*)
{
    // The attempt is still recorded, so a test can count it even though it fails.
    launched.push_back(argv);
    return false;
}

class WebGameRun : public MenuRun {
protected:
    static void TearDownTestSuite() { WebCert::Drop(); }
    // The certificate and the proxy variables are set up before MenuRun::SetUp. Entry 0, "Anna"
    // with attribute 0 set to 777, is inserted so that OpenUpload(0) has an entry to work on.
    void SetUp() override
    {
        if (!WebCert::Make()) GTEST_SKIP() << "no openssl program to make a test certificate";
        for (const char* v : kProxyVars) unsetenv(v);
        MenuRun::SetUp();
        xScholixHttpLogin::SetCaFile(WebCert::Cert().c_str());
        xHttpSession::ClearCookies();
        Enter(ScholixServer::MainMenu);
        HighscoreEntry e;
        e.SetName("Anna");
        e.SetAttr(0, 777);
        // Without this entry the tests would have no index 0 to upload.
        ASSERT_TRUE(App()->GetHighscore()->Insert(e));
    }
    void TearDown() override
    {
        xScholixHttpLogin::SetCaFile("");
        xHttpSession::ClearCookies();
        MenuRun::TearDown();
    }
    // Opens the upload window for a highscore index and returns the newest window of that class,
    // or nullptr when none opened. Taking the last one matters when a test opens the window a
    // second time.
    xScholixSubmitHiscoreWindow* OpenUpload(int index)
    {
        App()->OpenSubmitHiscoreWindow(index);
        std::vector<xGuiWidget*> w = Windows("xscholixsubmithiscorewindow");
        return w.empty() ? nullptr : static_cast<xScholixSubmitHiscoreWindow*>(w.back());
    }
};

} // namespace

TEST_F(WebGameRun, LoginThenUploadMarksTheEntryUploaded)
{
    // Two servers: the login server hands out the session cookie "s3cr3t", and the upload server
    // answers with rank 3.
    TlsServer login(WebCert::Cert(), WebCert::Key(), Reply("status=ok", "Set-Cookie: JSESSIONID=s3cr3t; Path=/\r\n"));
    TlsServer upload(WebCert::Cert(), WebCert::Key(), Reply("status=ok rank=3"));
    ASSERT_TRUE(login.Ready() && upload.Ready());
    App()->httpLoginServer = login.Address().c_str();
    App()->httpLoginPath = "/login";
    App()->httpHiscoreServer = upload.Address().c_str();
    App()->httpHiscorePath = "/upload";
    App()->httpProductId = "florantis";

    // The window is opened only after the App addresses are set.
    xScholixSubmitHiscoreWindow* w = OpenUpload(0);
    ASSERT_TRUE(w);
    EXPECT_EQ(0, w->GetEntryIndex());
    xGuiWidget* user = Widget(w, "UserEntry");
    xGuiWidget* pw = Widget(w, "PwEntry");
    ASSERT_TRUE(user && pw);
    static_cast<xGuiTextEntry*>(user)->SetText("anna");
    static_cast<xGuiTextEntry*>(pw)->SetText("geheim");
    // A single click runs both the login and the upload; the lines that follow check the results
    // of both.
    Click(Widget(w, "LoginButton"));

    EXPECT_STREQ("s3cr3t", App()->httpSessionId.Get());
    EXPECT_TRUE(App()->GetHighscore()->GetEntry(0).IsUploaded());
    const std::string text = xScholixHttpLogin::GetLastMessage();
    // The rank from the upload reply, 3, appears in the last message.
    EXPECT_NE(std::string::npos, text.find(" 3")) << text;
    // The upload carries the session id that the login returned.
    EXPECT_NE(std::string::npos, upload.Received().find("Cookie: JSESSIONID=s3cr3t"));

    // The mark reaches the table file.
    ASSERT_TRUE(App()->GetHighscore()->Save("appdata:highscore.bin"));
    // Turns the "appdata:" assign into a real file path so the saved table can be read directly.
    std::string path = ks->GetFileServer()->ManglePath("appdata:highscore.bin").Get();
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string table = all.str();
    while (!table.empty() && (table.back() == '\n' || table.back() == '\r')) table.pop_back();
    // With its trailing line ends removed, the file must end in ",1", the mark of the uploaded
    // entry.
    EXPECT_EQ(",1", table.substr(table.size() - 2)) << table;
}

TEST_F(WebGameRun, FailedUploadKeepsTheEntryAndRegisterOpensThePage)
{
    TlsServer login(WebCert::Cert(), WebCert::Key(), Reply("status=ok", "Set-Cookie: JSESSIONID=s3cr3t; Path=/\r\n"));
    // The login succeeds but the upload reply is an error.
    TlsServer upload(WebCert::Cert(), WebCert::Key(), Reply("status=error"));
    ASSERT_TRUE(login.Ready() && upload.Ready());
    App()->httpLoginServer = login.Address().c_str();
    App()->httpLoginPath = "/login";
    App()->httpHiscoreServer = upload.Address().c_str();
    App()->httpHiscorePath = "/upload";
    App()->httpProductId = "florantis";
    App()->httpRegisterUrl = "https://scores.school.test/register";

    xScholixSubmitHiscoreWindow* w = OpenUpload(0);
    ASSERT_TRUE(w);
    // Login reports false because the upload failed, even though the login itself succeeded.
    EXPECT_FALSE(w->Login("anna", "geheim"));
    EXPECT_FALSE(App()->GetHighscore()->GetEntry(0).IsUploaded());
    // The message is compared with the localized text for the failure key, not with the raw key.
    EXPECT_STREQ(xLocaleServer::Instance()->GetLocaleText("hiscore upload failed: generic error"), xScholixHttpLogin::GetLastMessage());

    launched.clear();
    // Replaces the process spawner and keeps the previous one, which is put back right after the
    // click.
    xOsSpawnFunc prev = xOsSetSpawnFunc(RecordSpawn);
    xScholixSubmitHiscoreWindow* again = OpenUpload(0);
    ASSERT_TRUE(again);
    Click(Widget(again, "RegisterButton"));
    xOsSetSpawnFunc(prev);
    ASSERT_EQ(1u, launched.size());
    // The register URL is the last argument of the spawned command.
    EXPECT_EQ("https://scores.school.test/register", launched[0].back());
}

TEST_F(WebGameRun, EntriesReturnMovesOnAndEmptyFieldsSendNothing)
{
    // Nobody listens there: a try would fail with a message box.
    App()->httpLoginServer = "https://127.0.0.1:9";
    App()->httpLoginPath = "/login";
    xScholixSubmitHiscoreWindow* w = OpenUpload(0);
    ASSERT_TRUE(w);
    auto* user = static_cast<xGuiTextEntry*>(Widget(w, "UserEntry"));
    auto* pw = static_cast<xGuiTextEntry*>(Widget(w, "PwEntry"));
    ASSERT_TRUE(user && pw && Widget(w, "Description") && Widget(w, "CancelButton"));
    // The user entry has the focus when the window opens.
    EXPECT_TRUE(user->IsActive());
    ASSERT_NO_FATAL_FAILURE(Type("anna"));
    // Return in the user entry moves the focus to the password entry.
    ASSERT_NO_FATAL_FAILURE(Key("return"));
    EXPECT_STREQ("anna", user->GetText());
    EXPECT_TRUE(pw->IsActive());
    // Return in the password does not log in, nor does Login without one:
    // no box tells of a failed try.
    ASSERT_NO_FATAL_FAILURE(Key("return"));
    // With an empty password the Login button sends nothing, so no failure box appears.
    ASSERT_NO_FATAL_FAILURE(Click(Widget(w, "LoginButton")));
    EXPECT_TRUE(Windows("xguimessagebox").empty());
    EXPECT_FALSE(w->IsClosing());
    ASSERT_NO_FATAL_FAILURE(Click(Widget(w, "CancelButton")));
    // Only Cancel closes the window.
    EXPECT_TRUE(w->IsClosing());
}

// "Registrieren" without a page to open, or with one that does not open,
// says so in one line in a box over the window, which stays open; with a
// page it opens the browser and shows nothing.
TEST_F(WebGameRun, RegisterSaysWhyNoPageOpens)
{
    // The texts the box must show, compared whole with its message.
    const std::string noPage =
        "Registrieren nicht m\xf6glich: es ist keine Seite zum Registrieren eingestellt.";
    const std::string notOpened =
        "Registrieren nicht m\xf6glich: die Seite zum Registrieren lie\xdf sich nicht \xf6" "ffnen.";
    // For each URL and spawn function: how many spawns must happen and what the box says. The ftp
    // address never reaches the spawner, yet it reports that the page could not be opened.
    struct Case {
        const char* url;
        xOsSpawnFunc spawn;
        size_t launches;
        std::string said; // empty: no box
    } cases[] = {
        {"", RecordSpawn, 0, noPage},
        {"ftp://scores.school.test/register", RecordSpawn, 0, notOpened},
        {"https://scores.school.test/register", FailSpawn, 1, notOpened},
        {"https://scores.school.test/register", RecordSpawn, 1, ""},
    };
    // All cases share this one window, which must stay open after every click.
    xScholixSubmitHiscoreWindow* w = OpenUpload(0);
    ASSERT_TRUE(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        App()->httpRegisterUrl = c.url;
        launched.clear();
        // Each case installs its own spawner; a spawner that fails makes the page count as not
        // opened.
        xOsSpawnFunc prev = xOsSetSpawnFunc(c.spawn);
        Click(Widget(w, "RegisterButton"));
        xOsSetSpawnFunc(prev);
        EXPECT_EQ(c.launches, launched.size());
        std::vector<xGuiWidget*> boxes = Windows("xguimessagebox");
        EXPECT_FALSE(w->IsClosing());
        if (c.said.empty()) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // Exactly one box, laid over the window that stays open.
        ASSERT_EQ(1u, boxes.size());
        auto* box = static_cast<xGuiMessageBox*>(boxes[0]);
        EXPECT_EQ(c.said, box->GetMessageText());
        ASSERT_NO_FATAL_FAILURE(Click(box->GetOkButton()));
        // Runs frames so that the OK click closes the box; the next case counts boxes again and
        // needs it gone.
        ASSERT_TRUE(Frames(30));
        EXPECT_TRUE(Windows("xguimessagebox").empty());
    }
}
