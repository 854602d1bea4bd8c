#ifndef TEST_SCHOLIX_PICKDOWN_H
#define TEST_SCHOLIX_PICKDOWN_H
//------------------------------------------------------------------------------
//  Points the feedback manager's pick ray straight down on a world point
//  from 100 units above (60 degrees, square, near 0.5, far 500), so that
//  the mouse in the middle of the display picks that point.
//------------------------------------------------------------------------------
#include "mathlib/matrix.h"
#include "scholix/flow/feedbackmanager.h"

namespace xtest {

inline void PickStraightDownAt(FeedbackManager* fb, const vector3& p)
{
    matrix44 invProj;
    invProj.PerspFovRh(1.0471976f, 1.0f, 0.5f, 500.0f);
    invProj.Invert();
    matrix44 view;
    view.SetAxis(0, vector3(1, 0, 0));
    view.SetAxis(1, vector3(0, 0, -1));
    view.SetAxis(2, vector3(0, 1, 0));
    view.SetTranslation(vector3(p.x, 100.0f, p.z));
    fb->SetPickView(0.5f, invProj, view);
}

}  // namespace xtest

#endif
