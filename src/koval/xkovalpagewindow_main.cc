//------------------------------------------------------------------------------
//  xKovalPageWindow
//------------------------------------------------------------------------------
#include "koval/xkovalpagewindow.h"
#include "koval/xkovalserver.h"
#include "gui/xguievent.h"
#include "gui/xguiformlayout.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguitextlabel.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include <cstdio>

X_IMPLEMENT_CLASS_NOCMDS(xKovalPageWindow, "xguiclientwindow");

// A page of -1 means none is set, and a chosen of -1 means no feedback is showing. BuildParts and
// the Press handlers branch on chosen.
xKovalPageWindow::xKovalPageWindow() : page(-1), numAnswers(0), chosen(-1)
{
}

xKovalPageWindow::~xKovalPageWindow()
{
}

void xKovalPageWindow::SetAnswer(int index, const char* t)
{
    x_assert(index >= 0 && index < MaxAnswers);
    // A null text is stored as empty. An empty feedback makes PressAnswer close the page at once.
    this->answers[index] = t ? t : "";
}

const char* xKovalPageWindow::GetAnswer(int index) const
{
    x_assert(index >= 0 && index < MaxAnswers);
    return this->answers[index].Get();
}

void xKovalPageWindow::SetFeedback(int index, const char* t)
{
    x_assert(index >= 0 && index < MaxAnswers);
    this->feedback[index] = t ? t : "";
}

const char* xKovalPageWindow::GetFeedback(int index) const
{
    x_assert(index >= 0 && index < MaxAnswers);
    return this->feedback[index].Get();
}

void xKovalPageWindow::SetNumAnswers(int n)
{
    // Clamped to 0..MaxAnswers so BuildParts never reads past the answer arrays: -3 gives 0, and
    // anything above MaxAnswers gives MaxAnswers.
    this->numAnswers = n < 0 ? 0 : (n > MaxAnswers ? MaxAnswers : n);
}

xGuiTextButton* xKovalPageWindow::GetAnswerButton(int index) const
{
    x_assert(index >= 0 && index < MaxAnswers);
    // Returns the raw pointer with no validity check; the button exists only while its part is
    // built.
    return this->refAnswerButtons[index].get_unsafe();
}

static xGuiTextLabel* NewLabel(xGuiSkin* skin, const char* name, const char* text, int align)
{
    auto* label = static_cast<xGuiTextLabel*>(xKernelServer::Instance()->New("xguitextlabel", name));
    x_assert2(label, name);
    label->SetText(text);
    label->SetFont(skin->GetWindowFont());
    label->SetColor(skin->GetColor(xGuiSkin::TextColor));
    label->SetAlignment(align);
    label->SetClipping(true);
    label->SetWordBreak(true);
    return label;
}

static xGuiTextButton* NewButton(xGuiSkin* skin, const char* name, const char* caption, const vector2& size)
{
    auto* btn = xGuiNewDialogButton(name, caption, skin->GetButtonFont(), size);
    x_assert2(btn, name);
    btn->SetWordBreak(true);
    return btn;
}

void xKovalPageWindow::OnShow()
{
    this->SetMovable(false);
    this->SetResizable(false);
    this->SetCloseButton(false);
    this->SetModal(true);
    // A brush set before showing is kept; only an empty name falls back to the message box
    // background.
    if (!this->GetDefaultBrush()[0]) this->SetDefaultBrush("bgmessagebox");
    xGuiClientWindow::OnShow();

    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    // Without a skin or a form layout, the window shows with no parts and no fixed size.
    if (!skin || !form) return;

    vector2 display = gui->GetDisplaySize();
    // A zero display size would divide by zero below, so a 1024x768 display is assumed instead.
    if (display.x <= 0.0f || display.y <= 0.0f) display = vector2(1024.0f, 768.0f);
    // The pixel size becomes a fraction of the display: a Width of 512 on a 1024-wide display
    // gives 0.5.
    const vector2 size(Width / display.x, Height / display.y);
    // Min and max are equal, so the layout cannot resize the page.
    this->SetMinSize(size);
    this->SetMaxSize(size);

    this->BuildParts();
}

