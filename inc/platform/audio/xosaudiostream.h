#ifndef XOS_AUDIOSTREAM_H
#define XOS_AUDIOSTREAM_H
//------------------------------------------------------------------------------
//  A streaming sound: blocks of 16-bit samples queued one after another on
//  a source of the open sound device, played in the order they come, with
//  the blocks already played reclaimed as new ones arrive. A plain sound at
//  the listener. Used where the samples are made while they play (the
//  sound of a video).
//------------------------------------------------------------------------------
#include <cstdint>
#include <memory>

class xOsAudioStream {
public:
    virtual ~xOsAudioStream() {}
    // Queues `count` samples (all channels, interleaved); false when the
    // device refused them.
    virtual bool Queue(const int16_t* samples, int count) = 0;
    // Plays what is queued; a stream that ran dry starts again.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Blocks queued and not yet reclaimed.
    virtual int GetQueuedBlocks() = 0;
    virtual void SetGain(float gain) = 0;
};

// A stream of 1 or 2 channels at the rate, on the sound device that is
// open; null when none is open (or it refuses a source).
std::unique_ptr<xOsAudioStream> xOsNewAudioStream(int channels, int rate);

#endif
