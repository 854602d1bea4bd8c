//------------------------------------------------------------------------------
//  xFileServer2: assigns, path expansion, file and directory factories and
//  the file operations.
//------------------------------------------------------------------------------
#include "kernel/xfileserver2.h"
#include "kernel/xcrc.h"
#include "kernel/xdirectory.h"
#include "kernel/xenv.h"
#include "kernel/xfile.h"
#include "kernel/xfilenode.h"
#include "kernel/xkernelserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include "platform/os/xosprocess.h"
#include <cstdlib>

X_IMPLEMENT_SINGLETON_CLASS(xFileServer2, "xroot");

xFileServer2* xFileServer2::Singleton = nullptr;

static const char* const kUnknownAssign = "<unknown_assign>";
static const char* const kAssignDirPath = "/sys/share/assigns";

// Registers the one instance; the assertion catches a second server made while one exists.
xFileServer2::xFileServer2() : bytesRead(0), bytesWritten(0), numSeeks(0)
{
    x_assert(0 == Singleton);
    Singleton = this;

    // The assigns live in the hierarchy, so they survive the replacement of
    // the file server by a subclass.
    xRoot* dir = kernelServer->Lookup(kAssignDirPath);
    // An existing assign directory is reused, so assigns set under an earlier server stay; only a
    // first server builds them.
    if (dir) {
        this->assignDir = dir;
    } else {
        this->InitAssigns();
    }
}

xFileServer2::~xFileServer2()
{
    x_assert(0 != Singleton);
    Singleton = nullptr;
    // Only the reference is dropped; the assign directory stays in the hierarchy for the next
    // server.
    this->assignDir.Invalidate();
}

xFileServer2* xFileServer2::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

//------------------------------------------------------------------------------
//  assigns

// Folder texts as assign values: '/' separators and one trailing '/'.
static xString AsFolder(const std::string& path)
{
    // Example: "tmp\cache\" becomes "tmp/cache/"; "tmp/cache" also becomes "tmp/cache/".
    xString s(path.c_str());
    s.ConvertBackslashes();
    s.StripTrailingSlash();
    s.Append("/");
    return s;
}

void xFileServer2::InitAssigns()
{
    x_assert(!this->assignDir.isvalid());
    // Precondition: no assign directory yet; it is created at kAssignDirPath before any SetAssign
    // needs it.
    this->assignDir = kernelServer->New("xroot", kAssignDirPath);

    this->InitHomeAssign();

    std::string folder;
    // The documents folder is made when missing; when that is impossible
    // the path still names where it belongs.
    bool ok = xOsGetFolder(xOsFolder::Documents, folder, true) || xOsGetFolder(xOsFolder::Documents, folder, false);
    // First try with the folder created when missing; if that fails, ask again without creating
    // it.
    x_assert(ok);
    this->SetAssign("user", AsFolder(folder).Get());

    ok = xOsGetFolder(xOsFolder::Temp, folder, false);
    x_assert(ok);
    this->SetAssign("temp", AsFolder(folder).Get());

    // The local application data folder, below which the game keeps its
    // options and highscore ("appdata:", set by the start-up script).
    if (xOsGetFolder(xOsFolder::LocalAppData, folder, false)) this->SetAssign("localdata", AsFolder(folder).Get());
}

void xFileServer2::InitHomeAssign()
{
    std::string modulePath;
    // A failure is reported through x_error; home and bin are then derived from whatever
    // modulePath holds.
    if (!xOsGetModulePath(modulePath)) {
        x_error("xFileServer2::InitHomeAssign(): the program file's path (/proc/self/exe) cannot be read!\n");
    }
    this->SetAssign("home", HomeFromModulePath(modulePath.c_str()).Get());
    this->SetAssign("bin", BinFromModulePath(modulePath.c_str()).Get());
}

// Returns everything up to and including the last '/'. Example: "/opt/game/bin/linux/game" gives
// "/opt/game/bin/linux/". A path with no slash gives "./".
xString xFileServer2::BinFromModulePath(const char* modulePath)
{
    x_assert(modulePath);
    xString path(modulePath);
    path.ConvertBackslashes();
    int slash = -1;
    for (int i = path.Length() - 1; i >= 0; i--) {
        if (path[i] == '/') {
            slash = i;
            break;
        }
    }
    if (slash < 0) return xString("./");
    return path.ExtractRange(0, (uint)slash + 1);
}