// The parts of the page as it stands: the question and its answers, or,
// once an answer with feedback was chosen, that feedback and a button to
// go on.
void xKovalPageWindow::BuildParts()
{
    xGuiServer* gui = xGuiServer::HasInstance() ? xGuiServer::Instance() : nullptr;
    xGuiSkin* skin = gui ? gui->GetSkin() : nullptr;
    xGuiFormLayout* form = this->GetFormLayout();
    if (!skin || !form) return;
    vector2 display = gui->GetDisplaySize();
    if (display.x <= 0.0f || display.y <= 0.0f) display = vector2(1024.0f, 768.0f);
    const vector2 size(Width / display.x, Height / display.y);

    xKernelServer* ks = xKernelServer::Instance();
    // New creates objects under the current working object, so every part becomes a child of the
    // form until PopCwd.
    ks->PushCwd(form);
    // The professor presents every page, beside its text.
    xGuiWidget* portrait = nullptr;
    // The portrait appears only if the skin has its brush; without it, the text starts at the
    // form's left edge.
    if (skin->FindBrush(PortraitBrush)) {
        portrait = static_cast<xGuiWidget*>(ks->New("xguilabel", "Portrait"));
        x_assert(portrait);
        const vector2 ps = gui->ComputeScreenSpaceBrushSize(PortraitBrush);
        portrait->SetDefaultBrush(PortraitBrush);
        portrait->SetMinSize(ps);
        portrait->SetMaxSize(ps);
        form->AttachForm(portrait, xGuiFormLayout::Top, 0.01f);
        form->AttachForm(portrait, xGuiFormLayout::Left, 0.01f);
        portrait->OnShow();
        this->refPortrait = portrait;
    }
    xGuiTextLabel* text = NewLabel(skin, "TextLabel", this->pageText.Get(), xGuiTextLabel::AlignLeft);
    form->AttachForm(text, xGuiFormLayout::Top, 0.01f);
    if (portrait) {
        form->AttachWidget(text, xGuiFormLayout::Left, portrait, 0.01f);
    } else {
        form->AttachForm(text, xGuiFormLayout::Left, 0.01f);
    }
    form->AttachForm(text, xGuiFormLayout::Right, 0.01f);
    // The text label ends at 45% of the form's height, and the question or feedback label takes
    // the band below it.
    form->AttachPos(text, xGuiFormLayout::Bottom, 0.45f);
    text->OnShow();
    this->refTextLabel = text;

    const vector2 buttonSize = gui->ComputeScreenSpaceBrushSize("button_n");
    // A chosen answer swaps the question and answers for its feedback and a continue button, so
    // only one of the two button sets is built at a time.
    if (this->chosen >= 0) {
        xGuiTextLabel* fb =
            NewLabel(skin, "FeedbackLabel", this->feedback[this->chosen].Get(), xGuiTextLabel::AlignLeft);
        form->AttachWidget(fb, xGuiFormLayout::Top, text, 0.01f);
        form->AttachForm(fb, xGuiFormLayout::Left, 0.01f);
        form->AttachForm(fb, xGuiFormLayout::Right, 0.01f);
        form->AttachPos(fb, xGuiFormLayout::Bottom, 0.85f);
        fb->OnShow();
        this->refFeedbackLabel = fb;
        // Without a locale server, the English caption is used.
        const char* goOn = xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText("continue") : "Continue";
        xGuiTextButton* cont = NewButton(skin, "ContinueButton", goOn, buttonSize);
        form->AttachForm(cont, xGuiFormLayout::Bottom, 0.01f);
        form->AttachForm(cont, xGuiFormLayout::Right, 0.01f);
        cont->OnShow();
        this->refContinueButton = cont;
    } else {
        xGuiTextLabel* q = NewLabel(skin, "QuestionLabel", this->question.Get(), xGuiTextLabel::AlignLeft);
        form->AttachWidget(q, xGuiFormLayout::Top, text, 0.005f);
        form->AttachForm(q, xGuiFormLayout::Left, 0.01f);
        form->AttachForm(q, xGuiFormLayout::Right, 0.01f);
        form->AttachPos(q, xGuiFormLayout::Bottom, 0.58f);
        q->OnShow();
        this->refQuestionLabel = q;

        // The answers stand one under the other, full width; the close
        // button sits at the bottom.
        const vector2 answerSize(size.x * 0.9f, buttonSize.y);
        // Each answer hangs below the widget before it: Answer0 under the question, Answer1 under
        // Answer0.
        xGuiWidget* above = q;
        for (int i = 0; i < this->numAnswers; i++) {
            char name[24];  // room for any int, so no compiler warns of a cut name
            std::snprintf(name, sizeof(name), "Answer%d", i);
            xGuiTextButton* b = NewButton(skin, name, this->answers[i].Get(), answerSize);
            form->AttachWidget(b, xGuiFormLayout::Top, above, 0.005f);
            form->AttachPos(b, xGuiFormLayout::HCenter, 0.5f);
            b->OnShow();
            // Stored by index so OnEvent can map a pressed button back to its answer.
            this->refAnswerButtons[i] = b;
            above = b;
        }
        const char* closeText =
            xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText("close") : "Close";
        xGuiTextButton* close = NewButton(skin, "CloseButton", closeText, buttonSize);
        form->AttachForm(close, xGuiFormLayout::Bottom, 0.01f);
        form->AttachForm(close, xGuiFormLayout::Right, 0.01f);
        close->OnShow();
        this->refCloseButton = close;
    }
    // Pairs with PushCwd above; both early returns come before the push.
    ks->PopCwd();

    const xGuiRect r = this->GetRect();
    // The window keeps its top-left corner, takes the computed size, and then lays out the new
    // parts in that rect.
    this->SetRect(xGuiRect(r.left, r.top, r.left + size.x, r.top + size.y));
    this->UpdateLayout(this->GetRect());
}

