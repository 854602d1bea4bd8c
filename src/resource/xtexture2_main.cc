//------------------------------------------------------------------------------
//  xTexture2: formats and their names, sizes, the base lock operations.
//------------------------------------------------------------------------------
#include "resource/xtexture2.h"
#include "kernel/xfile.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS_NOCMDS(xTexture2, "xresource");

// StringToFormat and FormatToString index this table by Format value, so its order must follow the
// Format enumeration.
static const char* const FormatNames[xTexture2::NumFormats] = {
    "NOFORMAT", "X8R8G8B8", "A8R8G8B8", "R5G6B5", "A1R5G5B5", "A4R4G4B4", "P8",
    "DXT1", "DXT2", "DXT3", "DXT4", "DXT5",
    "R16F", "G16R16F", "A16B16G16R16F", "R32F", "G32R32F", "A32B32G32R32F",
};

// Bytes per pixel; 0 where there is no such number.
static const int FormatBytes[xTexture2::NumFormats] = {
    0, 4, 4, 2, 2, 2, 1, 0, 0, 0, 0, 0, 2, 4, 8, 4, 8, 16,
};

xTexture2::xTexture2()
    : type(TEXTURE_NOTYPE),
      format(NOFORMAT),
      usage(0),
      width(0),
      height(0),
      depth(0),
      numMipLevels(0),
      compoundFile(0),
      compoundFileDataOffset(0),
      compoundFileDataSize(0)
{
}

xTexture2::~xTexture2()
{
    if (this->IsLoaded()) this->Unload();
    // Passing null releases the compound file if one is held.
    this->SetCompoundFile(0);
}

void xTexture2::SetCompoundFile(xFile* file)
{
    // The new file gets its reference before the old one is released. Setting the same file again
    // therefore never drops its count to zero during the call.
    if (file) file->AddRef();
    if (this->compoundFile) this->compoundFile->Release();
    this->compoundFile = file;
}

bool xTexture2::Lock(int, int, LockInfo&)
{
    // The base class cannot lock, so every lock and write call here fails or does nothing.
    return false;
}

void xTexture2::Unlock(int)
{
}

bool xTexture2::LockCubeFace(int, int, int, LockInfo&)
{
    return false;
}

void xTexture2::UnlockCubeFace(int, int)
{
}

bool xTexture2::WriteRect(int, int, int, int, const void*, int)
{
    return false;
}

xTexture2::Format xTexture2::StringToFormat(const char* str)
{
    x_assert(str);
    // The name must match exactly, case included. An unknown name ends in x_error.
    for (int i = 0; i < NumFormats; i++) {
        if (0 == strcmp(str, FormatNames[i])) return (Format)i;
    }
    x_error("xTexture2::StringToFormat(): invalid string '%s'", str);
}

const char* xTexture2::FormatToString(Format f)
{
    x_assert((f >= 0) && (f < NumFormats));
    return FormatNames[f];
}

int xTexture2::GetBytesPerPixel(Format f)
{
    // Compressed formats are tested first so they get their own message. This relies on DXT1
    // through DXT5 being contiguous. For example, R16F gives 2 bytes and A32B32G32R32F gives 16.
    if (f >= DXT1 && f <= DXT5) x_error("xTexture2::GetBytesPerPixel(): compressed pixel format!");
    if (f <= NOFORMAT || f >= NumFormats) x_error("xTexture2::GetBytesPerPixel(): invalid pixel format!");
    return FormatBytes[f];
}
