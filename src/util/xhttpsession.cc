//------------------------------------------------------------------------------
//  xHttpSession on libcurl.
//------------------------------------------------------------------------------
#include "util/xhttpsession.h"
#include <curl/curl.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The cookie jar every session shares. libcurl keeps the cookies in a share
// object; each transfer handle that joins it reads and writes the same jar.
class CookieJar {
public:
    // Runs once, on the first call of Jar(); a null share makes Connect and ClearCookies fail
    // instead of using a handle without the jar.
    CookieJar()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        this->share = curl_share_init();
        if (this->share) {
            // libcurl calls these around every access to shared data, so sessions on several
            // threads can use the one jar.
            curl_share_setopt(this->share, CURLSHOPT_LOCKFUNC, &CookieJar::Lock);
            curl_share_setopt(this->share, CURLSHOPT_UNLOCKFUNC, &CookieJar::Unlock);
            curl_share_setopt(this->share, CURLSHOPT_USERDATA, this);
            curl_share_setopt(this->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        }
    }
    ~CookieJar()
    {
        if (this->share) curl_share_cleanup(this->share);
    }
    CURLSH* Get() const { return this->share; }

private:
    // Each kind of shared data has its own mutex, so locking cookies never waits on another kind.
    static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user)
    {
        static_cast<CookieJar*>(user)->locks[Slot(data)].lock();
    }
    static void Unlock(CURL*, curl_lock_data data, void* user)
    {
        static_cast<CookieJar*>(user)->locks[Slot(data)].unlock();
    }
    // A kind outside the array falls on slot 0 rather than indexing past the end.
    static int Slot(curl_lock_data data)
    {
        int i = int(data);
        return (i >= 0 && i < int(CURL_LOCK_DATA_LAST)) ? i : 0;
    }

    CURLSH* share;
    // Sized to CURL_LOCK_DATA_LAST, so every kind below it has a slot.
    std::mutex locks[CURL_LOCK_DATA_LAST];
};

CookieJar& Jar()
{
    // A function-local static: built on first use and destroyed at program exit.
    static CookieJar jar;
    return jar;
}

// The reply body as it arrives, cut off at the size limit.
struct ReplyBuffer {
    std::string data;
    // Lets SendRequest tell its own cutoff apart from other transfer errors.
    bool tooLarge = false;
};

// Called once per received chunk; if the data so far plus this chunk would pass MaxReplySize,
// nothing of the chunk is kept.
size_t WriteReply(char* ptr, size_t size, size_t nmemb, void* user)
{
    ReplyBuffer* buf = static_cast<ReplyBuffer*>(user);
    size_t n = size * nmemb;
    if (buf->data.size() + n > size_t(xHttpSession::MaxReplySize)) {
        buf->tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    buf->data.append(ptr, n);
    return n;
}

// Tab, CR, LF and DEL all count, so any such text is kept out of log messages and cookie lines.
bool HasControlChar(const std::string& s)
{
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// Only spaces and tabs are trimmed; a text of nothing else gives an empty string.
std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Folds only ASCII letters, which suits domain names and attribute names.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Splits at a separator, keeping empty fields.
std::vector<std::string> Split(const std::string& s, char sep)
{
    // For example "a;;b" gives "a", "" and "b", and an empty text gives one empty string, so
    // parts[0] always exists.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = s.find(sep, start);
        if (pos == std::string::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, pos - start));
        start = pos + 1;
    }
}

// Whether a cookie of the domain (with or without tail matching) belongs to
// the host.
bool DomainMatches(std::string domain, bool tailMatch, const std::string& host)
{
    // Domain "b.c" with tail matching belongs to host "a.b.c": the last three characters match and
    // the one before them is a dot; host "xb.c" fails the length test, since 4 is not more than 3
    // + 1.
    if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
    if (EqualNoCase(domain, host)) return true;
    if (!tailMatch || host.size() <= domain.size() + 1) return false;
    std::string tail = host.substr(host.size() - domain.size());
    return host[host.size() - domain.size() - 1] == '.' && EqualNoCase(tail, domain);
}

// Whether a cookie of the path is sent with a request of the request path.
bool PathMatches(const std::string& cookiePath, const std::string& requestPath)
{
    // Cookie path "/a" matches "/a/b" because the next character is '/', but not "/ab"; "/a/"
    // matches "/a/b" by its own trailing slash.
    if (cookiePath.empty() || cookiePath == requestPath) return true;
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

// A limit of seconds in libcurl's milliseconds, where 0 is no limit: a
// positive one never rounds down to none, and one beyond what the option
// holds is the longest it takes (nearly 25 days) rather than a figure
// libcurl refuses, which would leave the limit of the handle's last request.
long LimitMs(float sec)
{
    // NaN and negative values also give 0, since the comparison is false for them.
    if (!(sec > 0.0f)) return 0L;
    const double ms = double(sec) * 1000.0;
    if (!(ms < double(INT_MAX))) return long(INT_MAX);
    // For example 0.0004 s is 0.4 ms, which rounds to 0 and is raised to 1; 3,000,000 s would be
    // 3e9 ms and is cut to INT_MAX.
    return std::max(1L, long(std::lround(ms)));
}

std::string UrlPart(CURLU* url, CURLUPart part)
{
    char* text = 0;
    std::string result;
    // A part the address lacks gives an empty string.
    if (CURLUE_OK == curl_url_get(url, part, &text, 0) && text) {
        result = text;
    }
    curl_free(text);
    return result;
}

} // namespace

