#ifndef XOS_AUDIO_H
#define XOS_AUDIO_H
//------------------------------------------------------------------------------
//  The sound device: one output, PCM buffers and sources that play them.
//  The engine calls only this interface; the Linux implementation sits on
//  OpenAL Soft, and tests put a recording double in its place.
//
//  Handles are non-zero; 0 means "none" (a failed creation). Positions,
//  velocities and directions are in the engine's left-handed space: the
//  implementation turns them into the device's right-handed space.
//------------------------------------------------------------------------------
#include <cstdint>

typedef uint32_t xOsSoundBuffer;
typedef uint32_t xOsSoundSource;

// What a positional source needs.
struct xOsSource3D {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float direction[3] = {0.0f, 0.0f, 0.0f};
    float minDistance = 1.0f;
    float maxDistance = 1000000000.0f;
    float rolloff = 1.0f;
    float innerAngle = 360.0f;   // degrees
    float outerAngle = 360.0f;   // degrees
    float outerGain = 1.0f;
};

class xOsAudio {
public:
    virtual ~xOsAudio() {}

    // Opens the default output at the mixing rate; false (nothing held)
    // when there is none. Opening again first closes the open device.
    virtual bool Open(int frequency) = 0;
    // Deletes every source and buffer still held, then the device.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // 8 or 16 bits, 1 or 2 channels; the data is copied. 0 on failure.
    virtual xOsSoundBuffer CreateBuffer(int channels, int bits, int rate, const void* data, int size) = 0;
    virtual void DeleteBuffer(xOsSoundBuffer buffer) = 0;
    virtual xOsSoundSource CreateSource() = 0;
    virtual void DeleteSource(xOsSoundSource source) = 0;

    // Attaches a buffer to a stopped source (0 detaches).
    virtual void SetBuffer(xOsSoundSource source, xOsSoundBuffer buffer) = 0;
    // Plays from the current position; a playing source restarts, a
    // paused one goes on where it was paused.
    virtual void Play(xOsSoundSource source) = 0;
    virtual void Stop(xOsSoundSource source) = 0;
    // Holds a playing source at its position (it no longer counts as
    // playing); Play resumes it, Stop or Rewind end it.
    virtual void Pause(xOsSoundSource source) = 0;
    // Stops and sets the play position to the start.
    virtual void Rewind(xOsSoundSource source) = 0;
    virtual bool IsPlaying(xOsSoundSource source) = 0;
    virtual void SetLooping(xOsSoundSource source, bool looping) = 0;
    // Linear gain, 0..1.
    virtual void SetGain(xOsSoundSource source, float gain) = 0;
    // A plain sound: at the listener, no attenuation.
    virtual void SetPlain(xOsSoundSource source) = 0;
    virtual void SetPositional(xOsSoundSource source, const xOsSource3D& params) = 0;

    virtual void SetListener(const float position[3], const float velocity[3],
                             const float forward[3], const float up[3]) = 0;

    // Streaming: buffers queued on a source play one after the other; a
    // played one is taken off the queue, refilled and queued again. A
    // source with a queue must not loop.
    // New data for a buffer that no source holds; false on failure.
    virtual bool SetBufferData(xOsSoundBuffer buffer, int channels, int bits, int rate, const void* data, int size) = 0;
    virtual void QueueBuffer(xOsSoundSource source, xOsSoundBuffer buffer) = 0;
    // How many queued buffers have played through.
    virtual int GetProcessedBuffers(xOsSoundSource source) = 0;
    // The oldest played buffer taken off the queue; 0 when none has played.
    virtual xOsSoundBuffer UnqueueBuffer(xOsSoundSource source) = 0;
    // The play position in bytes from the start of the first buffer still
    // queued (or of the attached buffer).
    virtual int GetByteOffset(xOsSoundSource source) = 0;
    // The doppler factor of the whole output.
    virtual void SetDopplerFactor(float factor) = 0;
};

// The device layer in use: the OpenAL one unless a test put its own.
xOsAudio* xOsGetAudio();
// Puts another implementation in place (null: the OpenAL one again);
// returns the one it replaces. Not owned.
xOsAudio* xOsSetAudio(xOsAudio* audio);

#endif
