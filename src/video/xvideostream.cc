//------------------------------------------------------------------------------
//  xVideoStream
//------------------------------------------------------------------------------
#include "video/xvideostream.h"
#include "audio3/xaudioserver3.h"
#include "gfx2/xdynamicmesh.h"
#include "gfx2/xgfxserver2.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "platform/audio/xosaudiostream.h"
#include "platform/video/xosvideo.h"
#include "resource/xmesh2.h"
#include "resource/xshader2.h"
#include "resource/xshaderstate.h"
#include "resource/xtexture2.h"

namespace {

// Draw loads this shader. Open refuses a video when the file is missing, so playback never starts
// without a way to draw.
const char* const ShaderFile = "shaders:video.fx";
// Sound decoded ahead of the picture, so that the device never runs dry
// between two frames of the game.
const double SoundAhead = 0.3;

// The engine's file as the decoder reads it.
class FileReader : public xOsVideoReader {
public:
    // The reader takes over the file: its destructor closes and releases it, so whoever destroys
    // the reader ends the file's life.
    explicit FileReader(xFile* f) : file(f) {}
    ~FileReader() override
    {
        this->file->Close();
        this->file->Release();
    }
    // A zero or negative size reads nothing and returns 0 without touching the file.
    int Read(void* buffer, int size) override
    {
        if (size <= 0) return 0;
        return this->file->Read(buffer, size);
    }
    // xFile::Seek takes an int, so a larger offset returns -1 rather than being truncated. On
    // success the new position comes from Tell.
    int64_t Seek(int64_t offset, Origin origin) override
    {
        if (offset < INT32_MIN || offset > INT32_MAX) return -1;
        int o = (Start == origin) ? xFile::START : (End == origin) ? xFile::END : xFile::CURRENT;
        if (!this->file->Seek((int)offset, o)) return -1;
        return this->file->Tell();
    }
    int64_t Size() override { return this->file->GetSize(); }

private:
    xFile* file;
};

// All stream times come from the time server, so playback follows the game's clock.
double Now()
{
    return xTimeServer::Instance()->GetTime();
}

} // namespace

xVideoStream::xVideoStream()
    : texture(nullptr), shader(nullptr), startTime(0.0), pictureUploaded(false), soundStarted(false), soundSamples(0)
{
}

xVideoStream::~xVideoStream()
{
    this->Close();
}

// Checks the shader file, opens the file and hands it to the platform decoder. The reason from the
// first failing step goes into why.
bool xVideoStream::Open(const char* fileName, xString& why)
{
    x_assert(fileName && fileName[0]);
    x_assert(!this->IsOpen());
    xFileServer2* fs = xKernelServer::Instance()->GetFileServer();
    if (!fs->FileExists(ShaderFile)) {
        why.Format("no shader file '%s'", ShaderFile);
        return false;
    }
    xFile* file = fs->NewFileObject();
    // Here no reader owns the file yet, so a failed open releases the file object directly.
    if (!file->Open(fileName, "rb")) {
        file->Release();
        why = "the file does not open";
        return false;
    }
    std::string reason;
    // From this call on the reader owns the file, so a failing decoder open leaves nothing for
    // this code to release.
    this->video = xOsOpenVideo(std::unique_ptr<xOsVideoReader>(new FileReader(file)), reason);
    if (!this->video) {
        why = reason.c_str();
        return false;
    }
    // The per-play state is reset, so an earlier run leaves no stale picture or sound count
    // behind.
    this->startTime = Now();
    this->pictureUploaded = false;
    this->soundStarted = false;
    this->soundSamples = 0;
    return true;
}

// Frees sound first, then the decoder, mesh, texture and shader. It also runs from the destructor
// and on a closed stream, where each step finds nothing to free.
void xVideoStream::Close()
{
    this->sound.reset();
    this->video.reset();
    this->mesh.reset();
    if (this->texture) {
        this->texture->Release();
        this->texture = nullptr;
    }
    if (this->shader) {
        this->shader->Release();
        this->shader = nullptr;
    }
    this->pixels.clear();
    this->samples.clear();
    this->soundStarted = false;
}

// The decoder's picture size, which ComputePlacement uses for an unscaled rect.
int xVideoStream::GetWidth() const
{
    x_assert(this->IsOpen());
    return this->video->GetWidth();
}

int xVideoStream::GetHeight() const
{
    x_assert(this->IsOpen());
    return this->video->GetHeight();
}

// Restarts the clock so that time spent between Open and the first frame does not count as played.
void xVideoStream::Start()
{
    this->startTime = Now();
}

double xVideoStream::GetElapsed() const
{
    return Now() - this->startTime;
}

// Asks the decoder for the picture due at the elapsed time, with sound decoded SoundAhead seconds
// ahead. A fresh picture marks the texture stale so Draw uploads it once, and sound is pumped only
// after a picture exists.
bool xVideoStream::Advance()
{
    x_assert(this->IsOpen());
    const bool fresh = this->video->Advance(this->GetElapsed(), SoundAhead);
    if (fresh) this->pictureUploaded = false;
    if (this->video->HasPicture()) this->PumpSound();
    return fresh;
}

// Uses the same elapsed time as Advance, from the same clock.
bool xVideoStream::IsOver() const
{
    x_assert(this->IsOpen());
    return this->video->IsOver(this->GetElapsed());
}

