//------------------------------------------------------------------------------
//  xD3D9Texture: textures, render targets and locks on OpenGL.
//------------------------------------------------------------------------------
#include "gfx2/gl/xd3d9texture.h"
#include "gfx2/gl/xd3d9server.h"
#include "gfx2/xddsimage.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include <epoxy/gl.h>
#include <stb/stb_image.h>
#include <cstring>
#include <memory>

X_IMPLEMENT_CLASS_NOCMDS(xD3D9Texture, "xtexture2");

namespace {

// The internal format sets how GL stores the texture. The format and type describe the client-side
// pixel layout used for uploads and for lock readback, and a format of 0 means no client layout
// exists.
struct GlFormat {
    GLenum internal;
    GLenum format;
    GLenum type;
};

// The OpenGL form of each pixel format (compressed ones by their S3TC
// internal format, format and type unused).
const GlFormat GlFormats[xTexture2::NumFormats] = {
    {0, 0, 0},
    // X8R8G8B8: no alpha is kept, so sampling gives alpha 1.
    {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE},
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    // Paletted images arrive expanded; the format stays only as a name.
    {0, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_RG32F, GL_RG, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
};

// One process-wide switch for every texture. SetCompressedUploadAllowed sets it and
// IsCompressedUploadUsed reads it.
bool compressedUploadAllowed = true;

// Relies on DXT1 through DXT5 being consecutive in the Format enum, which also includes DXT2 and
// DXT4.
bool IsCompressed(xTexture2::Format f)
{
    return f >= xTexture2::DXT1 && f <= xTexture2::DXT5;
}

bool HasS3tc()
{
    return epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
}

// Limits sampling to the levels that actually exist. With numMips of 1, the max level is 0 and the
// min filter drops to GL_LINEAR, so a texture with a single level is complete. More levels select
// trilinear filtering.
void SetLevelRange(GLenum target, int numMips)
{
    glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, numMips - 1);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, numMips > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Whether a framebuffer with a colour texture of the format (or, for 0, a
// D24S8 depth-stencil) is complete.
bool IsRenderable(GLenum internal)
{
    // The caller's framebuffer binding is restored after the probe, and the 4x4 probe objects are
    // deleted whatever the result. Any GL error raised while building the probe counts as not
    // renderable.
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    GLuint fbo = 0, obj = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (internal) {
        glGenTextures(1, &obj);
        glBindTexture(GL_TEXTURE_2D, obj);
        glTexStorage2D(GL_TEXTURE_2D, 1, internal, 4, 4);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, obj, 0);
    } else {
        glGenRenderbuffers(1, &obj);
        glBindRenderbuffer(GL_RENDERBUFFER, obj);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 4, 4);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, obj);
    }
    bool ok = GL_FRAMEBUFFER_COMPLETE == glCheckFramebufferStatus(GL_FRAMEBUFFER);
    while (GL_NO_ERROR != glGetError()) ok = false;
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)prev);
    glDeleteFramebuffers(1, &fbo);
    if (internal) {
        glDeleteTextures(1, &obj);
    } else {
        glDeleteRenderbuffers(1, &obj);
    }
    return ok;
}

// Returns null when no graphics server exists, so every caller checks the result before using it.
xD3D9Server* Server()
{
    return xGfxServer2::HasInstance() ? static_cast<xD3D9Server*>(xGfxServer2::Instance()) : 0;
}

} // namespace

//------------------------------------------------------------------------------
xD3D9Texture::xD3D9Texture() : glTexture(0), glTarget(0), framebuffer(0), depthStencil(0), lockType(0), lockFace(0)
{
}

// Releases GL objects for textures still loaded when destroyed.
xD3D9Texture::~xD3D9Texture()
{
    if (this->IsLoaded()) this->Unload();
}

void xD3D9Texture::SetCompressedUploadAllowed(bool b)
{
    compressedUploadAllowed = b;
}

bool xD3D9Texture::IsCompressedUploadUsed()
{
    xD3D9Server* server = Server();
    // A software renderer would decode each texel it samples (about half
    // of a town frame's cost on llvmpipe with the default set).
    if (server && (!server->GetCompressedTextures() || server->IsSoftwareRenderer())) return false;
    // With no server, only the global switch and driver support for S3TC decide.
    return compressedUploadAllowed && HasS3tc();
}