//------------------------------------------------------------------------------
xHttpSession::xHttpSession()
    : connected(false),
      agentName("Xelvar2::HttpSession"),
      connectTimeout(15.0f),
      totalTimeout(60.0f),
      statusCode(0),
      hInternet(0),
      hConnect(0),
      secure(false)
{
}

// Frees the transfer and address handles if the session is still connected.
xHttpSession::~xHttpSession()
{
    if (this->IsConnected()) {
        this->Disconnect();
    }
}

void xHttpSession::SetError(const char* fmt, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    // Longer messages are cut to fit the 1024-byte buffer.
    vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    // Error texts of the transfer library end in a line break.
    size_t len = strlen(buf);
    while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r')) buf[--len] = 0;
    // Kept in errorText for the caller, and also logged.
    this->errorText = buf;
    x_printf("xHttpSession: %s\n", buf);
}

bool xHttpSession::Connect()
{
    x_assert(!this->IsConnected());
    x_assert(0 == this->hInternet);
    x_assert(!this->serverName.IsEmpty());
    x_assert(!this->agentName.IsEmpty());

    // Reached before any handle exists, so the jar is set up first; without it no session is
    // opened.
    CURLSH* share = Jar().Get();
    CURL* curl = share ? curl_easy_init() : 0;
    if (!curl) {
        this->errorText = share ? "curl_easy_init() failed!" : "the shared cookie jar could not be set up!";
        x_printf("xHttpSession::Connect(): %s\n", this->errorText.Get());
        return false;
    }

    // The address: a host with an optional port, with the scheme in front
    // or plain http. Credentials belong in the user name and password, not
    // in the address, where they would end up in messages.
    std::string address = this->serverName.Get();
    if (address.find("://") == std::string::npos) {
        address = "http://" + address;
    }
    CURLU* url = curl_url();
    bool ok = url && (CURLUE_OK == curl_url_set(url, CURLUPART_URL, address.c_str(), 0));
    std::string scheme, host;
    if (ok) {
        scheme = UrlPart(url, CURLUPART_SCHEME);
        host = UrlPart(url, CURLUPART_HOST);
        // Only http and https with a host pass; user, password, query and fragment are refused, so
        // the base address is host, port and path only.
        ok = (scheme == "http" || scheme == "https") && !host.empty() &&
             UrlPart(url, CURLUPART_USER).empty() && UrlPart(url, CURLUPART_PASSWORD).empty() &&
             UrlPart(url, CURLUPART_QUERY).empty() && UrlPart(url, CURLUPART_FRAGMENT).empty();
    }
    if (!ok) {
        // A failed connect leaves nothing open, so the session may try again.
        if (url) curl_url_cleanup(url);
        curl_easy_cleanup(curl);
        const char* shown = this->serverName.Get();
        // An address with control characters or '@' is shown as "?", since '@' may carry
        // credentials.
        if (HasControlChar(shown) || strchr(shown, '@')) shown = "?";
        this->SetError("unusable server address '%s' (expected [http:// or https://]host[:port][/path])", shown);
        return false;
    }
    // An IPv6 literal loses its brackets, so host compares with the cookie domains in ReadCookie
    // and the cookie lines in StoreCookie.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    this->host.Set(host.c_str(), host.size());
    // ReadCookie uses this to pass on secure-only cookies only in https sessions.
    this->secure = (scheme == "https");
    // Join the shared jar; the empty cookie file name switches the cookie
    // engine on without reading a file.
    curl_easy_setopt(curl, CURLOPT_SHARE, share);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    this->hInternet = curl;
    // The parsed address stays open as the base from which BuildUrl builds each request address.
    this->hConnect = url;
    this->connected = true;
    return true;
}

// Frees both handles and clears them, so Connect's checks pass again afterwards.
void xHttpSession::Disconnect()
{
    x_assert(this->IsConnected());
    if (this->hConnect) {
        curl_url_cleanup(static_cast<CURLU*>(this->hConnect));
        this->hConnect = 0;
    }
    if (this->hInternet) {
        curl_easy_cleanup(static_cast<CURL*>(this->hInternet));
        this->hInternet = 0;
    }
    this->connected = false;
}

