#ifndef X_GUIDIRLISTER_H
#define X_GUIDIRLISTER_H
//------------------------------------------------------------------------------
//  xGuiDirLister (class "xguidirlister", registered below "xguitextview"):
//  a text view whose lines are the names of the entries of one directory
//  (an assign path) that match a wildcard pattern, in the order the file
//  server lists them. ".", ".." and "CVS" are never listed; files or
//  sub-directories can be left out, and names can be shown without their
//  extension.
//
//  Showing reads the directory. Changing the directory, the pattern or an
//  ignore flag marks the list dirty, and the next frame reads it again;
//  ReadDirectory reads it at once. Reading keeps the selected index and
//  scrolls to the first line.
//------------------------------------------------------------------------------
#include "gui/xguitextview.h"
#include "util/xstring.h"

class xGuiDirLister : public xGuiTextView {
public:
    xGuiDirLister();
    virtual ~xGuiDirLister();
    virtual void OnShow();
    virtual void OnFrame();

    // Lists the directory afresh; a directory that does not open gives
    // an empty list.
    void ReadDirectory();

    void SetDirectory(const char* path);
    const char* GetDirectory() const { return this->directory.Get(); }
    void SetPattern(const char* p);
    const char* GetPattern() const { return this->pattern.Get(); }
    void SetIgnoreSubDirs(bool b);
    bool GetIgnoreSubDirs() const { return this->ignoreSubDirs; }
    void SetIgnoreFiles(bool b);
    bool GetIgnoreFiles() const { return this->ignoreFiles; }
    // Takes effect at the next reading; it does not mark the list dirty.
    void SetStripExtension(bool b) { this->stripExtension = b; }
    bool GetStripExtension() const { return this->stripExtension; }
    bool IsDirty() const { return this->dirty; }

private:
    xString directory;
    xString pattern;
    bool stripExtension;
    bool ignoreSubDirs;
    bool ignoreFiles;
    bool dirty;
};

#endif
