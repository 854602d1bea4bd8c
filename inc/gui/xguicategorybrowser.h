#ifndef X_GUICATEGORYBROWSER_H
#define X_GUICATEGORYBROWSER_H
//------------------------------------------------------------------------------
//  xGuiCategoryBrowser (class "xguicategorybrowser", a form layout): the
//  sub-directories of a directory as categories in the list "CatLister"
//  on the left, the files of the selected category in "FileLister" on
//  the right. Selecting a category points the file list at it; the file
//  list's SelectionChanged and SelectionDblClicked are posted again naming
//  the browser, so that its owner listens to one widget.
//
//  The lists are built at every showing and released at hiding; a new
//  directory takes effect at the next showing.
//------------------------------------------------------------------------------
#include "gui/xguidirlister.h"
#include "gui/xguiformlayout.h"
#include "kernel/xref.h"
#include "util/xstring.h"

class xGuiCategoryBrowser : public xGuiFormLayout {
public:
    xGuiCategoryBrowser();
    virtual ~xGuiCategoryBrowser();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    void SetDirectory(const char* dir);
    const char* GetDirectory() const { return this->directory.Get(); }
    void SetSelectByLetter(bool b) { this->selectByLetter = b; }
    bool GetSelectByLetter() const { return this->selectByLetter; }
    // The file list's directory, "/" and its selected line; empty without
    // a file list or a selected line.
    xString GetSelectedPath() const;

    xGuiDirLister* GetCatLister() const { return this->refCatLister.get_unsafe(); }
    xGuiDirLister* GetFileLister() const { return this->refFileLister.get_unsafe(); }

private:
    xGuiDirLister* NewLister(const char* name, bool files);
    void UpdateFileLister();

    xString directory;
    xRef<xGuiDirLister> refCatLister;
    xRef<xGuiDirLister> refFileLister;
    bool selectByLetter;
};

#endif
