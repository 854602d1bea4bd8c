//------------------------------------------------------------------------------
//  xPrefServer: typed preferences over a text store.
//------------------------------------------------------------------------------
#include "misc/xprefserver.h"
#include "kernel/xkernelserver.h"
#include <cstdlib>

X_IMPLEMENT_SINGLETON_CLASS(xPrefServer, "xroot");

// Holds the one live instance: the constructor sets it, the destructor clears it, and Instance
// reads it.
xPrefServer* xPrefServer::Singleton = 0;

// Constructing a second xPrefServer while one is alive trips the assert.
xPrefServer::xPrefServer() : isOpen(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xPrefServer::~xPrefServer()
{
    x_assert(Singleton);
    Singleton = 0;
}

// Asserts that an instance exists, so the server must be created before anything asks for it.
xPrefServer* xPrefServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// Requires the server to be closed with both names set, the same things n_open checks before
// calling; it reads nothing and only marks the server open.
bool xPrefServer::Open()
{
    x_assert(!this->isOpen);
    x_assert(!this->GetCompanyName().IsEmpty());
    x_assert(!this->GetApplicationName().IsEmpty());
    this->isOpen = true;
    return true;
}

void xPrefServer::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}

// The base store keeps no settings: no key exists, writes answer false and reads give an empty
// string, which ReadBool turns into false and ReadVector3 and ReadVector4 into zero vectors.
bool xPrefServer::KeyExists(const xString&)
{
    return false;
}

// Every typed writer below formats its value as text and ends here.
bool xPrefServer::WriteGeneric(const xString&, const xString&)
{
    return false;
}

xString xPrefServer::ReadGeneric(const xString&)
{
    return xString();
}

bool xPrefServer::WriteString(const xString& key, const xString& value)
{
    return this->WriteGeneric(key, value);
}

bool xPrefServer::WriteInt(const xString& key, int value)
{
    xString text;
    text.Format("%d", value);
    return this->WriteGeneric(key, text);
}

bool xPrefServer::WriteFloat(const xString& key, float value)
{
    xString text;
    text.Format("%.6f", value);
    // Six decimals: a value smaller in size than 0.0000005 is written as 0.000000 and reads back
    // as zero.
    return this->WriteGeneric(key, text);
}

bool xPrefServer::WriteBool(const xString& key, bool value)
{
    return this->WriteGeneric(key, value ? "true" : "false");
}

bool xPrefServer::WriteVector4(const xString& key, const vector4& value)
{
    xString text;
    // %f also gives six decimals, e.g. (1, 0.5, 0, 2) becomes 1.000000,0.500000,0.000000,2.000000,
    // the comma form that ReadFloats splits.
    text.Format("%f,%f,%f,%f", value.x, value.y, value.z, value.w);
    return this->WriteGeneric(key, text);
}

bool xPrefServer::WriteVector3(const xString& key, const vector3& value)
{
    xString text;
    text.Format("%f,%f,%f", value.x, value.y, value.z);
    return this->WriteGeneric(key, text);
}

xString xPrefServer::ReadString(const xString& key)
{
    return this->ReadGeneric(key);
}

int xPrefServer::ReadInt(const xString& key)
{
    return atoi(this->ReadGeneric(key).Get());
}

float xPrefServer::ReadFloat(const xString& key)
{
    return (float)atof(this->ReadGeneric(key).Get());
}

bool xPrefServer::ReadBool(const xString& key)
{
    // An exact match only: "True" or "1" read as false.
    return this->ReadGeneric(key) == "true";
}

// Splits the stored text on commas and requires exactly num parts; each part goes through atof, so
// a part like "x" becomes 0 without failing. Example: "1,2,3" asked for as a vector4 gives three
// parts, so all four outputs are zero and false is returned.
bool xPrefServer::ReadFloats(const xString& key, float* out, int num, const char* caller)
{
    xString text = this->ReadGeneric(key);
    xArray<xString> tokens;
    text.Tokenize(",", tokens);
    if (tokens.Size() != num) {
        // The store is a file the user may edit: a bad value falls back to
        // zero instead of ending the program.
        x_printf("xPrefServer::%s(): preference '%s' holds '%s', not %d comma-separated numbers; using zero\n",
                 caller, key.Get(), text.Get(), num);
        for (int i = 0; i < num; i++) out[i] = 0.0f;
        return false;
    }
    for (int i = 0; i < num; i++) {
        out[i] = (float)atof(tokens[i].Get());
    }
    return true;
}

vector4 xPrefServer::ReadVector4(const xString& key)
{
    float f[4];
    // The return value of ReadFloats can be ignored because on failure it has already filled f
    // with zeros.
    this->ReadFloats(key, f, 4, "ReadVector4");
    return vector4(f[0], f[1], f[2], f[3]);
}

vector3 xPrefServer::ReadVector3(const xString& key)
{
    float f[3];
    this->ReadFloats(key, f, 3, "ReadVector3");
    return vector3(f[0], f[1], f[2]);
}
