//------------------------------------------------------------------------------
//  xSaveGameArchive
//------------------------------------------------------------------------------
#include "file/xsavegamearchive.h"
#include "base/xcodepage.h"
#include "file/xxpkfileserver.h"
#include "file/xxpkfilewrapper.h"
#include "kernel/xcrc.h"
#include "kernel/xdirectory.h"
#include "kernel/xfile.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosprocess.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

bool xSaveGameArchive::IsValidName(const char* name)
{
    if (!name) return false;
    size_t len = strlen(name);
    if (len < 1 || len > MaxNameLength) return false;
    for (size_t i = 0; i < len; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
        // The bytes the code page leaves undefined would be control
        // characters in the name on disk.
        const uint32_t cp = x_cp1252tounicode(c);
        if (cp >= 0x80 && cp < 0xA0) return false;
    }
    if (x_cp1252toutf8(name, len).size() > MaxNameLength) return false;
    if (strstr(name, "..")) return false;
    xString base = FolderName(name);
    return !base.IsEmpty() && base != ".";
}

xString xSaveGameArchive::FolderName(const char* name)
{
    x_assert(name);
    xString base(name);
    base.CutExtension();
    return base;
}

xString xSaveGameArchive::JoinPath(const char* dir, const char* name)
{
    x_assert(dir && name);
    xString result(dir);
    int len = result.Length();
    if (len > 0 && result[len - 1] != '/' && result[len - 1] != ':') {
        result.Append("/");
    }
    result.Append(name);
    return result;
}

// The process id that starts `text` when digits up to `stop` follow; 0
// otherwise.
static int LeadingPid(const char* text, char stop)
{
    int pid = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9' && pid < 100000000; p++) pid = pid * 10 + (*p - '0');
    return (p != text && *p == stop) ? pid : 0;
}

