//------------------------------------------------------------------------------
//  PercentText
//------------------------------------------------------------------------------
#include "locale/percenttext.h"

xString PercentText(int percent)
{
    // 0xA0 is the code page's no-break space: the fonts draw it as a
    // blank, and lines are broken at plain blanks only.
    xString s;
    s.Format("%d\xA0%%", percent);
    return s;
}
