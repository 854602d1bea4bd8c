//------------------------------------------------------------------------------
//  xGuiLabel
//------------------------------------------------------------------------------
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xGuiLabel, "xguiwidget");

xGuiLabel::xGuiLabel()
{
}

xGuiLabel::~xGuiLabel()
{
}

// Returns false and draws nothing while hidden. Otherwise it draws one brush over the whole
// screen-space rectangle, with the disabled check taking precedence over the blink check.
bool xGuiLabel::Render()
{
    if (!this->IsShown()) return false;
    xGuiBrush* brush = &this->DefaultBrush();
    // A disabled label never switches to the highlight brush, even while InBlinkLight(0.5) holds.
    if (!this->IsEnabled()) brush = &this->DisabledBrush();
    else if (this->InBlinkLight(0.5)) brush = &this->HighlightBrush();
    xGuiServer::Instance()->DrawBrush(this->GetScreenSpaceRect(), *brush);
    return true;
}
