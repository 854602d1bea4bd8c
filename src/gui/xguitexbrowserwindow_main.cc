//------------------------------------------------------------------------------
//  xGuiTexBrowserWindow
//------------------------------------------------------------------------------
#include "gui/xguitexbrowserwindow.h"
#include "gui/xguievent.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xGuiTexBrowserWindow, "xguiclientwindow");

// refPool holds the path whose children are browsed; it is resolved again on each use, so the pool
// may be missing at any time.
xGuiTexBrowserWindow::xGuiTexBrowserWindow() : refPool("/sys/share/rsrc/tex")
{
}

xGuiTexBrowserWindow::~xGuiTexBrowserWindow()
{
}

void xGuiTexBrowserWindow::OnShow()
{
    xGuiClientWindow::OnShow();
    this->SetTitle("Texture Browser");
    // Instance is taken without HasInstance, so a gui server must exist before this window is
    // shown.
    xGuiServer* gui = xGuiServer::Instance();
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        // All four parts below are created under the form; PopCwd at the end restores the previous
        // working object.
        ks->PushCwd(form);
        auto* prev = static_cast<xGuiButton*>(ks->NewTyped("xguibutton", "Prev"));
        x_assert2(prev, "prevBtn");
        prev->SetDefaultBrush("arrowleft_n");
        prev->SetPressedBrush("arrowleft_p");
        prev->SetHighlightBrush("arrowleft_h");
        // Setting min and max to the brush size fixes the arrow at exactly that size.
        const vector2 leftSize = gui->ComputeScreenSpaceBrushSize("arrowleft_n");
        prev->SetMinSize(leftSize);
        prev->SetMaxSize(leftSize);
        form->AttachForm(prev, xGuiFormLayout::Top, 0.0f);
        form->AttachForm(prev, xGuiFormLayout::Left, 0.0f);
        prev->OnShow();
        this->refPrev = prev;

        auto* next = static_cast<xGuiButton*>(ks->NewTyped("xguibutton", "Next"));
        x_assert2(next, "nextBtn");
        next->SetDefaultBrush("arrowright_n");
        next->SetPressedBrush("arrowright_p");
        next->SetHighlightBrush("arrowright_h");
        const vector2 rightSize = gui->ComputeScreenSpaceBrushSize("arrowright_n");
        next->SetMinSize(rightSize);
        next->SetMaxSize(rightSize);
        form->AttachForm(next, xGuiFormLayout::Top, 0.0f);
        // Next sits on the same top row, just right of Prev.
        form->AttachWidget(next, xGuiFormLayout::Left, prev, 0.0f);
        next->OnShow();
        this->refNext = next;

        auto* info = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "InfoField"));
        x_assert2(info, "infoField");
        // The info field spans the full width below the arrows, with its bottom attached at
        // position 0.25.
        form->AttachWidget(info, xGuiFormLayout::Top, prev, 0.005f);
        form->AttachForm(info, xGuiFormLayout::Left, 0.0f);
        form->AttachForm(info, xGuiFormLayout::Right, 0.0f);
        form->AttachPos(info, xGuiFormLayout::Bottom, 0.25f);
        info->OnShow();
        this->refInfoField = info;

        auto* view = static_cast<xGuiTextureView*>(ks->NewTyped("xguitextureview", "TexView"));
        x_assert2(view, "texView");
        // The texture view fills the rest below the info field, with a 0.005 margin on three
        // sides, and draws the "pink" brush as its default.
        view->SetDefaultBrush("pink");
        form->AttachWidget(view, xGuiFormLayout::Top, info, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Left, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Right, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Bottom, 0.005f);
        view->OnShow();
        this->refTexView = view;
        ks->PopCwd();
    }
    // The window is placed at the top left, 0.4 wide and 0.6 high, before the layout pass.
    this->SetRect(xGuiRect(0.0f, 0.0f, 0.4f, 0.6f));
    this->UpdateLayout(this->GetRect());
    // With no current texture yet, ShowNext selects the first texture in the pool, if there is
    // one.
    this->ShowNext();
    // With an empty pool nothing became current: the title still counts.
    if (!this->refTexture.isvalid()) this->SetCurrent(nullptr);
}

