//------------------------------------------------------------------------------
//  xGuiSlideShow, xGuiSlide
//------------------------------------------------------------------------------
#include "gui/xguislideshow.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include <algorithm>

X_IMPLEMENT_CLASS(xGuiSlideShow, "xguiwidget");
X_IMPLEMENT_CLASS_NOCMDS(xGuiSlide, "xguilabel");

// Index 0 is the slide fading out and index 1 the slide fading in. The same index selects
// refSlides and slideAlpha.
static const char* SlideNames[2] = {"currentslide", "nextslide"};

xGuiSlide::xGuiSlide() : alpha(1.0f)
{
}

xGuiSlide::~xGuiSlide()
{
}

bool xGuiSlide::Render()
{
    if (!this->IsShown() || !xGuiServer::HasInstance()) return xGuiLabel::Render();
    xGuiServer* gui = xGuiServer::Instance();
    const vector4 saved = gui->GetGlobalColor();
    // Only the alpha is scaled: global alpha 1 with slide alpha 0.25 draws at 0.25. The saved
    // colour is restored so that widgets drawn later are unaffected.
    gui->SetGlobalColor(vector4(saved.x, saved.y, saved.z, saved.w * this->alpha));
    const bool drawn = xGuiLabel::Render();
    gui->SetGlobalColor(saved);
    return drawn;
}

static double Now()
{
    return xTimeServer::Instance()->GetTime();
}

// restart makes the first OnFrame set up the slides. curIndex -1 makes the first advance land on
// picture 0.
xGuiSlideShow::xGuiSlideShow()
    : interval(2.0), lastSwitchTime(Now()), frameTime(Now()), restart(true), loop(true), fadeDone(false),
      curIndex(-1), nextIndex(0)
{
    this->slideAlpha[0] = 0;
    this->slideAlpha[1] = 0;
}

xGuiSlideShow::~xGuiSlideShow()
{
}

void xGuiSlideShow::SetInterval(double seconds)
{
    x_assert(seconds >= 0);
    this->interval = seconds;
}

void xGuiSlideShow::AddPicture(const char* brush)
{
    x_assert(brush);
    this->pictures.push_back(xString(brush));
}

void xGuiSlideShow::RemoveAllPictures()
{
    this->pictures.clear();
    // The next advance starts again at picture 0.
    this->curIndex = -1;
    this->nextIndex = 0;
}

bool xGuiSlideShow::CanShow(xString& why) const
{
    if (this->pictures.empty()) {
        why = "xGuiSlideShow: no pictures";
        return false;
    }
    xKernelServer* ks = xKernelServer::Instance();
    xClass* slideClass = ks->FindClass("xguislide");
    xRoot* cwd = ks->GetCwd();
    for (const char* name : SlideNames) {
        xRoot* o = cwd ? cwd->Find(name) : nullptr;
        // An object under the working object that has a slide's name but another class blocks
        // showing. If the xguislide class is not found, this test is skipped.
        if (o && slideClass && !o->IsA(slideClass)) {
            why.Format("xGuiSlideShow: '%s' is no slide", name);
            return false;
        }
    }
    return true;
}

void xGuiSlideShow::OnShow()
{
    x_assert(this->pictures.size() > 0);
    this->restart = true;
    vector2 size(0.0f, 0.0f);
    // The widget and both slides take the first picture's size; without a GUI server that size
    // stays 0 by 0.
    if (xGuiServer::HasInstance()) size = xGuiServer::Instance()->ComputeScreenSpaceBrushSize(this->pictures[0].Get());
    this->SetMinSize(size);
    this->SetMaxSize(size);
    xKernelServer* ks = xKernelServer::Instance();
    for (int i = 0; i < 2; i++) {
        // Typed, so that a foreign object of that name is never taken for
        // a slide.
        auto* slide = static_cast<xGuiSlide*>(ks->NewTyped("xguislide", SlideNames[i]));
        // A slot that could not be made stays empty, and SetSlideBrush and ApplyAlpha skip empty
        // slots.
        if (!slide) {
            x_printf("xGuiSlideShow %s: cannot make the slide '%s'\n", this->GetName(), SlideNames[i]);
            continue;
        }
        slide->SetMinSize(size);
        slide->SetMaxSize(size);
        slide->SetRect(this->GetRect());
        slide->OnShow();
        this->refSlides[i] = slide;
    }
    this->slideAlpha[0] = 100;
    this->slideAlpha[1] = 0;
    this->ApplyAlpha();
}

