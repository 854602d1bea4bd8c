#ifndef X_DISPLAYMODE2_H
#define X_DISPLAYMODE2_H
//------------------------------------------------------------------------------
//  xDisplayMode2: how the display is opened: window title and icon, type
//  (windowed, full-screen, always on top, child window), position, size,
//  colour depth, vertical sync and whether dialog boxes may be shown.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"

class xDisplayMode2 {
public:
    enum Type {
        Windowed = 0,
        Fullscreen = 1,
        AlwaysOnTop = 2,
        ChildWindow = 3,
    };

    xDisplayMode2();

    // "windowed", "alwaysontop" and "childwindow" give their types; every
    // other word gives Fullscreen.
    static Type StringToType(const char* str);
    static const char* TypeToString(Type t);

    void SetWindowTitle(const char* t) { this->windowTitle = t; }
    const char* GetWindowTitle() const { return this->windowTitle.Get(); }
    void SetIconName(const char* n) { this->iconName = n; }
    const char* GetIconName() const { return this->iconName.Get(); }
    void SetType(Type t) { this->type = t; }
    Type GetType() const { return this->type; }
    void SetXPos(short x) { this->xPos = x; }
    short GetXPos() const { return this->xPos; }
    void SetYPos(short y) { this->yPos = y; }
    short GetYPos() const { return this->yPos; }
    void SetWidth(int w)
    {
        x_assert(w > 0);
        this->width = (ushort)w;
    }
    int GetWidth() const
    {
        x_assert(this->width > 0);
        return this->width;
    }
    void SetHeight(int h)
    {
        x_assert(h > 0);
        this->height = (ushort)h;
    }
    int GetHeight() const
    {
        x_assert(this->height > 0);
        return this->height;
    }
    void SetAllowTrueColor(int b) { this->allowTrueColor = b; }
    int GetAllowTrueColor() const { return this->allowTrueColor; }
    void SetVerticalSync(bool b) { this->verticalSync = b; }
    bool GetVerticalSync() const { return this->verticalSync; }
    void SetDialogBoxMode(bool b) { this->dialogBoxMode = b; }
    bool GetDialogBoxMode() const { return this->dialogBoxMode; }

private:
    xString windowTitle;
    xString iconName;
    Type type;
    short xPos;
    short yPos;
    ushort width;
    ushort height;
    int allowTrueColor;
    bool verticalSync;
    bool dialogBoxMode;
};

#endif
