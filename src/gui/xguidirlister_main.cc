//------------------------------------------------------------------------------
//  xGuiDirLister
//------------------------------------------------------------------------------
#include "gui/xguidirlister.h"
#include "base/xcodepage.h"
#include "kernel/xdirectory.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <cstring>
#include <string>

X_IMPLEMENT_CLASS(xGuiDirLister, "xguitextview");

// dirty starts true, so the first show or frame reads the directory. The pattern "*" lets every
// name through.
xGuiDirLister::xGuiDirLister()
    : directory("xxx:"), pattern("*"), stripExtension(false), ignoreSubDirs(false), ignoreFiles(false), dirty(true)
{
}

xGuiDirLister::~xGuiDirLister()
{
}

// The part of a directory entry's path after its last separator.
static const char* EntryName(const char* path)
{
    const char* name = path;
    // Slash, backslash and colon all count as separators. For example, "data:gfx/a.tga" gives
    // "a.tga", a path with no separator is returned whole, and a trailing separator gives an empty
    // name.
    for (const char* p = path; *p; p++) {
        if (('/' == *p) || ('\\' == *p) || (':' == *p)) name = p + 1;
    }
    return name;
}

void xGuiDirLister::ReadDirectory()
{
    xDirectory* dir = xFileServer2::Instance()->NewDirectoryObject();
    x_assert2(dir, "dir");
    this->BeginAppend();
    // When the directory cannot be opened no lines are appended and dirty is still cleared, so it
    // is not retried until a setter marks it again.
    if (dir->Open(this->directory.Get())) {
        // The do-while needs a current entry, which a non-empty directory provides.
        if (!dir->IsEmpty()) {
            do {
                const bool isDir = (xDirectory::DIRECTORY == dir->GetEntryType());
                // A continue inside this do-while jumps to the while test, so every skipped entry
                // still advances to the next one.
                if ((isDir && this->ignoreSubDirs) || (!isDir && this->ignoreFiles)) continue;
                // Names on disk are UTF-8, the list's lines are engine
                // text: a name the engine's code page cannot hold exactly
                // could be neither shown nor opened again by its line.
                const char* diskName = EntryName(dir->GetEntryName());
                const std::string shown = x_utf8tocp1252(diskName);
                if (x_cp1252toutf8(shown.c_str()) != diskName) {
                    x_printf("xGuiDirLister: '%s' in '%s' is not listed: its name has characters the game cannot "
                             "show\n",
                             shown.c_str(), this->directory.Get());
                    continue;
                }
                const char* name = shown.c_str();
                if (!x_strmatch(name, this->pattern.Get())) continue;
                // ".", ".." and "CVS" are never listed, even when they match the pattern.
                if (!strcmp(name, ".") || !strcmp(name, "..") || !strcmp(name, "CVS")) continue;
                xString line(name);
                if (this->stripExtension) {
                    const char* dot = strrchr(name, '.');
                    // Only a dot followed by more text cuts the extension. "a.tga" becomes "a",
                    // "a." stays as it is, and ".cfg" becomes an empty line.
                    if (dot && dot[1]) line.Truncate((int)(dot - name));
                }
                this->AppendLine(line.Get());
            } while (dir->SetToNextEntry());
        }
        dir->Close();
    }
    delete dir;
    // The slider is updated for the new line count, and the view goes back to the first line.
    this->UpdateSlider();
    this->SetFirstVisibleLine(0);
    this->dirty = false;
}

void xGuiDirLister::OnShow()
{
    this->ReadDirectory();
    xGuiTextView::OnShow();
}

void xGuiDirLister::OnFrame()
{
    // Setters only mark the list; the read happens here at most once per frame, however many
    // setters ran.
    if (this->dirty) this->ReadDirectory();
    xGuiTextView::OnFrame();
}

void xGuiDirLister::SetDirectory(const char* path)
{
    x_assert2(path, "dir");
    this->directory = path;
    this->dirty = true;
}

void xGuiDirLister::SetPattern(const char* p)
{
    x_assert2(p, "p");
    this->pattern = p;
    this->dirty = true;
}

void xGuiDirLister::SetIgnoreSubDirs(bool b)
{
    this->ignoreSubDirs = b;
    this->dirty = true;
}

void xGuiDirLister::SetIgnoreFiles(bool b)
{
    this->ignoreFiles = b;
    this->dirty = true;
}
