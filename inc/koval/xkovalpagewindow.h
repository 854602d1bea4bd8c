#ifndef X_KOVALPAGEWINDOW_H
#define X_KOVALPAGEWINDOW_H
//------------------------------------------------------------------------------
//  xKovalPageWindow (class "xkovalpagewindow"): the window in which a
//  content page of the learning-content library is shown, modal over the
//  game. The content-system server creates it when the library hands over
//  a page's texts and releases it when the page closes.
//
//  Parts (built at each showing, under the client form): the title in the
//  title bar, "TextLabel" (the page's text, wrapped), "QuestionLabel",
//  up to four answer buttons "Answer0".."Answer3" and "CloseButton"
//  (locale "close"). An answer button answers the page with its number
//  (1..4), the close button closes it unanswered (0); the library then
//  closes the page with the answer's result. Without a skin (headless
//  runs) no parts are built; PressAnswer and PressClose still answer.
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

    xKovalPageWindow();
    virtual ~xKovalPageWindow();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnEvent(const xGuiEvent& event);

    // What the buttons do: answer `index` (0..3) of the page, or close it
    // unanswered. Nothing when the window is not shown or closing.
    void PressAnswer(int index);
    void PressClose();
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

    xGuiTextLabel* GetTextLabel() const { return this->refTextLabel.get_unsafe(); }
    xGuiTextLabel* GetQuestionLabel() const { return this->refQuestionLabel.get_unsafe(); }
    xGuiTextButton* GetAnswerButton(int index) const;
    xGuiTextButton* GetCloseButton() const { return this->refCloseButton.get_unsafe(); }

private:
    void ReleaseContent();

    int page;
    xString pageText;
    xString question;
    xString answers[MaxAnswers];
    int numAnswers;
    xRef<xGuiTextLabel> refTextLabel;
    xRef<xGuiTextLabel> refQuestionLabel;
    xRef<xGuiTextButton> refAnswerButtons[MaxAnswers];
    xRef<xGuiTextButton> refCloseButton;
};

#endif
