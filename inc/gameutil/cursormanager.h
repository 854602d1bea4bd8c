#ifndef GAMEUTIL_CURSORMANAGER_H
#define GAMEUTIL_CURSORMANAGER_H
//------------------------------------------------------------------------------
//  CursorManager: the game's eight mouse cursor types, each an image with
//  a hotspot, loaded and unloaded as a set, and the current type.
//
//  Type 0 is the initial one and 1 hides the cursor (videos, cut scenes,
//  the splash screen); 2 is the default arrow, 3 the wait cursor, and 4 to
//  7 show the direction the camera scrolls (down, left, right, up). A type
//  shows its image as the window's cursor; a type without an image, or
//  whose image did not load (logged by name), shows the system's arrow, so
//  a missing image never keeps the program from running.
//
//  A plain class, owned by the application server; the camera switches it
//  while the player scrolls at the window's edges. Without a graphics
//  server (headless) it keeps its types and shows nothing.
//------------------------------------------------------------------------------
#include "gfx2/xmousecursor.h"
#include "kernel/xref.h"

class xGfxServer2;

class CursorManager {
public:
    enum { NumCursorTypes = 8 };
    enum Type {
        Initial = 0,
        Hidden = 1,
        Default = 2,
        Wait = 3,
        ScrollDown = 4,
        ScrollLeft = 5,
        ScrollRight = 6,
        ScrollUp = 7,
    };

    CursorManager();
    virtual ~CursorManager();
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;

    // The image and hotspot of a type; a loaded image of the type goes.
    void SetCursor(int type, const char* path, int hotspotX, int hotspotY);
    const xMouseCursor& GetCursor(int type) const;
    // Loads the image of every type that has one; true only when every
    // load worked.
    bool Load();
    void Unload();
    bool IsLoaded() const { return this->isLoaded; }
    // Shows the type's cursor; nothing happens for the current type.
    void SetCurrent(int type);
    int GetCurrent() const { return this->current; }

private:
    xAutoRef<xGfxServer2> refGfxServer;
    xMouseCursor cursors[NumCursorTypes];
    bool isLoaded;
    int current;
};

#endif
