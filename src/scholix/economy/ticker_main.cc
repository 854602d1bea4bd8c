//------------------------------------------------------------------------------
//  Ticker
//------------------------------------------------------------------------------
#include "scholix/economy/ticker.h"
#include "kernel/xkernelserver.h"
#include "scholix/economy/gametime.h"
#include "gameutil/audioplayer.h"
#include "gui/xguitextview.h"

X_IMPLEMENT_SINGLETON_CLASS(Ticker, "xroot");

Ticker* Ticker::Singleton = 0;

Ticker::Ticker() : colors(NumMessageTypes), changed(false), displayTime(30.0), lines(0, 16), waiting(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
    this->colors[0].Set(0.0f, 1.0f, 0.0f, 1.0f);
    this->colors[1].Set(1.0f, 1.0f, 1.0f, 1.0f);
    this->colors[2].Set(1.0f, 0.0f, 0.0f, 1.0f);
}

Ticker::~Ticker()
{
    x_assert(Singleton);
    Singleton = 0;
}

Ticker* Ticker::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

double Ticker::Now()
{
    return GameTime::Instance()->GetSystemTime();
}

xGuiTextView* Ticker::GetTextView() const
{
    return this->refTextView.get_unsafe();
}

void Ticker::SetTextView(xGuiTextView* view)
{
    bool newView = (view != this->refTextView.get_unsafe());
    this->refTextView = view;
    if (!view) {
        return;
    }
    for (int i = 0; i < this->waiting.Size(); i++) {
        this->LayOut(this->waiting[i]);
    }
    this->waiting.Clear();
    // A new view starts empty: it is filled at the next Trigger.
    if (newView && (this->lines.Size() > 0)) {
        this->changed = true;
    }
}

// Breaks a message into lines that keep its expiry and type: at blanks
// for the view's width less its border on both sides, in the view's font,
// and at the text's own line feeds (headless only at those).
void Ticker::LayOut(const Line& message)
{
    xString broken;
    this->refTextView->BreakText(message.text, broken);
    xArray<xString> pieces(0, 4);
    broken.Tokenize("\n", pieces);
    for (int i = 0; i < pieces.Size(); i++) {
        Line line;
        line.text = pieces[i];
        line.expiry = message.expiry;
        line.type = message.type;
        this->lines.Append(line);
    }
}

void Ticker::AddMessage(const xString& text, int type)
{
    x_assert(type >= 0 && type < NumMessageTypes);
    Line message;
    message.text = text;
    message.expiry = Now() + this->displayTime;
    message.type = type;
    if (this->refTextView.isvalid()) {
        this->LayOut(message);
    } else {
        this->waiting.Append(message);
    }
    this->changed = true;
}

void Ticker::RemoveExpired(xArray<Line>& list, double now, bool& changed)
{
    for (int i = list.Size() - 1; i >= 0; i--) {
        if (list[i].expiry < now) {
            list.Erase(i);
            changed = true;
        }
    }
}

void Ticker::Trigger()
{
    if ((0 == this->lines.Size()) && (0 == this->waiting.Size())) {
        return;
    }
    double now = Now();
    RemoveExpired(this->lines, now, this->changed);
    RemoveExpired(this->waiting, now, this->changed);

    xGuiTextView* view = this->refTextView.get_unsafe();
    if (!view) {
        // The list is laid out and announced when a view comes.
        return;
    }

    // Lines beyond what the view shows go, those that expire first first.
    int numVisible = view->GetNumVisibleLines();
    while (this->lines.Size() > numVisible) {
        int earliest = 0;
        for (int i = 1; i < this->lines.Size(); i++) {
            if (this->lines[i].expiry < this->lines[earliest].expiry) {
                earliest = i;
            }
        }
        this->lines.Erase(earliest);
    }

    if (!this->changed) {
        return;
    }
    this->changed = false;
    if (this->lines.Size() > 0) {
        AudioPlayer::Instance()->StartSound("Message");
    }
    view->BeginAppend();
    for (int i = 0; i < this->lines.Size(); i++) {
        const Line& line = this->lines[i];
        view->AppendColoredLine(line.text.Get(), this->colors[line.type]);
    }
    view->UpdateSlider();
}
