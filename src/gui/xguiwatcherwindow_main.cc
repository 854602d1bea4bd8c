//------------------------------------------------------------------------------
//  xGuiWatcherWindow
//------------------------------------------------------------------------------
#include "gui/xguiinfowindows.h"
#include "gui/xguiserver.h"
#include "gui/xguitextentry.h"
#include "gui/xguitextview.h"
#include "kernel/xenv.h"
#include "kernel/xkernelserver.h"
#include <cstdio>
#include <string>

// A debug window that lists the environment variables under /sys/var whose names match a pattern.
// OnShow builds a Pattern label, a text entry holding the pattern (starting as *) and a text view
// beneath them in the client window's form layout, and OnHide releases all three. Each frame,
// while the view exists, UpdateText rebuilds the view from scratch. It walks the children of
// /sys/var, keeps those of the xenv class whose name passes x_strmatch against the entry's text,
// and appends one line per variable with its value formatted by its type. envClass is looked up
// once in the constructor and must be found.
X_IMPLEMENT_CLASS_NOCMDS(xGuiWatcherWindow, "xguiclientwindow");

xGuiWatcherWindow::xGuiWatcherWindow() : envClass(xKernelServer::Instance()->FindClass("xenv"))
{
    x_assert(0 != this->envClass);
}

xGuiWatcherWindow::~xGuiWatcherWindow()
{
}

void xGuiWatcherWindow::OnShow()
{
    xGuiClientWindow::OnShow();
    this->SetTitle("Debug Watcher");
    if (xGuiFormLayout* form = this->GetFormLayout()) {
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        auto* label = static_cast<xGuiTextLabel*>(ks->NewTyped("xguitextlabel", "TextLabel"));
        x_assert2(label, "textLabel");
        label->SetText("Pattern:");
        label->SetFont("GuiSmall");
        label->SetAlignment(xGuiTextLabel::AlignRight);
        label->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
        // The row height is 1.25 times the label text's height; the label and the entry both use
        // it as minimum and maximum, so the top row keeps a fixed height.
        const float h = 1.25f * label->GetTextExtent().y;
        label->SetMinSize(vector2(0.0f, h));
        label->SetMaxSize(vector2(1.0f, h));
        form->AttachForm(label, xGuiFormLayout::Top, 0.005f);
        form->AttachForm(label, xGuiFormLayout::Left, 0.005f);
        // The label takes the left quarter of the form's width, and the entry runs from the label
        // to the 0.75 position.
        form->AttachPos(label, xGuiFormLayout::Right, 0.25f);
        label->OnShow();

        auto* entry = static_cast<xGuiTextEntry*>(ks->NewTyped("xguitextentry", "TextEntry"));
        x_assert2(entry, "textEntry");
        entry->SetText("*");
        entry->SetFont("GuiSmall");
        entry->SetAlignment(xGuiTextLabel::AlignLeft);
        entry->SetDefaultBrush("textentry_n");
        entry->SetPressedBrush("textentry_p");
        entry->SetHighlightBrush("textentry_h");
        entry->SetCursorBrush("textcursor");
        entry->SetColor(vector4(0.0f, 0.0f, 0.0f, 1.0f));
        entry->SetMinSize(vector2(0.0f, h));
        entry->SetMaxSize(vector2(1.0f, h));
        form->AttachForm(entry, xGuiFormLayout::Top, 0.005f);
        form->AttachWidget(entry, xGuiFormLayout::Left, label, 0.005f);
        form->AttachPos(entry, xGuiFormLayout::Right, 0.75f);
        entry->OnShow();

        auto* view = static_cast<xGuiTextView*>(ks->NewTyped("xguitextview", "TextView"));
        x_assert2(view, "textView");
        // The view starts below the label's row and fills the rest of the width and height.
        form->AttachWidget(view, xGuiFormLayout::Top, label, 0.005f);
        form->AttachForm(view, xGuiFormLayout::Left, 0.0f);
        form->AttachForm(view, xGuiFormLayout::Right, 0.0f);
        form->AttachForm(view, xGuiFormLayout::Bottom, 0.005f);
        view->OnShow();

        // References are stored only after all three parts are built; OnHide releases them in the
        // reverse order of creation.
        this->refTextLabel = label;
        this->refTextEntry = entry;
        this->refTextView = view;
        ks->PopCwd();
    }
    this->UpdateLayout(this->GetRect());
}

void xGuiWatcherWindow::OnHide()
{
    xGuiReleasePart(this->refTextView);
    xGuiReleasePart(this->refTextEntry);
    xGuiReleasePart(this->refTextLabel);
    xGuiClientWindow::OnHide();
}

void xGuiWatcherWindow::OnFrame()
{
    // Headless no view is built, so nothing is refreshed; the base frame work runs either way.
    if (this->refTextView.isvalid()) this->UpdateText();
    xGuiWindow::OnFrame();
}

void xGuiWatcherWindow::UpdateText()
{
    xGuiTextView* view = this->refTextView.get_unsafe();
    view->BeginAppend();
    // Counts the lines appended, so an empty result shows "no matches".
    int lines = 0;
    // Without /sys/var the view shows only "no matches".
    if (xRoot* vars = xKernelServer::Instance()->Lookup("/sys/var")) {
        xGuiTextEntry* entry = this->refTextEntry.get_unsafe();
        x_assert2(entry, "watchPattern");
        // The pattern is copied once per refresh, so it stays the same for the whole walk.
        const std::string pattern = entry->GetText();
        for (xRoot* o = vars->GetHead(); o; o = o->GetSucc()) {
            if (!o->IsA(this->envClass) || !x_strmatch(o->GetName(), pattern.c_str())) continue;
            const xEnv* env = static_cast<const xEnv*>(o);
            std::string line = o->GetName();
            // snprintf cuts each formatted value at 255 characters.
            char buf[256];
            switch (env->GetType()) {
            case xArg::Int:
                snprintf(buf, sizeof(buf), ":\t%d", env->GetI());
                line += buf;
                break;
            case xArg::Float:
                snprintf(buf, sizeof(buf), ":\t%f", env->GetF());
                line += buf;
                break;
            case xArg::String:
                line += ":\t";
                // A null string value shows as empty.
                line += env->GetS() ? env->GetS() : "";
                break;
            case xArg::Bool:
                line += env->GetB() ? ":\ttrue" : ":\tfalse";
                break;
            case xArg::Float4: {
                const xFloat4& f = env->GetF4();
                snprintf(buf, sizeof(buf), ": %f %f %f %f\n", f.x, f.y, f.z, f.w);
                line += buf;
                break;
            }
            default:
                line += ": <unknown data type>\n";
                break;
            }
            view->AppendLine(line.c_str());
            lines++;
        }
    }
    if (0 == lines) view->AppendLine("no matches");
    view->EndAppend();
}