void xGuiTexBrowserWindow::OnHide()
{
    xGuiReleasePart(this->refPrev);
    xGuiReleasePart(this->refNext);
    xGuiReleasePart(this->refInfoField);
    xGuiReleasePart(this->refTexView);
    xGuiClientWindow::OnHide();
}

xTexture2* xGuiTexBrowserWindow::First()
{
    // TryResolve gives null when nothing exists at the pool path; then there is no texture to
    // start with.
    xRoot* pool = this->refPool.TryResolve();
    if (!pool) return nullptr;
    // Children that are not xtexture2 are skipped; the first texture in list order wins.
    for (xRoot* c = pool->GetHead(); c; c = c->GetSucc()) {
        if (c->IsA("xtexture2")) return static_cast<xTexture2*>(c);
    }
    return nullptr;
}

void xGuiTexBrowserWindow::ShowNext()
{
    xTexture2* cur = this->refTexture.get_unsafe();
    // With no current texture, both directions start at the first texture in the pool.
    if (!cur) {
        if (xTexture2* first = this->First()) this->SetCurrent(first);
        return;
    }
    // Walks forward to the next texture sibling; on the last one nothing changes, so browsing
    // stops there rather than wrapping around.
    for (xRoot* c = cur->GetSucc(); c; c = c->GetSucc()) {
        if (c->IsA("xtexture2")) {
            this->SetCurrent(static_cast<xTexture2*>(c));
            return;
        }
    }
}

void xGuiTexBrowserWindow::ShowPrev()
{
    xTexture2* cur = this->refTexture.get_unsafe();
    if (!cur) {
        if (xTexture2* first = this->First()) this->SetCurrent(first);
        return;
    }
    // Walks back to the previous texture sibling; on the first one nothing changes.
    for (xRoot* c = cur->GetPred(); c; c = c->GetPred()) {
        if (c->IsA("xtexture2")) {
            this->SetCurrent(static_cast<xTexture2*>(c));
            return;
        }
    }
}

void xGuiTexBrowserWindow::SetCurrent(xTexture2* tex)
{
    // A null texture clears the selection, and the title, info and view then all show that no
    // texture is selected.
    if (tex) this->refTexture = tex;
    else this->refTexture.Invalidate();
    this->UpdateTitle();
    this->UpdateInfo();
    // The view is checked because SetCurrent can run before it exists.
    if (xGuiTextureView* view = this->refTexView.get_unsafe()) view->SetTexture(tex);
}

void xGuiTexBrowserWindow::UpdateTitle()
{
    // Example: the current texture is the third of five gives "(3 / 5)"; an empty or missing pool
    // gives "(0 / 0)", and a current texture outside the pool keeps index 0.
    int index = 0;
    int num = 0;
    xTexture2* cur = this->refTexture.get_unsafe();
    if (xRoot* pool = this->refPool.TryResolve()) {
        for (xRoot* c = pool->GetHead(); c; c = c->GetSucc()) {
            if (!c->IsA("xtexture2")) continue;
            num++;
            if (c == cur) index = num;
        }
    }
    char buf[128];
    snprintf(buf, sizeof(buf), "Texture Browser (%d / %d)", index, num);
    this->SetTitle(buf);
}

void xGuiTexBrowserWindow::UpdateInfo()
{
    xGuiTextView* info = this->refInfoField.get_unsafe();
    // Nothing is written before OnShow has made the info field.
    if (!info) return;
    info->BeginAppend();
    for (const std::string& line : DescribeTexture(this->refTexture.get_unsafe())) info->AppendLine(line.c_str());
    info->EndAppend();
}

