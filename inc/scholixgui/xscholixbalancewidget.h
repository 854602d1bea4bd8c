#ifndef XSCHOLIXBALANCEWIDGET_H
#define XSCHOLIXBALANCEWIDGET_H
//------------------------------------------------------------------------------
//  xScholixBalanceWidget (class "xscholixbalancewidget"): the PDA's
//  financial page. Two text columns (labels, amounts) show the balance of
//  the newest statistic snapshot in four blocks with a subtotal and a
//  total; below them the wage slider sets the wage every worker is paid.
//
//  The wage goes to the game master when the widget is hidden, and only
//  when the player moved the knob: a wage the slider cannot show exactly
//  is never rewritten by opening and closing the page. The slider reaches
//  at least 100 and always the current and the standard wage.
//
//  Every showing builds the children anew; hiding releases them. Needs at
//  least one snapshot. No script commands.
//------------------------------------------------------------------------------
#include "gui/xguiwidget.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"

class xGuiTextView;
class xGuiTextLabel;
class xGuiHoriSliderGroup;

class xScholixBalanceWidget : public xGuiWidget {
public:
    xScholixBalanceWidget();
    virtual ~xScholixBalanceWidget();
    virtual void OnShow();
    virtual void OnHide();
    // Not outside a game with prices and a statistic snapshot, nor without a skin for the wage slider.
    virtual bool CanShow(xString& why) const;
    virtual void OnFrame();

    static const vector4 LabelColor;
    static const vector4 HeadingColor;
    static const vector4 IncomeColor;
    static const vector4 CostColor;

    xGuiTextView* GetLeftView() const { return this->refLeftView.get_unsafe(); }
    xGuiTextView* GetRightView() const { return this->refRightView.get_unsafe(); }
    xGuiHoriSliderGroup* GetSlider() const { return this->refSlider.get_unsafe(); }
    xGuiTextLabel* GetDataLabel() const { return this->refTextLabels[1].get_unsafe(); }
    // The largest wage the slider offers for these wages, at most the
    // largest a saved game carries (GameMaster::MaxWage).
    static float SliderMaximum(int currentWage, int standardWage);
    // The wage a slider value stands for, 0 to GameMaster::MaxWage.
    static int SliderWage(float value);

private:
    void UpdateDataLabel();
    // Notes a knob move: the slider's value left the wage it was given.
    void CheckMoved();

    xRef<xGuiTextView> refLeftView;
    xRef<xGuiTextView> refRightView;
    xRef<xGuiTextLabel> refTextLabels[2];
    xRef<xGuiHoriSliderGroup> refSlider;
    bool wageSliderSet;
    bool wageMoved;
    float startWage;
};

#endif
