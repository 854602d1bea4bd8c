//------------------------------------------------------------------------------
//  xXpkFileServer: mounting, looking up and unmounting archives.
//------------------------------------------------------------------------------
#include "file/xxpkfileserver.h"
#include "file/xxpkbuilder.h"
#include "file/xxpkdirectory.h"
#include "file/xxpkfile.h"
#include "file/xxpkfilewrapper.h"
#include "file/xxpktoc.h"
#include "kernel/xdirectory.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosfile.h"
#include <cstring>

X_IMPLEMENT_CLASS(xXpkFileServer, "xfileserver2");

xXpkFileServer::xXpkFileServer()
{
}

xXpkFileServer::~xXpkFileServer()
{
    // The head is taken anew on each pass because RemoveArchive unlinks it; the loop ends once
    // every archive is unlinked and released.
    while (xNode* n = this->archiveList.GetHead()) {
        this->RemoveArchive(static_cast<xXpkFileWrapper*>(n->GetPtr()));
    }
    x_assert(this->archiveList.IsEmpty());
}

xXpkFileServer* xXpkFileServer::Current()
{
    // Null when no file server exists or the installed one is not an xxpkfileserver, so callers
    // use the disk only.
    if (!xFileServer2::HasInstance()) return nullptr;
    xFileServer2* fs = xFileServer2::Instance();
    return fs->IsA("xxpkfileserver") ? static_cast<xXpkFileServer*>(fs) : nullptr;
}

xDirectory* xXpkFileServer::NewDirectoryObject()
{
    // Directory and file objects created through this server are the archive-aware kinds.
    xDirectory* result = new xXpkDirectory;
    x_assert(result != 0);
    return result;
}

xFile* xXpkFileServer::NewFileObject()
{
    xFile* result = new xXpkFile;
    x_assert(result != 0);
    return result;
}

bool xXpkFileServer::MakePath(const char* dirName)
{
    x_assert(dirName);
    xString path = this->ManglePath(dirName);
    if (path.IsEmpty() || IsUnresolved(path.Get())) return false;

    // Only folders on disk count: one that exists inside an archive cannot
    // take files.
    xArray<xString> missing;
    xString cur = path;
    for (;;) {
        // Climbs from the full path until an existing disk folder is found, collecting each
        // missing level; example: '/a/b/c' with only '/a/' present collects '/a/b/c' and then
        // '/a/b/'.
        if (xOsGetPathKind(cur.Get()) == xOsPathKind::Directory) break;
        missing.Append(cur);
        int end = cur.Length() - 1;
        // A trailing '/' is skipped first, so the climb reaches the parent and not the same folder
        // again.
        if (end >= 0 && cur[end] == '/') end--;
        while (end >= 0 && cur[end] != '/') end--;
        // A path with no '/' left has no parent to climb to, so it fails.
        if (end < 0) return false;
        // The parent keeps its trailing '/', and a slash at index 0 gives the root '/'.
        cur = (end == 0) ? xString("/") : cur.ExtractRange(0, (uint)end + 1);
    }
    // Levels are created outermost first; the first failure returns false and leaves the levels
    // already made.
    for (int i = missing.Size() - 1; i >= 0; i--) {
        if (!xOsMakeDir(missing[i].Get())) return false;
    }
    return true;
}

//------------------------------------------------------------------------------
//  mounting

bool xXpkFileServer::Mount(const char* pathName)
{
    x_assert(pathName);
    xString path(pathName);
    x_assert(!path.IsEmpty());
    // Nothing is mounted when the file cannot be found.
    if (!this->FileExists(pathName)) return false;

    xString absFilename = this->ManglePath(pathName);
    // The archive's folder: cut after the last '/', without that '/'
    // (unless it is the file system's root).
    int slash = absFilename.Length() - 1;
    while (slash >= 0 && absFilename[slash] != '/') slash--;
    if (slash < 0) {
        x_printf("xXpkFileServer::Mount(): '%s' names no folder\n", pathName);
        return false;
    }
    xString rootPath = absFilename.ExtractRange(0, (uint)(slash > 0 ? slash : 1));
    return this->AddArchive(rootPath.Get(), absFilename.Get());
}

bool xXpkFileServer::AddArchive(const char* rootPathName, const char* absFilenameText, const char* readAs)
{
    x_assert(rootPathName && absFilenameText);
    xString rootPath(rootPathName);
    xString absFilename(absFilenameText);
    x_assert(!rootPath.IsEmpty());
    x_assert(!absFilename.IsEmpty());

    // The same file mounted again replaces the old mount.
    xNode* n = this->archiveList.GetHead();
    while (n) {
        // The successor is fetched before RemoveArchive can unlink the current node.
        xNode* next = n->GetSucc();
        xXpkFileWrapper* w = static_cast<xXpkFileWrapper*>(n->GetPtr());
        if (absFilename == w->GetFileName()) {
            this->RemoveArchive(w);
        }
        n = next;
    }

    xXpkFileWrapper* wrapper = new xXpkFileWrapper;
    // A wrapper that fails to open is released instead of linked.
    if (!wrapper->Open(this, rootPath.Get(), absFilename.Get(), readAs)) {
        wrapper->Release();
        return false;
    }
    // New archives go to the tail and FindTocEntry searches from the head, so when several
    // archives hold a path, the earliest mounted one answers.
    this->archiveList.AddTail(wrapper->GetNode());
    return true;
}