// Example: bin "/opt/game/bin/linux/" has length 20, so end is 19 and start stops at the slash at
// 13. That gives the folder name "linux", compared without regard to case. up then stops at 9,
// which yields "/opt/game/". Any other folder name returns bin unchanged.
xString xFileServer2::HomeFromModulePath(const char* modulePath)
{
    xString bin = BinFromModulePath(modulePath);
    // The name of the program's folder: between the last two slashes.
    const char* s = bin.Get();
    int len = bin.Length();
    int end = len - 1;  // the trailing '/'
    int start = end - 1;
    while (start >= 0 && s[start] != '/') start--;
    xString folderName = bin.ExtractRange((uint)(start + 1), (uint)(end - start - 1));
    folderName.ToLower();
    if (folderName == "linux" && start > 0) {
        // Two levels up: ".../<X>/bin/linux/" gives ".../<X>/".
        int up = start - 1;
        while (up >= 0 && s[up] != '/') up--;
        if (up >= 0) return bin.ExtractRange(0, (uint)up + 1);
    }
    return bin;
}

// The assigns directory. A script may have deleted it: then whatever
// stands at its path now (or nothing) is taken.
static xRoot* AssignDir(xRef<xRoot>& ref)
{
    // When the reference has gone invalid, it is re-bound by path lookup. If nothing is found, the
    // result is null.
    if (!ref.isvalid()) {
        xRoot* dir = xKernelServer::Instance()->Lookup(kAssignDirPath);
        if (dir) ref = dir;
    }
    return ref.get_unsafe();
}

bool xFileServer2::SetAssign(const char* assignName, const char* pathName)
{
    x_assert(assignName);
    x_assert(pathName);
    // A name the expansion could never find, or one that would reach other
    // objects of the hierarchy, is refused.
    if (!assignName[0] || strchr(assignName, '/') || strchr(assignName, ':') || 0 == strcmp(assignName, ".") ||
        0 == strcmp(assignName, "..")) {
        x_printf("xFileServer2::SetAssign(): invalid assign name '%s'\n", assignName);
        return false;
    }

    xString value(pathName);
    int len = value.Length();
    // The value ends in exactly one '/': "data", "data/" and "data\" all become "data/".
    if (len > 0 && (value[len - 1] == '/' || value[len - 1] == '\\')) {
        value.Truncate(len - 1);
    }
    value.Append("/");

    xRoot* dir = AssignDir(this->assignDir);
    if (!dir) {
        x_printf("xFileServer2::SetAssign(): '%s' is gone; assign '%s' not set\n", kAssignDirPath, assignName);
        return false;
    }
    // With the assign directory as current object, NewTyped creates or finds the xenv named
    // assignName under it. PopCwd restores the previous current object.
    kernelServer->PushCwd(dir);
    xEnv* env = static_cast<xEnv*>(kernelServer->NewTyped("xenv", assignName));
    kernelServer->PopCwd();
    // An object that already exists at that name is kept only if it is a new (Void) or string
    // variable; one holding another type is not overwritten.
    if (!env || (env->GetType() != xArg::Void && env->GetType() != xArg::String)) {
        x_printf("xFileServer2::SetAssign(): could not set assign '%s'\n", assignName);
        return false;
    }
    env->SetS(value.Get());
    return true;
}

xString xFileServer2::GetAssign(const char* assignName)
{
    x_assert(assignName);
    xRoot* dir = AssignDir(this->assignDir);
    // "." and ".." never reach Find, so the directory itself and its parent cannot be taken for an
    // assign.
    xRoot* o = (dir && assignName[0] && 0 != strcmp(assignName, ".") && 0 != strcmp(assignName, ".."))
                   ? dir->Find(assignName)
                   : nullptr;
    if (o && o->IsA("xenv")) {
        xEnv* env = static_cast<xEnv*>(o);
        if (env->GetType() == xArg::String && env->GetS()) {
            return xString(env->GetS());
        }
    }
    // Any missing, non-xenv or non-string assign yields the marker text.
    return xString(kUnknownAssign);
}

bool xFileServer2::IsUnresolved(const char* mangledPath)
{
    // A prefix test, so a mangled path such as the marker followed by "a.txt" also counts as
    // unresolved.
    return mangledPath && 0 == strncmp(mangledPath, kUnknownAssign, strlen(kUnknownAssign));
}

