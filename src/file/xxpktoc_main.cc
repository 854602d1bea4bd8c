//------------------------------------------------------------------------------
//  xXpkToc, xXpkTocEntry
//------------------------------------------------------------------------------
#include "file/xxpktoc.h"
#include "file/xxpkfilewrapper.h"
#include <cstring>
#include <vector>

//------------------------------------------------------------------------------
//  entries

xXpkTocEntry::xXpkTocEntry(xXpkToc* toc, xXpkTocEntry* parent, const char* name, Type type, int fileOffset,
                           int fileLength)
    : xHashNode(name), toc(toc), parent(parent), type(type), fileOffset(fileOffset), fileLength(fileLength),
      children(nullptr)
{
    // Each entry belongs to one table; the name is its hash key, and offset and length are given
    // only for FILE entries.
    x_assert(toc);
}

xXpkTocEntry::~xXpkTocEntry()
{
    // Deleting an entry deletes its whole subtree, one child at a time from the head, and then the
    // list itself; Clear relies on this to free the whole tree through the root.
    if (this->children) {
        while (xHashNode* n = this->children->RemHead()) {
            delete static_cast<xXpkTocEntry*>(n);
        }
        delete this->children;
        this->children = nullptr;
    }
}

xXpkTocEntry* xXpkTocEntry::GetFirstChild() const
{
    // Children keep insertion order, which is the table's order; an entry without children has no
    // list and gives null.
    return this->children ? static_cast<xXpkTocEntry*>(this->children->GetHead()) : nullptr;
}

xXpkTocEntry* xXpkTocEntry::FindChild(const char* name) const
{
    x_assert(name);
    if (!this->children) return nullptr;
    // Lookup is by exact name through the hash list.
    return static_cast<xXpkTocEntry*>(this->children->Find(name));
}

void xXpkTocEntry::AddChild(xXpkTocEntry* child)
{
    x_assert(child);
    x_assert(DIR == this->type);
    if (!this->children) {
        // The hash list is created only when the first child arrives.
        this->children = new xHashList(xXpkToc::NUMBUCKETS);
    }
    this->children->AddTail(child);
}

xXpkFileWrapper* xXpkTocEntry::GetFileWrapper() const
{
    return this->toc->GetFileWrapper();
}

const char* xXpkTocEntry::GetRootPath() const
{
    return this->toc->GetRootPath();
}

xString xXpkTocEntry::GetFullName() const
{
    // Names from this entry up to the root, then joined the other way.
    const xXpkTocEntry* chain[xXpkToc::STACKSIZE + 1];
    int num = 0;
    // The chain is capped at STACKSIZE + 1 names, so the array cannot overflow.
    for (const xXpkTocEntry* e = this; e && num < xXpkToc::STACKSIZE + 1; e = e->parent) {
        chain[num++] = e;
    }
    xString result(this->toc->GetRootPath());
    for (int i = num - 1; i >= 0; i--) {
        // A '/' is added only when the result does not already end in one; example: root path
        // '/game/data' with chain 'maps', 'a.txt' gives '/game/data/maps/a.txt', and root '/'
        // gives '/maps/a.txt'.
        if (result.IsEmpty() || result[result.Length() - 1] != '/') {
            result.Append("/");
        }
        const char* name = chain[i]->GetName();
        result.Append(name ? name : "");
    }
    return result;
}

//------------------------------------------------------------------------------
//  table

xXpkToc::xXpkToc()
    : rootDir(nullptr), curDir(nullptr), curStackIndex(0), rootClosed(false), fileWrapper(nullptr)
{
    // The stack of enclosing directories starts out all null.
    memset(this->stack, 0, sizeof(this->stack));
}

xXpkToc::~xXpkToc()
{
    this->Clear();
}

void xXpkToc::Clear()
{
    // Deleting the root frees the whole tree, and the build state is reset so a new table can be
    // read.
    delete this->rootDir;
    this->rootDir = nullptr;
    this->curDir = nullptr;
    this->curStackIndex = 0;
    this->rootClosed = false;
    memset(this->stack, 0, sizeof(this->stack));
}

