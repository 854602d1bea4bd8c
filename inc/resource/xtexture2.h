#ifndef X_TEXTURE2_H
#define X_TEXTURE2_H
//------------------------------------------------------------------------------
//  xTexture2: the device-independent texture resource: type, pixel format,
//  size, mip levels and usage flags, and the lock operations (which the
//  base refuses). The device texture derives from it.
//------------------------------------------------------------------------------
#include "resource/xresource.h"

class xFile;

class xTexture2 : public xResource {
public:
    enum Type {
        TEXTURE_NOTYPE = 0,
        TEXTURE_2D = 1,
        TEXTURE_3D = 2,
        TEXTURE_CUBE = 3,
    };
    enum Format {
        NOFORMAT = 0,
        X8R8G8B8,
        A8R8G8B8,
        R5G6B5,
        A1R5G5B5,
        A4R4G4B4,
        P8,
        DXT1,
        DXT2,
        DXT3,
        DXT4,
        DXT5,
        R16F,
        G16R16F,
        A16B16G16R16F,
        R32F,
        G32R32F,
        A32B32G32R32F,
        NumFormats,
    };
    enum Usage {
        CreateEmpty = (1 << 0),
        CreateFromRawCompoundFile = (1 << 1),
        CreateFromDDSCompoundFile = (1 << 2),
        RenderTargetColor = (1 << 3),
        RenderTargetDepth = (1 << 4),
        RenderTargetStencil = (1 << 5),
        Dynamic = (1 << 6),
    };
    enum LockType {
        ReadOnly = 0,
        WriteOnly = 1,
    };
    struct LockInfo {
        void* surfPointer = 0;
        int surfPitch = 0;
    };

    xTexture2();
    virtual ~xTexture2();

    virtual bool Lock(int lockType, int mipLevel, LockInfo& info);
    virtual void Unlock(int mipLevel);
    virtual bool LockCubeFace(int lockType, int face, int mipLevel, LockInfo& info);
    virtual void UnlockCubeFace(int face, int mipLevel);
    // Writes a rectangle of the top level of a 2D texture from memory in
    // the texture's own pixel format (rows `pitch` bytes apart, top row
    // first) and leaves the rest as it is. False when the rectangle is not
    // inside the texture or the texture takes no such write (the base
    // takes none).
    virtual bool WriteRect(int x, int y, int w, int h, const void* pixels, int pitch);

    // The format of a name ("A8R8G8B8", exact); fatal for any other text.
    static Format StringToFormat(const char* str);
    static const char* FormatToString(Format f);
    // Fatal for NOFORMAT and the compressed formats.
    static int GetBytesPerPixel(Format f);

    void SetType(Type t) { this->type = t; }
    Type GetType() const { return this->type; }
    void SetFormat(Format f) { this->format = f; }
    Format GetFormat() const { return this->format; }
    void SetUsage(ushort u) { this->usage = u; }
    ushort GetUsage() const { return this->usage; }
    bool IsRenderTarget() const { return 0 != (this->usage & (RenderTargetColor | RenderTargetDepth | RenderTargetStencil)); }
    void SetWidth(ushort w) { this->width = w; }
    ushort GetWidth() const { return this->width; }
    void SetHeight(ushort h) { this->height = h; }
    ushort GetHeight() const { return this->height; }
    void SetDepth(ushort d) { this->depth = d; }
    ushort GetDepth() const { return this->depth; }
    ushort GetNumMipLevels() const { return this->numMipLevels; }
    // The file the texture data is read from, with one reference held.
    void SetCompoundFile(xFile* file);
    xFile* GetCompoundFile() const { return this->compoundFile; }
    void SetCompoundFileData(int offset, int size)
    {
        this->compoundFileDataOffset = offset;
        this->compoundFileDataSize = size;
    }
    int GetCompoundFileDataOffset() const { return this->compoundFileDataOffset; }
    int GetCompoundFileDataSize() const { return this->compoundFileDataSize; }

protected:
    Type type;
    Format format;
    ushort usage;
    ushort width;
    ushort height;
    ushort depth;
    ushort numMipLevels;
    xFile* compoundFile;
    int compoundFileDataOffset;
    int compoundFileDataSize;
};

#endif
