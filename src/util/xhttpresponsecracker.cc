//------------------------------------------------------------------------------
//  xHttpResponseCracker: key/value pairs of a reply or cookie text.
//------------------------------------------------------------------------------
#include "util/xhttpresponsecracker.h"

xHttpResponseCracker::xHttpResponseCracker(const xString& text) : keys(0, 16), values(0, 16)
{
    xArray<xString> tokens;
    text.Tokenize("\r\n; ", tokens);
    for (int i = 0; i < tokens.Size(); i++) {
        xArray<xString> parts;
        if (2 == tokens[i].Tokenize("=", parts)) {
            this->keys.Append(parts[0]);
            this->values.Append(parts[1]);
        }
    }
}

xHttpResponseCracker::~xHttpResponseCracker()
{
}

int xHttpResponseCracker::FindKey(const xString& key) const
{
    for (int i = 0; i < this->keys.Size(); i++) {
        if (this->keys[i] == key) return i;
    }
    return -1;
}

bool xHttpResponseCracker::HasKey(const xString& key) const
{
    x_assert(!key.IsEmpty());
    return -1 != this->FindKey(key);
}

xString xHttpResponseCracker::GetValue(const xString& key) const
{
    x_assert(!key.IsEmpty());
    int valueIndex = this->FindKey(key);
    if (valueIndex == -1) {
        // A reply from outside decides which keys exist: a missing one is
        // an empty value, not the end of the program.
        x_printf("xHttpResponseCracker::GetValue(): no key '%s' in the reply\n", key.Get());
        return xString();
    }
    return this->values[valueIndex];
}