bool xXpkToc::IsValidName(const char* name, int len)
{
    // A valid name is a single path component of 1 to MAXNAMELEN bytes, with no NUL, '/' or '\\',
    // and not '.' or '..'; example: 'a.b' passes, while '..' and 'x/y' fail.
    if (!name || len < 1 || len > MAXNAMELEN) return false;
    for (int i = 0; i < len; i++) {
        char c = name[i];
        if (c == 0 || c == '/' || c == '\\') return false;
    }
    if (len == 1 && name[0] == '.') return false;
    if (len == 2 && name[0] == '.' && name[1] == '.') return false;
    return true;
}

xXpkTocEntry* xXpkToc::BeginDirEntry(const char* name)
{
    x_assert(name);
    if (!this->curDir) {
        // The one top-level directory.
        if (this->rootDir || this->rootClosed) return nullptr;
        this->rootDir = new xXpkTocEntry(this, nullptr, name, xXpkTocEntry::DIR, 0, 0);
        this->curDir = this->rootDir;
        this->curStackIndex = 0;
        return this->rootDir;
    }
    // Nesting stops at STACKSIZE levels; each new subdirectory pushes its parent onto the stack
    // and becomes the current directory.
    if (this->GetDepth() >= STACKSIZE) return nullptr;
    xXpkTocEntry* entry = new xXpkTocEntry(this, this->curDir, name, xXpkTocEntry::DIR, 0, 0);
    this->curDir->AddChild(entry);
    this->stack[this->curStackIndex++] = this->curDir;
    this->curDir = entry;
    return entry;
}

xXpkTocEntry* xXpkToc::AddFileEntry(const char* name, int fileOffset, int fileLength)
{
    x_assert(name);
    // Files need an open directory, so none can lie outside the root.
    if (!this->curDir) return nullptr;
    xXpkTocEntry* entry = new xXpkTocEntry(this, this->curDir, name, xXpkTocEntry::FILE, fileOffset, fileLength);
    this->curDir->AddChild(entry);
    return entry;
}

bool xXpkToc::EndDirEntry()
{
    if (!this->curDir) return false;
    // Closing a subdirectory pops its parent; closing the root leaves no current directory and
    // marks the root closed, so BeginDirEntry refuses another root.
    if (this->curStackIndex > 0) {
        this->curDir = this->stack[--this->curStackIndex];
        this->stack[this->curStackIndex] = nullptr;
    } else {
        this->curDir = nullptr;
        this->rootClosed = true;
    }
    return true;
}

xXpkTocEntry* xXpkToc::FindEntry(const char* absPath) const
{
    x_assert(this->rootDir);
    x_assert(absPath);

    // The root path must lead the path, followed by a separator (unless it
    // ends with one itself) and at least one more character.
    int rootLen = this->rootPath.Length();
    int pathLen = (int)strlen(absPath);
    // Example: root path '/game/data' with '/game/data/maps/a.txt' gives start 11 and the relative
    // text 'maps/a.txt', while '/game/database' fails because 'b' is not a separator.
    if (pathLen < rootLen || 0 != strncmp(absPath, this->rootPath.Get(), (size_t)rootLen)) return nullptr;
    int start = rootLen;
    if (rootLen == 0 || this->rootPath[rootLen - 1] != '/') {
        if (absPath[start] != '/' && absPath[start] != '\\') return nullptr;
        start++;
    }
    if (pathLen <= start) return nullptr;

    // Lower-cased once and split in place.
    std::vector<char> rel(absPath + start, absPath + pathLen + 1);
    for (char& c : rel) {
        // Only ASCII capitals are folded to lowercase.
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    char* s = rel.data();
    xXpkTocEntry* cur = nullptr;
    char* save = nullptr;
    for (char* part = strtok_r(s, "/\\", &save); part; part = strtok_r(nullptr, "/\\", &save)) {
        // The first component must name the root directory itself.
        if (!cur) {
            const char* rootName = this->rootDir->GetName();
            if (!rootName || 0 != strcmp(part, rootName)) return nullptr;
            cur = this->rootDir;
            continue;
        }
        // A '.' component is skipped, and '..' climbs to the parent; climbing above the root
        // fails.
        if (0 == strcmp(part, ".")) {
            continue;
        }
        if (0 == strcmp(part, "..")) {
            cur = cur->GetParent();
            if (!cur) return nullptr;
            continue;
        }
        // Any further component under a FILE entry fails.
        if (cur->GetType() != xXpkTocEntry::DIR) return nullptr;
        cur = cur->FindChild(part);
        if (!cur) return nullptr;
    }
    // When only separators follow the root path, no component matches and the result is null.
    return cur;
}
