#ifndef X_XPKFILEWRAPPER_H
#define X_XPKFILEWRAPPER_H
//------------------------------------------------------------------------------
//  xXpkFileWrapper: one mounted xpk archive: its file name, its table of
//  contents and two disk files open on it (one binary, one text) that all
//  archive files of it share; every read seeks first.
//
//  Reference counted: the server's list holds it, and every archive file or
//  directory open on one of its entries holds it too, so an archive
//  unmounted while a file of it is still open stays until that file closes.
//------------------------------------------------------------------------------
#include "kernel/xrefcounted.h"
#include "file/xxpktoc.h"
#include "util/xnode.h"
#include "util/xstring.h"

class xFile;
class xFileServer2;

class xXpkFileWrapper : public xRefCounted {
public:
    xXpkFileWrapper();
    // Must be out of the server's list.
    virtual ~xXpkFileWrapper();

    // Opens the archive absFilename (an absolute path) whose entries lie
    // below rootPath (its folder, or a path of the caller's choice). The
    // archive is read as the file readAs (an absolute path; absFilename
    // when null): an unnamed root takes that file's name, and the table's
    // full paths are measured from that file's folder, where the builder
    // measured them, wherever the entries are mounted. So every archive
    // the builder wrote opens, and a complete archive that has yet to take
    // its name (a temporary file) opens as it will under that name. False
    // (logged) when the file cannot be opened or its header or table of
    // contents is broken.
    bool Open(xFileServer2* fs, const char* rootPath, const char* absFilename, const char* readAs = nullptr);
    void Close();
    bool IsOpen() const { return this->isOpen; }

    const char* GetFileName() const { return this->fileName.Get(); }
    xXpkToc* GetToc() { return &this->toc; }
    int GetDataStart() const { return this->dataStart; }
    xFile* GetBinaryFile() const { return this->binaryFile; }
    xFile* GetAsciiFile() const { return this->asciiFile; }

    // The node in the server's list; its user pointer is this wrapper.
    xNode* GetNode() { return &this->node; }

    // The root name an archive with a "<noname>" root gets: the file name
    // without folder and extension, in lower case.
    static xString NameFromFileName(const char* absFilename);
    // The length of the folder part of an archive's path (without the
    // '/' before the file name): the table's full paths are measured from
    // there, "<folder>/<root>/...", and stay below xXpkToc::MAXPATHLEN.
    static int FolderLength(const char* absFilename);

private:
    bool ReadHeader();
    bool ReadToc();
    void ReleaseFiles();

    xNode node;
    xString fileName;
    xString readAs;
    xXpkToc toc;
    int dataStart;
    bool isOpen;
    xFile* binaryFile;
    xFile* asciiFile;
};

#endif