void xKovalPageWindow::ReleaseContent()
{
    // Every reference is released, built or not, which covers the parts of either layout.
    xGuiReleasePart(this->refTextLabel);
    xGuiReleasePart(this->refQuestionLabel);
    for (auto& r : this->refAnswerButtons) xGuiReleasePart(r);
    xGuiReleasePart(this->refCloseButton);
    xGuiReleasePart(this->refFeedbackLabel);
    xGuiReleasePart(this->refContinueButton);
    xGuiReleasePart(this->refPortrait);
}

void xKovalPageWindow::OnHide()
{
    // Parts are released before the base hides the window, so the next OnShow builds them fresh.
    this->ReleaseContent();
    xGuiClientWindow::OnHide();
}

void xKovalPageWindow::OnEvent(const xGuiEvent& event)
{
    if (xGuiEvent::ButtonUp == event.GetType()) {
        xGuiWidget* w = event.GetWidget();
        // All MaxAnswers slots are checked, not only numAnswers; slots that were never built fail
        // the isvalid test.
        for (int i = 0; i < MaxAnswers; i++) {
            if (w && this->refAnswerButtons[i].isvalid() && w == this->refAnswerButtons[i].get_unsafe()) {
                this->PressAnswer(i);
                return;
            }
        }
        if (w && this->refCloseButton.isvalid() && w == this->refCloseButton.get_unsafe()) {
            this->PressClose();
            return;
        }
        if (w && this->refContinueButton.isvalid() && w == this->refContinueButton.get_unsafe()) {
            this->PressContinue();
            return;
        }
    }
    // Any other event, including a release on no known button, goes to the base window.
    xGuiClientWindow::OnEvent(event);
}

bool xKovalPageWindow::OnKeyUp(int keyCode)
{
    // On the release, as the game's other windows close: closed on the
    // press, the page would leave the release to the window under it, and
    // the control bar opens the in-game menu on it.
    if (EscapeKey == keyCode) {
        // Escape acts as the close button, and the key is reported as handled.
        xGuiHold hold(this);
        this->PressClose();
        return true;
    }
    return xGuiClientWindow::OnKeyUp(keyCode);
}

void xKovalPageWindow::PressAnswer(int index)
{
    // Ignored while hidden or closing, after a choice, or for an index outside the built answers,
    // so a double click answers only once.
    if (!this->IsShown() || this->IsClosing() || this->chosen >= 0 || index < 0 || index >= this->numAnswers) return;
    if (this->feedback[index].IsEmpty()) {
        // Answers are numbered from 1, since 0 means the page was closed without an answer, as in
        // PressClose.
        this->Answer(index + 1);
        return;
    }
    // The page stays until the player has read what the answer means.
    this->chosen = index;
    // Rebuilding with chosen set swaps in the feedback layout.
    this->ShowFeedback();
}

void xKovalPageWindow::PressClose()
{
    if (!this->IsShown() || this->IsClosing()) return;
    // An answer already given is not taken back by closing.
    this->Answer(this->chosen >= 0 ? this->chosen + 1 : 0);
}

void xKovalPageWindow::PressContinue()
{
    if (!this->IsShown() || this->IsClosing() || this->chosen < 0) return;
    // Continue reports the answer chosen before its feedback, numbered from 1.
    this->Answer(this->chosen + 1);
}

void xKovalPageWindow::Answer(int answer)
{
    // Without a koval server the answer is dropped, and nothing here closes the page.
    if (xKovalServer::HasInstance()) xKovalServer::Instance()->AnswerPage(answer);
}

void xKovalPageWindow::ShowFeedback()
{
    // Old parts go first, because the new parts are created under the same form with the same
    // names.
    this->ReleaseContent();
    this->BuildParts();
}

void xKovalPageWindow::Dismiss()
{
    // No fade: the GUI server's next frame takes it away.
    this->SetClosing(true, 0.0);
    // Setting closing also makes every Press handler ignore further input.
    this->SetDismissed(true);
}