// The audio stream is created at most once per open, at the first call that has sound.
// soundStarted stays true even when no audio server was open, so that check is not repeated each
// frame.
void xVideoStream::PumpSound()
{
    if (!this->video->HasSound()) return;
    if (!this->soundStarted) {
        this->soundStarted = true;
        // Only a server that plays sounds has opened the device; the plain
        // server plays nothing, and neither does the video then.
        if (xAudioServer3::HasInstance() && xAudioServer3::Instance()->IsOpen()) {
            this->sound = xOsNewAudioStream(this->video->GetSoundChannels(), this->video->GetSoundRate());
        }
    }
    this->video->TakeSound(this->samples);
    if (!this->sound || this->samples.empty()) return;
    // soundSamples counts only the samples the stream accepted.
    if (this->sound->Queue(this->samples.data(), (int)this->samples.size())) {
        this->soundSamples += (int64_t)this->samples.size();
    }
    // Started with the first picture; a stream that ran dry (a slow
    // frame) starts again with what came now.
    this->sound->Play();
}

// The texture is made once, at the decoder's size in A8R8G8B8. Each picture is decoded into pixels
// at 4 bytes per pixel and written whole; a 640x360 picture takes 921600 bytes with a pitch of
// 2560.
bool xVideoStream::UploadPicture()
{
    const int w = this->video->GetWidth(), h = this->video->GetHeight();
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->texture) {
        this->texture = gfx->NewTexture(nullptr);
        x_assert(this->texture);
        this->texture->SetType(xTexture2::TEXTURE_2D);
        this->texture->SetFormat(xTexture2::A8R8G8B8);
        this->texture->SetUsage(xTexture2::CreateEmpty | xTexture2::Dynamic);
        this->texture->SetWidth((ushort)w);
        this->texture->SetHeight((ushort)h);
    }
    // A texture lost with the device comes back empty.
    if (!this->texture->IsLoaded() && !this->texture->Load()) return false;
    this->pixels.resize((size_t)w * h * 4);
    if (!this->video->GetPicture(w, h, true, this->pixels.data(), w * 4)) return false;
    return this->texture->WriteRect(0, 0, w, h, this->pixels.data(), w * 4);
}

// Uploads only when a new picture came or the texture was lost. It makes the shader and mesh on
// first use and returns without drawing while any of them is not ready.
void xVideoStream::Draw(const xVideoRect& rect)
{
    x_assert(this->IsOpen());
    if (!this->video->HasPicture() || rect.w <= 0 || rect.h <= 0) return;
    xGfxServer2* gfx = xGfxServer2::Instance();
    if (!this->pictureUploaded || !this->texture || !this->texture->IsLoaded()) {
        this->pictureUploaded = this->UploadPicture();
        if (!this->pictureUploaded) return;
    }
    if (!this->shader) {
        this->shader = gfx->NewShader(ShaderFile);
        x_assert(this->shader);
        if (!this->shader->IsLoaded()) {
            this->shader->SetFilename(ShaderFile);
            this->shader->Load();
        }
    }
    if (!this->shader->IsLoaded()) return;
    if (!this->mesh) {
        this->mesh.reset(new xDynamicMesh);
        this->mesh->Initialize(xGfxServer2::TriangleList, xMesh2::Coord | xMesh2::Uv0, 0, false, true);
    }
    if (!this->mesh->IsValid()) return;

    // Pixels to clip space: y runs up there.
    const xDisplayMode2& mode = gfx->GetDisplayMode();
    const float sw = (float)mode.GetWidth(), sh = (float)mode.GetHeight();
    // Example on a 1024x768 display: x = 192, w = 640 gives x0 = -0.625 and x1 = 0.625; y = 144, h
    // = 480 gives y0 = 0.625 and y1 = -0.625.
    const float x0 = 2.0f * rect.x / sw - 1.0f, x1 = 2.0f * (rect.x + rect.w) / sw - 1.0f;
    const float y0 = 1.0f - 2.0f * rect.y / sh, y1 = 1.0f - 2.0f * (rect.y + rect.h) / sh;
    // The picture's top row is the texture's first row.
    const float corners[4][4] = {{x0, y0, 0.0f, 0.0f}, {x1, y0, 1.0f, 0.0f}, {x1, y1, 1.0f, 1.0f}, {x0, y1, 0.0f, 1.0f}};
    // Two triangles, 0-1-2 and 0-2-3, cover the quad from its four corners.
    static const int order[6] = {0, 1, 2, 0, 2, 3};

    gfx->SetShader(this->shader);
    this->shader->SetTexture(xShaderState::DiffMap0, this->texture);
    const int numPasses = this->shader->Begin(true);
    // The quad is written and drawn again in each pass the shader reports.
    for (int pass = 0; pass < numPasses; pass++) {
        this->shader->BeginPass(pass);
        float* v = nullptr;
        int maxVertices = 0;
        // Each vertex takes five floats, x, y, z, u and v, matching the mesh's Coord and Uv0
        // layout.
        this->mesh->Begin(v, maxVertices);
        for (int i = 0; i < 6; i++) {
            const float* c = corners[order[i]];
            *v++ = c[0];
            *v++ = c[1];
            *v++ = 0.0f;
            *v++ = c[2];
            *v++ = c[3];
        }
        this->mesh->End(6);
        this->shader->EndPass();
    }
    this->shader->End();
}

// Decodes the current picture at the rect's size straight into a caller's 32-bit texture at
// rect.x, rect.y instead of drawing it. Other formats and empty rects give false.
bool xVideoStream::WriteInto(xTexture2* target, const xVideoRect& rect)
{
    x_assert(this->IsOpen());
    x_assert(target);
    if (!this->video->HasPicture() || rect.w <= 0 || rect.h <= 0) return false;
    if (xTexture2::A8R8G8B8 != target->GetFormat() && xTexture2::X8R8G8B8 != target->GetFormat()) return false;
    this->pixels.resize((size_t)rect.w * rect.h * 4);
    if (!this->video->GetPicture(rect.w, rect.h, false, this->pixels.data(), rect.w * 4)) return false;
    return target->WriteRect(rect.x, rect.y, rect.w, rect.h, this->pixels.data(), rect.w * 4);
}