// The mip chain adds a geometric sum: a third more for 2D and cube textures, and a seventh more
// for 3D. For example, 256x256 A8R8G8B8 with mips gives 65536 + 21845 = 87381 pixels, or 349524
// bytes; the same size in DXT1 gives 43690 bytes. Unknown formats return 0.
int xD3D9Texture::ComputeByteSize(Type type, Format format, int width, int height, int depth, int numMips)
{
    int pixels = width * height;
    if (TEXTURE_3D == type) pixels *= depth;
    if (TEXTURE_CUBE == type) pixels *= 6;
    if (numMips > 1) pixels += (TEXTURE_3D == type) ? pixels / 7 : pixels / 3;
    switch (format) {
    case X8R8G8B8:
    case A8R8G8B8:
    case G16R16F:
    case R32F: return pixels * 4;
    case R5G6B5:
    case A1R5G5B5:
    case A4R4G4B4:
    case R16F: return pixels * 2;
    case P8:
    case DXT2:
    case DXT3:
    case DXT4:
    case DXT5: return pixels;
    case DXT1: return pixels / 2;
    case A16B16G16R16F:
    case G32R32F: return pixels * 8;
    case A32B32G32R32F: return pixels * 16;
    default: return 0;
    }
}

// An unloaded texture reports 0 bytes, whatever its stored dimensions.
int xD3D9Texture::GetByteSize()
{
    if (Unloaded == this->GetState()) return 0;
    return ComputeByteSize(this->type, this->format, this->width, this->height, this->depth, this->numMipLevels);
}

// The source is chosen in a fixed order: render target, raw compound file, DDS compound file,
// empty texture, then image file. The first matching usage bit wins.
bool xD3D9Texture::LoadResource()
{
    x_assert2(!this->IsLoaded(), "!this->IsLoaded()");
    if (this->IsRenderTarget()) {
        if (!this->CreateRenderTarget()) return false;
    } else if (this->usage & CreateFromRawCompoundFile) {
        if (!this->LoadFromRawCompoundFile()) return false;
    } else if (this->usage & CreateFromDDSCompoundFile) {
        if (!this->LoadFromDDSCompoundFile()) return false;
    } else if (this->usage & CreateEmpty) {
        // An empty texture is given the Empty state instead of Valid and returns before the Valid
        // state is set below.
        if (this->CreateEmptyTexture()) this->SetState(Empty);
        return true;
    } else {
        // Only a DDS file keeps its own levels (the extension as written).
        xString name = this->GetFilename();
        const char* dot = strrchr(name.Get(), '.');
        // The comparison is case-sensitive, so a DDS file named with ".DDS" is treated as another
        // image and gets generated mips if it has only one level.
        bool dds = dot && 0 == strcmp(dot + 1, "dds");
        if (!this->LoadImageFile(!dds)) return false;
    }
    this->SetState(Valid);
    return true;
}

// Depth is always reset to 1. The format is kept unchanged when NOFORMAT is passed.
void xD3D9Texture::QueryTextureAttributes(int w, int h, int mips, Format loadedFormat)
{
    x_assert(TEXTURE_NOTYPE != this->type);
    if (TEXTURE_3D == this->type) x_error("3D textures not implemented yet.\n");
    this->width = (ushort)w;
    this->height = (ushort)h;
    this->depth = 1;
    this->numMipLevels = (ushort)mips;
    if (NOFORMAT != loadedFormat) this->format = loadedFormat;
}

