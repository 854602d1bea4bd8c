#ifndef X_TEST_OPENSTATUSWINDOW_H
#define X_TEST_OPENSTATUSWINDOW_H
//------------------------------------------------------------------------------
//  Opens a building status window of a given class on a building, as the
//  feedback manager does, without a click.
//------------------------------------------------------------------------------
#include "gui/xguiserver.h"
#include "scholixgui/xbuildingstatuswindow.h"
#include <gtest/gtest.h>

namespace xtest {

// A window of that class on the building, shown; null (and a failure)
// when the class makes none.
inline xBuildingStatusWindow* OpenStatusWindow(xGuiServer* gui, const char* className, Building* b)
{
    auto* w = static_cast<xBuildingStatusWindow*>(gui->NewWindow(className, false));
    EXPECT_TRUE(w) << className;
    if (!w) return nullptr;
    w->SetBuilding(b);
    w->Show();
    return w;
}

}  // namespace xtest

#endif
