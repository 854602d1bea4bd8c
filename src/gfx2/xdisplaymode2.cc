/*
 * Holds display window settings, by default a 640 by 480 titled window with vertical sync, and
 * converts the Type values to and from their lowercase names.
 */
#include "gfx2/xdisplaymode2.h"

xDisplayMode2::xDisplayMode2()
    : windowTitle("Xelvar2 Viewer"),
      type(Windowed),
      xPos(0),
      yPos(0),
      width(640),
      height(480),
      allowTrueColor(1),
      verticalSync(true),
      dialogBoxMode(false)
{
}

xDisplayMode2::Type xDisplayMode2::StringToType(const char* str)
{
    x_assert(str);
    // Any string other than the three names below maps to Fullscreen.
    if (0 == strcmp(str, "windowed")) return Windowed;
    if (0 == strcmp(str, "alwaysontop")) return AlwaysOnTop;
    if (0 == strcmp(str, "childwindow")) return ChildWindow;
    return Fullscreen;
}

const char* xDisplayMode2::TypeToString(Type t)
{
    switch (t) {
    case Windowed: return "windowed";
    case AlwaysOnTop: return "alwaysontop";
    case ChildWindow: return "childwindow";
    default: return "fullscreen";
    }
}
