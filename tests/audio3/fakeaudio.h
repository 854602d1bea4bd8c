#ifndef TEST_FAKEAUDIO_H
#define TEST_FAKEAUDIO_H
//------------------------------------------------------------------------------
//  A device layer that records what the engine asks of it. Sources play
//  until stopped or until a test sets them finished; buffers keep their
//  bytes. Installed for the life of the object.
//
//  A stopped source's queue behaves as OpenAL Soft's: every queued buffer
//  counts as processed, even one queued after the stop, its byte offset
//  reads 0, and playing it again starts from the head of its queue.
//------------------------------------------------------------------------------
#include "platform/audio/xosaudio.h"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

class FakeAudio : public xOsAudio {
public:
    struct Buffer {
        int channels = 0, bits = 0, rate = 0;
        std::vector<uint8_t> data;
    };
    struct Source {
        uint32_t buffer = 0;
        bool playing = false, looping = false, plain = false, positional = false;
        float gain = 1.0f;
        int starts = 0;   // Play calls
        int rewinds = 0;
        xOsSource3D params;
        std::vector<uint32_t> queue;   // queued buffers, oldest first
        int processed = 0;             // of them played through
        int offset = 0;                // bytes played since the queue's head
        bool stopped = false;          // by Stop or an underrun, not rewound since
        bool paused = false;
    };

    FakeAudio() { this->previous = xOsSetAudio(this); }
    ~FakeAudio() override { xOsSetAudio(this->previous); }

    bool Open(int frequency) override {
        this->frequency = frequency;
        this->open = this->openSucceeds;
        return this->open;
    }
    void Close() override { this->open = false; this->buffers.clear(); this->sources.clear(); }
    bool IsOpen() const override { return this->open; }

    xOsSoundBuffer CreateBuffer(int channels, int bits, int rate, const void* data, int size) override {
        if (!this->open || this->failBuffers) return 0;
        Buffer& b = this->buffers[++this->next];
        b.channels = channels; b.bits = bits; b.rate = rate;
        b.data.assign((const uint8_t*)data, (const uint8_t*)data + size);
        return this->next;
    }
    void DeleteBuffer(xOsSoundBuffer buffer) override { this->buffers.erase(buffer); }
    xOsSoundSource CreateSource() override {
        if (!this->open || (this->sourceLimit >= 0 && (int)this->sources.size() >= this->sourceLimit)) return 0;
        this->sources[++this->next];
        return this->next;
    }
    void DeleteSource(xOsSoundSource source) override { this->sources.erase(source); }
    void SetBuffer(xOsSoundSource s, xOsSoundBuffer b) override {
        if (!Has(s)) return;
        Source& src = this->sources[s];
        src.buffer = b;
        src.queue.clear();
        src.processed = 0;
        src.offset = 0;
    }
    void Play(xOsSoundSource s) override {
        if (!Has(s)) return;
        Source& src = this->sources[s];
        if (src.stopped) {
            src.processed = 0;
            src.offset = 0;
            src.stopped = false;
        }
        src.paused = false;
        src.playing = true;
        src.starts++;
        this->log.push_back(s);
    }
    void Stop(xOsSoundSource s) override {
        if (!Has(s)) return;
        this->sources[s].playing = false;
        this->sources[s].paused = false;
        this->sources[s].stopped = true;
    }
    void Pause(xOsSoundSource s) override {
        if (!Has(s) || !this->sources[s].playing) return;
        this->sources[s].playing = false;
        this->sources[s].paused = true;
    }
    void Rewind(xOsSoundSource s) override {
        if (!Has(s)) return;
        this->sources[s].playing = false;
        this->sources[s].rewinds++;
        this->sources[s].stopped = false;
        this->sources[s].paused = false;
        this->sources[s].processed = 0;
        this->sources[s].offset = 0;
    }
    bool IsPlaying(xOsSoundSource s) override { return Has(s) && this->sources[s].playing; }
    void SetLooping(xOsSoundSource s, bool l) override { if (Has(s)) this->sources[s].looping = l; }
    void SetGain(xOsSoundSource s, float g) override { if (Has(s)) this->sources[s].gain = g; }
    void SetPlain(xOsSoundSource s) override {
        if (Has(s)) { this->sources[s].plain = true; this->sources[s].positional = false; }
    }
    void SetPositional(xOsSoundSource s, const xOsSource3D& p) override {
        if (!Has(s)) return;
        this->sources[s].plain = false;
        this->sources[s].positional = true;
        this->sources[s].params = p;
    }
    void SetListener(const float p[3], const float[3], const float[3], const float[3]) override {
        for (int i = 0; i < 3; i++) this->listener[i] = p[i];
    }

