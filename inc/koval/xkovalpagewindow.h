#ifndef X_KOVALPAGEWINDOW_H
#define X_KOVALPAGEWINDOW_H
//------------------------------------------------------------------------------
//  xKovalPageWindow (class "xkovalpagewindow"): the window in which a
//  content page of the learning-content library is shown, modal over the
//  game. The content-system server creates it when the library hands over
//  a page's texts and releases it when the page closes.
//
//  Parts (built at each showing, under the client form): the title in the
//  title bar, "Portrait" (the professor, brush "portrait_professor"),
//  "TextLabel" (the page's text, wrapped), "QuestionLabel", up to four
//  answer buttons "Answer0".."Answer3" and "CloseButton" (locale
//  "close"). An answer button answers the page with its number (1..4),
//  the close button closes it unanswered (0); the library then closes the
//  page with the answer's result. Escape does what the close button does.
//
//  An answer that has feedback (a right answer's reward, a wrong one's
//  explanation) is not passed on at once: the question and the answers
//  give way to "FeedbackLabel" and "ContinueButton" (locale "continue"),
//  and the answer goes to the library when the player has read it
//  (PressContinue, or the close button, which then also keeps the answer).
//  Without a skin (headless runs) no parts are built; the Press operations
//  still work.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xGuiTextButton;
class xGuiTextLabel;

class xKovalPageWindow : public xGuiClientWindow {
public:
    enum { MaxAnswers = 4 };
    // The window's size in display pixels.
    enum { Width = 560, Height = 420 };
    // The skin brush of the professor who presents the pages.
    static constexpr const char* PortraitBrush = "portrait_professor";

    xKovalPageWindow();
    virtual ~xKovalPageWindow();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);
    virtual bool OnKeyUp(int keyCode);

    // What the buttons do: answer `index` (0..3) of the page, or close it
    // unanswered. Nothing when the window is not shown or closing.
    void PressAnswer(int index);
    void PressClose();
    // Passes the answer whose feedback is shown on to the library.
    void PressContinue();
    // Closes the window at once; the GUI server releases it.
    void Dismiss();

    void SetPage(int p) { this->page = p; }
    int GetPage() const { return this->page; }
    void SetPageText(const char* t) { this->pageText = t ? t : ""; }
    const char* GetPageText() const { return this->pageText.Get(); }
    void SetQuestion(const char* t) { this->question = t ? t : ""; }
    const char* GetQuestion() const { return this->question.Get(); }
    void SetAnswer(int index, const char* t);
    const char* GetAnswer(int index) const;
    void SetNumAnswers(int n);
    int GetNumAnswers() const { return this->numAnswers; }
    void SetFeedback(int index, const char* t);
    const char* GetFeedback(int index) const;
    // The answer (0..3) whose feedback is shown, or -1.
    int GetChosenAnswer() const { return this->chosen; }

    xGuiTextLabel* GetTextLabel() const { return this->refTextLabel.get_unsafe(); }
    xGuiTextLabel* GetQuestionLabel() const { return this->refQuestionLabel.get_unsafe(); }
    xGuiTextButton* GetAnswerButton(int index) const;
    xGuiTextButton* GetCloseButton() const { return this->refCloseButton.get_unsafe(); }
    xGuiTextLabel* GetFeedbackLabel() const { return this->refFeedbackLabel.get_unsafe(); }
    xGuiTextButton* GetContinueButton() const { return this->refContinueButton.get_unsafe(); }
    xGuiWidget* GetPortrait() const { return this->refPortrait.get_unsafe(); }

private:
    void ReleaseContent();
    void BuildParts();
    void ShowFeedback();
    void Answer(int answer);

    int page;
    xString pageText;
    xString question;
    xString answers[MaxAnswers];
    xString feedback[MaxAnswers];
    int numAnswers;
    int chosen;
    xRef<xGuiTextLabel> refTextLabel;
    xRef<xGuiTextLabel> refQuestionLabel;
    xRef<xGuiTextButton> refAnswerButtons[MaxAnswers];
    xRef<xGuiTextButton> refCloseButton;
    xRef<xGuiTextLabel> refFeedbackLabel;
    xRef<xGuiTextButton> refContinueButton;
    xRef<xGuiWidget> refPortrait;
};

#endif
