//------------------------------------------------------------------------------
//  xGuiFormLayout script commands. An edge other than "top", "bottom",
//  "left" or "right", or an object that is no widget, fails the line and
//  attaches nothing.
//------------------------------------------------------------------------------
#include "gui/xguiformlayout.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static xGuiFormLayout* Self(void* o)
{
    // The cast goes through xRoot so the void pointer is converted along the class hierarchy, not
    // reinterpreted.
    return static_cast<xGuiFormLayout*>(static_cast<xRoot*>(o));
}

static xGuiWidget* WidgetArg(xCmd* cmd, void* arg, const char* what)
{
    // A null object and a non-widget each fail the command; the 'what' text names which argument
    // was missing.
    xRoot* obj = static_cast<xRoot*>(arg);
    if (!obj) {
        cmd->Fail("xGuiFormLayout: no %s given", what);
        return nullptr;
    }
    if (!obj->IsA("xguiwidget")) {
        cmd->Fail("xGuiFormLayout: '%s' is no widget", obj->GetName());
        return nullptr;
    }
    return static_cast<xGuiWidget*>(obj);
}

static bool EdgeArg(xCmd* cmd, const char* s, xGuiFormLayout::Edge& edge)
{
    if (!x_cmdtext(cmd, s, "edge")) return false;
    edge = xGuiFormLayout::StringToEdge(s);
    // Only the four names StringToEdge maps are accepted, so centre edges cannot be given from
    // script even though AttachPos takes them.
    if (xGuiFormLayout::InvalidEdge != edge) return true;
    cmd->Fail("xGuiFormLayout: invalid Edge type string '%s'", s);
    return false;
}

static void n_attachform(void* o, xCmd* cmd)
{
    // All arguments are read in prototype order before any check.
    void* w = cmd->In()->GetO();
    const char* e = cmd->In()->GetS();
    const float offset = cmd->In()->GetF();
    xGuiFormLayout::Edge edge;
    xGuiWidget* widget = WidgetArg(cmd, w, "widget");
    // Checks stop at the first failure, leaving the result unset. Offsets are limited to ±1e30.
    if (!widget || !EdgeArg(cmd, e, edge) || !x_cmdrange(cmd, offset, -1e30, 1e30, "offset")) return;
    // The result is the new record's index, which SetAttachmentValue and GetAttachmentValue take.
    cmd->Out()->SetI(Self(o)->AttachForm(widget, edge, offset));
}

static void n_attachwidget(void* o, xCmd* cmd)
{
    void* w = cmd->In()->GetO();
    const char* e = cmd->In()->GetS();
    void* other = cmd->In()->GetO();
    const float offset = cmd->In()->GetF();
    xGuiFormLayout::Edge edge;
    xGuiWidget* widget = WidgetArg(cmd, w, "widget");
    // The edge is checked before the other widget, so a bad edge is the error reported when both
    // are wrong.
    if (!widget || !EdgeArg(cmd, e, edge)) return;
    xGuiWidget* otherWidget = WidgetArg(cmd, other, "other widget");
    if (!otherWidget || !x_cmdrange(cmd, offset, -1e30, 1e30, "offset")) return;
    cmd->Out()->SetI(Self(o)->AttachWidget(widget, edge, otherWidget, offset));
}

static void n_attachpos(void* o, xCmd* cmd)
{
    void* w = cmd->In()->GetO();
    const char* e = cmd->In()->GetS();
    const float pos = cmd->In()->GetF();
    xGuiFormLayout::Edge edge;
    xGuiWidget* widget = WidgetArg(cmd, w, "widget");
    if (!widget || !EdgeArg(cmd, e, edge) || !x_cmdrange(cmd, pos, -1e30, 1e30, "position")) return;
    cmd->Out()->SetI(Self(o)->AttachPos(widget, edge, pos));
}

void xGuiFormLayout_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Each returns an int; attachwidget takes object, string, object and float, and the other two
    // take object, string and float.
    cl->AddCmd("i_attachform_osf", 'AFRM', n_attachform);
    cl->AddCmd("i_attachwidget_osof", 'AWGT', n_attachwidget);
    cl->AddCmd("i_attachpos_osf", 'APOS', n_attachpos);
    cl->EndCmds();
}
