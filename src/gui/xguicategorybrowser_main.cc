//------------------------------------------------------------------------------
//  xGuiCategoryBrowser
//------------------------------------------------------------------------------
#include "gui/xguicategorybrowser.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiCategoryBrowser, "xguiformlayout");

// The directory is read only when listers are made, so SetDirectory takes effect at the next
// OnShow.
xGuiCategoryBrowser::xGuiCategoryBrowser() : directory("home:export/gfxlib"), selectByLetter(false)
{
}

xGuiCategoryBrowser::~xGuiCategoryBrowser()
{
}

void xGuiCategoryBrowser::SetDirectory(const char* dir)
{
    x_assert2(dir, "dir");
    this->directory = dir;
}

xGuiDirLister* xGuiCategoryBrowser::NewLister(const char* name, bool files)
{
    // Called only from OnShow while the browser is pushed as the working object.
    auto* lister = static_cast<xGuiDirLister*>(xKernelServer::Instance()->NewTyped("xguidirlister", name));
    if (!lister) return nullptr;
    lister->SetDefaultBrush("list_background");
    lister->SetHighlightBrush("list_selection");
    // The list is a field of the skin: its lines take the skin's field text.
    if (xGuiServer::HasInstance()) {
        if (const xGuiSkin* skin = xGuiServer::Instance()->GetSkin()) {
            lister->SetTextColor(skin->GetColor(xGuiSkin::EntryTextColor));
        }
    }
    lister->SetFont("GuiSmall");
    lister->SetDirectory(this->directory.Get());
    // With files false, the lister shows only subdirectories, which are the categories. With true,
    // it shows only files.
    lister->SetIgnoreSubDirs(files);
    lister->SetIgnoreFiles(!files);
    lister->SetSelectionEnabled(true);
    lister->SetSelectByLetter(this->selectByLetter);
    return lister;
}

void xGuiCategoryBrowser::OnShow()
{
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this);
    xGuiDirLister* cat = this->NewLister("CatLister", false);
    x_assert2(cat, "catLister");
    this->AttachForm(cat, Top, 0.0f);
    this->AttachForm(cat, Left, 0.0f);
    this->AttachForm(cat, Bottom, 0.0f);
    // The category list ends at 29.5% of the width and the file list starts at 30.5%, leaving a 1%
    // gap.
    this->AttachPos(cat, Right, 0.295f);
    cat->OnShow();
    this->refCatLister = cat;

    xGuiDirLister* files = this->NewLister("FileLister", true);
    x_assert2(files, "fileLister");
    this->AttachForm(files, Top, 0.0f);
    this->AttachForm(files, Right, 0.0f);
    this->AttachForm(files, Bottom, 0.0f);
    this->AttachPos(files, Left, 0.305f);
    files->OnShow();
    this->refFileLister = files;
    ks->PopCwd();

    // Points the file list at the category already selected, if there is one.
    this->UpdateFileLister();
    xGuiServer::Instance()->RegisterEventListener(this);
    xGuiWidget::OnShow();
}

void xGuiCategoryBrowser::OnHide()
{
    xGuiServer::Instance()->UnregisterEventListener(this);
    this->ClearAttachments();
    xGuiReleasePart(this->refCatLister);
    xGuiReleasePart(this->refFileLister);
    // Releasing must clear both refs, so that a later OnShow builds fresh listers.
    x_assert(!this->refCatLister.isvalid());
    x_assert(!this->refFileLister.isvalid());
    xGuiWidget::OnHide();
}

void xGuiCategoryBrowser::UpdateFileLister()
{
    xGuiDirLister* cat = this->refCatLister.get_unsafe();
    xGuiDirLister* files = this->refFileLister.get_unsafe();
    // Does nothing until both listers exist and a category is selected.
    if (!cat || !files) return;
    const char* line = cat->GetSelectedText();
    if (!line) return;
    xString dir = cat->GetDirectory();
    dir.Append("/");
    dir.Append(line);
    // For example, directory "home:export/gfxlib" and category "a" give "home:export/gfxlib/a".
    files->SetDirectory(dir.Get());
}

xString xGuiCategoryBrowser::GetSelectedPath() const
{
    xString path;
    xGuiDirLister* files = this->refFileLister.get_unsafe();
    if (!files) return path;
    const char* line = files->GetSelectedText();
    // Returns an empty path when there is no file list or no selected file. Otherwise it returns
    // the file list's directory plus the file, e.g. "home:export/gfxlib/a/b".
    if (!line) return path;
    path = files->GetDirectory();
    path.Append("/");
    path.Append(line);
    return path;
}

void xGuiCategoryBrowser::OnEvent(const xGuiEvent& event)
{
    xGuiWidget* from = event.GetWidget();
    if (from && from == this->refCatLister.get_unsafe() && event.GetType() == xGuiEvent::SelectionChanged) {
        this->UpdateFileLister();
    } else if (from && from == this->refFileLister.get_unsafe() &&
               (event.GetType() == xGuiEvent::SelectionChanged || event.GetType() == xGuiEvent::SelectionDblClicked)) {
        // File selections and double clicks are re-posted with the browser as their source, so
        // listeners need only know the browser.
        xGuiServer::Instance()->PutEvent(xGuiEvent(this, event.GetType()));
    }
    xGuiFormLayout::OnEvent(event);
}