std::vector<std::string> xGuiTexBrowserWindow::DescribeTexture(xTexture2* tex)
{
    std::vector<std::string> lines;
    // A null texture is described by one line, which UpdateInfo shows as the whole text.
    if (!tex) {
        lines.push_back("No Texture!");
        return lines;
    }
    const xString filename = tex->GetFilename();
    // A texture without a filename is listed by its object name instead.
    if (!filename.IsEmpty()) lines.push_back(std::string("Filename:\t") + filename.Get());
    else lines.push_back(std::string("Name:\t\t") + tex->GetName());

    std::string flags = "Flags:\t\t";
    const int usage = tex->GetUsage();
    bool any = false;
    // Any of the three render target bits adds one "RenderTarget" word; usage with
    // RenderTargetColor and Dynamic gives "RenderTarget Dynamic ".
    if (usage & (xTexture2::RenderTargetColor | xTexture2::RenderTargetDepth | xTexture2::RenderTargetStencil)) {
        flags += "RenderTarget ";
        any = true;
    }
    if (usage & xTexture2::Dynamic) {
        flags += "Dynamic ";
        any = true;
    }
    if (usage & (xTexture2::CreateFromRawCompoundFile | xTexture2::CreateFromDDSCompoundFile)) {
        flags += "FromCompoundFile ";
        any = true;
    }
    if (!any) flags += "none";
    lines.push_back(flags);

    static const char* const types[] = {"NoType (Error!)", "2D", "3D", "Cube"};
    const int type = tex->GetType();
    lines.push_back(std::string("Type:\t\t") + ((type >= 0 && type <= 3) ? types[type] : "Unknown???"));

    static const char* const formats[] = {
        "NoFormat (Error!)",
        "X8R8G8B8 (32-bit, no alpha)",
        "A8R8G8B8 (32-bit, 8 bit alpha)",
        "R5G6B5 (16-bit, no alpha)",
        "A1R5G5B5 (16-bit, 1 bit alpha)",
        "A4R4G4B4 (16-bit, 4 bit alpha)",
        "P8 palettized)",
        "DXT1 (compressed w/o alpha)",
        "DXT2 (not supported)",
        "DXT3 (compressed with explicit alpha)",
        "DXT4 (not supported)",
        "DXT5 (compressed with interpolated alpha)",
        "R16F (one 16-bit float channel)",
        "G16R16F (two 32-bit float channels)",
        "A16B16G16R16F (four 16-bit float channels)",
        "R32F (one 32-bit float channel)",
        "G32R32F (two 32-bit float channels)",
        "A32B32G32R32F (four 32-bit float channels)",
    };
    const int format = tex->GetFormat();
    // The bound follows the table's length, so adding a name at the end widens the accepted range.
    const int numFormats = (int)(sizeof(formats) / sizeof(formats[0]));
    lines.push_back(std::string("Format:\t\t") + ((format >= 0 && format < numFormats) ? formats[format] : "Unknown!"));

    char buf[128];
    snprintf(buf, sizeof(buf), "Dimension:\t%d x %d, %d mip levels", (int)tex->GetWidth(), (int)tex->GetHeight(),
             (int)tex->GetNumMipLevels());
    lines.push_back(buf);
    // Scaled by 0.001, not 1/1024: 262,144 bytes print as 262.1 kByte.
    snprintf(buf, sizeof(buf), "Memory Size:\t%.1f kByte", tex->GetByteSize() * 0.001);
    lines.push_back(buf);
    return lines;
}

void xGuiTexBrowserWindow::OnEvent(const xGuiEvent& event)
{
    // Only a ButtonUp from one of the two arrows moves the selection; every event still goes on to
    // the base window.
    if (event.GetType() == xGuiEvent::ButtonUp) {
        xGuiWidget* from = event.GetWidget();
        if (from && from == this->refPrev.get_unsafe()) this->ShowPrev();
        else if (from && from == this->refNext.get_unsafe()) this->ShowNext();
    }
    xGuiClientWindow::OnEvent(event);
}
