#ifndef XSCHOLIXCHECKBUTTONGROUP_H
#define XSCHOLIXCHECKBUTTONGROUP_H
//------------------------------------------------------------------------------
//  xScholixCheckButtonGroup (class "xscholixcheckbuttongroup"): five city
//  check buttons laid out like a map for the GUI scripts: "berlinbutton",
//  "londonbutton", "detroitbutton", "ruhrpottbutton" and
//  "melbournebutton", options 0 to 4 in this order. Only the current one
//  is on; a click makes its city current. Showing needs a skin.
//------------------------------------------------------------------------------
#include "gui/xguicheckbuttongroup2.h"

class xScholixCheckButtonGroup : public xGuiCheckButtonGroup2 {
public:
    xScholixCheckButtonGroup();
    virtual ~xScholixCheckButtonGroup();
    virtual void OnShow();
    virtual void OnHide();
    virtual bool CanShow(xString& why) const;
};

#endif