// Each face and level takes one of three paths: native S3TC upload, CPU decode of compressed data
// to RGBA8, or a direct upload of uncompressed data in the table's layout. Any GL error afterwards
// releases the objects and raises x_error.
bool xD3D9Texture::CreateFromDds(const xDdsImage& img, const char* name, bool generateMips)
{
    if (TEXTURE_3D == img.type) x_error("3D textures not implemented yet.\n");
    x_assert(0 == this->glTexture);
    this->type = img.type;
    this->glTarget = (TEXTURE_CUBE == img.type) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    bool compressed = IsCompressed(img.format);
    bool upload = compressed && IsCompressedUploadUsed();
    glGenTextures(1, &this->glTexture);
    glBindTexture(this->glTarget, this->glTexture);
    // With byte alignment, rows whose length is not a multiple of 4 upload correctly, for example
    // a 3-pixel R5G6B5 row of 6 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> rgba;
    for (int f = 0; f < img.numFaces; f++) {
        // Cube faces follow the GL order +X, -X, +Y, -Y, +Z, -Z, counting up from POSITIVE_X.
        GLenum target = (TEXTURE_CUBE == img.type) ? (GLenum)(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D;
        for (int l = 0; l < img.numMips; l++) {
            int w = img.LevelWidth(l), h = img.LevelHeight(l);
            const uint8_t* src = img.data.data() + img.LevelOffset(f, l);
            if (upload) {
                glCompressedTexImage2D(target, l, GlFormats[img.format].internal, w, h, 0, (GLsizei)img.LevelSize(l),
                                       src);
            } else if (compressed) {
                // A single RGBA scratch buffer is resized for each level and reused across all
                // faces and levels.
                rgba.resize((size_t)w * h * 4);
                xDdsDecode(img.format, src, w, h, rgba.data());
                glTexImage2D(target, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            } else {
                const GlFormat& g = GlFormats[img.format];
                glTexImage2D(target, l, g.internal, w, h, 0, g.format, g.type, src);
            }
        }
    }
    // A single-level DDS file under another extension gets its chain like
    // any other image (compressed data cannot be filtered down).
    int mips = img.numMips;
    // Mips are generated only when asked for, when the file holds one level, and when the data is
    // not stored compressed. Decoded DXT data is RGBA8, so it can be filtered down.
    if (generateMips && 1 == mips && !upload) {
        mips = xDdsMaxMips(img.width, img.height);
        SetLevelRange(this->glTarget, mips);
        glGenerateMipmap(this->glTarget);
    } else {
        SetLevelRange(this->glTarget, mips);
    }
    if (GL_NO_ERROR != glGetError()) {
        this->ReleaseObjects();
        x_error(TEXTURE_CUBE == img.type ? "xD3D9Texture::LoadD3DXFile(): Failed to load cube texture '%s'!"
                                         : "xD3D9Texture::LoadD3DXFile(): Failed to load 2D texture '%s'!",
                name);
    }
    // A paletted file reports no format of its own.
    this->QueryTextureAttributes(img.width, img.height, mips, img.paletted ? NOFORMAT : img.format);
    return true;
}

// The type of file is detected from its first four bytes, not from its name. DDS data goes to
// CreateFromDds, and everything else is decoded by stb_image into 8-bit RGBA.
bool xD3D9Texture::LoadImageFile(bool generateMips)
{
    x_assert(0 == this->glTexture && 0 == this->framebuffer);
    x_assert(Server() && Server()->HasDevice());
    xString name = this->GetFilename();
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    if (!fs->FileExists(name.Get())) {
        x_error("xD3D9Texture::LoadD3DXFile(): Failed to open texture file '%s'!", fs->ManglePath(name.Get()).Get());
    }
    std::string data;
    // A read failure gives -1, and an empty file gives 0; both are rejected just below.
    int size = fs->ReadWholeFile(name.Get(), data) ? (int)data.size() : -1;
    // An empty or unreadable file has no image to describe.
    if (size <= 0) {
        x_error("xD3D9Texture::LoadD3DXFile(): Failed to obtain image info for file '%s'!", name.Get());
    }

    const uint8_t* bytes = (const uint8_t*)data.data();
    if (size >= 4 && 0 == memcmp(bytes, "DDS ", 4)) {
        xDdsImage img;
        std::string why;
        if (!xDdsRead(bytes, data.size(), img, why)) {
            x_printf("xD3D9Texture: %s: %s\n", name.Get(), why.c_str());
            x_error("xD3D9Texture::LoadD3DXFile(): Failed to obtain image info for file '%s'!", name.Get());
        }
        return this->CreateFromDds(img, name.Get(), generateMips);
    }

    int w = 0, h = 0, comp = 0;
    // Images are accepted only if each side is between 1 and 16384 pixels.
    if (!stbi_info_from_memory(bytes, size, &w, &h, &comp) || w < 1 || h < 1 || w > 16384 || h > 16384) {
        x_printf("xD3D9Texture: %s: %s\n", name.Get(), stbi_failure_reason() ? stbi_failure_reason() : "bad size");
        x_error("xD3D9Texture::LoadD3DXFile(): Failed to obtain image info for file '%s'!", name.Get());
    }
    int lw = 0, lh = 0, lc = 0;
    // Decoding always requests 4 channels, so the upload is RGBA whatever the source held. The
    // decoded buffer is freed with stbi_image_free when it leaves scope.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load_from_memory(bytes, size, &lw, &lh, &lc, 4),
                                                     stbi_image_free);
    if (!pixels || lw != w || lh != h) {
        x_printf("xD3D9Texture: %s: %s\n", name.Get(), stbi_failure_reason() ? stbi_failure_reason() : "");
        x_error("xD3D9Texture::LoadD3DXFile(): Failed to load 2D texture '%s'!", name.Get());
    }
    // Sources with two channels (grey and alpha) or four channels (RGBA) keep alpha. Others are
    // stored as RGB8, and the alpha channel that stb filled in is dropped.
    bool alpha = (2 == comp || 4 == comp);
    int mips = generateMips ? xDdsMaxMips(w, h) : 1;
    this->type = TEXTURE_2D;
    this->glTarget = GL_TEXTURE_2D;
    glGenTextures(1, &this->glTexture);
    glBindTexture(GL_TEXTURE_2D, this->glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_RGBA8 : GL_RGB8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    SetLevelRange(GL_TEXTURE_2D, mips);
    if (mips > 1) glGenerateMipmap(GL_TEXTURE_2D);
    if (GL_NO_ERROR != glGetError()) {
        this->ReleaseObjects();
        x_error("xD3D9Texture::LoadD3DXFile(): Failed to load 2D texture '%s'!", name.Get());
    }
    this->QueryTextureAttributes(w, h, mips, alpha ? A8R8G8B8 : X8R8G8B8);
    return true;
}

// Needs width, height, type and a format that can be uploaded, set beforehand. The zero buffer
// holds one face and is reused for all six faces of a cube.
bool xD3D9Texture::CreateEmptyTexture()
{
    x_assert(this->width > 0 && this->height > 0);
    x_assert(TEXTURE_NOTYPE != this->type);
    x_assert2(this->GetFormat() != NOFORMAT, "this->GetFormat() != NOFORMAT");
    x_assert(0 == this->glTexture);
    const GlFormat& g = GlFormats[this->format];
    // Compressed and paletted formats cannot be made empty.
    x_assert2(g.internal && !IsCompressed(this->format), "false");
    if (TEXTURE_2D != this->type && TEXTURE_CUBE != this->type) {
        x_error("xD3D9Texture::CreateEmptyTexture(): Unsupported texture type (cube texture?!\n");
    }
    if (TEXTURE_CUBE == this->type) x_assert2(this->GetWidth() == this->GetHeight(), "this->GetWidth() == this->GetHeight()");
    // New textures start cleared: nothing of an earlier one shows through.
    std::vector<uint8_t> zeros((size_t)this->width * this->height * GetBytesPerPixel(this->format), 0);
    this->glTarget = (TEXTURE_CUBE == this->type) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glGenTextures(1, &this->glTexture);
    glBindTexture(this->glTarget, this->glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Only level 0 is allocated for each face, to match SetLevelRange(…, 1) below.
    int faces = (TEXTURE_CUBE == this->type) ? 6 : 1;
    for (int f = 0; f < faces; f++) {
        GLenum target = (TEXTURE_CUBE == this->type) ? (GLenum)(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : GL_TEXTURE_2D;
        glTexImage2D(target, 0, g.internal, this->width, this->height, 0, g.format, g.type, zeros.data());
    }
    SetLevelRange(this->glTarget, 1);
    if (GL_NO_ERROR != glGetError()) {
        this->ReleaseObjects();
        x_error(TEXTURE_CUBE == this->type ? "xD3D9Texture::CreateEmptyTexture(): Failed to create cube texture!\n"
                                           : "xD3D9Texture::CreateEmptyTexture(): Failed to create 2D texture!\n");
    }
    this->QueryTextureAttributes(this->width, this->height, 1, this->format);
    return true;
}

// The colour format and a D24S8 depth-stencil are probed with IsRenderable before any object is
// made. The size limit is the smaller of the texture and renderbuffer maximums, for example 16384
// and 8192 give 8192.
bool xD3D9Texture::CreateRenderTarget()
{
    x_assert(this->width > 0 && this->height > 0);
    x_assert(0 == this->glTexture && 0 == this->depthStencil);
    x_assert(this->IsRenderTarget());
    x_assert(Server() && Server()->HasDevice());
    GLenum internal = 0;
    if (this->usage & RenderTargetColor) {
        switch (this->format) {
        case X8R8G8B8:
        case A8R8G8B8:
        case R16F:
        case G16R16F:
        case A16B16G16R16F:
        case R32F:
        case G32R32F:
        case A32B32G32R32F: internal = GlFormats[this->format].internal; break;
        default: x_error("xD3D9Texture: invalid render target pixel format!\n");
        }
        if (!IsRenderable(internal)) x_error("xD3D9Texture: Could not create render target surface!\n");
    }
    if ((this->usage & RenderTargetDepth) && !IsRenderable(0)) {
        x_error("xD3D9Texture: Could not create render target surface!\n");
    }
    GLint maxTex = 0, maxRb = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    int maxSize = maxTex < maxRb ? maxTex : maxRb;
    if (this->width > maxSize || this->height > maxSize) {
        x_printf("xD3D9Texture: render target '%s' of %d x %d is larger than the device allows (%d)\n",
                 this->GetResourceName(), this->width, this->height, maxSize);
        return false;
    }
    // The caller's framebuffer binding is saved and restored, so creating a target never changes
    // what is being drawn to.
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glGenFramebuffers(1, &this->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, this->framebuffer);
    if (this->usage & RenderTargetColor) {
        this->type = TEXTURE_2D;
        this->glTarget = GL_TEXTURE_2D;
        glGenTextures(1, &this->glTexture);
        glBindTexture(GL_TEXTURE_2D, this->glTexture);
        // Immutable storage with a single level, so render targets never have mips.
        glTexStorage2D(GL_TEXTURE_2D, 1, internal, this->width, this->height);
        SetLevelRange(GL_TEXTURE_2D, 1);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, this->glTexture, 0);
        this->numMipLevels = 1;
    }
    if (this->usage & RenderTargetDepth) {
        glGenRenderbuffers(1, &this->depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, this->depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, this->width, this->height);
        // The renderbuffer binding is cleared once storage is set; the attachment keeps the
        // object.
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, this->depthStencil);
    }
    bool ok = true;
    // With neither flag set, there is no attachment to check, and only pending GL errors decide
    // the result.
    if (this->usage & (RenderTargetColor | RenderTargetDepth)) {
        ok = GL_FRAMEBUFFER_COMPLETE == glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    while (GL_NO_ERROR != glGetError()) ok = false;
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)prev);
    if (!ok) {
        x_printf("xD3D9Texture: CreateTexture() failed in xD3D9Texture::CreateRenderTarget() for '%s'\n",
                 this->GetResourceName());
        this->ReleaseObjects();
        return false;
    }
    return true;
}

// Creates a cleared texture, locks level 0 so that lockBuffer holds a tightly packed copy, reads
// the raw pixels from the compound file straight into it, and Unlock uploads them. A 64x32
// A8R8G8B8 image reads 8192 bytes.
bool xD3D9Texture::LoadFromRawCompoundFile()
{
    xFile* file = this->compoundFile;
    x_assert(file);
    this->CreateEmptyTexture();
    LockInfo info;
    bool locked = this->Lock(WriteOnly, 0, info);
    x_assert(locked);
    int bpp = GetBytesPerPixel(this->format);
    x_assert(info.surfPitch == this->width * bpp);
    file->Seek(this->compoundFileDataOffset, xFile::START);
    int bytesToRead = this->width * this->height * bpp;
    int numBytesRead = file->Read(info.surfPointer, bytesToRead);
    x_assert2(numBytesRead == bytesToRead, "numBytesRead == bytesToRead");
    this->Unlock(0);
    return true;
}

// Reads exactly compoundFileDataSize bytes at the stored offset, accepts only 2D DDS data, and
// never generates mips.
bool xD3D9Texture::LoadFromDDSCompoundFile()
{
    xFile* file = this->compoundFile;
    x_assert(file);
    x_assert(this->compoundFileDataSize > 0);
    std::vector<uint8_t> data((size_t)this->compoundFileDataSize);
    file->Seek(this->compoundFileDataOffset, xFile::START);
    int bytesRead = file->Read(data.data(), this->compoundFileDataSize);
    x_assert2(bytesRead == this->compoundFileDataSize, "bytesRead == this->compoundFileDataSize");
    xDdsImage img;
    std::string why;
    if (!xDdsRead(data.data(), data.size(), img, why) || TEXTURE_2D != img.type) {
        // Reading can succeed with a non-2D result and leave why empty, so that case gets its own
        // message.
        x_printf("xD3D9Texture: compound file data: %s\n", why.empty() ? "not a 2D image" : why.c_str());
        x_error("xD3D9Texture::LoadFromDDSCompoundFile(): Failed to load 2D texture!\n");
    }
    return this->CreateFromDds(img, this->GetResourceName(), false);
}

// Deletes only names that are not zero and then zeroes all of them. Any pending lock buffer is
// discarded without being written back.
void xD3D9Texture::ReleaseObjects()
{
    if (this->framebuffer) glDeleteFramebuffers(1, &this->framebuffer);
    if (this->depthStencil) glDeleteRenderbuffers(1, &this->depthStencil);
    if (this->glTexture) glDeleteTextures(1, &this->glTexture);
    this->framebuffer = this->depthStencil = this->glTexture = 0;
    this->glTarget = 0;
    this->lockBuffer.clear();
}

void xD3D9Texture::UnloadResource()
{
    x_assert2(this->IsLoaded(), "this->IsLoaded()");
    xD3D9Server* gfx = Server();
    // Detaches itself as the server's current render target before its objects go away.
    if (gfx && this->IsRenderTarget() && gfx->GetRenderTarget() == this) gfx->SetRenderTarget(0);
    // Without a device its objects went with the context.
    if (gfx && gfx->HasDevice()) {
        this->ReleaseObjects();
    } else {
        // The names are forgotten without GL calls, since there is no device to delete them on.
        this->framebuffer = this->depthStencil = this->glTexture = this->glTarget = 0;
    }
    this->SetState(Unloaded);
}

// Only textures whose usage shares a bit with the mask are unloaded and marked Lost; others keep
// their state.
void xD3D9Texture::OnLost()
{
    if (this->usage & 0x78) {
        if (this->IsLoaded()) this->UnloadResource();
        this->SetState(Lost);
    }
}

// The state is set to Unloaded first because LoadResource asserts the texture is not loaded. The
// final state is Empty or Valid according to the usage.
void xD3D9Texture::OnRestored()
{
    if (this->usage & 0x78) {
        this->SetState(Unloaded);
        // A failed reload leaves the texture unloaded.
        if (this->LoadResource()) this->SetState((this->usage & CreateEmpty) ? Empty : Valid);
    }
}

// A face of -1 selects GL_TEXTURE_2D rather than a cube face.
bool xD3D9Texture::Lock(int lockType, int mipLevel, LockInfo& info)
{
    x_assert(TEXTURE_2D == this->type);
    return this->LockCubeFace(lockType, -1, mipLevel, info);
}

void xD3D9Texture::Unlock(int mipLevel)
{
    this->UnlockCubeFace(-1, mipLevel);
}

// Reads the level back into lockBuffer with glGetTexImage and hands out that buffer. Only one lock
// may be open at a time. Compressed formats, formats without a client layout, a level out of range
// and a face of 6 or more all fail without touching GL.
bool xD3D9Texture::LockCubeFace(int lockType, int face, int mipLevel, LockInfo& info)
{
    if (face >= 0) x_assert(TEXTURE_CUBE == this->type);
    if (!this->glTexture || IsCompressed(this->format) || !GlFormats[this->format].format) return false;
    if (mipLevel < 0 || mipLevel >= this->numMipLevels || face >= 6 || !this->lockBuffer.empty()) return false;
    // Level sizes halve and clamp at 1. For example, 100x30 at level 5 gives 3x0, which becomes
    // 3x1.
    int w = this->width >> mipLevel, h = this->height >> mipLevel;
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    int bpp = GetBytesPerPixel(this->format);
    const GlFormat& g = GlFormats[this->format];
    this->lockBuffer.resize((size_t)w * h * bpp);
    GLenum target = face >= 0 ? (GLenum)(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
    glBindTexture(this->glTarget, this->glTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, mipLevel, g.format, g.type, this->lockBuffer.data());
    if (GL_NO_ERROR != glGetError()) {
        this->lockBuffer.clear();
        return false;
    }
    this->lockType = lockType;
    this->lockFace = face;
    info.surfPointer = this->lockBuffer.data();
    // The pitch is always the tight row size, with no padding.
    info.surfPitch = w * bpp;
    return true;
}

// The data is written back only if the lock was not ReadOnly and the face matches the locked one.
// The level passed here sets the upload size, so it must be the level that was locked. The buffer
// is always cleared.
void xD3D9Texture::UnlockCubeFace(int face, int mipLevel)
{
    if (this->lockBuffer.empty()) return;
    if (ReadOnly != this->lockType && face == this->lockFace) {
        int w = this->width >> mipLevel, h = this->height >> mipLevel;
        if (w < 1) w = 1;
        if (h < 1) h = 1;
        const GlFormat& g = GlFormats[this->format];
        GLenum target = face >= 0 ? (GLenum)(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) : GL_TEXTURE_2D;
        glBindTexture(this->glTarget, this->glTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(target, mipLevel, 0, 0, w, h, g.format, g.type, this->lockBuffer.data());
        int err = glGetError();
        if (err) X_GFXTRACE(err, face >= 0 ? "UnlockRect() on cube surface failed" : "UnlockRect() on 2d texture failed");
    }
    this->lockBuffer.clear();
}

// Uploads a sub-rectangle of level 0 from caller memory whose rows are pitch bytes apart. The
// rectangle must lie inside the texture, and the format must have a client layout.
bool xD3D9Texture::WriteRect(int x, int y, int w, int h, const void* pixels, int pitch)
{
    if (!this->glTexture || TEXTURE_2D != this->type || !pixels) return false;
    if (IsCompressed(this->format) || !GlFormats[this->format].format) return false;
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > this->width || y + h > this->height) return false;
    const int bpp = GetBytesPerPixel(this->format);
    // GL_UNPACK_ROW_LENGTH counts pixels, so the pitch must be a whole number of pixels. For
    // example, bpp 4 and pitch 1024 give a row length of 256.
    if (pitch < w * bpp || 0 != pitch % bpp) return false;
    const GlFormat& g = GlFormats[this->format];
    glBindTexture(GL_TEXTURE_2D, this->glTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / bpp);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, g.format, g.type, pixels);
    // Row length is reset to 0 so that later uploads use their own width again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    int err = glGetError();
    if (err) {
        X_GFXTRACE(err, "WriteRect() on 2d texture failed");
        return false;
    }
    return true;
}

// Reads level 0 as 8-bit RGBA whatever the stored format. A cube texture returns only its +X face.
bool xD3D9Texture::ReadTopLevel(std::vector<uint8_t>& rgba)
{
    if (!this->glTexture) return false;
    rgba.resize((size_t)this->width * this->height * 4);
    GLenum target = (GL_TEXTURE_CUBE_MAP == this->glTarget) ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : GL_TEXTURE_2D;
    glBindTexture(this->glTarget, this->glTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return GL_NO_ERROR == glGetError();
}
