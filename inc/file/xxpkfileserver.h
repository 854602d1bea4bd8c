#ifndef X_XPKFILESERVER_H
#define X_XPKFILESERVER_H
//------------------------------------------------------------------------------
//  xXpkFileServer (registry name "xxpkfileserver"): the file server that
//  also reads mounted xpk archives. A mounted archive's root directory
//  appears beside the archive file, so "home:data/x.xml" is found in
//  "home:data.xpk" holding the root "data". Every path is tried on disk
//  first, then in the archives in mount order; the part below the
//  archive's folder is compared in lower case. Writing always goes to disk.
//
//  The server also builds archives from a folder on disk (xXpkBuilder).
//------------------------------------------------------------------------------
#include "kernel/xfileserver2.h"
#include "util/xlist.h"
#include <functional>

class xXpkFileWrapper;
class xXpkTocEntry;

class xXpkFileServer : public xFileServer2 {
public:
    xXpkFileServer();
    virtual ~xXpkFileServer();

    // The installed file server when it is an archive file server, else
    // null.
    static xXpkFileServer* Current();

    virtual xDirectory* NewDirectoryObject();
    virtual xFile* NewFileObject();
    // Creates missing folders on disk; a folder that exists only inside an
    // archive is created on disk as well.
    virtual bool MakePath(const char* dirName);

    // Mounts one archive file; its root appears in the archive's folder.
    // False when the file does not exist or cannot be read as an archive.
    virtual bool Mount(const char* path);
    // Mounts every file in the folder whose extension (after the last '.')
    // is exactly `extension`; returns the number mounted.
    virtual int ParseDirectory(const char* dirName, const char* extension);
    // Unmounts every archive whose absolute file name matches the wildcard
    // pattern (x_strmatch).
    virtual void ReleaseArchives(const char* pattern);
    // Packs the folder "<rootPath>/<dirName>" into the archive xpkName. The
    // root directory is stored as dirName in lower case, or as "<noname>"
    // with `noname` (it then takes the archive's file name when mounted).
    // The archive is written under a temporary name and replaces an old
    // file of that name only when complete. False (logged) on failure.
    virtual bool BuildArchive(const char* rootPath, const char* dirName, const char* xpkName, bool noname);
    // The same, where `accept` looks at the complete archive under its
    // temporary name (an absolute path) first: when it returns false, the
    // archive does not replace xpkName, and the build fails.
    bool BuildArchive(const char* rootPath, const char* dirName, const char* xpkName, bool noname,
                      const std::function<bool(const char* tempPath)>& accept);

    // The names the application shell uses for Mount and ReleaseArchives.
    bool MountArchive(const char* path) { return this->Mount(path); }
    void UnmountArchives(const char* pattern) { this->ReleaseArchives(pattern); }

    // Mounts the archive absFilename with its entries below rootPath; an
    // archive mounted under the same file name before is replaced (the new
    // one goes to the end of the mount order). It is read as the file
    // readAs when one is given (see xXpkFileWrapper::Open).
    bool AddArchive(const char* rootPath, const char* absFilename, const char* readAs = nullptr);
    // Unmounts the archive of exactly this absolute file name (a name is
    // no pattern here: it may hold '*' or '?').
    void ReleaseArchive(const char* absFilename);
    // The entry of an absolute (mangled) path in the first archive that
    // holds one, or null.
    xXpkTocEntry* FindTocEntry(const char* absPath);

    // The mounted archives in mount order.
    int GetNumArchives() const;
    xXpkFileWrapper* GetArchive(int index) const;

private:
    // Unlinks and lets go of one mounted archive.
    void RemoveArchive(xXpkFileWrapper* wrapper);
    // Removes every mounted archive whose file name `which` accepts.
    void RemoveArchivesWhere(const std::function<bool(const char* fileName)>& which);

    xList archiveList;
};

#endif
