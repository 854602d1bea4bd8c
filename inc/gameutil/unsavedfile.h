#ifndef GAMEUTIL_UNSAVEDFILE_H
#define GAMEUTIL_UNSAVEDFILE_H
//------------------------------------------------------------------------------
//  UnsavedFile: what a save that could not write the player's file left at
//  that file's name, so that the box at the end says only what is true:
//  the file as it was, no file (there was none before), or something else
//  (a new file that is not whole).
//------------------------------------------------------------------------------
#include "platform/os/xosfile.h"

enum class UnsavedFile {
    AsItWas,
    NoFile,
    Other,
};

// What stands at a path, looked at before a save and again after it
// failed.
class UnsavedFileCheck {
public:
    explicit UnsavedFileCheck(const char* path) : path(path), kind(xOsGetPathKind(path))
    {
        this->stamped = (xOsPathKind::File == this->kind) && xOsGetFileStamp(path, this->stamp);
    }
    // What the failed save left: a file is the one of before while it is
    // that file, unchanged.
    UnsavedFile Left() const
    {
        const xOsPathKind now = xOsGetPathKind(this->path.c_str());
        if (xOsPathKind::None == this->kind) return (xOsPathKind::None == now) ? UnsavedFile::NoFile : UnsavedFile::Other;
        if (now != this->kind) return UnsavedFile::Other;
        if (!this->stamped) return UnsavedFile::AsItWas;
        xOsFileStamp after;
        return (xOsGetFileStamp(this->path.c_str(), after) && after.SameFile(this->stamp)) ? UnsavedFile::AsItWas
                                                                                          : UnsavedFile::Other;
    }

private:
    std::string path;
    xOsPathKind kind;
    xOsFileStamp stamp;
    bool stamped = false;
};

#endif
