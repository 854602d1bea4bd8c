//------------------------------------------------------------------------------
//  xGuiSystemInfoWindow
//------------------------------------------------------------------------------
#include "gui/xguiinfowindows.h"
#include "gui/xguiserver.h"
#include "gui/xguitextview.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "resource/xresource.h"
#include "resource/xresourceserver.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xGuiSystemInfoWindow, "xguiclientwindow");

xGuiSystemInfoWindow::xGuiSystemInfoWindow()
{
}

xGuiSystemInfoWindow::~xGuiSystemInfoWindow()
{
}

void xGuiSystemInfoWindow::OnShow()
{
    // The base window is shown first, so GetFormLayout below can return the client form that the
    // text view gets attached to.
    xGuiClientWindow::OnShow();
    this->SetTitle("System Information");
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        // With the form as the working object, the new "TextView" is created under it; the PopCwd
        // below restores the previous object, so the two calls must stay paired.
        ks->PushCwd(form);
        auto* view = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "TextView"));
        x_assert2(view, "textView");
        // Attached to all four sides of the form, the view fills it, with a 0.005 margin at the
        // top and bottom only.
        form->AttachForm(view, xGuiFormLayout::Top, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Left, 0.0f);
        form->AttachForm(view, xGuiFormLayout::Right, 0.0f);
        form->AttachForm(view, xGuiFormLayout::Bottom, 0.005f);
        view->OnShow();
        this->refTextView = view;
        ks->PopCwd();
    }
    // Lays the window out again so the new view gets its place inside the current rect.
    this->UpdateLayout(this->GetRect());
}

void xGuiSystemInfoWindow::OnHide()
{
    // Lets go of the view made in OnShow before the base window hides; the next OnShow creates a
    // new one.
    xGuiReleasePart(this->refTextView);
    xGuiClientWindow::OnHide();
}

void xGuiSystemInfoWindow::OnFrame()
{
    // The text is rebuilt on every frame while the view exists, so the time and the resource
    // counts stay current; after OnHide the reference is invalid and nothing is written.
    if (this->refTextView.isvalid()) this->UpdateText();
    xGuiWindow::OnFrame();
}

void xGuiSystemInfoWindow::UpdateText()
{
    xGuiTextView* view = this->refTextView.get_unsafe();
    xKernelServer* ks = xKernelServer::Instance();
    xFileServer2* fs = ks->GetFileServer();
    // Everything between BeginAppend and EndAppend forms the view's whole text for this frame.
    view->BeginAppend();
    // Each row pairs a label with an assign name; ManglePath turns the assign into the path the
    // file server resolves it to.
    static const char* const assigns[6][2] = {
        {"Home Directory:\t\t", "home:"},      {"User Directory:\t\t", "user:"},
        {"Project Directory:\t", "proj:"},     {"Texture Directory:\t", "textures:"},
        {"Mesh Directory:\t\t", "meshes:"},    {"Shader Directory:\t", "shaders:"},
    };
    for (auto& a : assigns) {
        xString line = a[0];
        line.Append(fs->ManglePath(a[1]));
        view->AppendLine(line.Get());
    }
    // Every formatted line must fit in 128 bytes; snprintf cuts off anything longer.
    char buf[128];
    snprintf(buf, sizeof(buf), "Xelvar Time:\t\t%.4f", ks->GetTimeServer()->GetTime());
    view->AppendLine(buf);

    struct Stat {
        const char* format;
        int type;
        bool withSize;
    } stats[] = {
        {"Number of Meshes:\t%d (%.3f MBytes)", xResource::Mesh, true},
        {"Number of Textures:\t%d (%.3f MBytes)", xResource::Texture, true},
        {"Number of Shaders:\t%d", xResource::Shader, false},
        {"Number of Animations:\t%d (%.3f MBytes)", xResource::Animation, true},
        {"Number of Fonts:\t%d", xResource::Font, false},
        {"Num Sound Resources:\t%d (%.3f MBytes)", xResource::SoundResource, true},
        {"Num Sound Instances:\t%d", xResource::SoundInstance, false},
    };
    // Without a resource server every count and size reads as zero, so the window still shows all
    // the rows.
    xResourceServer* rs = xResourceServer::HasInstance() ? xResourceServer::Instance() : nullptr;
    for (const Stat& st : stats) {
        const int num = rs ? rs->GetNumResources(st.type) : 0;
        // Byte sizes are divided by 1024 * 1024: 3,145,728 bytes print as 3.000 MBytes.
        const double mbytes = rs ? rs->GetResourceByteSize(st.type) / 1048576.0 : 0.0;
        // Only entries whose format has a second conversion get the size argument, so withSize
        // must agree with each format string.
        if (st.withSize) snprintf(buf, sizeof(buf), st.format, num, mbytes);
        else snprintf(buf, sizeof(buf), st.format, num);
        view->AppendLine(buf);
    }
    view->EndAppend();
}