    bool SetBufferData(xOsSoundBuffer buffer, int channels, int bits, int rate, const void* data, int size) override {
        if (!this->buffers.count(buffer) || this->failBuffers) return false;
        Buffer& b = this->buffers[buffer];
        b.channels = channels; b.bits = bits; b.rate = rate;
        b.data.assign((const uint8_t*)data, (const uint8_t*)data + size);
        this->uploads++;
        return true;
    }
    void QueueBuffer(xOsSoundSource s, xOsSoundBuffer b) override {
        if (Has(s) && this->buffers.count(b)) this->sources[s].queue.push_back(b);
    }
    int GetProcessedBuffers(xOsSoundSource s) override {
        if (!Has(s)) return 0;
        const Source& src = this->sources.at(s);
        return src.stopped ? (int)src.queue.size() : src.processed;
    }
    // A caller that keeps unqueueing without end gets nothing after
    // unqueueLimit buffers, so a test sees the runaway instead of hanging.
    xOsSoundBuffer UnqueueBuffer(xOsSoundSource s) override {
        if (GetProcessedBuffers(s) <= 0 || this->unqueues >= this->unqueueLimit) return 0;
        this->unqueues++;
        Source& src = this->sources[s];
        const uint32_t b = src.queue.front();
        src.queue.erase(src.queue.begin());
        if (!src.stopped) {
            src.processed--;
            src.offset -= (int)this->buffers[b].data.size();
        }
        return b;
    }
    int GetByteOffset(xOsSoundSource s) override {
        return Has(s) && !this->sources[s].stopped ? this->sources[s].offset : 0;
    }
    void SetDopplerFactor(float f) override { this->doppler = f; }

    // Plays n bytes of a source's queue, as the device would: buffers that
    // end are processed; when all are, the source stops (an underrun).
    // Returns the bytes played, in order.
    std::string PlayBytes(xOsSoundSource s, int n) {
        std::string out;
        if (!Has(s) || !this->sources[s].playing) return out;
        Source& src = this->sources[s];
        while (n > 0 && src.processed < (int)src.queue.size()) {
            int start = 0;
            for (int i = 0; i < src.processed; i++) start += (int)this->buffers[src.queue[i]].data.size();
            const std::vector<uint8_t>& d = this->buffers[src.queue[src.processed]].data;
            const int in = src.offset - start;
            const int take = std::min(n, (int)d.size() - in);
            out.append((const char*)d.data() + in, (size_t)take);
            src.offset += take;
            n -= take;
            if (in + take == (int)d.size()) src.processed++;
        }
        if (src.processed == (int)src.queue.size()) {
            src.playing = false;
            src.stopped = true;
        }
        return out;
    }

    bool Has(xOsSoundSource s) const { return this->sources.count(s) != 0; }

    bool openSucceeds = true;
    bool failBuffers = false;
    int sourceLimit = -1;
    bool open = false;
    int frequency = 0;
    uint32_t next = 0;
    float listener[3] = {0, 0, 0};
    float doppler = 1.0f;
    int uploads = 0;
    int unqueues = 0;
    int unqueueLimit = 100000;
    std::map<uint32_t, Buffer> buffers;
    std::map<uint32_t, Source> sources;
    std::vector<uint32_t> log;   // sources in the order they were started

private:
    xOsAudio* previous;
};

#endif
