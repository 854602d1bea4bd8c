#ifndef XOS_VIDEO_H
#define XOS_VIDEO_H
//------------------------------------------------------------------------------
//  The video decoder: picture and sound of one file, on the main thread.
//  The caller hands over a reader (the engine's files, with assigns and
//  archives); the decoder pulls the file through it, decodes the pictures
//  that are due at a time the caller gives (seconds since the start of
//  the video), keeps the newest one, scales it on request, and collects the
//  decoded sound as 16-bit samples. The Linux implementation sits on
//  FFmpeg; tests can put another opener in its place.
//------------------------------------------------------------------------------
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class xOsVideoReader {
public:
    enum Origin { Start = 0, Current = 1, End = 2 };
    virtual ~xOsVideoReader() {}
    // Up to size bytes; the number read, 0 at the end, -1 on an error.
    virtual int Read(void* buffer, int size) = 0;
    // The new position, or -1 when the position cannot be reached.
    virtual int64_t Seek(int64_t offset, Origin origin) = 0;
    // The size in bytes, or -1 when unknown.
    virtual int64_t Size() = 0;
};

class xOsVideo {
public:
    virtual ~xOsVideo() {}

    // The picture's own size in pixels.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Whether the file has a sound stream that decodes; its rate and
    // channels (1 or 2) after conversion to 16 bits.
    virtual bool HasSound() const = 0;
    virtual int GetSoundRate() const = 0;
    virtual int GetSoundChannels() const = 0;

    // Decodes every picture whose time has come by `time` and keeps the
    // newest; decodes sound up to `time + soundAhead`. True when a newer
    // picture than before is kept. A damaged packet is skipped.
    virtual bool Advance(double time, double soundAhead) = 0;
    // A picture has been decoded (the newest stays until a newer one).
    virtual bool HasPicture() const = 0;
    // The last picture has been decoded and its time is over by `time`.
    virtual bool IsOver(double time) const = 0;
    // The newest picture scaled to width x height, four bytes a pixel in
    // the order blue, green, red, alpha (alpha 255), rows top first, each
    // `pitch` bytes apart. Smooth scaling filters; otherwise each target
    // pixel takes its nearest source pixel. False without a picture.
    virtual bool GetPicture(int width, int height, bool smooth, uint8_t* pixels, int pitch) = 0;
    // Moves the sound decoded so far (interleaved 16-bit samples) out.
    virtual void TakeSound(std::vector<int16_t>& samples) = 0;
};

// Opens a video from the reader, which it keeps. Null, with the reason in
// `why`, when the file is not a video that decodes.
std::unique_ptr<xOsVideo> xOsOpenVideo(std::unique_ptr<xOsVideoReader> reader, std::string& why);

typedef std::unique_ptr<xOsVideo> (*xOsVideoOpenFunc)(std::unique_ptr<xOsVideoReader> reader, std::string& why);
// Puts another opener in place (null: the FFmpeg one); returns the
// previous one.
xOsVideoOpenFunc xOsSetVideoOpenFunc(xOsVideoOpenFunc func);

#endif
