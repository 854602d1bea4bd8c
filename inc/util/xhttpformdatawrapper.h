#ifndef X_HTTPFORMDATAWRAPPER_H
#define X_HTTPFORMDATAWRAPPER_H
//------------------------------------------------------------------------------
//  xHttpFormDataWrapper: a POST request with a multipart form-data body,
//  sent through a connected xHttpSession.
//
//  Begin with a connected session, set the object name (the path on the
//  server), AddField per field in order, BuildRequest, Send. Begin empties
//  the fields, so one wrapper can send several requests in turn.
//
//  The body is built from engine texts (Windows-1252 bytes) and sent as
//  UTF-8. A field whose key or value holds a line break or the boundary
//  text, or whose key holds a double quote, could forge parts or headers of
//  the body: AddField refuses it, and the request is then not built or
//  sent until the next Begin.
//
//  A cookie text set on the wrapper ("JSESSIONID=<id>; Path=/") goes into
//  the session's cookie jar for the request's address before sending, so
//  the request carries it.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include "util/xarray.h"

class xHttpSession;

class xHttpFormDataWrapper {
public:
    // The multipart boundary of every request: 27 hyphens and
    // 299213203213844.
    static const char* const Boundary;

    // No session, no fields, empty texts.
    xHttpFormDataWrapper();
    ~xHttpFormDataWrapper();

    xHttpFormDataWrapper(const xHttpFormDataWrapper&) = delete;
    xHttpFormDataWrapper& operator=(const xHttpFormDataWrapper&) = delete;

    // Binds the request to a connected session and empties the fields.
    bool Begin(xHttpSession* session);
    // Appends a field; false (and the request refused) when the key or the
    // value is unsafe, see above.
    bool AddField(const xString& key, const xString& value);
    // Builds the request headers and the body from the fields.
    void BuildRequest();
    // Sends the built request; true when the server answered, with the
    // reply body in reply.
    bool Send(xString& reply);

    void SetObjectName(const char* name) { this->objectName = name; }
    const xString& GetObjectName() const { return this->objectName; }
    void SetCookie(const char* text) { this->cookie = text; }
    const xString& GetCookie() const { return this->cookie; }
    const xString& GetRequestHeaders() const { return this->requestHeaders; }
    const xString& GetFormData() const { return this->formData; }
    // True when a field was refused since the last Begin.
    bool IsRefused() const { return this->refused; }

private:
    xHttpSession* httpSession;
    xArray<xString> keys;
    xArray<xString> values;
    xString requestHeaders;
    xString formData;
    xString objectName;
    xString cookie;
    bool refused;
};

#endif