bool xHttpSession::BuildUrl(const xString& object, xString& urlText, xString& path)
{
    std::string base = UrlPart(static_cast<CURLU*>(this->hConnect), CURLUPART_URL);
    while (!base.empty() && base.back() == '/') base.pop_back();
    const char* obj = object.Get();
    std::string full = base + (obj[0] == '/' ? "" : "/") + obj;

    // Parsing refuses spaces and control characters, so nothing can reach
    // the request line but a path.
    CURLU* url = curl_url();
    bool ok = url && (CURLUE_OK == curl_url_set(url, CURLUPART_URL, full.c_str(), 0));
    if (ok) {
        std::string u = UrlPart(url, CURLUPART_URL);
        std::string p = UrlPart(url, CURLUPART_PATH);
        // Both texts must fit an xString, since they are stored in one.
        ok = !u.empty() && u.size() <= xString::MaxLength && p.size() <= xString::MaxLength;
        if (ok) {
            urlText.Set(u.c_str(), u.size());
            path.Set(p.c_str(), p.size());
        }
    }
    if (url) curl_url_cleanup(url);
    return ok;
}

bool xHttpSession::SendRequest(const xString& object, const xString& headers, const xString& body, xString& reply)
{
    x_assert(this->IsConnected());
    x_assert(!object.IsEmpty());
    x_assert(this->hConnect);
    reply.Clear();

    xString url, path;
    if (!this->BuildUrl(object, url, path)) {
        this->SetError("unusable object name '%s'", HasControlChar(object.Get()) ? "?" : object.Get());
        return false;
    }

    CURL* curl = static_cast<CURL*>(this->hInternet);
    // The extra header lines; curl's own Accept and Expect lines are left
    // out, so the server sees what the caller asked for.
    struct curl_slist* headerList = 0;
    {
        // Split at CR or LF; the empty piece between CR and LF is skipped, so "A: 1\r\nB: 2\r\n"
        // gives two lines.
        std::string all = headers.Get();
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find_first_of("\r\n", start);
            if (end == std::string::npos) end = all.size();
            if (end > start) headerList = curl_slist_append(headerList, all.substr(start, end - start).c_str());
            start = end + 1;
        }
        // A header name with nothing after the colon makes libcurl leave out its own header of
        // that name.
        headerList = curl_slist_append(headerList, "Accept:");
        headerList = curl_slist_append(headerList, "Expect:");
    }

    ReplyBuffer replyBuffer;
    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = 0;

    curl_easy_setopt(curl, CURLOPT_URL, url.Get());
    // Only http and https may be used, and redirects are not followed, so a reply can never send
    // the request elsewhere.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, (long) CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl does not copy these fields, so body must stay alive until curl_easy_perform returns,
    // which it does for this call.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.Get());
    // The length is given, so libcurl does not measure the body as a C string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, (long) body.Length());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, this->agentName.Get());
    // Certificate and host name are both checked; caFile, if set, replaces the default certificate
    // store.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!this->caFile.IsEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, this->caFile.Get());
    }
    if (!this->userName.IsEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, this->userName.Get());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, this->password.Get());
        // Lets libcurl choose Basic or Digest, whichever the server asks for.
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, (long) (CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, LimitMs(this->connectTimeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, LimitMs(this->totalTimeout));
    // Refuses a reply whose announced size is too large before it arrives; WriteReply catches
    // replies that announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, (long) MaxReplySize);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &replyBuffer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode res = curl_easy_perform(curl);

    // Nothing of this call may stay behind in the handle.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, (char*) 0);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, (void*) 0);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, (struct curl_slist*) 0);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, (char*) 0);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    curl_slist_free_all(headerList);

    if (res != CURLE_OK) {
        // Either limit may end the transfer, and both are reported the same way.
        if (replyBuffer.tooLarge || res == CURLE_FILESIZE_EXCEEDED) {
            this->SetError("reply larger than %d bytes", MaxReplySize);
        } else {
            // The error buffer holds libcurl's detailed message; its short code text is used only
            // if that is empty.
            this->SetError("%s", errorBuffer[0] ? errorBuffer : curl_easy_strerror(res));
        }
        return false;
    }

    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // Any HTTP status, 404 and 500 included, counts as success here; the caller reads statusCode
    // to tell them apart.
    this->statusCode = int(code);
    // The cookie is taken from the jar after each successful reply, matched to the path of this
    // request.
    this->ReadCookie(path.Get());
    reply.Set(replyBuffer.data.c_str(), replyBuffer.data.size());
    return true;
}

