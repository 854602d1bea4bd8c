#ifndef X_GUISLIDESHOW_H
#define X_GUISLIDESHOW_H
//------------------------------------------------------------------------------
//  xGuiSlideShow (class "xguislideshow"): shows a list of pictures (skin
//  brush names) one after the other, cross-fading from each to the next.
//  It draws through two slides over its rectangle, "currentslide" (the
//  picture on show) and "nextslide" (the next one), made in the working
//  object current when the show is shown, so that they become siblings
//  in the layout that holds the show. A fade takes 100 frames, starts when
//  `interval` seconds have passed since the previous one completed, and
//  at the end the slides swap their pictures without a visible change.
//  After a restart the first picture fades in from nothing.
//
//  xGuiSlide (class "xguislide"): a label drawn with an alpha of its own,
//  applied through the GUI's global colour, so the fade never touches the
//  brush that other widgets share.
//------------------------------------------------------------------------------
#include "gui/xguilabel.h"
#include "kernel/xref.h"
#include <vector>

class xGuiSlide : public xGuiLabel {
public:
    xGuiSlide();
    virtual ~xGuiSlide();
    virtual bool Render();
    void SetAlpha(float a) { this->alpha = a; }
    float GetAlpha() const { return this->alpha; }

private:
    float alpha;
};

class xGuiSlideShow : public xGuiWidget {
public:
    xGuiSlideShow();
    virtual ~xGuiSlideShow();
    // Hands the slides their alpha; draws nothing itself.
    virtual bool Render();
    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    // Not without pictures, nor where a "currentslide" or "nextslide" of
    // another class is in the way.
    virtual bool CanShow(xString& why) const;

    void SetInterval(double seconds);
    double GetInterval() const { return this->interval; }
    void SetLoop(bool b) { this->loop = b; }
    bool GetLoop() const { return this->loop; }
    void AddPicture(const char* brush);
    // Stops the show at once, until pictures come again.
    void RemoveAllPictures();
    int GetNumPictures() const { return (int)this->pictures.size(); }
    int GetCurIndex() const { return this->curIndex; }
    int GetNextIndex() const { return this->nextIndex; }
    xGuiSlide* GetSlide(int i) const { return this->refSlides[i].get_unsafe(); }
    // The alpha slide i is drawn with.
    float GetSlideAlpha(int i) const { return (float)this->slideAlpha[i] / 100.0f; }

private:
    void SetSlideBrush(int i, const char* brush);
    void ApplyAlpha();

    xRef<xGuiSlide> refSlides[2];
    std::vector<xString> pictures;
    double interval;
    double lastSwitchTime;
    double frameTime;
    bool restart;
    bool loop;
    bool fadeDone;
    int curIndex;
    int nextIndex;
    // In hundredths.
    int slideAlpha[2];
};

#endif