xString xFileServer2::ManglePath(const char* pathName)
{
    x_assert(pathName);
    xString path(pathName);

    // Expand a leading assign, again while the result starts with one. An
    // absolute path is done: any later ':' belongs to a file name.
    for (int depth = 0;; depth++) {
        const char* s = path.Get();
        if (s[0] == '/' || s[0] == '\\') break;
        const char* colon = strchr(s, ':');
        if (!colon) break;
        int index = (int)(colon - s);
        // "C:" is a drive letter, and a name with a separator is no assign.
        if (index < 2) break;
        if (memchr(s, '/', (size_t)index) || memchr(s, '\\', (size_t)index)) break;
        if (IsUnresolved(s)) break;
        // After MaxAssignDepth expansions, the path becomes the marker followed by whatever came
        // after the last colon.
        if (depth >= MaxAssignDepth) {
            x_printf("xFileServer2::ManglePath(): assigns nested too deep (a loop?) in '%s'\n", pathName);
            xString failed(kUnknownAssign);
            if (failed.Length() + strlen(colon + 1) <= xString::MaxLength) failed.Append(colon + 1);
            path = failed;
            break;
        }
        xString name;
        name.Set(s, (size_t)index);
        xString expanded = this->GetAssign(name.Get());
        bool unknown = IsUnresolved(expanded.Get());
        // Oversized results become the bare marker, so callers' IsUnresolved checks refuse them.
        if (expanded.Length() + strlen(colon + 1) > xString::MaxLength) {
            // Longer than any engine string: names no file.
            x_printf("xFileServer2::ManglePath(): the expansion of '%.64s...' is too long\n", pathName);
            path = kUnknownAssign;
            break;
        }
        expanded.Append(colon + 1);
        path = expanded;
        // An unknown assign ends the loop; the marker also makes the IsUnresolved check above stop
        // any later pass.
        if (unknown) break;
    }

    path.ConvertBackslashes();
    int len = path.Length();
    // A trailing '/' is removed except on the root "/" alone.
    if (len > 1 && path[len - 1] == '/') {
        path.Truncate(len - 1);
    }
    return path;
}

//------------------------------------------------------------------------------
//  factories

xDirectory* xFileServer2::NewDirectoryObject()
{
    // Directory objects are freed by the caller with delete, unlike file objects, which are
    // released.
    xDirectory* result = new xDirectory;
    x_assert(result != 0);
    return result;
}

xFile* xFileServer2::NewFileObject()
{
    xFile* result = new xFile;
    x_assert(result != 0);
    return result;
}

// Records only the first failure in why. On any failure, data is cleared, error gets the reason
// and the result is false. An empty file succeeds with empty data.
bool xFileServer2::ReadWholeFile(const char* fileName, std::string& data, int maxSize, xString* error)
{
    x_assert(fileName);
    data.clear();
    xString why;
    xFile* file = this->NewFileObject();
    if (!file->Open(fileName, "rb")) {
        why = "the file cannot be opened";
    } else {
        int size = file->GetSize();
        if (size < 0) {
            why = "the file size cannot be read";
        } else if (size > maxSize) {
            why.Format("the file is larger than %d bytes", maxSize);
        } else if (size > 0) {
            data.resize((size_t)size);
            int got = file->Read(&data[0], size);
            // A short read leaves the file too; a negative count is reported as 0.
            if (got != size) why.Format("read %d of %d bytes", got < 0 ? 0 : got, size);
        }
        file->Close();
    }
    file->Release();
    if (why.IsEmpty()) return true;
    data.clear();
    if (error) *error = why;
    return false;
}

bool xFileServer2::FileExists(const char* pathName)
{
    x_assert(pathName != 0);
    xFile* file = this->NewFileObject();
    bool result = file->Exists(pathName);
    file->Release();
    return result;
}

bool xFileServer2::DirectoryExists(const char* pathName)
{
    x_assert(pathName != 0);
    // The empty path is refused before any directory object is made.
    if (!pathName[0]) return false;
    xDirectory* dir = this->NewDirectoryObject();
    bool result = dir->Open(pathName);
    if (result) dir->Close();
    delete dir;
    return result;
}

//------------------------------------------------------------------------------
//  file operations

// The parent of a mangled path: cut after the last '/', a trailing '/'
// ignored. Empty when nothing is left.
static xString ParentPath(const xString& path)
{
    // Examples: "/a/b/" gives "/a/", "/a" gives "/", and "a" gives the empty string.
    int end = path.Length() - 1;
    if (end >= 0 && path[end] == '/') end--;
    while (end >= 0 && path[end] != '/') end--;
    if (end < 0) return xString();
    if (end == 0) return xString("/");
    return path.ExtractRange(0, (uint)end + 1);
}

