//------------------------------------------------------------------------------
//  xDirectory on disk directories.
//------------------------------------------------------------------------------
#include "kernel/xdirectory.h"
#include "kernel/xfileserver2.h"
#include "platform/os/xosfile.h"
#include <vector>

// Index -1 means no current entry.
xDirectory::xDirectory() : empty(true), current(-1)
{
}

xDirectory::~xDirectory()
{
    // Qualified calls keep the destructor on this class's own IsOpen and Close.
    if (this->xDirectory::IsOpen()) {
        x_printf("Warning: Directory destroyed before closing\n");
        this->xDirectory::Close();
    }
}

bool xDirectory::Open(const char* dirName)
{
    x_assert(!this->IsOpen());
    x_assert(dirName);
    x_assert(strlen(dirName) > 0);
    // The name is mangled first. An empty or unresolved result, or a path that is not a directory,
    // fails.
    xString mangled = xFileServer2::Instance()->ManglePath(dirName);
    if (mangled.IsEmpty() || xFileServer2::IsUnresolved(mangled.Get()) ||
        xOsGetPathKind(mangled.Get()) != xOsPathKind::Directory) {
        return false;
    }
    this->path = mangled;
    // A directory that exists but cannot be read does not open.
    if (!this->ReadEntries()) {
        this->path.Clear();
        return false;
    }
    this->empty = (0 == this->entries.Size());
    // An opened directory with entries starts at its first entry.
    this->current = this->empty ? -1 : 0;
    return true;
}

void xDirectory::Close()
{
    x_assert(this->IsOpen());
    this->entries.Clear();
    this->current = -1;
    this->path.Clear();
    this->entryName.Clear();
    this->empty = true;
}

bool xDirectory::IsOpen() const
{
    // Being open is defined by a non-empty path, so Close and a failed Open clear the path.
    return !this->path.IsEmpty();
}

bool xDirectory::IsEmpty()
{
    return this->empty;
}

bool xDirectory::ReadEntries()
{
    // The old list and position are dropped first, so a failed read leaves no entries.
    this->entries.Clear();
    this->current = -1;
    std::vector<xOsDirEntry> list;
    if (!xOsListDir(this->path.Get(), list)) {
        return false;
    }
    for (const xOsDirEntry& e : list) {
        Entry entry;
        entry.name = e.name.c_str();
        entry.isDir = e.isDir;
        this->entries.Append(entry);
    }
    return true;
}

bool xDirectory::SetToFirstEntry()
{
    x_assert(this->IsOpen());
    // Rereads the directory, so the listing reflects the disk at the time of this call.
    if (!this->ReadEntries() || 0 == this->entries.Size()) {
        return false;
    }
    this->current = 0;
    return true;
}

bool xDirectory::SetToNextEntry()
{
    x_assert(this->IsOpen());
    if (this->current < 0 || this->current >= this->entries.Size()) {
        return false;
    }
    // With 3 entries, a position of 2 moves to 3 and returns false. Later calls fail at the check
    // above.
    this->current++;
    return this->current < this->entries.Size();
}

const char* xDirectory::GetEntryName()
{
    x_assert(this->IsOpen());
    x_assert(this->HasEntry());
    // Builds the full path in a reused member, so the returned pointer stays valid only until the
    // next call or Close.
    this->entryName = this->path;
    // "/data" and "a.txt" give "/data/a.txt", and a trailing '/' is not doubled.
    if (this->path[this->path.Length() - 1] != '/') {
        this->entryName.Append("/");
    }
    this->entryName.Append(this->entries[this->current].name);
    return this->entryName.Get();
}

xDirectory::EntryType xDirectory::GetEntryType()
{
    x_assert(this->IsOpen());
    x_assert(this->HasEntry());
    return this->entries[this->current].isDir ? DIRECTORY : FILE;
}
