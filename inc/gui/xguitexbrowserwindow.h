#ifndef X_GUITEXBROWSERWINDOW_H
#define X_GUITEXBROWSERWINDOW_H
//------------------------------------------------------------------------------
//  xGuiTexBrowserWindow (class "xguitexbrowserwindow"), "Texture Browser":
//  pages with "Prev" and "Next" through the texture resources of the pool
//  "/sys/share/rsrc/tex", showing each in "TexView" with a description of
//  its name, flags, type, format, size and memory in "InfoField". The title
//  counts the position ("Texture Browser (2 / 7)"; 0 when none is shown).
//  Paging stops at either end.
//------------------------------------------------------------------------------
#include "gui/xguibutton.h"
#include "gui/xguiclientwindow.h"
#include "gui/xguitextureview.h"
#include "gui/xguitextview.h"
#include "kernel/xref.h"
#include "resource/xtexture2.h"
#include <string>
#include <vector>

class xGuiTexBrowserWindow : public xGuiClientWindow {
public:
    xGuiTexBrowserWindow();
    virtual ~xGuiTexBrowserWindow();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    void ShowNext();
    void ShowPrev();
    xTexture2* GetCurrentTexture() const { return this->refTexture.get_unsafe(); }
    // The pool to page through ("/sys/share/rsrc/tex" unless set before
    // showing).
    void SetTexturePool(const char* path) { this->refPool = path; }

    // The info field's lines for a texture (null: none).
    static std::vector<std::string> DescribeTexture(xTexture2* tex);

    xGuiButton* GetPrevButton() const { return this->refPrev.get_unsafe(); }
    xGuiButton* GetNextButton() const { return this->refNext.get_unsafe(); }
    xGuiTextView* GetInfoField() const { return this->refInfoField.get_unsafe(); }
    xGuiTextureView* GetTexView() const { return this->refTexView.get_unsafe(); }

private:
    xTexture2* First();
    void SetCurrent(xTexture2* tex);
    void UpdateTitle();
    void UpdateInfo();

    xRef<xGuiButton> refPrev;
    xRef<xGuiButton> refNext;
    xRef<xGuiTextView> refInfoField;
    xRef<xGuiTextureView> refTexView;
    xAutoRef<xRoot> refPool;
    xRef<xTexture2> refTexture;
};

#endif
