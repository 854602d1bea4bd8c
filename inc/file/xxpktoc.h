#ifndef X_XPKTOC_H
#define X_XPKTOC_H
//------------------------------------------------------------------------------
//  xXpkToc, xXpkTocEntry: the table of contents of an xpk archive, a tree
//  of directory and file entries below one root directory.
//
//  Archive layout (all integers little-endian, no gaps):
//    header     'XPK0', int32 header length (4), int32 data offset
//    table      from offset 12, blocks of code, int32 block length (the
//               bytes that follow) and fields:
//                 'DIR_'  int16 name length, name          (opens a directory)
//                 'FILE'  int32 offset, int32 length, int16 name length, name
//                 'DEND'  -                                (closes it)
//               it ends at the first other code
//    data       at the data offset: 'DATA', int32 data length, the file
//               contents back to back; a FILE's offset counts from the byte
//               after the data length
//  Names are single path components, stored in lower case.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xhashlist.h"
#include "util/xstring.h"

class xXpkToc;
class xXpkFileWrapper;

// Block codes.
enum : xFourCC {
    XPK_MAGIC = 'XPK0',
    XPK_DIR = 'DIR_',
    XPK_FILE = 'FILE',
    XPK_DEND = 'DEND',
    XPK_DATA = 'DATA',
};

class xXpkTocEntry : public xHashNode {
public:
    enum Type {
        DIR = 0,
        FILE = 1,
    };

    xXpkTocEntry(xXpkToc* toc, xXpkTocEntry* parent, const char* name, Type type, int fileOffset, int fileLength);
    // Deletes the children.
    ~xXpkTocEntry();

    Type GetType() const { return this->type; }
    xXpkTocEntry* GetParent() const { return this->parent; }
    xXpkToc* GetToc() const { return this->toc; }
    // For an entry read from an archive: the absolute position in the
    // archive file; for a table being built: the position within the data
    // area.
    int GetFileOffset() const { return this->fileOffset; }
    int GetFileLength() const { return this->fileLength; }

    bool HasChildren() const { return this->children && !this->children->IsEmpty(); }
    xXpkTocEntry* GetFirstChild() const;
    xXpkTocEntry* GetNextSibling() const { return static_cast<xXpkTocEntry*>(this->GetSucc()); }
    // The child of exactly that name (the last added of equal names).
    xXpkTocEntry* FindChild(const char* name) const;
    void AddChild(xXpkTocEntry* child);

    // The archive this entry was read from; null for a table being built.
    xXpkFileWrapper* GetFileWrapper() const;
    // The folder the archive lies in.
    const char* GetRootPath() const;
    // The root path, '/' and the names from the root down joined by '/'.
    xString GetFullName() const;

private:
    xXpkToc* toc;
    xXpkTocEntry* parent;
    Type type;
    int fileOffset;
    int fileLength;
    xHashList* children;
};

class xXpkToc {
public:
    enum {
        // Directories nested at most this deep, the root counted.
        STACKSIZE = 16,
        // Names of at most this many bytes.
        MAXNAMELEN = 511,
        // Full paths built from the table, from the archive's own folder
        // ("<folder>/<root>/..."), stay below this length; an archive
        // mounted below a longer path keeps that limit.
        MAXPATHLEN = 512,
        // Buckets of a directory's child table.
        NUMBUCKETS = 32,
    };

    xXpkToc();
    ~xXpkToc();

    // Deletes the tree and starts anew.
    void Clear();
    void SetRootPath(const char* path) { this->rootPath = path; }
    const char* GetRootPath() const { return this->rootPath.Get(); }
    void SetFileWrapper(xXpkFileWrapper* w) { this->fileWrapper = w; }
    xXpkFileWrapper* GetFileWrapper() const { return this->fileWrapper; }

    // Opens a directory: the first becomes the root, later ones children of
    // the current directory. Null when the root is closed already or the
    // nesting would pass STACKSIZE.
    xXpkTocEntry* BeginDirEntry(const char* name);
    // Adds a file to the current directory; null outside any directory.
    xXpkTocEntry* AddFileEntry(const char* name, int fileOffset, int fileLength);
    // Closes the current directory; false when none is open.
    bool EndDirEntry();

    xXpkTocEntry* GetRootEntry() const { return this->rootDir; }
    xXpkTocEntry* GetCurrentDirEntry() const { return this->curDir; }
    // The number of open directories.
    int GetDepth() const { return this->curDir ? this->curStackIndex + 1 : 0; }

    // The entry of an absolute (mangled) path below the root path, or null.
    // The part after the root path is compared in lower case; "." and ".."
    // are followed, but never above the root.
    xXpkTocEntry* FindEntry(const char* absPath) const;

    // True for a name the table can hold: 1 to MAXNAMELEN bytes, no '/',
    // '\' or zero byte, not "." or "..".
    static bool IsValidName(const char* name, int len);

private:
    xXpkToc(const xXpkToc&) = delete;
    xXpkToc& operator=(const xXpkToc&) = delete;

    xXpkTocEntry* rootDir;
    xString rootPath;
    xXpkTocEntry* curDir;
    int curStackIndex;
    xXpkTocEntry* stack[STACKSIZE];
    bool rootClosed;
    xXpkFileWrapper* fileWrapper;
};

#endif
