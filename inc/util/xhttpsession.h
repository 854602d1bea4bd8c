#ifndef X_HTTPSESSION_H
#define X_HTTPSESSION_H
//------------------------------------------------------------------------------
//  xHttpSession: an HTTP/1.1 session that sends POST requests to one web
//  server and reads the whole reply.
//
//  Users create a session on the stack for one exchange: set the server
//  name (and, when the server asks for them, user name and password),
//  Connect, SendRequest any number of times, Disconnect (or let the
//  destructor do it).
//
//  The server name is a host with an optional port ("scores.example.org",
//  "127.0.0.1:8080"), optionally with the scheme in front
//  ("https://scores.example.org"); without a scheme it is plain http. https
//  always verifies the server's certificate and host name.
//
//  Any HTTP status is an answer: the body is read either way, and the status
//  is kept for who wants it. A reply must fit into an engine string
//  (MaxReplySize bytes); a larger one fails the request.
//
//  All sessions share one cookie jar for the life of the process, so a
//  cookie that the server set for one session is sent by later sessions to
//  the same server. After each request the session's cookie text holds the
//  cookies the jar keeps for the request's address, as "name=value" pairs
//  joined by "; ".
//
//  Proxies come from the environment (http_proxy, https_proxy, no_proxy and
//  their like). Nothing here writes passwords or cookie values to the log.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"

class xHttpSession {
public:
    // The largest reply a request accepts.
    static const int MaxReplySize = xString::MaxLength;
    // The longest cookie text a session takes in; longer ones are not read.
    static const int MaxCookieLength = 1023;

    // Disconnected, all texts empty but the agent name
    // "Xelvar2::HttpSession"; time-outs of 15 s to connect and 60 s for a
    // whole request.
    xHttpSession();
    // Disconnects when still connected.
    ~xHttpSession();

    xHttpSession(const xHttpSession&) = delete;
    xHttpSession& operator=(const xHttpSession&) = delete;

    // Checks the server address and prepares the transfer. False with the
    // error text set when the address cannot be used. Connections are made
    // by the requests themselves, so a server that is down shows up there.
    bool Connect();
    void Disconnect();
    bool IsConnected() const { return this->connected; }

    // One POST of the object (the path on the server, with or without a
    // leading '/') with the extra header lines (each ending in CR LF) and
    // the body. True when an answer came, whatever its status; reply then
    // holds the body and the cookie text is updated. False with the error
    // text set when nothing usable came back.
    bool SendRequest(const xString& object, const xString& headers, const xString& body, xString& reply);

    // Puts a cookie into the shared jar for the object's address, so that
    // the following requests carry it. The text is "name=value", optionally
    // followed by attributes such as "; Path=/" (only Path is used; the
    // default path is "/"). False when the text is not a clean cookie.
    bool StoreCookie(const xString& object, const xString& cookieText);
    // Empties the shared cookie jar.
    static void ClearCookies();

    void SetServerName(const char* name) { this->serverName = name; }
    const xString& GetServerName() const { return this->serverName; }
    void SetUserName(const char* name) { this->userName = name; }
    void SetPassword(const char* pw) { this->password = pw; }
    void SetAgentName(const char* name) { this->agentName = name; }
    const xString& GetAgentName() const { return this->agentName; }
    // Seconds, to the millisecond; values of 0 or less mean no limit, and
    // a positive one never rounds down to none.
    void SetConnectTimeout(float sec) { this->connectTimeout = sec; }
    void SetTotalTimeout(float sec) { this->totalTimeout = sec; }
    // A file of certificates to trust in place of the system's own store
    // (for a private server); empty for the system store.
    void SetCaFile(const char* path) { this->caFile = path; }

    // The text of the last failure; empty when there was none.
    const xString& GetErrorText() const { return this->errorText; }
    // The cookie text read after the last request.
    const xString& GetCookie() const { return this->cookie; }
    // The HTTP status of the last answer; 0 before one came.
    int GetStatusCode() const { return this->statusCode; }

private:
    // The address of the object: scheme, host, port and path.
    bool BuildUrl(const xString& object, xString& url, xString& path);
    void SetError(const char* fmt, ...) X_PRINTF(2, 3);
    void ReadCookie(const char* path);

    bool connected;
    xString userName;
    xString password;
    xString serverName;
    xString agentName;
    xString errorText;
    xString cookie;
    xString caFile;
    float connectTimeout;
    float totalTimeout;
    int statusCode;

    // From Connect: the transfer handle and the parsed server address
    // (scheme, host, port, base path), null while disconnected.
    void* hInternet;
    void* hConnect;
    bool secure;
    xString host;
};

#endif
