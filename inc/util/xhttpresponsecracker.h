#ifndef X_HTTPRESPONSECRACKER_H
#define X_HTTPRESPONSECRACKER_H
//------------------------------------------------------------------------------
//  xHttpResponseCracker: splits a reply text or a cookie text into
//  key/value pairs.
//
//  The text is split at every CR, LF, ";" and blank, each piece again at
//  "=" (runs of separators count as one, none at the ends give empty
//  parts); a piece of exactly two parts is a pair, any other piece is
//  ignored. So "status=ok\r\nrank=12" gives status and rank, and
//  "JSESSIONID=abc; Path=/" gives JSESSIONID and Path. Keys compare
//  case-sensitively; when a key occurs twice the first counts.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include "util/xarray.h"

class xHttpResponseCracker {
public:
    explicit xHttpResponseCracker(const xString& text);
    ~xHttpResponseCracker();

    // True when some pair has the key (which must not be empty).
    bool HasKey(const xString& key) const;
    // The value of the first pair with the key; an empty text when there
    // is none.
    xString GetValue(const xString& key) const;

    int GetNumPairs() const { return this->keys.Size(); }
    const xString& GetKeyAt(int i) const { return this->keys[i]; }
    const xString& GetValueAt(int i) const { return this->values[i]; }

private:
    // The index of the first pair with the key, or -1.
    int FindKey(const xString& key) const;

    xArray<xString> keys;
    xArray<xString> values;
};

#endif
