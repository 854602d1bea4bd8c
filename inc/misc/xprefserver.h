#ifndef X_PREFSERVER_H
#define X_PREFSERVER_H
//------------------------------------------------------------------------------
//  xPrefServer: keeps small typed settings of the user between runs, under a
//  company name and an application name.
//
//  This base holds the names and the open state and turns typed values into
//  text and back; a back end stores the texts (one per key) and overrides
//  Open, Close, KeyExists, WriteGeneric and ReadGeneric. Users set the two
//  names, open the server around a group of reads or writes and close it
//  again. A missing setting reads as the empty text, so as "", 0, 0.0,
//  false and the zero vector.
//
//  Stored texts: ints "%d", floats "%.6f", bools "true"/"false", vectors
//  "%f,%f,%f[,%f]".
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xstring.h"
#include "mathlib/vector.h"

class xPrefServer : public xRoot {
public:
    xPrefServer();
    virtual ~xPrefServer();
    static xPrefServer* Instance();

    void SetCompanyName(const xString& name) { this->companyName = name; }
    const xString& GetCompanyName() const { return this->companyName; }
    void SetApplicationName(const xString& name) { this->applicationName = name; }
    const xString& GetApplicationName() const { return this->applicationName; }

    // Opens the store of the current names; false when it cannot be opened
    // (the caller then skips its reads and writes).
    virtual bool Open();
    virtual void Close();
    bool IsOpen() const { return this->isOpen; }
    // True when a value is stored under the key.
    virtual bool KeyExists(const xString& key);

    bool WriteString(const xString& key, const xString& value);
    bool WriteInt(const xString& key, int value);
    bool WriteFloat(const xString& key, float value);
    bool WriteBool(const xString& key, bool value);
    bool WriteVector4(const xString& key, const vector4& value);
    bool WriteVector3(const xString& key, const vector3& value);

    xString ReadString(const xString& key);
    int ReadInt(const xString& key);
    float ReadFloat(const xString& key);
    // True only for the text "true".
    bool ReadBool(const xString& key);
    // The zero vector (with a log line) when the stored text does not split
    // at commas into exactly four, or three, parts.
    vector4 ReadVector4(const xString& key);
    vector3 ReadVector3(const xString& key);

protected:
    // Stores the text under the key; true on success.
    virtual bool WriteGeneric(const xString& key, const xString& value);
    // The text under the key, or "" when there is none.
    virtual xString ReadGeneric(const xString& key);

    bool isOpen;

private:
    // Splits the stored text at commas into exactly `num` floats; false
    // when the count differs.
    bool ReadFloats(const xString& key, float* out, int num, const char* caller);

    static xPrefServer* Singleton;

    xString companyName;
    xString applicationName;
};

#endif