int xXpkFileServer::ParseDirectory(const char* dirNameText, const char* extensionText)
{
    x_assert(dirNameText && extensionText);
    xString dirName(dirNameText);
    xString extension(extensionText);
    x_assert(!dirName.IsEmpty());
    x_assert(!extension.IsEmpty());

    xString mangledDir = this->ManglePath(dirName.Get());
    // The qualified call bypasses this server's override, so the scan does not use the
    // archive-aware directory.
    xDirectory* dir = this->xFileServer2::NewDirectoryObject();
    if (!dir->Open(mangledDir.Get())) {
        x_printf("xXpkFileServer::ParseDirectory(): could not open dir '%s'\n", mangledDir.Get());
        delete dir;
        return 0;
    }
    int numMounted = 0;
    if (!dir->IsEmpty()) {
        do {
            // In a do-while, continue jumps to the condition, so skipped entries still advance the
            // listing.
            if (dir->GetEntryType() != xDirectory::FILE) continue;
            xString fullName(dir->GetEntryName());
            xString fileName = fullName.ExtractFileName();
            const char* dot = strrchr(fileName.Get(), '.');
            // The match is exact and case-sensitive on the text after the last dot; example: with
            // 'xpk', 'maps.xpk' mounts, but 'maps.XPK' and 'maps.xpk.bak' do not.
            if (!dot || extension != (dot + 1)) continue;
            x_printf("*** Reading xpk file '%s'\n", fullName.Get());
            // Every match is mounted at the scanned folder, whatever its own name.
            if (this->AddArchive(mangledDir.Get(), fullName.Get())) {
                numMounted++;
            }
        } while (dir->SetToNextEntry());
    }
    dir->Close();
    delete dir;
    return numMounted;
}

void xXpkFileServer::RemoveArchive(xXpkFileWrapper* wrapper)
{
    x_assert(wrapper);
    // The wrapper is unlinked before it is released, so the list never holds a released wrapper.
    wrapper->GetNode()->Remove();
    // Files still open on it keep it until they close.
    wrapper->Release();
}

void xXpkFileServer::RemoveArchivesWhere(const std::function<bool(const char* fileName)>& which)
{
    xNode* n = this->archiveList.GetHead();
    while (n) {
        // The successor is taken before the callback can cause the current node to be removed.
        xNode* next = n->GetSucc();
        xXpkFileWrapper* w = static_cast<xXpkFileWrapper*>(n->GetPtr());
        if (which(w->GetFileName())) this->RemoveArchive(w);
        n = next;
    }
}

void xXpkFileServer::ReleaseArchives(const char* pattern)
{
    x_assert(pattern);
    // Each archive's absolute file name is tested against the pattern with x_strmatch.
    this->RemoveArchivesWhere([pattern](const char* name) { return x_strmatch(name, pattern); });
}

void xXpkFileServer::ReleaseArchive(const char* absFilename)
{
    x_assert(absFilename);
    // An archive is removed only when its absolute file name equals the given one exactly, case
    // included.
    this->RemoveArchivesWhere([absFilename](const char* name) { return 0 == strcmp(name, absFilename); });
}

xXpkTocEntry* xXpkFileServer::FindTocEntry(const char* absPath)
{
    x_assert(absPath);
    // Archives are asked in mount order, and the first table that resolves the path answers.
    for (xNode* n = this->archiveList.GetHead(); n; n = n->GetSucc()) {
        xXpkFileWrapper* w = static_cast<xXpkFileWrapper*>(n->GetPtr());
        if (xXpkTocEntry* entry = w->GetToc()->FindEntry(absPath)) {
            return entry;
        }
    }
    return nullptr;
}

int xXpkFileServer::GetNumArchives() const
{
    int num = 0;
    // The count comes from walking the list, so each call takes time linear in the number of
    // mounts.
    for (xNode* n = this->archiveList.GetHead(); n; n = n->GetSucc()) num++;
    return num;
}

xXpkFileWrapper* xXpkFileServer::GetArchive(int index) const
{
    int i = 0;
    for (xNode* n = this->archiveList.GetHead(); n; n = n->GetSucc(), i++) {
        // Counting starts at the head; a negative or too large index gives null.
        if (i == index) return static_cast<xXpkFileWrapper*>(n->GetPtr());
    }
    return nullptr;
}

//------------------------------------------------------------------------------
//  building

bool xXpkFileServer::BuildArchive(const char* rootPath, const char* dirName, const char* xpkName, bool noname)
{
    xXpkBuilder builder;
    // A new builder is made for each call; the second overload also passes the accept filter on.
    return builder.Build(this, rootPath, dirName, xpkName, noname);
}

bool xXpkFileServer::BuildArchive(const char* rootPath, const char* dirName, const char* xpkName, bool noname,
                                  const std::function<bool(const char*)>& accept)
{
    xXpkBuilder builder;
    return builder.Build(this, rootPath, dirName, xpkName, noname, accept);
}
