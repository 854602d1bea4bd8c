//------------------------------------------------------------------------------
//  xGuiWidget
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xGuiWidget, "xroot");

xGuiWidget::xGuiWidget() : rect(0.0f, 0.0f, 1.0f, 1.0f), shown(true), enabled(true)
{
}

xGuiWidget::~xGuiWidget()
{
}

xGuiRect xGuiWidget::GetScreenSpaceRect() const
{
    xGuiRect r = this->rect;
    xClass* widgetClass = xKernelServer::Instance()->FindClass("xguiwidget");
    for (xRoot* p = this->GetParent(); p && widgetClass && p->IsA(widgetClass); p = p->GetParent()) {
        const xGuiRect& pr = static_cast<xGuiWidget*>(p)->GetRect();
        r.left += pr.left;
        r.right += pr.left;
        r.top += pr.top;
        r.bottom += pr.top;
    }
    return r;
}
