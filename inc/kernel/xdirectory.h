#ifndef X_DIRECTORY_H
#define X_DIRECTORY_H
//------------------------------------------------------------------------------
//  xDirectory: enumerates a directory given by an assigned path. Entries
//  come sorted by name without regard to case; "." and ".." never appear.
//------------------------------------------------------------------------------
#include "kernel/xtypes.h"
#include "util/xstring.h"
#include "util/xarray.h"

class xDirectory {
public:
    enum EntryType {
        FILE = 0,
        DIRECTORY = 1,
    };

    xDirectory();
    virtual ~xDirectory();
    virtual bool Open(const char* dirName);
    virtual void Close();
    virtual bool IsOpen() const;
    virtual bool IsEmpty();
    virtual bool SetToFirstEntry();
    virtual bool SetToNextEntry();
    // The directory path, '/' and the entry's name.
    virtual const char* GetEntryName();
    virtual EntryType GetEntryType();

protected:
    bool empty;
    xString path;
    xString entryName;

private:
    struct Entry {
        xString name;
        bool isDir = false;
    };
    xArray<Entry> entries;
    int current;
};

#endif
