#ifndef X_XPKBUILDER_H
#define X_XPKBUILDER_H
//------------------------------------------------------------------------------
//  xXpkBuilder: writes an xpk archive from a folder on disk (see xxpktoc.h
//  for the format). Names in the table are lower-cased; the files are read
//  by their real names. The archive replaces its target through
//  xOsReplaceFile (written under a temporary name, flushed, renamed), so a
//  failed build leaves an old archive of that name as it was.
//------------------------------------------------------------------------------
#include "file/xxpktoc.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include <functional>

class xFile;
class xFileServer2;

class xXpkBuilder {
public:
    xXpkBuilder();
    ~xXpkBuilder();

    // Packs "<rootPath>/<dirName>" into xpkName; with `noname` the root is
    // stored as "<noname>". False (logged) when the folder cannot be read,
    // a file cannot be read completely, the tree passes the limits of a
    // readable archive, or a write fails. With `accept`, the complete
    // archive under its temporary name (an absolute path) replaces xpkName
    // only when accept says yes; else the build fails and an old archive
    // of that name stays.
    bool Build(xFileServer2* fs, const char* rootPath, const char* dirName, const char* xpkName, bool noname,
               const std::function<bool(const char* tempPath)>& accept = nullptr);

private:
    bool BuildDirectory(const xString& dirPath, int pathLen);
    // Writes the whole archive into the temporary file.
    bool WriteArchive(int fd, const char* tempPath);
    bool WriteToc(xXpkTocEntry* entry, bool isRoot);
    bool WriteData(xXpkTocEntry* entry);
    bool WriteEntryData(xXpkTocEntry* entry);
    bool Fail(const char* fmt, ...) X_PRINTF(2, 3);

    xFileServer2* fs;
    xXpkToc* tocObject;
    xFile* xpkFile;
    int dataLength;
    int dataOffset;
    int dataBlockOffset;
    bool noname;
    // What the build must not read: the target and its temporary files.
    xString targetPath;
    xString tempPrefix;
    // The real paths of the file entries, in table order.
    xArray<xString> sourcePaths;
    int nextSource;
};

#endif