void xHttpSession::ReadCookie(const char* requestPath)
{
    // Cleared first, so a failed read or no match leaves no cookie from an earlier reply.
    this->cookie.Clear();
    CURL* curl = static_cast<CURL*>(this->hInternet);
    struct curl_slist* list = 0;
    // The list holds every cookie in the shared jar, from every session, so the loop below keeps
    // only those for this host and path.
    if (CURLE_OK != curl_easy_getinfo(curl, CURLINFO_COOKIELIST, &list) || !list) {
        return;
    }

    // The jar's lines: domain, tail match, path, secure, expiry, name, value.
    std::string text;
    std::string host = this->host.Get();
    time_t now = time(0);
    for (struct curl_slist* l = list; l; l = l->next) {
        std::vector<std::string> f = Split(l->data, '\t');
        // Lines with fewer than seven tab-separated fields are skipped.
        if (f.size() < 7) continue;
        std::string domain = f[0];
        static const char httpOnly[] = "#HttpOnly_";
        // Cookies marked HttpOnly carry this prefix on their domain; it is removed before
        // matching.
        if (domain.compare(0, sizeof(httpOnly) - 1, httpOnly) == 0) {
            domain.erase(0, sizeof(httpOnly) - 1);
        }
        // Nameless cookies, other hosts and other paths are skipped.
        if (f[5].empty() || !DomainMatches(domain, f[1] == "TRUE", host) || !PathMatches(f[2], requestPath)) {
            continue;
        }
        if (f[3] == "TRUE" && !this->secure) continue;
        long long expires = strtoll(f[4].c_str(), 0, 10);
        // An expiry of 0 marks a session cookie, which is kept; others are dropped once past.
        if (expires != 0 && expires < (long long) now) continue;
        if (!text.empty()) text += "; ";
        // Two cookies a=1 and b=2 give "a=1; b=2".
        text += f[5] + "=" + f[6];
    }
    curl_slist_free_all(list);

    if (text.empty()) return;
    // A text that is too long leaves cookie empty rather than cut.
    if (text.size() > size_t(MaxCookieLength)) {
        x_printf("xHttpSession: cookie text longer than %d characters, not read\n", MaxCookieLength);
        return;
    }
    this->cookie.Set(text.c_str(), text.size());
    x_printf("xHttpSession: received a cookie\n");
}

bool xHttpSession::StoreCookie(const xString& object, const xString& cookieText)
{
    x_assert(this->IsConnected());
    xString url, path;
    if (!this->BuildUrl(object, url, path)) {
        x_printf("xHttpSession::StoreCookie(): unusable object name\n");
        return false;
    }

    // "name=value" first, then attributes; only Path counts.
    std::vector<std::string> parts = Split(cookieText.Get(), ';');
    // "sid=abc; Path=/app; HttpOnly" gives name sid, value abc and path /app; HttpOnly has no '='
    // and is ignored.
    std::string pair = Trim(parts[0]);
    size_t eq = pair.find('=');
    std::string name = (eq == std::string::npos) ? std::string() : Trim(pair.substr(0, eq));
    std::string value = (eq == std::string::npos) ? std::string() : Trim(pair.substr(eq + 1));
    std::string cookiePath = "/";
    for (size_t i = 1; i < parts.size(); i++) {
        std::string attr = Trim(parts[i]);
        size_t aeq = attr.find('=');
        if (aeq != std::string::npos && EqualNoCase(Trim(attr.substr(0, aeq)), "path")) {
            cookiePath = Trim(attr.substr(aeq + 1));
        }
    }
    // The name, value and path must not break the tab-separated jar line or the Cookie header, and
    // the path must start with '/'.
    bool clean = !name.empty() && !HasControlChar(cookieText.Get()) &&
                 name.find_first_of(" =,\"") == std::string::npos &&
                 value.find_first_of(" ,") == std::string::npos &&
                 !cookiePath.empty() && cookiePath[0] == '/' && cookiePath.find(' ') == std::string::npos;
    if (!clean) {
        // The text may hold a session id: it is not logged.
        x_printf("xHttpSession::StoreCookie(): not a usable cookie text\n");
        return false;
    }

    // A jar line for this host without tail matching, not secure-only, with expiry 0, so it lasts
    // as a session cookie.
    std::string line = std::string(this->host.Get()) + "\tFALSE\t" + cookiePath + "\tFALSE\t0\t" + name + "\t" + value;
    CURL* curl = static_cast<CURL*>(this->hInternet);
    return CURLE_OK == curl_easy_setopt(curl, CURLOPT_COOKIELIST, line.c_str());
}

// A short-lived handle joins the jar, so this works without a connected session.
void xHttpSession::ClearCookies()
{
    CURLSH* share = Jar().Get();
    CURL* curl = share ? curl_easy_init() : 0;
    if (!curl) return;
    curl_easy_setopt(curl, CURLOPT_SHARE, share);
    // Removes every cookie in the shared jar, for all sessions at once.
    curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
    curl_easy_cleanup(curl);
}
