//------------------------------------------------------------------------------
//  xMouseCursor: loading through the graphics server and the counted
//  texture reference.
//------------------------------------------------------------------------------
#include "gfx2/xmousecursor.h"
#include "gfx2/xgfxserver2.h"

xMouseCursor::xMouseCursor() : hotspotX(0), hotspotY(0)
{
}

// Starts with no texture so that CopyFrom's precondition holds.
xMouseCursor::xMouseCursor(const xMouseCursor& rhs) : hotspotX(0), hotspotY(0)
{
    this->CopyFrom(rhs);
}

xMouseCursor::~xMouseCursor()
{
    this->Clear();
}

xMouseCursor& xMouseCursor::operator=(const xMouseCursor& rhs)
{
    // Clearing first would drop the very texture about to be copied.
    if (this != &rhs) {
        this->Clear();
        this->CopyFrom(rhs);
    }
    return *this;
}

void xMouseCursor::ReleaseTexture()
{
    // The reference is dropped before Release, so it never points at a texture whose last
    // reference is gone.
    xTexture2* tex = this->refTexture.get_unsafe();
    if (tex) {
        this->refTexture.Invalidate();
        tex->Release();
    }
}

void xMouseCursor::SetFilename(const char* path)
{
    x_assert(path);
    // Setting a path, even the same one, unloads a loaded texture; the next Load fetches it anew.
    if (this->filename != path) this->filename = path;
    if (this->IsLoaded()) this->Unload();
}

const char* xMouseCursor::GetFilename() const
{
    return this->filename.IsEmpty() ? 0 : this->filename.Get();
}

bool xMouseCursor::Load()
{
    x_assert(!this->IsLoaded());
    x_assert(!this->filename.IsEmpty());
    // NewTexture may hand back a texture already loaded under this name, which is then shared
    // rather than loaded again.
    this->refTexture = xGfxServer2::Instance()->NewTexture(this->filename.Get());
    x_assert(this->refTexture.isvalid());
    xTexture2* tex = this->refTexture.get_unsafe();
    if (tex->IsLoaded()) return true;
    tex->SetFilename(this->filename);
    return tex->Load();
}

void xMouseCursor::Unload()
{
    x_assert(this->IsLoaded());
    this->ReleaseTexture();
}

void xMouseCursor::Clear()
{
    this->filename.Clear();
    this->ReleaseTexture();
}

void xMouseCursor::CopyFrom(const xMouseCursor& rhs)
{
    x_assert(!this->refTexture.isvalid());
    this->filename = rhs.filename;
    this->hotspotX = rhs.hotspotX;
    this->hotspotY = rhs.hotspotY;
    // Shares rhs's texture and adds a reference of its own, which ReleaseTexture gives back; the
    // cursor must hold no texture beforehand.
    xTexture2* tex = rhs.refTexture.get_unsafe();
    this->refTexture = tex;
    if (tex) tex->AddRef();
}
