#ifndef X_MOUSECURSOR_H
#define X_MOUSECURSOR_H
//------------------------------------------------------------------------------
//  xMouseCursor: a texture cursor: image file, hotspot and, once loaded, the
//  texture. Every cursor that holds the texture holds one reference count
//  on it, so copies (the graphics server's current cursor) keep it alive
//  after the cursor they were copied from is gone.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "util/xstring.h"
#include "resource/xtexture2.h"

class xMouseCursor {
public:
    xMouseCursor();
    xMouseCursor(const xMouseCursor& rhs);
    ~xMouseCursor();
    // Clear, then CopyFrom; assigning a cursor to itself changes nothing.
    xMouseCursor& operator=(const xMouseCursor& rhs);

    // A loaded cursor is unloaded, even when the name stays the same.
    void SetFilename(const char* path);
    // Null when empty.
    const char* GetFilename() const;
    void SetHotspotX(int x) { this->hotspotX = x; }
    int GetHotspotX() const { return this->hotspotX; }
    void SetHotspotY(int y) { this->hotspotY = y; }
    int GetHotspotY() const { return this->hotspotY; }

    bool IsLoaded() const { return this->refTexture.isvalid(); }
    xTexture2* GetTexture() const { return this->refTexture.get_unsafe(); }
    // Gets the texture named after the file from the graphics server (shared
    // by name) and loads it when needed. A texture that fails to load
    // stays held; the result is false.
    bool Load();
    void Unload();
    // Empties the file name and lets go of the texture.
    void Clear();
    // Copies another cursor into this unloaded one.
    void CopyFrom(const xMouseCursor& rhs);

private:
    void ReleaseTexture();

    xString filename;
    xRef<xTexture2> refTexture;
    int hotspotX;
    int hotspotY;
};

#endif
