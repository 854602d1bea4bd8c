//------------------------------------------------------------------------------
//  Streaming sounds on OpenAL Soft: one source, a queue of buffers.
//------------------------------------------------------------------------------
#include "platform/audio/xosaudiostream.h"
#include <AL/al.h>
#include <AL/alc.h>
#include <vector>

namespace {

class xOsOpenAlStream : public xOsAudioStream {
public:
    xOsOpenAlStream(ALCcontext* ctx, ALuint src, ALenum fmt, int r) : context(ctx), source(src), format(fmt), rate(r) {}

    ~xOsOpenAlStream() override
    {
        // A device closed in the meantime took the source and its buffers
        // with its context.
        if (!this->Alive()) return;
        alSourceStop(this->source);
        alSourcei(this->source, AL_BUFFER, 0);
        alDeleteSources(1, &this->source);
        if (!this->buffers.empty()) alDeleteBuffers((ALsizei)this->buffers.size(), this->buffers.data());
    }

    // count is in int16_t samples across all channels, so a block takes count * 2 bytes. For
    // example, 1024 stereo samples are 512 frames and 2048 bytes. Played blocks are reclaimed
    // first, so the buffers vector only holds blocks that are still pending or playing.
    bool Queue(const int16_t* samples, int count) override
    {
        if (!this->Alive() || !samples || count <= 0) return false;
        this->Reclaim();
        // Clears any earlier error, so the checks below see only this call's errors.
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return false;
        alBufferData(b, this->format, samples, count * (ALsizei)sizeof(int16_t), this->rate);
        if (alGetError() != AL_NO_ERROR) {
            // A buffer that failed here never joined the queue or the vector, so only this call
            // can delete it.
            alDeleteBuffers(1, &b);
            return false;
        }
        alSourceQueueBuffers(this->source, 1, &b);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return false;
        }
        this->buffers.push_back(b);
        return true;
    }

    void Play() override
    {
        // alSourcePlay on a playing source would restart it. A source that stopped after running
        // out of queued buffers is started again here.
        if (this->Alive() && !this->IsPlaying()) alSourcePlay(this->source);
    }

    void Stop() override
    {
        if (this->Alive()) alSourceStop(this->source);
    }

    bool IsPlaying() override
    {
        if (!this->Alive()) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(this->source, AL_SOURCE_STATE, &state);
        return AL_PLAYING == state;
    }

    // Reclaims first, so blocks that have finished playing are not counted.
    int GetQueuedBlocks() override
    {
        if (!this->Alive()) return 0;
        this->Reclaim();
        return (int)this->buffers.size();
    }

    void SetGain(float gain) override
    {
        if (this->Alive()) alSourcef(this->source, AL_GAIN, gain);
    }

private:
    // Every public method checks this. When another context or none is current, the source and
    // buffers may already be gone with their device, so the call does nothing.
    bool Alive() const { return alcGetCurrentContext() == this->context; }

    // Deletes the blocks that have played.
    void Reclaim()
    {
        // Processed buffers come off the head of the queue one at a time. Each name is removed
        // from the vector and deleted. The loop also stops when the vector is empty.
        ALint done = 0;
        alGetSourcei(this->source, AL_BUFFERS_PROCESSED, &done);
        while (done-- > 0 && !this->buffers.empty()) {
            ALuint b = 0;
            alSourceUnqueueBuffers(this->source, 1, &b);
            for (size_t i = 0; i < this->buffers.size(); i++) {
                if (this->buffers[i] == b) {
                    this->buffers.erase(this->buffers.begin() + (long)i);
                    break;
                }
            }
            alDeleteBuffers(1, &b);
        }
    }

    // Context that was current when the stream was made; Alive compares against it.
    ALCcontext* context;
    ALuint source;
    ALenum format;
    int rate;
    // Names of the buffers queued on the source, in the order they were queued.
    std::vector<ALuint> buffers;
};

} // namespace

std::unique_ptr<xOsAudioStream> xOsNewAudioStream(int channels, int rate)
{
    // Sources belong to the current context, so a stream can only be made while one is current.
    // Only 1 or 2 channels and a positive rate are accepted.
    ALCcontext* context = alcGetCurrentContext();
    if (!context || rate <= 0 || (channels != 1 && channels != 2)) return nullptr;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // At the listener, never attenuated.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // Together with the relative flag, a zero position and a zero rolloff keep the sound centred
    // and at full level.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    return std::unique_ptr<xOsAudioStream>(
        new xOsOpenAlStream(context, source, 2 == channels ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, rate));
}