// A save that was killed leaves its parts' folder "<base>.<pid>-<n>.saving"
// and the archive's temporary file "<name>.tmp-<pid>-..." behind; the next
// save of the same name removes them. Those of a process that still runs
// (another program saving the same name right now) stay.
static void RemoveLeftovers(const char* dir, const char* name, const char* base)
{
    std::vector<xOsDirEntry> entries;
    if (!xOsListDir(dir, entries)) return;
    const std::string folderPrefix = std::string(base) + ".";
    const std::string filePrefix = std::string(name) + xOsReplaceTempInfix;
    const std::string suffix = ".saving";
    for (const xOsDirEntry& e : entries) {
        int pid = 0;
        if (e.isDir) {
            if (e.name.size() <= folderPrefix.size() + suffix.size()) continue;
            if (e.name.compare(0, folderPrefix.size(), folderPrefix) != 0) continue;
            if (e.name.compare(e.name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
            const std::string middle = e.name.substr(folderPrefix.size(), e.name.size() - folderPrefix.size() - suffix.size());
            pid = LeadingPid(middle.c_str(), '-');
            if (!pid || middle.find_first_not_of("0123456789-") != std::string::npos) continue;
        } else {
            if (e.name.compare(0, filePrefix.size(), filePrefix) != 0) continue;
            pid = LeadingPid(e.name.c_str() + filePrefix.size(), '-');
            if (!pid) continue;
        }
        if (pid != xOsProcessId() && xOsProcessRunning(pid)) continue;
        const std::string path = std::string(dir) + "/" + e.name;
        if (e.isDir ? xOsRemoveTree(path.c_str()) : xOsRemoveFile(path.c_str())) {
            x_printf("xSaveGameArchive::Save(): removed '%s', left by an interrupted save\n", path.c_str());
        }
    }
}

//------------------------------------------------------------------------------
//  The saved game's checksum: a part of its own, "check", that readers
//  which do not know it never open. It holds a version (1) and a CRC-32,
//  both 4 bytes little-endian, over every other part: for each, sorted by
//  its path in the folder (lower case, '/' between folders), the path, a
//  zero byte and the part's own CRC-32 (4 bytes little-endian).

const char* const xSaveGameArchive::CheckPart = "check";

namespace {
const uint kCheckVersion = 1;
// Nested no deeper than an archive can hold.
const int kMaxCheckDepth = 16;

bool SumParts(xFileServer2* fs, const std::string& folder, const std::string& rel, int depth,
              std::vector<std::pair<std::string, uint>>& parts)
{
    if (depth > kMaxCheckDepth) return false;
    xDirectory* dir = fs->NewDirectoryObject();
    const std::string here = rel.empty() ? folder : folder + "/" + rel;
    bool ok = dir->Open(here.c_str());
    if (ok && !dir->IsEmpty()) {
        std::vector<std::pair<std::string, bool>> entries;
        do {
            std::string name = dir->GetEntryName();
            const size_t slash = name.find_last_of('/');
            if (std::string::npos != slash) name = name.substr(slash + 1);
            entries.emplace_back(name, xDirectory::DIRECTORY == dir->GetEntryType());
        } while (dir->SetToNextEntry());
        dir->Close();
        for (const auto& e : entries) {
            std::string partRel = rel.empty() ? e.first : rel + "/" + e.first;
            if (e.second) {
                ok = SumParts(fs, folder, partRel, depth + 1, parts);
                if (!ok) break;
                continue;
            }
            std::transform(partRel.begin(), partRel.end(), partRel.begin(),
                           [](unsigned char c) { return (char)tolower(c); });
            if (partRel == xSaveGameArchive::CheckPart) continue;
            uint crc = 0;
            if (!fs->Checksum((folder + "/" + partRel).c_str(), crc)) {
                ok = false;
                break;
            }
            parts.emplace_back(partRel, crc);
        }
    } else if (ok) {
        dir->Close();
    }
    delete dir;
    return ok;
}

void PutU32(std::string& out, uint v)
{
    for (int i = 0; i < 4; i++) out += (char)((v >> (8 * i)) & 0xff);
}

uint GetU32(const unsigned char* p)
{
    return (uint)p[0] | ((uint)p[1] << 8) | ((uint)p[2] << 16) | ((uint)p[3] << 24);
}

// The checksum over the parts of a folder (on disk or in a mounted
// archive); false when one cannot be read.
bool SumFolder(xFileServer2* fs, const char* folder, uint& sum)
{
    std::vector<std::pair<std::string, uint>> parts;
    if (!SumParts(fs, folder, "", 0, parts)) return false;
    std::sort(parts.begin(), parts.end());
    std::string bytes;
    for (const auto& p : parts) {
        bytes += p.first;
        bytes += '\0';
        PutU32(bytes, p.second);
    }
    xCrc crc;
    sum = crc.Checksum(reinterpret_cast<const uchar*>(bytes.data()), (uint)bytes.size());
    return true;
}
} // namespace

bool xSaveGameArchive::WriteCheckPart(const char* folder)
{
    x_assert(folder);
    xFileServer2* fs = xFileServer2::Instance();
    uint sum = 0;
    if (!SumFolder(fs, folder, sum)) {
        x_printf("xSaveGameArchive: the parts in '%s' could not be read for their checksum\n", folder);
        return false;
    }
    std::string bytes;
    PutU32(bytes, kCheckVersion);
    PutU32(bytes, sum);
    const xString path = JoinPath(folder, CheckPart);
    std::string error;
    if (!xOsReplaceFile(path.Get(), bytes.data(), bytes.size(), &error)) {
        x_printf("xSaveGameArchive: '%s' could not be written (%s)\n", path.Get(), error.c_str());
        return false;
    }
    return true;
}

xSaveGameArchive::Check xSaveGameArchive::CheckParts(const char* folder)
{
    x_assert(folder);
    xFileServer2* fs = xFileServer2::Instance();
    const xString path = JoinPath(folder, CheckPart);
    xFile* file = fs->NewFileObject();
    if (!file->Open(path.Get(), "rb")) {
        file->Release();
        return NoCheck;
    }
    unsigned char bytes[9] = {0};
    const int n = file->Read(bytes, sizeof(bytes));
    file->Close();
    file->Release();
    uint sum = 0;
    if (8 != n || kCheckVersion != GetU32(bytes) || !SumFolder(fs, folder, sum) || sum != GetU32(bytes + 4)) {
        return Mismatch;
    }
    return Match;
}

// The longest path of an entry in the folder on disk, relative to it
// ("koval", "sub/part"); false when the folder cannot be listed or is
// nested deeper than an archive holds.
static bool LongestPart(const std::string& folder, const std::string& rel, int depth, std::string& longest)
{
    if (depth > kMaxCheckDepth) return false;
    std::vector<xOsDirEntry> entries;
    if (!xOsListDir(rel.empty() ? folder.c_str() : (folder + "/" + rel).c_str(), entries)) return false;
    for (const xOsDirEntry& e : entries) {
        const std::string partRel = rel.empty() ? e.name : rel + "/" + e.name;
        if (partRel.size() > longest.size()) longest = partRel;
        if (e.isDir && !LongestPart(folder, partRel, depth + 1, longest)) return false;
    }
    return true;
}

// Mounts the archive `file` as the saved game at `path` (an absolute
// path): below that path, where no folder can stand, read as that file.
// Its parts are then read from `folder`.
static bool MountAt(xXpkFileServer* fs, const xString& path, const char* file, xString& folder)
{
    if (!fs->AddArchive(path.Get(), file, path.Get())) return false;
    folder = xSaveGameArchive::JoinPath(path.Get(), xXpkFileWrapper::NameFromFileName(path.Get()).Get());
    return true;
}

bool xSaveGameArchive::Save(const char* saveDir, const char* name, PartWriter* writer, SaveFailure* failure)
{
    x_assert(saveDir);
    x_assert(name);
    x_assert(writer);
    xXpkFileServer* fs = xXpkFileServer::Current();
    x_assert(fs);
    SaveFailure dummy;
    SaveFailure& why = failure ? *failure : dummy;
    why = WriteFailed;

    if (!IsValidName(name)) {
        x_printf("xSaveGameArchive::Save(): refusing the saved game name '%s'\n", name);
        return false;
    }
    // The name is engine text; the saved game's file is named in UTF-8,
    // as the file dialogs list it.
    const std::string diskName = x_cp1252toutf8(name);
    name = diskName.c_str();
    xString dir = fs->ManglePath(saveDir);
    if (dir.IsEmpty() || xFileServer2::IsUnresolved(dir.Get())) {
        x_printf("xSaveGameArchive::Save(): cannot resolve '%s'\n", saveDir);
        return false;
    }
    xString target = JoinPath(dir.Get(), name);

    // Saved games of this kind are unmounted, so that they can be replaced.
    xString nameCopy(name);
    const char* ext = nameCopy.CutExtension();
    if (ext && ext[0]) {
        xString pattern("*.");
        pattern.Append(ext);
        fs->ReleaseArchives(pattern.Get());
    } else {
        fs->ReleaseArchive(target.Get());
    }

    if (!fs->MakePath(dir.Get())) {
        x_printf("xSaveGameArchive::Save(): could not create folder '%s'\n", dir.Get());
        return false;
    }
    xString base = FolderName(name);
    RemoveLeftovers(dir.Get(), name, base.Get());
    // A folder of our own for the parts; nothing that stands there already
    // is touched.
    xString tempName;
    xString folder;
    bool made = false;
    for (int i = 0; i < 100 && !made; i++) {
        tempName.Format("%s.%d-%d.saving", base.Get(), xOsProcessId(), i);
        folder = JoinPath(dir.Get(), tempName.Get());
        made = xOsMakeDir(folder.Get());
    }
    if (!made) {
        x_printf("xSaveGameArchive::Save(): could not create a folder for '%s'\n", target.Get());
        return false;
    }

    bool ok = writer->WriteParts(folder.Get()) && WriteCheckPart(folder.Get());
    if (!ok) {
        x_printf("xSaveGameArchive::Save(): writing the parts of '%s' failed\n", target.Get());
    } else {
        // A save is only one when a load finds it again: a load reads the
        // parts in the archive's table, whose full paths, measured from
        // the folder, stay below the table's cap. A name too long for
        // this folder is refused before anything of that name is touched.
        const xString rootName = xXpkFileWrapper::NameFromFileName(target.Get());
        std::string longest;
        const int rootLen = xXpkFileWrapper::FolderLength(target.Get()) + 1 + rootName.Length();
        if (!LongestPart(folder.Get(), "", 0, longest)) {
            x_printf("xSaveGameArchive::Save(): the parts of '%s' could not be listed\n", target.Get());
            ok = false;
        } else if (rootLen + 1 + (int)longest.size() >= xXpkToc::MAXPATHLEN) {
            x_printf("xSaveGameArchive::Save(): '%s' is not saved: a load could not read it back (its part '%s' "
                     "would take a path of %d bytes, an archive's paths stay below %d)\n",
                     target.Get(), longest.c_str(), rootLen + 1 + (int)longest.size(), (int)xXpkToc::MAXPATHLEN);
            why = NotLoadable;
            ok = false;
        }
    }
    if (ok) {
        // The new archive replaces the saved game only when it mounts as
        // a load will mount it and its parts match their checksum.
        bool checked = false, readBack = false;
        ok = fs->BuildArchive(dir.Get(), tempName.Get(), target.Get(), true, [&](const char* tempPath) {
            xString parts;
            checked = true;
            readBack = MountAt(fs, target, tempPath, parts) && Match == CheckParts(parts.Get());
            fs->ReleaseArchive(tempPath);
            return readBack;
        });
        if (checked && !readBack) {
            x_printf("xSaveGameArchive::Save(): '%s' is not saved: the new archive did not load back\n", target.Get());
            why = NotLoadable;
        } else if (!ok) {
            x_printf("xSaveGameArchive::Save(): could not write '%s'\n", target.Get());
        }
    }
    xOsRemoveTree(folder.Get());
    if (ok) why = Saved;
    return ok;
}

static bool SaveObject(void* obj, const char* path)
{
    return static_cast<xRoot*>(obj)->SaveAs(path);
}

bool xSaveGameArchive::WriteObjectPart(xRoot* obj, const char* folder, const char* part)
{
    x_assert(obj);
    return WriteBinaryPart(folder, part, SaveObject, obj);
}

bool xSaveGameArchive::WriteBinaryPart(const char* folder, const char* part, bool (*save)(void*, const char*),
                                       void* ctx)
{
    x_assert(folder && part && save);
    xKernelServer* ks = xKernelServer::Instance();
    x_assert(ks);
    xPersistServer* ps = ks->GetPersistServer();
    x_assert(ps);

    xString oldSaver(ps->GetSaverClass());
    if (!ps->SetSaverClass("xbinscriptserver")) {
        x_printf("xSaveGameArchive: there is no binary script server to write '%s'\n", part);
        return false;
    }
    xString path = JoinPath(folder, part);
    bool ok = save(ctx, path.Get());
    ps->SetSaverClass(oldSaver.Get());
    return ok;
}

// Whether the name ends in "." and the extension, in any ASCII case.
static bool HasExtension(const std::string& name, const char* extension)
{
    const size_t n = strlen(extension);
    if (name.size() <= n + 1 || name[name.size() - n - 1] != '.') return false;
    for (size_t i = 0; i < n; i++) {
        if (tolower((unsigned char)name[name.size() - n + i]) != tolower((unsigned char)extension[i])) return false;
    }
    return true;
}

int xSaveGameArchive::AdoptCodePageNames(const char* saveDir, const char* extension, std::string* follow)
{
    x_assert(saveDir && extension);
    xFileServer2* fs = xFileServer2::Instance();
    const xString dir = fs->ManglePath(saveDir);
    if (dir.IsEmpty() || xFileServer2::IsUnresolved(dir.Get())) return 0;
    // The file `follow` names, looked at before anything is renamed.
    xOsFileStamp followed;
    std::string followName;
    if (follow && !follow->empty()) {
        const xString disk = fs->ManglePath(follow->c_str());
        const size_t slash = follow->find_last_of("/\\:");
        followName = (std::string::npos == slash) ? *follow : follow->substr(slash + 1);
        if (xFileServer2::IsUnresolved(disk.Get()) || !xOsGetFileStamp(disk.Get(), followed)) followName.clear();
    }
    std::vector<xOsDirEntry> entries;
    if (!xOsListDir(dir.Get(), entries)) return 0;
    int renamed = 0;
    for (const xOsDirEntry& e : entries) {
        if (e.isDir || x_isutf8(e.name.data(), e.name.size()) || !HasExtension(e.name, extension)) continue;
        // The bytes are the name as the game showed it.
        const std::string& name = e.name;
        const xString from = JoinPath(dir.Get(), name.c_str());
        if (!IsValidName(name.c_str())) {
            x_printf("xSaveGameArchive: '%s' is named in neither UTF-8 nor a name a saved game can have; it stays\n",
                     from.Get());
            continue;
        }
        const std::string base = FolderName(name.c_str()).Get();
        const std::string ext = name.substr(base.size());
        bool done = false;
        for (int n = 1; n < 100 && !done; n++) {
            const std::string candidate = (1 == n) ? name : base + " (" + std::to_string(n) + ")" + ext;
            if (!IsValidName(candidate.c_str())) break;
            const xString to = JoinPath(dir.Get(), x_cp1252toutf8(candidate.c_str()).c_str());
            if (xOsGetPathKind(to.Get()) != xOsPathKind::None) continue;
            // The file a command line named by its old name: the name is
            // the same and so is the file itself.
            xOsFileStamp stamp;
            const bool isFollowed = !followName.empty() && followName == name && xOsGetFileStamp(from.Get(), stamp) &&
                                    stamp.device == followed.device && stamp.inode == followed.inode;
            if (!xOsRename(from.Get(), to.Get())) break;
            if (isFollowed) {
                follow->replace(follow->size() - followName.size(), followName.size(),
                                x_cp1252toutf8(candidate.c_str()));
                followName.clear();
            }
            x_printf("xSaveGameArchive: the saved game '%s' (named in the code page) is now '%s'\n", from.Get(),
                     to.Get());
            renamed++;
            done = true;
        }
        if (!done) x_printf("xSaveGameArchive: '%s' could not be given a UTF-8 name; it stays\n", from.Get());
    }
    return renamed;
}

bool xSaveGameArchive::Mount(const char* saveDir, const char* name, bool fullPath, xString& folder)
{
    x_assert(name);
    xXpkFileServer* fs = xXpkFileServer::Current();
    x_assert(fs);
    folder.Clear();

    xString archive;
    std::string diskName;
    if (fullPath) {
        if (!name[0]) return false;
        archive = name;
    } else {
        x_assert(saveDir);
        if (!IsValidName(name)) {
            x_printf("xSaveGameArchive::Mount(): refusing the saved game name '%s'\n", name);
            return false;
        }
        // A saved game's name is engine text, its file's name UTF-8 (a
        // full path comes from outside and is the file's name already).
        diskName = x_cp1252toutf8(name);
        name = diskName.c_str();
        archive = JoinPath(saveDir, name);
    }
    const xString path = fs->ManglePath(archive.Get());
    if (path.IsEmpty() || xFileServer2::IsUnresolved(path.Get()) || !fs->FileExists(path.Get())) {
        x_printf("xSaveGameArchive::Mount(): could not mount the saved game '%s'\n", archive.Get());
        return false;
    }

    // Saved games of this kind are unmounted, so that they hold no file
    // open that a save would replace.
    xString fileName = xString(archive).ExtractFileName();
    const char* ext = fileName.CutExtension();
    if (ext && ext[0]) {
        xString pattern("*.");
        pattern.Append(ext);
        fs->ReleaseArchives(pattern.Get());
    }
    // The parts are read below the archive's own path: names that differ
    // only after a dot ("Spiel.1", "Spiel.2") or in case would share the
    // folder of the name cut at its dot, and so would a folder of that
    // name on disk, which the file server reads before any archive. Where
    // a file stands, no folder can.
    if (!MountAt(fs, path, path.Get(), folder)) {
        x_printf("xSaveGameArchive::Mount(): could not mount the saved game '%s'\n", archive.Get());
        folder.Clear();
        return false;
    }
    // A save written before the checksum has none and loads as it did; one
    // whose parts do not match it is damaged and is not loaded at all.
    if (Mismatch == CheckParts(folder.Get())) {
        x_printf("xSaveGameArchive::Mount(): the saved game '%s' does not match its checksum\n", archive.Get());
        fs->ReleaseArchive(path.Get());
        folder.Clear();
        return false;
    }
    return true;
}
