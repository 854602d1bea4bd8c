//------------------------------------------------------------------------------
//  The sound device on OpenAL Soft.
//------------------------------------------------------------------------------
#include "platform/audio/xosaudio.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <set>

namespace {

// Implements xOsAudio on OpenAL with one device, one context and the sets of source and buffer
// names it created. Each source or buffer call first checks those sets, so names never made here,
// already deleted, or dropped by Close are ignored. Close deletes every tracked name while the
// context is still current, then destroys the context and closes the device. Positions, velocities
// and directions have z negated between engine and device. A namespace-scope instance is the
// default backend; xOsSetAudio swaps in another and falls back to it on null.
class xOsOpenAl : public xOsAudio {
public:
    ~xOsOpenAl() override { this->Close(); }

    bool Open(int frequency) override {
        // Reopening closes first, so every existing source and buffer becomes invalid.
        this->Close();
        this->device = alcOpenDevice(nullptr);
        if (!this->device) return false;
        // The attribute list is zero-terminated and asks for the given mixing frequency.
        const ALCint attrs[] = {ALC_FREQUENCY, frequency, 0};
        this->context = alcCreateContext(this->device, attrs);
        if (!this->context || !alcMakeContextCurrent(this->context)) {
            // On failure Close releases the device, so IsOpen stays false.
            this->Close();
            return false;
        }
        // Each source sets its own distance law; this one matches the
        // engine's minimum and maximum distance.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return true;
    }

    void Close() override {
        if (this->context) {
            // Names are deleted while the context is still current, before it is unset and
            // destroyed.
            for (ALuint s : this->sources) alDeleteSources(1, &s);
            for (ALuint b : this->buffers) alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(this->context);
            this->context = nullptr;
        }
        // The sets are cleared even without a context so no stale name passes the checks later.
        this->sources.clear();
        this->buffers.clear();
        if (this->device) {
            alcCloseDevice(this->device);
            this->device = nullptr;
        }
    }

    // A device without a context counts as closed.
    bool IsOpen() const override { return this->context != nullptr; }

    xOsSoundBuffer CreateBuffer(int channels, int bits, int rate, const void* data, int size) override {
        // 0 is the failure value handed to callers.
        if (!this->context || size < 0 || rate <= 0) return 0;
        ALenum format;
        // Only mono or stereo at 8 or 16 bits is accepted; 2 channels at 24 bits returns 0.
        if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
        else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
        else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
        else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
        else return 0;
        // Clearing any pending error makes the check below report only this call.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(b, format, data, size, rate);
        if (alGetError() != AL_NO_ERROR) {
            // A buffer that refused the data is deleted so it is never tracked.
            alDeleteBuffers(1, &b);
            return 0;
        }
        this->buffers.insert(b);
        return b;
    }

    void DeleteBuffer(xOsSoundBuffer buffer) override {
        // erase returns the removed count, so an unknown or already deleted buffer is not passed
        // to the device.
        if (this->buffers.erase(buffer)) alDeleteBuffers(1, &buffer);
    }

    xOsSoundSource CreateSource() override {
        if (!this->context) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        this->sources.insert(s);
        return s;
    }

    void DeleteSource(xOsSoundSource source) override {
        if (this->sources.erase(source)) alDeleteSources(1, &source);
    }

    // Calls on handles this layer does not hold are ignored, so a closed
    // device never sees a stale name.
    bool Has(xOsSoundSource s) const { return this->sources.count(s) != 0; }