void xGuiSlideShow::OnHide()
{
    for (int i = 0; i < 2; i++) {
        xGuiSlide* slide = this->refSlides[i].get_unsafe();
        if (!slide) continue;
        if (!slide->Release()) {
            // Held by a call in progress: out of the tree now, gone after.
            slide->Remove();
            this->refSlides[i].Invalidate();
        }
        x_assert(!this->refSlides[i].isvalid());
    }
}

void xGuiSlideShow::SetSlideBrush(int i, const char* brush)
{
    if (xGuiSlide* slide = this->refSlides[i].get_unsafe()) slide->SetDefaultBrush(brush);
}

void xGuiSlideShow::ApplyAlpha()
{
    for (int i = 0; i < 2; i++) {
        if (xGuiSlide* slide = this->refSlides[i].get_unsafe()) slide->SetAlpha(this->GetSlideAlpha(i));
    }
}

void xGuiSlideShow::OnFrame()
{
    if (this->pictures.empty()) return;
    const double now = Now();
    const int n = (int)this->pictures.size();
    if (this->restart) {
        this->slideAlpha[0] = 100;
        this->slideAlpha[1] = 0;
        // Slot 0 is blanked, so the fade below starts at once and the first picture fades in from
        // nothing.
        this->SetSlideBrush(0, "");
        // A list emptied and filled again may end before the old index.
        if (this->nextIndex >= n) this->nextIndex = 0;
        this->SetSlideBrush(1, this->pictures[this->nextIndex].Get());
        this->restart = false;
        this->lastSwitchTime = now;
    }
    xGuiSlide* slide0 = this->refSlides[0].get_unsafe();
    const bool slide0HasPicture = slide0 && !slide0->DefaultBrush().IsEmpty();
    // frameTime holds the previous frame's time, so the wait after a finished fade is measured one
    // frame late.
    if ((this->lastSwitchTime + this->interval < this->frameTime) || !slide0HasPicture) {
        // One hundredth per frame, counted so that a fade is 100 frames
        // exactly, free of float residues.
        this->slideAlpha[0] = std::max(0, this->slideAlpha[0] - 1);
        this->slideAlpha[1] = std::min(100, this->slideAlpha[1] + 1);
        // The fade speed depends on frame rate: 100 frames at 50 per second take 2 seconds.
        if ((0 == this->slideAlpha[0]) && (100 == this->slideAlpha[1])) {
            this->lastSwitchTime = now;
            this->fadeDone = true;
        }
        if (this->fadeDone) {
            // Without loop an index stays on the last picture. With 3 pictures and no loop, (0,1)
            // becomes (1,2) and then (2,2).
            auto advance = [&](int i) {
                if (i + 1 < n) return i + 1;
                return this->loop ? 0 : i;
            };
            this->curIndex = advance(this->curIndex);
            this->nextIndex = advance(this->nextIndex);
            // When the indices differ, slot 0 takes the picture that slot 1 just faded in, at full
            // alpha, and slot 1 takes the next picture at 0. Equal indices leave the last fade's
            // state in place.
            if (this->curIndex != this->nextIndex) {
                this->SetSlideBrush(0, this->pictures[this->curIndex].Get());
                this->SetSlideBrush(1, this->pictures[this->nextIndex].Get());
                this->slideAlpha[0] = 100;
                this->slideAlpha[1] = 0;
                this->fadeDone = false;
            }
        }
    }
    this->ApplyAlpha();
    this->frameTime = now;
}

bool xGuiSlideShow::Render()
{
    if (!this->IsShown() || this->pictures.empty()) return false;
    // Nothing is drawn here; the call only refreshes the slides' alphas.
    this->ApplyAlpha();
    return true;
}
