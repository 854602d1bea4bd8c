//------------------------------------------------------------------------------
//  CursorManager
//------------------------------------------------------------------------------
#include "gameutil/cursormanager.h"
#include "gfx2/xgfxserver2.h"

// current starts as Initial; SetCurrent reaches the graphics server only when a type differs from
// current.
CursorManager::CursorManager() : refGfxServer("/sys/servers/gfx"), isLoaded(false), current(Initial)
{
}

CursorManager::~CursorManager()
{
    if (this->isLoaded) this->Unload();
    for (xMouseCursor& c : this->cursors) c.Clear();
}

void CursorManager::SetCursor(int type, const char* path, int hotspotX, int hotspotY)
{
    x_assert2(path, "path");
    x_assert2((type >= 0) && (type < NumCursorTypes), "type < NumCursorTypes");
    xMouseCursor& c = this->cursors[type];
    // The cursor is only recorded here. Load reads its image, so a cursor set after Load waits for
    // an Unload and a new Load.
    c.SetFilename(path);
    c.SetHotspotX(hotspotX);
    c.SetHotspotY(hotspotY);
}

const xMouseCursor& CursorManager::GetCursor(int type) const
{
    x_assert2((type >= 0) && (type < NumCursorTypes), "type < NumCursorTypes");
    return this->cursors[type];
}

bool CursorManager::Load()
{
    x_assert2(!this->isLoaded, "!this->isLoaded");
    // The flag is set even without a graphics server, so SetCurrent's assertion holds in a
    // headless run too.
    this->isLoaded = true;
    if (!this->refGfxServer.IsValid()) {
        // Headless: there is no cursor to show.
        return true;
    }
    bool all = true;
    for (xMouseCursor& c : this->cursors) {
        // A type with no filename, or one already loaded, is skipped.
        if (!c.GetFilename() || c.IsLoaded()) continue;
        if (!c.Load()) {
            x_printf("CursorManager: the cursor image '%s' did not load; the system's arrow stands in\n",
                     c.GetFilename());
            // Without its image the type shows the system's arrow.
            c.Unload();
            all = false;
        }
    }
    // False if any image failed to load; the images that did load stay loaded.
    return all;
}

void CursorManager::Unload()
{
    x_assert2(this->isLoaded, "this->isLoaded");
    for (xMouseCursor& c : this->cursors) {
        if (c.IsLoaded()) c.Unload();
    }
    this->isLoaded = false;
}

void CursorManager::SetCurrent(int type)
{
    x_assert2(this->isLoaded, "this->isLoaded");
    x_assert2((type >= 0) && (type < NumCursorTypes), "type < NumCursorTypes");
    // A repeated type returns here, so setting the cursor every frame costs only this comparison.
    if (type == this->current) return;
    this->current = type;
    xGfxServer2* gfx = this->refGfxServer.TryResolve();
    if (!gfx) return;
    const xMouseCursor& c = this->cursors[type];
    // Hidden hides the cursor, a loaded image is shown as a custom cursor, and any other type
    // falls back to the system arrow.
    if (Hidden == type) {
        gfx->SetCursorVisibility(xGfxServer2::NoCursor);
    } else if (c.IsLoaded()) {
        gfx->SetMouseCursor(c);
        gfx->SetCursorVisibility(xGfxServer2::CustomCursor);
    } else {
        gfx->SetCursorVisibility(xGfxServer2::SystemCursor);
    }
}