bool xFileServer2::MakePath(const char* dirName)
{
    x_assert(dirName);
    xString path = this->ManglePath(dirName);
    if (path.IsEmpty() || IsUnresolved(path.Get())) return false;

    // Walk up to the first directory that exists, remembering the missing
    // ones; then create those from the outside in.
    xArray<xString> missing;
    xString cur = path;
    xDirectory* dir = this->NewDirectoryObject();
    for (;;) {
        if (dir->Open(cur.Get())) {
            dir->Close();
            break;
        }
        missing.Append(cur);
        cur = ParentPath(cur);
        if (cur.IsEmpty()) {
            delete dir;
            return false;
        }
    }
    delete dir;

    // Directories are created from the outermost missing one inward. A failure stops the loop and
    // leaves the directories already made.
    for (int i = missing.Size() - 1; i >= 0; i--) {
        if (!xOsMakeDir(missing[i].Get())) {
            return false;
        }
    }
    return true;
}

bool xFileServer2::CopyFile(const char* from, const char* to)
{
    x_assert(from);
    x_assert(to);
    xString src = this->ManglePath(from);
    xString dst = this->ManglePath(to);
    if (IsUnresolved(src.Get()) || IsUnresolved(dst.Get())) return false;
    // An existing destination file loses its read-only flag so the copy can replace it.
    if (xOsGetPathKind(dst.Get()) == xOsPathKind::File) {
        xOsSetReadOnly(dst.Get(), false);
    }
    return xOsCopyFile(src.Get(), dst.Get());
}

bool xFileServer2::DeleteFile(const char* fileName)
{
    x_assert(fileName);
    xString path = this->ManglePath(fileName);
    if (IsUnresolved(path.Get())) return false;
    return xOsRemoveFile(path.Get());
}

bool xFileServer2::DeleteDirectory(const char* dirName)
{
    x_assert(dirName);
    xString path = this->ManglePath(dirName);
    if (IsUnresolved(path.Get())) return false;
    return xOsRemoveDir(path.Get());
}

bool xFileServer2::RenameFile(const char* from, const char* to)
{
    x_assert(from);
    x_assert(to);
    xString src = this->ManglePath(from);
    xString dst = this->ManglePath(to);
    if (IsUnresolved(src.Get()) || IsUnresolved(dst.Get())) return false;
    // Only a regular file is renamed, and a directory at the destination is refused.
    if (xOsGetPathKind(src.Get()) != xOsPathKind::File) return false;
    if (xOsGetPathKind(dst.Get()) == xOsPathKind::Directory) return false;
    return xOsRename(src.Get(), dst.Get());
}

bool xFileServer2::Checksum(const char* fileName, uint& crc)
{
    x_assert(fileName);
    // crc stays 0 on every failure and for an empty file; an empty file still returns true.
    crc = 0;
    xFile* file = this->NewFileObject();
    bool result = false;
    if (file->Open(fileName, "rb")) {
        int numBytes = file->GetSize();
        result = true;
        if (numBytes > 0) {
            // The whole file is read in one allocation of its size before the checksum is taken.
            char* buf = static_cast<char*>(malloc((size_t)numBytes));
            if (!buf) {
                x_printf("xFileServer2::Checksum(): out of memory for '%s'\n", fileName);
                result = false;
            } else {
                int numRead = file->Read(buf, numBytes);
                if (numRead != numBytes) {
                    x_printf("xFileServer2::Checksum(): could not read '%s'\n", fileName);
                    result = false;
                } else {
                    xCrc crcCalc;
                    crc = crcCalc.Checksum(reinterpret_cast<const uchar*>(buf), (uint)numBytes);
                }
                free(buf);
            }
        }
        file->Close();
    }
    file->Release();
    return result;
}

void xFileServer2::SetReadOnly(const char* fileName, bool readOnly)
{
    x_assert(fileName);
    xString path = this->ManglePath(fileName);
    if (IsUnresolved(path.Get())) return;
    xOsSetReadOnly(path.Get(), readOnly);
}

bool xFileServer2::IsReadOnly(const char* fileName)
{
    x_assert(fileName);
    xString path = this->ManglePath(fileName);
    if (IsUnresolved(path.Get())) return false;
    return xOsIsReadOnly(path.Get());
}

//------------------------------------------------------------------------------
//  file nodes

xFileNode* xFileServer2::CreateFileNode(const char* name)
{
    x_assert(name);
    xString path("/sys/share/files/");
    path.Append(name);
    // An occupied path is fatal here; n_createfilenode checks it first for scripts.
    if (kernelServer->Lookup(path.Get())) {
        x_error("xFileServer2: file node '%s' exists!", name);
    }
    return static_cast<xFileNode*>(kernelServer->New("xfilenode", path.Get()));
}
