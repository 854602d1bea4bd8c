#include "support/xtestkernel.h"
#include "util/xhttpsession.h"
#include "util/xhttpformdatawrapper.h"
#include "util/xhttpresponsecracker.h"
#include "base/xloghandler.h"
#include "support/xtestprocess.h"
#include "support/xtesttlsserver.h"
#include "util/curlrecorder.h"
#include "support/xtestsupport.h"
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


namespace {

using xtest::FreePort;
using xtest::TlsServer;

const std::string kBoundary = "---------------------------299213203213844";

//------------------------------------------------------------------------------
// A single-threaded HTTP/1.1 server on 127.0.0.1 for one test: it answers
// one connection per scripted reply, in order, and keeps the raw requests.
// An empty reply means: read the request and never answer.
class TestServer {
public:
    explicit TestServer(std::vector<std::string> replies) : replies(std::move(replies))
    {
        this->listenFd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(this->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(this->listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(this->listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        this->port = ntohs(addr.sin_port);
        listen(this->listenFd, 8);
        this->thread = std::thread([this] { this->Run(); });
    }
    ~TestServer() { this->Stop(); }

    int Port() const { return this->port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(this->port); }

    // Ends the server; afterwards the requests can be read.
    void Stop()
    {
        if (this->thread.joinable()) {
            this->stop = true;
            this->thread.join();
            close(this->listenFd);
        }
    }
    std::vector<std::string> Requests()
    {
        this->Stop();
        return this->requests;
    }

private:
    // Waits until the descriptor is readable; false when the server stops.
    bool WaitReadable(int fd)
    {
        while (!this->stop) {
            pollfd p = {fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }

    void Run()
    {
        for (const std::string& reply : this->replies) {
            if (!this->WaitReadable(this->listenFd)) return;
            int fd = accept(this->listenFd, 0, 0);
            if (fd < 0) return;
            std::string request;
            if (this->ReadRequest(fd, request)) {
                this->requests.push_back(request);
                if (reply.empty()) {
                    this->WaitReadable(fd);  // until the client gives up
                } else {
                    size_t sent = 0;
                    while (sent < reply.size()) {
                        ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                        if (n <= 0) break;
                        sent += size_t(n);
                    }
                }
            }
            shutdown(fd, SHUT_WR);
            close(fd);
        }
    }

    // Reads the header block and a body of Content-Length bytes.
    bool ReadRequest(int fd, std::string& request)
    {
        size_t bodyStart = std::string::npos;
        size_t contentLength = 0;
        char buf[4096];
        for (;;) {
            if (bodyStart != std::string::npos && request.size() >= bodyStart + contentLength) return true;
            if (!this->WaitReadable(fd)) return false;
            ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) return bodyStart != std::string::npos;
            request.append(buf, size_t(n));
            if (bodyStart == std::string::npos) {
                size_t end = request.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                bodyStart = end + 4;
                std::string head = request.substr(0, end);
                for (char& c : head) c = char(tolower(c));
                size_t cl = head.find("\r\ncontent-length:");
                if (cl != std::string::npos) contentLength = strtoul(head.c_str() + cl + 17, 0, 10);
            }
        }
    }

    std::vector<std::string> replies;
    std::vector<std::string> requests;
    int listenFd = -1;
    int port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A complete reply that closes the connection.
std::string Reply(const std::string& body, const std::string& status = "200 OK", const std::string& extraHeaders = "")
{
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}

struct ParsedRequest {
    std::string requestLine;
    std::multiset<std::string> headers;
    std::map<std::string, std::string> byName;  // lower-case name -> value
    std::string body;
};

ParsedRequest Parse(const std::string& raw)
{
    ParsedRequest r;
    size_t end = raw.find("\r\n\r\n");
    std::string head = raw.substr(0, end);
    r.body = (end == std::string::npos) ? std::string() : raw.substr(end + 4);
    size_t pos = 0;
    bool first = true;
    while (pos <= head.size()) {
        size_t eol = head.find("\r\n", pos);
        if (eol == std::string::npos) eol = head.size();
        std::string line = head.substr(pos, eol - pos);
        if (first) {
            r.requestLine = line;
            first = false;
        } else if (!line.empty()) {
            r.headers.insert(line);
            size_t colon = line.find(':');
            std::string name = line.substr(0, colon);
            for (char& c : name) c = char(tolower(c));
            size_t v = line.find_first_not_of(' ', colon + 1);
            r.byName[name] = (v == std::string::npos) ? std::string() : line.substr(v);
        }
        pos = eol + 2;
    }
    return r;
}

// Whether the text holds the word, in any case.
bool Mentions(std::string text, std::string word)
{
    for (char& c : text) c = char(tolower(c));
    for (char& c : word) c = char(tolower(c));
    return text.find(word) != std::string::npos;
}


// Collects everything written to the log.


const char* const kProxyVars[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                  "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

// Every test starts with an empty cookie jar, no proxy in the environment
// and the log captured.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* v : kProxyVars) {
            const char* value = getenv(v);
            saved.push_back(value ? std::make_pair(true, std::string(value)) : std::make_pair(false, std::string()));
            unsetenv(v);
        }
        xHttpSession::ClearCookies();
        previousLog = x_getloghandler();
        x_setloghandler(&log);
    }
    void TearDown() override
    {
        x_setloghandler(previousLog);
        for (size_t i = 0; i < saved.size(); i++) {
            if (saved[i].first) setenv(kProxyVars[i], saved[i].second.c_str(), 1);
            else unsetenv(kProxyVars[i]);
        }
        xHttpSession::ClearCookies();
    }

    // Connect, post the fields to the object, and return the reply.
    bool Post(xHttpSession& session, const char* object, const std::vector<std::pair<std::string, std::string>>& fields,
              xString& reply, const char* cookie = nullptr)
    {
        xHttpFormDataWrapper request;
        if (!session.IsConnected() && !session.Connect()) return false;
        EXPECT_TRUE(request.Begin(&session));
        request.SetObjectName(object);
        if (cookie) request.SetCookie(cookie);
        for (const auto& f : fields) request.AddField(f.first.c_str(), f.second.c_str());
        request.BuildRequest();
        return request.Send(reply);
    }

    xtest::CaptureLog log;
    xLogHandler* previousLog = nullptr;
    std::vector<std::pair<bool, std::string>> saved;
};

} // namespace

//------------------------------------------------------------------------------
TEST_F(HttpTest, FormRequestHasTheExactHeadersAndBody)
{
    TestServer server({Reply("status=ok\nrank=12\n")});
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    ASSERT_TRUE(session.Connect());

    xHttpFormDataWrapper request;
    ASSERT_TRUE(request.Begin(&session));
    request.SetObjectName("/scores/submit");
    request.AddField("score", "1200");
    request.BuildRequest();
    const std::string headers = "Content-type: multipart/form-data; boundary=" + kBoundary + "\r\n" +
                                "Connection: keep-alive\r\n";
    const std::string body = "--" + kBoundary + "\r\n" +
                             "Content-Disposition: form-data; name=\"score\"\r\n" +
                             "\r\n" +
                             "1200\r\n" +
                             "--" + kBoundary + "--\r\n";
    EXPECT_EQ(headers, request.GetRequestHeaders().Get());
    EXPECT_EQ(body, request.GetFormData().Get());

    xString reply;
    ASSERT_TRUE(request.Send(reply)) << session.GetErrorText().Get();
    EXPECT_STREQ("status=ok\nrank=12\n", reply.Get());
    EXPECT_EQ(200, session.GetStatusCode());
    EXPECT_TRUE(session.GetCookie().IsEmpty());
    session.Disconnect();
    EXPECT_FALSE(session.IsConnected());

    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    ParsedRequest r = Parse(requests[0]);
    EXPECT_EQ("POST /scores/submit HTTP/1.1", r.requestLine);
    std::multiset<std::string> expected = {
        "Host: " + server.Address(),
        "User-Agent: Xelvar2::HttpSession",
        "Content-type: multipart/form-data; boundary=" + kBoundary,
        "Connection: keep-alive",
        "Content-Length: " + std::to_string(body.size()),
    };
    EXPECT_EQ(expected, r.headers);
    EXPECT_EQ(body, r.body);
}

TEST_F(HttpTest, TwoFieldsWithAnUmlautGoAsUtf8)
{
    TestServer server({Reply("status=ok")});
    xHttpSession session;
    session.SetServerName(("http://" + server.Address()).c_str());
    xString reply;
    // 0xFC is u-umlaut in the engine's single-byte texts.
    ASSERT_TRUE(Post(session, "login", {{"user", "M\xFCller"}, {"password", "geheim"}}, reply));

    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    ParsedRequest r = Parse(requests[0]);
    EXPECT_EQ("POST /login HTTP/1.1", r.requestLine);
    const std::string body = "--" + kBoundary + "\r\n" +
                             "Content-Disposition: form-data; name=\"user\"\r\n\r\n" +
                             "M\xC3\xBCller\r\n" +
                             "--" + kBoundary + "\r\n" +
                             "Content-Disposition: form-data; name=\"password\"\r\n\r\n" +
                             "geheim\r\n" +
                             "--" + kBoundary + "--\r\n";
    EXPECT_EQ(body, r.body);
    EXPECT_EQ(std::to_string(body.size()), r.byName["content-length"]);
}

TEST_F(HttpTest, LoginCookieIsSentByALaterSessionAndNeverLogged)
{
    TestServer server({
        Reply("status=ok", "200 OK", "Set-Cookie: JSESSIONID=abc123secret; Path=/\r\n"),
        Reply("status=ok\nrank=3"),
        Reply("status=ok\nrank=4"),
    });
    std::string sessionId;
    {
        xHttpSession login;
        login.SetServerName(server.Address().c_str());
        xString reply;
        ASSERT_TRUE(Post(login, "/scholix/login", {{"user", "anna"}, {"password", "pw-geheim-42"}}, reply));
        EXPECT_STREQ("JSESSIONID=abc123secret", login.GetCookie().Get());
        xHttpResponseCracker cookie(login.GetCookie());
        ASSERT_TRUE(cookie.HasKey("JSESSIONID"));
        sessionId = cookie.GetValue("JSESSIONID").Get();
    }
    EXPECT_EQ("abc123secret", sessionId);

    // A new session to the same server carries the cookie from the jar.
    {
        xHttpSession upload;
        upload.SetServerName(server.Address().c_str());
        xString reply;
        ASSERT_TRUE(Post(upload, "/scholix/hiscore", {{"productKey", "SF-1"}, {"score", "1200"}}, reply));
        EXPECT_STREQ("status=ok\nrank=3", reply.Get());
    }

    // With the jar emptied, the cookie text stored with the request is sent.
    xHttpSession::ClearCookies();
    {
        xHttpSession upload;
        upload.SetServerName(server.Address().c_str());
        xString reply;
        ASSERT_TRUE(Post(upload, "/scholix/hiscore", {{"score", "7"}}, reply, "JSESSIONID=xyz789secret; Path=/"));
        EXPECT_STREQ("JSESSIONID=xyz789secret", upload.GetCookie().Get());
    }

    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(3u, requests.size());
    EXPECT_EQ(0u, Parse(requests[0]).byName.count("cookie"));
    EXPECT_EQ("JSESSIONID=abc123secret", Parse(requests[1]).byName["cookie"]);
    EXPECT_EQ("JSESSIONID=xyz789secret", Parse(requests[2]).byName["cookie"]);

    // The log notes cookies but never shows them or the password.
    EXPECT_NE(std::string::npos, log.text.find("received a cookie"));
    EXPECT_EQ(std::string::npos, log.text.find("abc123secret"));
    EXPECT_EQ(std::string::npos, log.text.find("xyz789secret"));
    EXPECT_EQ(std::string::npos, log.text.find("pw-geheim-42"));
}

TEST_F(HttpTest, CookieTextFollowsTheAddress)
{
    const std::string longValue(1100, 'c');
    TestServer server({
        Reply("status=ok", "200 OK", "Set-Cookie: A=1; Path=/scholix\r\n"),
        Reply("status=ok"),
        Reply("status=ok"),
        Reply("status=ok", "200 OK", "Set-Cookie: L=" + longValue + "; Path=/big\r\n"),
    });
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    xString reply;
    ASSERT_TRUE(Post(session, "/scholix/login", {{"k", "v"}}, reply));
    EXPECT_STREQ("A=1", session.GetCookie().Get());
    // Another path of the server: the cookie is neither sent nor read.
    ASSERT_TRUE(Post(session, "/other", {{"k", "v"}}, reply));
    EXPECT_TRUE(session.GetCookie().IsEmpty());
    ASSERT_TRUE(Post(session, "/scholix/hiscore", {{"k", "v"}}, reply));
    EXPECT_STREQ("A=1", session.GetCookie().Get());
    // A cookie text beyond 1023 characters is not taken in.
    ASSERT_TRUE(Post(session, "/big/x", {{"k", "v"}}, reply));
    EXPECT_TRUE(session.GetCookie().IsEmpty());

    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ(0u, Parse(requests[1]).byName.count("cookie"));
    EXPECT_EQ("A=1", Parse(requests[2]).byName["cookie"]);
    EXPECT_EQ(std::string::npos, log.text.find(longValue));
}

TEST_F(HttpTest, CredentialsAnswerAChallenge)
{
    TestServer server({Reply("denied", "401 Unauthorized", "WWW-Authenticate: Basic realm=\"scores\"\r\n"),
                       Reply("status=ok")});
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    session.SetUserName("anna");
    session.SetPassword("pw-secret");
    xString reply;
    ASSERT_TRUE(Post(session, "/login", {{"k", "v"}}, reply));
    EXPECT_STREQ("status=ok", reply.Get());
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ(0u, Parse(requests[0]).byName.count("authorization"));
    // base64 of "anna:pw-secret"
    EXPECT_EQ("Basic YW5uYTpwdy1zZWNyZXQ=", Parse(requests[1]).byName["authorization"]);
    EXPECT_EQ(std::string::npos, log.text.find("pw-secret"));
}

TEST_F(HttpTest, AnyStatusIsAnAnswer)
{
    TestServer server({Reply("status=error message=serverError", "500 Internal Server Error"),
                       Reply("", "404 Not Found")});
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    xString reply;
    ASSERT_TRUE(Post(session, "/a", {{"k", "v"}}, reply));
    EXPECT_EQ(500, session.GetStatusCode());
    xHttpResponseCracker error(reply);
    EXPECT_STREQ("serverError", error.GetValue("message").Get());

    ASSERT_TRUE(Post(session, "/b", {{"k", "v"}}, reply));
    EXPECT_EQ(404, session.GetStatusCode());
    EXPECT_TRUE(reply.IsEmpty());
    xHttpResponseCracker empty(reply);
    EXPECT_EQ(0, empty.GetNumPairs());
    EXPECT_FALSE(empty.HasKey("status"));
}

TEST_F(HttpTest, FailuresSetTheErrorText)
{
    // Nothing listens.
    {
        xHttpSession session;
        session.SetServerName(("127.0.0.1:" + std::to_string(FreePort())).c_str());
        ASSERT_TRUE(session.Connect());
        xString reply("old");
        EXPECT_FALSE(Post(session, "/login", {{"user", "a"}}, reply));
        EXPECT_TRUE(reply.IsEmpty());
        EXPECT_TRUE(session.IsConnected());
        EXPECT_TRUE(Mentions(session.GetErrorText().Get(), "connect")) << session.GetErrorText().Get();
    }
    // The server takes the request and never answers: the total time-out.
    {
        TestServer server({""});
        xHttpSession session;
        session.SetServerName(server.Address().c_str());
        session.SetTotalTimeout(0.5f);
        xtest::ForgetCurlTimeouts();
        xString reply;
        EXPECT_FALSE(Post(session, "/login", {{"user", "a"}}, reply));
        EXPECT_TRUE(Mentions(session.GetErrorText().Get(), "timed out")) << session.GetErrorText().Get();
        // The limit that ended it was the one set, not the default minute.
        EXPECT_EQ(500, xtest::LastCurlTimeouts().totalMs);
    }
}

// The limits a request runs under, as the transfer library receives them
// (in milliseconds, 0 for none): the defaults, the ones set, none, and
// limits too short or too long for a millisecond count.
TEST_F(HttpTest, TheTimeOutsInForceAreTheOnesSet)
{
    struct Case {
        const char* what;
        bool set;
        float connect, total;
        long connectMs, totalMs;
    } cases[] = {
        {"the defaults", false, 0.0f, 0.0f, 15000, 60000},
        {"half a second and two and a half", true, 0.5f, 2.5f, 500, 2500},
        {"a tenth of a second", true, 0.1f, 0.1f, 100, 100},
        {"none", true, 0.0f, -1.0f, 0, 0},
        {"not a number: none", true, NAN, NAN, 0, 0},
        {"below a millisecond: one, not none", true, 0.0004f, 0.0001f, 1, 1},
        {"beyond what the option holds: the longest", true, 1e30f, INFINITY, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestServer server({Reply("ok")});
        xHttpSession session;
        session.SetServerName(server.Address().c_str());
        if (c.set) {
            session.SetConnectTimeout(c.connect);
            session.SetTotalTimeout(c.total);
        }
        xtest::ForgetCurlTimeouts();
        xString reply;
        // Whether the shortest limits let the answer come does not matter.
        Post(session, "/t", {{"a", "b"}}, reply);
        const xtest::CurlTimeouts got = xtest::LastCurlTimeouts();
        EXPECT_EQ(c.connectMs, got.connectMs);
        EXPECT_EQ(c.totalMs, got.totalMs);
    }
}

TEST_F(HttpTest, RepliesBeyondTheSizeLimitFail)
{
    const std::string limit(xHttpSession::MaxReplySize, 'x');
    const std::string over(xHttpSession::MaxReplySize + 1, 'x');
    const std::string huge(1536 * 1024, 'x');
    // The last one has no length in advance: the connection end marks it.
    TestServer server({Reply(limit), Reply(over),
                       "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + huge});
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    xString reply;
    ASSERT_TRUE(Post(session, "/a", {{"k", "v"}}, reply)) << session.GetErrorText().Get();
    EXPECT_EQ(limit.size(), size_t(reply.Length()));
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Post(session, "/a", {{"k", "v"}}, reply));
        EXPECT_TRUE(reply.IsEmpty());
        EXPECT_STREQ("reply larger than 65535 bytes", session.GetErrorText().Get());
    }
}

TEST_F(HttpTest, UnsafeFieldsAreRefused)
{
    TestServer server({Reply("status=ok")});
    xHttpSession session;
    session.SetServerName(server.Address().c_str());
    ASSERT_TRUE(session.Connect());

    const std::string boundaryValue = "a--" + kBoundary + "secret";
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"user\r\nX-Forged: 1", "a"},
        {"user", "a\r\n--x"},
        {"user", "line\nbreak-secret"},
        {"user", "cr\rsecret"},
        {"user", boundaryValue.c_str()},
        {"us\"er", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        xHttpFormDataWrapper request;
        ASSERT_TRUE(request.Begin(&session));
        request.SetObjectName("/login");
        EXPECT_TRUE(request.AddField("before", "ok"));
        EXPECT_FALSE(request.AddField(c.key, c.value));
        EXPECT_TRUE(request.IsRefused());
        request.BuildRequest();
        EXPECT_TRUE(request.GetRequestHeaders().IsEmpty());
        EXPECT_TRUE(request.GetFormData().IsEmpty());
        xString reply;
        EXPECT_FALSE(request.Send(reply));

        // Begin starts afresh.
        ASSERT_TRUE(request.Begin(&session));
        EXPECT_FALSE(request.IsRefused());
    }
    EXPECT_EQ(std::string::npos, log.text.find("secret"));

    // Nothing reached the server; a clean request afterwards does.
    xString reply;
    ASSERT_TRUE(Post(session, "/login", {{"user", "a"}}, reply));
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(std::string::npos, requests[0].find("Forged"));
}

TEST_F(HttpTest, ProxyComesFromTheEnvironment)
{
    TestServer proxy({Reply("status=ok")});
    setenv("http_proxy", ("http://" + proxy.Address()).c_str(), 1);
    xHttpSession session;
    session.SetServerName("scores.example.invalid");
    xString reply;
    ASSERT_TRUE(Post(session, "/scholix/login", {{"user", "a"}}, reply)) << session.GetErrorText().Get();
    EXPECT_STREQ("status=ok", reply.Get());
    std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(1u, requests.size());
    ParsedRequest r = Parse(requests[0]);
    EXPECT_EQ("POST http://scores.example.invalid/scholix/login HTTP/1.1", r.requestLine);
    EXPECT_EQ("scores.example.invalid", r.byName["host"]);
}

TEST_F(HttpTest, ServerAddresses)
{
    struct Case {
        const char* address;
        bool ok;
    } cases[] = {
        {"127.0.0.1:8080", true},
        {"http://scores.example.invalid", true},
        {"https://scores.example.invalid:8443/base", true},
        {"HTTPS://scores.example.invalid", true},
        {"ftp://scores.example.invalid", false},
        {"file:///etc/passwd", false},
        {"http://anna:pw-in-address@scores.example.invalid", false},
        {"http://scores.example.invalid/?q=1", false},
        {"http://", false},
        {"scores example", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        xHttpSession session;
        session.SetServerName(c.address);
        EXPECT_EQ(c.ok, session.Connect());
        EXPECT_EQ(c.ok, session.IsConnected());
        EXPECT_EQ(c.ok, session.GetErrorText().IsEmpty());
        if (!c.ok) {
            // A failed connect leaves the session free to try again.
            session.SetServerName("127.0.0.1:1");
            EXPECT_TRUE(session.Connect());
        }
    }
    EXPECT_EQ(std::string::npos, log.text.find("pw-in-address"));
}

TEST_F(HttpTest, ServerBasePathAndObjectNames)
{
    TestServer server({Reply("a"), Reply("b"), Reply("c")});
    xHttpSession session;
    session.SetServerName(("http://" + server.Address() + "/base/").c_str());
    ASSERT_TRUE(session.Connect());
    xString reply;
    ASSERT_TRUE(session.SendRequest("/x/y", "", "body", reply));
    ASSERT_TRUE(session.SendRequest("z", "X-One: 1\r\nX-Two: 2\r\n", "body", reply));
    // Object names with blanks or line breaks cannot form a request line.
    EXPECT_FALSE(session.SendRequest("a b", "", "body", reply));
    EXPECT_FALSE(session.SendRequest("a\r\nHost: evil", "", "body", reply));
    std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("POST /base/x/y HTTP/1.1", Parse(requests[0]).requestLine);
    ParsedRequest r = Parse(requests[1]);
    EXPECT_EQ("POST /base/z HTTP/1.1", r.requestLine);
    EXPECT_EQ("1", r.byName["x-one"]);
    EXPECT_EQ("2", r.byName["x-two"]);
    EXPECT_EQ("body", r.body);
}

//------------------------------------------------------------------------------
// https against "openssl s_server" with a certificate made for the test.
namespace {

int RunQuietly(const std::vector<std::string>& args)
{
    return xtest::Run(args).status;
}


} // namespace

TEST_F(HttpTest, HttpsChecksTheCertificate)
{
    xtest::TempDir dir;
    std::string cert = dir.File("cert.pem"), key = dir.File("key.pem");
    if (0 != RunQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                         "-addext", "subjectAltName=IP:127.0.0.1"})) {
        GTEST_SKIP() << "no openssl program to make a test certificate";
    }
    signal(SIGPIPE, SIG_IGN);

    // Not trusted: refused before anything is sent.
    {
        TlsServer server(cert, key, Reply("status=ok"));
        ASSERT_TRUE(server.Ready());
        xHttpSession session;
        session.SetServerName(("https://127.0.0.1:" + std::to_string(server.Port())).c_str());
        xString reply;
        EXPECT_FALSE(Post(session, "/login", {{"user", "a"}}, reply));
        EXPECT_TRUE(Mentions(session.GetErrorText().Get(), "certificate")) << session.GetErrorText().Get();
    }
    // Trusted: the exchange works.
    {
        TlsServer server(cert, key, Reply("status=ok"));
        ASSERT_TRUE(server.Ready());
        xHttpSession session;
        session.SetServerName(("https://127.0.0.1:" + std::to_string(server.Port())).c_str());
        session.SetCaFile(cert.c_str());
        xString reply;
        EXPECT_TRUE(Post(session, "/login", {{"user", "a"}}, reply)) << session.GetErrorText().Get();
        EXPECT_STREQ("status=ok", reply.Get());
    }
}

//------------------------------------------------------------------------------
TEST(HttpResponseCracker, SplitsRepliesAndCookies)
{
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> pairs;
    } cases[] = {
        {"status=ok\r\nrank=12\r\n", {{"status", "ok"}, {"rank", "12"}}},
        {"status=ok\nrank=12", {{"status", "ok"}, {"rank", "12"}}},
        {"status=ok;message=", {{"status", "ok"}}},
        {"a==b", {{"a", "b"}}},
        {"a=b=c", {}},
        {"", {}},
        {"JSESSIONID=A1B2; Path=/", {{"JSESSIONID", "A1B2"}, {"Path", "/"}}},
        {"status=error message=badPassword", {{"status", "error"}, {"message", "badPassword"}}},
        {"a=b=c =x x= status==ok", {{"status", "ok"}}},
        {";; \r\n k=v ;;", {{"k", "v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xHttpResponseCracker cracker(c.text);
        ASSERT_EQ(int(c.pairs.size()), cracker.GetNumPairs());
        for (size_t i = 0; i < c.pairs.size(); i++) {
            EXPECT_STREQ(c.pairs[i].first.c_str(), cracker.GetKeyAt(int(i)).Get());
            EXPECT_STREQ(c.pairs[i].second.c_str(), cracker.GetValueAt(int(i)).Get());
            EXPECT_TRUE(cracker.HasKey(c.pairs[i].first.c_str()));
        }
    }

    // The first of equal keys counts; keys are case-sensitive; a missing key
    // gives an empty value.
    xHttpResponseCracker cracker("k=1;k=2 Status=x");
    EXPECT_STREQ("1", cracker.GetValue("k").Get());
    EXPECT_FALSE(cracker.HasKey("status"));
    EXPECT_STREQ("", cracker.GetValue("status").Get());
    EXPECT_STREQ("", cracker.GetValue("rank").Get());
    X_EXPECT_FATAL(cracker.HasKey(""), "expression: !key.IsEmpty\\(\\)");
}

TEST(HttpMisuse, IsFatal)
{
    X_EXPECT_FATAL({
        xHttpSession s;
        s.Disconnect();
    }, "expression: this->IsConnected\\(\\)");
    X_EXPECT_FATAL({
        xHttpSession s;
        s.Connect();
    }, "expression: !this->serverName.IsEmpty\\(\\)");
    X_EXPECT_FATAL({
        xHttpSession s;
        s.SetServerName("127.0.0.1:1");
        s.Connect();
        s.Connect();
    }, "expression: !this->IsConnected\\(\\)");
    X_EXPECT_FATAL({
        xHttpSession s;
        xHttpFormDataWrapper w;
        w.Begin(&s);
    }, "expression: session->IsConnected\\(\\)");
    X_EXPECT_FATAL({
        xHttpSession s;
        s.SetServerName("127.0.0.1:1");
        s.Connect();
        xHttpFormDataWrapper w;
        w.Begin(&s);
        w.BuildRequest();
    }, "expression: this->keys.Size\\(\\) > 0");
    X_EXPECT_FATAL({
        xHttpSession s;
        s.SetServerName("127.0.0.1:1");
        s.Connect();
        xHttpFormDataWrapper w;
        w.Begin(&s);
        w.AddField("k", "v");
        w.BuildRequest();
        xString reply;
        w.Send(reply);
    }, "expression: !this->objectName.IsEmpty\\(\\)");
}
