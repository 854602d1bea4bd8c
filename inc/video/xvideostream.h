#ifndef X_VIDEOSTREAM_H
#define X_VIDEOSTREAM_H
//------------------------------------------------------------------------------
//  xVideoStream: one video file playing, as the video servers and their
//  controllers use it (not an engine object). It opens the file through
//  the file server (assigns and archives), decodes on the main thread the
//  pictures due by the time server's time since Start, draws the newest
//  one as a quad in the back buffer or writes it into a texture, and feeds
//  the sound to a streaming source of the sound device when an open audio
//  server has one; without one the picture plays alone. The time server
//  runs in real time, which keeps picture and sound together.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include <cstdint>
#include <memory>
#include <vector>

class xOsVideo;
class xOsAudioStream;
class xTexture2;
class xShader2;
class xDynamicMesh;

// A rectangle in pixels: x, y of the top left corner, width and height.
struct xVideoRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class xVideoStream {
public:
    xVideoStream();
    ~xVideoStream();

    // Opens the file (a name with assigns) and decodes its first picture;
    // false, with the reason, when it is no video that decodes or the
    // shader the picture draws with is missing.
    bool Open(const char* fileName, xString& why);
    // Releases the decoder, texture, shader and sound.
    void Close();
    bool IsOpen() const { return nullptr != this->video.get(); }

    // The picture's own size.
    int GetWidth() const;
    int GetHeight() const;

    // Starts the clock at the time server's time.
    void Start();
    // Seconds since Start by the time server.
    double GetElapsed() const;
    // Decodes what is due now; true when a newer picture came. The first
    // call that has a picture starts the sound.
    bool Advance();
    // The last picture's time is over.
    bool IsOver() const;

    // Draws the newest picture in the rectangle of the back buffer (linear
    // filtering) inside the scene the caller began.
    void Draw(const xVideoRect& rect);
    // Writes the newest picture, scaled without filtering, into the
    // rectangle of the texture (four-byte formats); false when the texture
    // takes no such write.
    bool WriteInto(xTexture2* texture, const xVideoRect& rect);

    // Whether the sound plays through a streaming source.
    bool HasSoundStream() const { return nullptr != this->sound.get(); }
    // Sound samples handed to the device so far.
    int64_t GetSoundSamplesQueued() const { return this->soundSamples; }

private:
    void PumpSound();
    bool UploadPicture();

    std::unique_ptr<xOsVideo> video;
    std::unique_ptr<xOsAudioStream> sound;
    std::unique_ptr<xDynamicMesh> mesh;
    xTexture2* texture;
    xShader2* shader;
    double startTime;
    bool pictureUploaded;
    bool soundStarted;
    int64_t soundSamples;
    std::vector<uint8_t> pixels;
    std::vector<int16_t> samples;
};

#endif
