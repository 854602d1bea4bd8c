#ifndef X_D3D9TEXTURE_H
#define X_D3D9TEXTURE_H
//------------------------------------------------------------------------------
//  xD3D9Texture (class "xd3d9texture"): the texture of the OpenGL device. It
//  loads image files (DDS through our own reader, PNG, JPEG, TGA and BMP
//  through stb_image), is created empty, as a render target (a colour
//  texture with its framebuffer, optionally with its own D24S8 depth-
//  stencil) or from a part of a compound file.
//
//  OpenGL has no texture locks: a lock reads the level into memory (or
//  gives zeroed memory for writing), the unlock uploads what was written.
//  The device keeps every texture over a (simulated) device loss; render
//  targets and dynamic textures still go through Lost and are created
//  again, as callers expect their contents to be gone.
//------------------------------------------------------------------------------
#include "resource/xtexture2.h"
#include <cstdint>
#include <vector>

class xD3D9Server;
struct xDdsImage;

class xD3D9Texture : public xTexture2 {
public:
    xD3D9Texture();
    virtual ~xD3D9Texture();

    bool GetClassFlag() override { return true; }
    int GetByteSize() override;
    bool LoadResource() override;
    void UnloadResource() override;
    void OnLost() override;
    void OnRestored() override;
    bool Lock(int lockType, int mipLevel, LockInfo& info) override;
    void Unlock(int mipLevel) override;
    bool LockCubeFace(int lockType, int face, int mipLevel, LockInfo& info) override;
    void UnlockCubeFace(int face, int mipLevel) override;
    bool WriteRect(int x, int y, int w, int h, const void* pixels, int pitch) override;

    // The byte size of a loaded texture of these attributes.
    static int ComputeByteSize(Type type, Format format, int width, int height, int depth, int numMips);
    // Whether DXT data may be handed to the context compressed (where it
    // offers S3TC); off, it is decoded on the CPU.
    static void SetCompressedUploadAllowed(bool b);
    static bool IsCompressedUploadUsed();

    // The OpenGL names (0 when there is none).
    uint32_t GetGlTexture() const { return this->glTexture; }
    uint32_t GetGlTarget() const { return this->glTarget; }
    uint32_t GetFramebuffer() const { return this->framebuffer; }
    bool HasColorSurface() const { return 0 != this->framebuffer && (this->usage & RenderTargetColor); }
    bool HasDepthStencil() const { return 0 != this->depthStencil; }
    uint32_t GetDepthStencil() const { return this->depthStencil; }
    // The top level (face 0 of a cube) as RGBA bytes, DXT decoded.
    bool ReadTopLevel(std::vector<uint8_t>& rgba);

protected:
    bool LoadImageFile(bool generateMips);
    bool LoadFromRawCompoundFile();
    bool LoadFromDDSCompoundFile();
    bool CreateEmptyTexture();
    bool CreateRenderTarget();
    // Creates the texture from a DDS image with the levels it has (a full
    // chain generated for a single level when asked).
    bool CreateFromDds(const xDdsImage& img, const char* name, bool generateMips);
    void QueryTextureAttributes(int w, int h, int mips, Format loadedFormat);
    void ReleaseObjects();

    uint32_t glTexture;
    uint32_t glTarget;
    uint32_t framebuffer;
    uint32_t depthStencil;
    // The memory of the current lock.
    std::vector<uint8_t> lockBuffer;
    int lockType;
    int lockFace;
};

#endif