    void SetBuffer(xOsSoundSource source, xOsSoundBuffer buffer) override {
        // Buffer 0 is allowed so a source can be detached from its buffer.
        if (Has(source) && (buffer == 0 || this->buffers.count(buffer))) alSourcei(source, AL_BUFFER, (ALint)buffer);
    }
    void Play(xOsSoundSource source) override { if (Has(source)) alSourcePlay(source); }
    void Stop(xOsSoundSource source) override { if (Has(source)) alSourceStop(source); }
    void Pause(xOsSoundSource source) override { if (Has(source)) alSourcePause(source); }
    void Rewind(xOsSoundSource source) override { if (Has(source)) alSourceRewind(source); }
    bool IsPlaying(xOsSoundSource source) override {
        if (!Has(source)) return false;
        ALint state = AL_STOPPED;
        // The state starts as stopped in case the query writes nothing.
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    void SetLooping(xOsSoundSource source, bool looping) override {
        if (Has(source)) alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
    void SetGain(xOsSoundSource source, float gain) override { if (Has(source)) alSourcef(source, AL_GAIN, gain); }

    void SetPlain(xOsSoundSource source) override {
        if (!Has(source)) return;
        // Relative at the origin with zero rolloff and full cones, the sound plays without
        // distance attenuation or direction.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcef(source, AL_CONE_INNER_ANGLE, 360.0f);
        alSourcef(source, AL_CONE_OUTER_ANGLE, 360.0f);
    }

    void SetPositional(xOsSoundSource source, const xOsSource3D& p) override {
        if (!Has(source)) return;
        // The engine's space is left-handed, the device's right-handed.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        // z is negated to map the engine's handedness onto the device's.
        alSource3f(source, AL_POSITION, p.position[0], p.position[1], -p.position[2]);
        alSource3f(source, AL_VELOCITY, p.velocity[0], p.velocity[1], -p.velocity[2]);
        alSource3f(source, AL_DIRECTION, p.direction[0], p.direction[1], -p.direction[2]);
        alSourcef(source, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, p.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, p.rolloff);
        alSourcef(source, AL_CONE_INNER_ANGLE, p.innerAngle);
        alSourcef(source, AL_CONE_OUTER_ANGLE, p.outerAngle);
        alSourcef(source, AL_CONE_OUTER_GAIN, p.outerGain);
    }

    void SetListener(const float position[3], const float velocity[3],
                     const float forward[3], const float up[3]) override {
        if (!this->context) return;
        // The listener gets the same z flip as the sources, keeping their relative positions
        // consistent.
        alListener3f(AL_POSITION, position[0], position[1], -position[2]);
        alListener3f(AL_VELOCITY, velocity[0], velocity[1], -velocity[2]);
        // Forward comes first, then up, as six floats.
        const ALfloat orientation[6] = {forward[0], forward[1], -forward[2], up[0], up[1], -up[2]};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    bool SetBufferData(xOsSoundBuffer buffer, int channels, int bits, int rate, const void* data, int size) override {
        ALenum format;
        // Only a tracked buffer with a supported format gets new data.
        if (!this->buffers.count(buffer) || size < 0 || rate <= 0 || !Format(channels, bits, &format)) return false;
        alGetError();
        alBufferData(buffer, format, data, size, rate);
        return alGetError() == AL_NO_ERROR;
    }

    void QueueBuffer(xOsSoundSource source, xOsSoundBuffer buffer) override {
        // Only tracked buffers are queued on tracked sources.
        if (Has(source) && this->buffers.count(buffer)) alSourceQueueBuffers(source, 1, &buffer);
    }

    int GetProcessedBuffers(xOsSoundSource source) override {
        if (!Has(source)) return 0;
        ALint n = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &n);
        return n;
    }

    xOsSoundBuffer UnqueueBuffer(xOsSoundSource source) override {
        // With no processed buffers, or an unknown source, 0 is returned without touching the
        // queue.
        if (this->GetProcessedBuffers(source) <= 0) return 0;
        ALuint b = 0;
        alGetError();
        alSourceUnqueueBuffers(source, 1, &b);
        // The unqueued name stays tracked, so the caller can refill, requeue or delete it.
        return alGetError() == AL_NO_ERROR ? b : 0;
    }

    int GetByteOffset(xOsSoundSource source) override {
        if (!Has(source)) return 0;
        ALint n = 0;
        alGetSourcei(source, AL_BYTE_OFFSET, &n);
        // A negative offset is reported as 0.
        return n < 0 ? 0 : n;
    }

    void SetDopplerFactor(float factor) override {
        // Negative factors are ignored.
        if (this->context && factor >= 0.0f) alDopplerFactor(factor);
    }

private:
    static bool Format(int channels, int bits, ALenum* format) {
        // Same format table as CreateBuffer.
        if (channels == 1 && bits == 8) *format = AL_FORMAT_MONO8;
        else if (channels == 1 && bits == 16) *format = AL_FORMAT_MONO16;
        else if (channels == 2 && bits == 8) *format = AL_FORMAT_STEREO8;
        else if (channels == 2 && bits == 16) *format = AL_FORMAT_STEREO16;
        else return false;
        return true;
    }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::set<ALuint> sources;
    std::set<ALuint> buffers;
};

// The default instance lives at namespace scope and closes the device when it is destroyed at
// program exit.
xOsOpenAl openAl;
xOsAudio* current = &openAl;

} // namespace

xOsAudio* xOsGetAudio() { return current; }

xOsAudio* xOsSetAudio(xOsAudio* audio) {
    xOsAudio* old = current;
    // A null argument restores the default backend; the previous one is returned so the caller can
    // put it back.
    current = audio ? audio : &openAl;
    return old;
}
