//------------------------------------------------------------------------------
//  xNarratorWindow
//------------------------------------------------------------------------------
#include "scholixgui/xnarratorwindow.h"
#include "scholix/economy/gametime.h"
#include "scholixgui/scholixapplication.h"
#include "gameutil/audioplayer.h"
#include "gui/xguiformlayout.h"
#include "gui/xguilabel.h"
#include "gui/xguiserver.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xNarratorWindow, "xguiclientwindow");

namespace {

// A narration without speech shows this long.
const double TextOnlySeconds = 10.0;

double GameClock()
{
    return GameTime::HasInstance() ? GameTime::Instance()->GetSystemTime() : 0.0;
}

}  // namespace

xNarratorWindow::xNarratorWindow() : shownTime(0.0)
{
}

xNarratorWindow::~xNarratorWindow()
{
}

void xNarratorWindow::OnShow()
{
    x_assert(!this->refPortraitLabel.isvalid());
    x_assert(!this->refTextLabel.isvalid());
    this->DismissOtherInstances();
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetModal(false);
    this->SetRect(xGuiRect(0.15f, 0.1f, 0.65f, 0.35f));
    this->SetTitleBar(false);
    xGuiClientWindow::OnShow();
    this->SetDefaultBrush("");

    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    if (gui && gui->GetSkin() && form) {
        xKernelServer* ks = xKernelServer::Instance();
        ks->PushCwd(form);
        xGuiLabel* portraitLabel = nullptr;
        if (!this->portrait.IsEmpty()) {
            portraitLabel = static_cast<xGuiLabel*>(ks->New("xguilabel", "Portrait"));
            x_assert(portraitLabel);
            const vector2 size = gui->ComputeScreenSpaceBrushSize(this->portrait.Get());
            portraitLabel->SetDefaultBrush(this->portrait.Get());
            portraitLabel->SetMinSize(size);
            portraitLabel->SetMaxSize(size);
            // The portrait reaches above the window.
            form->AttachForm(portraitLabel, xGuiFormLayout::Top, -0.05f);
            form->AttachForm(portraitLabel, xGuiFormLayout::Left, 0.0f);
            portraitLabel->OnShow();
            this->refPortraitLabel = portraitLabel;
        }
        if (!this->text.IsEmpty()) {
            auto* panel = static_cast<xGuiLabel*>(ks->New("xguilabel", "bgbrushlabel"));
            x_assert(panel);
            const vector2 size = gui->ComputeScreenSpaceBrushSize("narratorbg");
            panel->SetDefaultBrush("narratorbg");
            panel->SetMinSize(size);
            panel->SetMaxSize(size);
            form->AttachForm(panel, xGuiFormLayout::Top, 0.0f);
            if (portraitLabel) form->AttachWidget(panel, xGuiFormLayout::Left, portraitLabel, 0.005f);
            else form->AttachForm(panel, xGuiFormLayout::Left, 0.0f);
            panel->OnShow();

            auto* label = static_cast<xGuiTextLabel*>(ks->New("xguitextlabel", "TextLabel"));
            x_assert(label);
            label->SetText(this->text.Get());
            label->SetFont("GuiDefault");
            label->SetColor(vector4(1.0f, 1.0f, 1.0f, 1.0f));
            label->SetAlignment(xGuiTextLabel::AlignLeft);
            label->SetClipping(false);
            label->SetWordBreak(true);
            label->SetVCenter(false);
            // The text wraps inside the panel, not the window: the window
            // is wider and taller than the panel, by far where there is no
            // portrait. So the label is no larger than the panel less its
            // margins (the left one is the label's distance from the
            // panel's left edge), whatever the edges it is attached to.
            const float leftMargin = portraitLabel ? 0.009f - 0.005f : 0.0f;
            label->SetMaxSize(vector2(size.x - leftMargin - 0.007f, size.y - 0.007f - 0.007f));
            // The far edges first: the top and the left placed after them
            // keep their places, and the size limit pulls the bottom and
            // the right in to the panel's.
            form->AttachForm(label, xGuiFormLayout::Bottom, 0.003f);
            form->AttachForm(label, xGuiFormLayout::Right, 0.007f);
            form->AttachForm(label, xGuiFormLayout::Top, 0.007f);
            if (portraitLabel) form->AttachWidget(label, xGuiFormLayout::Left, portraitLabel, 0.009f);
            else form->AttachForm(label, xGuiFormLayout::Left, 0.0f);
            label->OnShow();
            this->refTextLabel = label;
        }
        ks->PopCwd();
    }
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->Start(this->speech.Get());
    this->UpdateLayout(this->GetRect());
    this->shownTime = GameClock();
}

void xNarratorWindow::ReleaseLabels()
{
    xGuiReleasePart(this->refTextLabel);
    xGuiReleasePart(this->refPortraitLabel);
}

void xNarratorWindow::OnHide()
{
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopFile(this->speech.Get());
    this->ReleaseLabels();
    xGuiClientWindow::OnHide();
}

void xNarratorWindow::OnFrame()
{
    // Leaving the game (to the menu, the analysis) ends the narration.
    if (ScholixApplication::Get() && (ScholixApplication::GameState != ScholixApplication::Get()->GetState())) {
        this->Close();
    }
    xGuiClientWindow::OnFrame();
}

bool xNarratorWindow::IsFinished() const
{
    if (!this->speech.IsEmpty()) {
        return !AudioPlayer::HasInstance() || !AudioPlayer::Instance()->IsFilePlaying(this->speech.Get());
    }
    return GameClock() - this->shownTime > TextOnlySeconds;
}

void xNarratorWindow::Finish()
{
    // A window already closing stops its speech when it is hidden.
    if (this->IsClosing()) return;
    if (!this->speech.IsEmpty() && AudioPlayer::HasInstance()) AudioPlayer::Instance()->StopFile(this->speech.Get());
    // Dismissed at the next frame, without a fade.
    this->SetClosing(true, 0.0);
}
