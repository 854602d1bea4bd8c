//------------------------------------------------------------------------------
//  xXpkDirectory
//------------------------------------------------------------------------------
#include "file/xxpkdirectory.h"
#include "file/xxpkfileserver.h"
#include "file/xxpkfilewrapper.h"
#include "file/xxpktoc.h"
#include <cstring>

// A new object holds no archive state: both flags are false and every pointer is null, so every
// query falls through to xDirectory until Open or CheckDiskEntry sets them.
xXpkDirectory::xXpkDirectory()
    : isXpkDir(false), isArchiveEntry(false), tocEntry(nullptr), curSearchEntry(nullptr), diskArchiveEntry(nullptr),
      dirWrapper(nullptr), entryWrapper(nullptr)
{
}

xXpkDirectory::~xXpkDirectory()
{
    // Only an archived directory is closed here; ClearArchiveState then drops any wrapper
    // references still held for either kind.
    if (this->isXpkDir && this->IsOpen()) {
        this->Close();
    }
    this->ClearArchiveState();
}

// Takes the reference on the new entry's wrapper before releasing the old one, so re-setting an
// entry of the same archive never drops its count to zero in between; a null entry clears both the
// entry and its flag.
void xXpkDirectory::SetArchiveEntry(xXpkTocEntry* entry)
{
    xXpkFileWrapper* w = entry ? entry->GetFileWrapper() : nullptr;
    if (w) w->AddRef();
    if (this->entryWrapper) this->entryWrapper->Release();
    this->entryWrapper = w;
    this->diskArchiveEntry = entry;
    this->isArchiveEntry = (nullptr != entry);
}

// Drops both wrapper references and resets every field so the object can be opened again; Open,
// Close and the destructor all call it.
void xXpkDirectory::ClearArchiveState()
{
    this->SetArchiveEntry(nullptr);
    if (this->dirWrapper) {
        this->dirWrapper->Release();
        this->dirWrapper = nullptr;
    }
    this->isXpkDir = false;
    this->tocEntry = nullptr;
    this->curSearchEntry = nullptr;
    this->xpkEntryName.Clear();
}

bool xXpkDirectory::Open(const char* dirName)
{
    x_assert(dirName);
    x_assert(!this->IsOpen());
    // Leftovers from an earlier use are cleared before either the disk or the archives are tried.
    this->ClearArchiveState();

    // The disk is tried first; the mounted archives are searched only when no real folder of that
    // name opens.
    if (xDirectory::Open(dirName)) {
        // Marks whether the first disk entry is itself a mounted .xpk file.
        this->CheckDiskEntry();
        return true;
    }
    xXpkFileServer* fs = xXpkFileServer::Current();
    if (!fs || !dirName[0]) return false;
    xString mangled = fs->ManglePath(dirName);
    if (mangled.IsEmpty() || xFileServer2::IsUnresolved(mangled.Get())) return false;
    xXpkTocEntry* entry = fs->FindTocEntry(mangled.Get());
    // The mangled name must resolve to a DIR entry in some mounted archive; a FILE entry, an empty
    // name or an unresolved path fails.
    if (!entry || entry->GetType() != xXpkTocEntry::DIR) return false;

    this->isXpkDir = true;
    this->tocEntry = entry;
    this->dirWrapper = entry->GetFileWrapper();
    x_assert(this->dirWrapper);
    // This reference pairs with the Release in ClearArchiveState.
    this->dirWrapper->AddRef();
    this->curSearchEntry = entry->GetFirstChild();
    // The base class counts as open while its path is set.
    this->path = mangled;
    // A directory entry with no children counts as empty.
    this->empty = !entry->HasChildren();
    return true;
}

void xXpkDirectory::Close()
{
    x_assert(this->IsOpen());
    this->ClearArchiveState();
    xDirectory::Close();
}

bool xXpkDirectory::IsEmpty()
{
    if (this->isXpkDir) return !this->tocEntry->HasChildren();
    return xDirectory::IsEmpty();
}

bool xXpkDirectory::SetToFirstEntry()
{
    x_assert(this->IsOpen());
    if (this->isXpkDir) {
        // Iteration restarts at the head of the child list; false when the directory has no
        // children.
        this->curSearchEntry = this->tocEntry->GetFirstChild();
        return nullptr != this->curSearchEntry;
    }
    bool ok = xDirectory::SetToFirstEntry();
    // Each disk step re-checks whether the new entry is an archive, and a failed step drops the
    // previous one so no stale archive entry is shown.
    if (ok) this->CheckDiskEntry();
    else this->SetArchiveEntry(nullptr);
    return ok;
}

bool xXpkDirectory::SetToNextEntry()
{
    x_assert(this->IsOpen());
    if (this->isXpkDir) {
        // Once the walk has passed the last child it stays at the end instead of following a null
        // entry.
        if (!this->curSearchEntry) return false;
        this->curSearchEntry = this->curSearchEntry->GetNextSibling();
        return nullptr != this->curSearchEntry;
    }
    bool ok = xDirectory::SetToNextEntry();
    if (ok) this->CheckDiskEntry();
    else this->SetArchiveEntry(nullptr);
    return ok;
}

void xXpkDirectory::CheckDiskEntry()
{
    this->SetArchiveEntry(nullptr);
    // Only a FILE entry of a non-empty listing qualifies; example: 'data/maps.xpk' has its last
    // '.' after its last '/' and the suffix 'xpk', so it is looked up, while 'a.xpk/b' and
    // 'maps.XPK' are not.
    if (this->xDirectory::IsEmpty() || xDirectory::GetEntryType() != FILE) return;
    xXpkFileServer* fs = xXpkFileServer::Current();
    if (!fs) return;
    const char* fullName = xDirectory::GetEntryName();
    const char* dot = strrchr(fullName, '.');
    const char* slash = strrchr(fullName, '/');
    if (!dot || (slash && dot < slash) || 0 != strcmp(dot + 1, "xpk")) return;
    // The entry becomes an archive entry only if the full disk name is found in a mounted table;
    // otherwise it stays a plain file.
    this->SetArchiveEntry(fs->FindTocEntry(fullName));
}

// While walking an archive the shown entry is the current child; on disk it is the entry's table
// entry, or null when there is none.
xXpkTocEntry* xXpkDirectory::ShownEntry() const
{
    if (this->isXpkDir) return this->curSearchEntry;
    return this->isArchiveEntry ? this->diskArchiveEntry : nullptr;
}

const char* xXpkDirectory::GetEntryName()
{
    x_assert(this->IsOpen());
    if (this->isXpkDir || this->isArchiveEntry) {
        xXpkTocEntry* entry = this->ShownEntry();
        x_assert(entry);
        // The full path is copied into xpkEntryName, so the returned pointer stays valid until the
        // next call.
        this->xpkEntryName = entry->GetFullName();
        return this->xpkEntryName.Get();
    }
    return xDirectory::GetEntryName();
}

xDirectory::EntryType xXpkDirectory::GetEntryType()
{
    x_assert(this->IsOpen());
    if (this->isXpkDir || this->isArchiveEntry) {
        xXpkTocEntry* entry = this->ShownEntry();
        x_assert(entry);
        // DIR maps to DIRECTORY and every other type to FILE.
        return entry->GetType() == xXpkTocEntry::DIR ? DIRECTORY : FILE;
    }
    return xDirectory::GetEntryType();
}
