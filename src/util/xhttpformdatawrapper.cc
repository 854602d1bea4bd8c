//------------------------------------------------------------------------------
//  xHttpFormDataWrapper: multipart form-data requests.
//------------------------------------------------------------------------------
#include "util/xhttpformdatawrapper.h"
#include "util/xhttpsession.h"
#include "base/xcodepage.h"
#include <string>

// Separates the parts of the body and is also named in the Content-type header that BuildRequest
// writes, so IsUnsafe refuses any field text that holds it.
const char* const xHttpFormDataWrapper::Boundary = "---------------------------299213203213844";

namespace {

// Whether a text could end a line or a part of the body, or forge one.
bool IsUnsafe(const xString& text, bool isKey)
{
    // The checks below read the text as a C string, up to its first zero byte.
    const char* s = text.Get();
    // A CR or LF in a key would end the part header early, and in a value it would start a new
    // line of the body.
    if (strchr(s, '\r') || strchr(s, '\n')) return true;
    // A field holding the boundary would cut its part in two or open a forged part.
    if (strstr(s, xHttpFormDataWrapper::Boundary)) return true;
    // A key stands between double quotes in the part header.
    return isKey && strchr(s, '"');
}

} // namespace

xHttpFormDataWrapper::xHttpFormDataWrapper()
    : httpSession(0), keys(0, 16), values(0, 16), refused(false)
{
}

xHttpFormDataWrapper::~xHttpFormDataWrapper()
{
}

// Resets every field list and the refused flag, so one wrapper can be reused for request after
// request; objectName and cookie are not cleared here.
bool xHttpFormDataWrapper::Begin(xHttpSession* session)
{
    x_assert(session);
    x_assert(session->IsConnected());
    this->httpSession = session;
    this->keys.Clear();
    this->values.Clear();
    this->requestHeaders.Clear();
    this->formData.Clear();
    this->refused = false;
    return true;
}

bool xHttpFormDataWrapper::AddField(const xString& key, const xString& value)
{
    // Keys are tested with isKey true, since only they sit between double quotes; values may hold
    // quotes.
    bool badKey = IsUnsafe(key, true);
    if (badKey || IsUnsafe(value, false)) {
        // Neither the value (it may be a password) nor a broken key is shown.
        if (badKey) {
            x_printf("xHttpFormDataWrapper::AddField(): refused a field whose key holds a line break, a quote or the boundary\n");
        } else {
            x_printf("xHttpFormDataWrapper::AddField(): refused field '%s': its value holds a line break or the boundary\n",
                     key.Get());
        }
        // The flag stays set until the next Begin, so one bad field stops BuildRequest and Send
        // for the whole request.
        this->refused = true;
        return false;
    }
    // Keys and values are appended together, so index i of one always belongs to index i of the
    // other.
    this->keys.Append(key);
    this->values.Append(value);
    return true;
}

void xHttpFormDataWrapper::BuildRequest()
{
    // Cleared first, so that a refused or failed build leaves no headers or body from an earlier
    // request.
    this->requestHeaders.Clear();
    this->formData.Clear();
    if (this->refused) {
        x_printf("xHttpFormDataWrapper::BuildRequest(): a field was refused, no request built\n");
        return;
    }

    this->requestHeaders = "Content-type: multipart/form-data; boundary=";
    this->requestHeaders.Append(Boundary);
    this->requestHeaders.Append("\r\n");
    this->requestHeaders.Append("Connection: keep-alive");
    this->requestHeaders.Append("\r\n");

    x_assert(this->keys.Size() > 0);
    x_assert(this->keys.Size() == this->values.Size());

    // With one field a=1 and boundary B the body is --B CRLF, Content-Disposition: form-data;
    // name="a" CRLF CRLF, 1 CRLF, then --B-- CRLF.
    std::string body;
    for (int i = 0; i < this->keys.Size(); i++) {
        body += "--";
        body += Boundary;
        body += "\r\n";
        body += "Content-Disposition: form-data; name=\"";
        body += this->keys[i].Get();
        body += "\"\r\n\r\n";
        body += this->values[i].Get();
        body += "\r\n";
    }
    body += "--";
    body += Boundary;
    body += "--\r\n";

    // Engine texts are Windows-1252; the server reads UTF-8.
    std::string utf8 = x_cp1252toutf8(body.data(), body.size());
    // Checked after conversion, since characters above 0x7f become two or three bytes in UTF-8 and
    // the UTF-8 text is what gets stored.
    if (utf8.size() > xString::MaxLength) {
        x_printf("xHttpFormDataWrapper::BuildRequest(): body of %u bytes is too long, no request built\n",
                 (unsigned) utf8.size());
        this->requestHeaders.Clear();
        // Setting refused also makes Send fail instead of posting an empty body.
        this->refused = true;
        return;
    }
    this->formData.Set(utf8.data(), utf8.size());
}

bool xHttpFormDataWrapper::Send(xString& reply)
{
    x_assert(this->httpSession);
    // Cleared first, so every failure returns an empty reply.
    reply.Clear();
    if (this->refused) {
        x_printf("xHttpFormDataWrapper::Send(): the request was refused, nothing sent\n");
        return false;
    }
    x_assert(!this->requestHeaders.IsEmpty());
    x_assert(!this->objectName.IsEmpty());
    x_assert(!this->formData.IsEmpty());
    // The cookie is put into the jar for objectName before the request, so it goes out with it; if
    // it cannot be stored, nothing is sent.
    if (!this->cookie.IsEmpty()) {
        if (!this->httpSession->StoreCookie(this->objectName, this->cookie)) {
            return false;
        }
    }
    return this->httpSession->SendRequest(this->objectName, this->requestHeaders, this->formData, reply);
}
