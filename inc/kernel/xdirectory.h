#ifndef X_DIRECTORY_H
#define X_DIRECTORY_H
//------------------------------------------------------------------------------
//  xDirectory: enumerates a directory given by an assigned path. Entries
//  come sorted by name without regard to case; "." and ".." never appear.
//  Not reference counted: whoever asked the file server for it deletes it.
//
//  Use: Open; unless IsEmpty, read GetEntryName and GetEntryType, then
//  advance until SetToNextEntry returns false; Close; delete.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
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
    // Opens an existing directory and positions on its first entry.
    virtual bool Open(const char* dirName);
    virtual void Close();
    virtual bool IsOpen() const;
    // True when the directory had no entries when it was opened.
    virtual bool IsEmpty();
    // Reads the directory afresh and positions on its first entry; true
    // when there is one.
    virtual bool SetToFirstEntry();
    // Moves to the next entry; false when there is none.
    virtual bool SetToNextEntry();
    // The directory path, '/' and the entry's name; valid until the next
    // entry operation or Close.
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
    // Lists the directory afresh, before the first entry.
    bool ReadEntries();
    // True while the position is on an entry.
    bool HasEntry() const { return this->current >= 0 && this->current < this->entries.Size(); }

    xArray<Entry> entries;
    int current;
};

#endif
