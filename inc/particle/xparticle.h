#ifndef X_PARTICLE_H
#define X_PARTICLE_H
//------------------------------------------------------------------------------
//  xParticle: one record of the particle server's pool. Unborn until its
//  birth time, Living until its relative age reaches 1, then Dead until it
//  leaves its emitter's buffer.
//
//  xRingBuffer: a fixed buffer of n elements in n + 1 slots, oldest at the
//  tail, newest in the slot before the head; the particle emitters keep
//  their particle pointers in one.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "mathlib/vector.h"

class xParticleEmitter;

class xParticle {
public:
    enum State { Unborn = 0, Living = 1, Dead = 2 };

    xParticle() : state(Unborn), birthTime(0.0f), lifeTime(0.0f), rotation(0.0f) {}
    void Initialize(const vector3& pos, const vector3& vel, float birth, float life, float rot)
    {
        this->position = pos;
        this->velocity = vel;
        this->birthTime = birth;
        this->lifeTime = life;
        this->rotation = rot;
        this->state = Unborn;
    }
    // Moves the particle to time t, dt seconds after its previous update.
    void Update(const xParticleEmitter& emitter, float t, float dt, const vector3& gravity);

    vector3 velocity;
    vector3 position;
    int state;
    float birthTime;
    float lifeTime;
    float rotation;
};

template <class T>
class xRingBuffer {
public:
    xRingBuffer() : start(nullptr), end(nullptr), tail(nullptr), head(nullptr) {}
    ~xRingBuffer() { delete[] this->start; }
    xRingBuffer(const xRingBuffer&) = delete;
    xRingBuffer& operator=(const xRingBuffer&) = delete;

    // Once only: room for n elements.
    void Initialize(int n)
    {
        x_assert(!this->start);
        x_assert(n >= 0);
        this->start = new T[n + 1]();
        this->end = this->start + n + 1;
        this->tail = this->head = this->start;
    }
    bool IsValid() const { return nullptr != this->start; }
    int GetCapacity() const { return this->start ? (int)(this->end - this->start) - 1 : 0; }
    bool IsEmpty() const { return this->head == this->tail; }
    bool IsFull() const { return !this->start || this->Advance(this->head) == this->tail; }
    int Size() const
    {
        long d = this->head - this->tail;
        if (d < 0) d += this->end - this->start;
        return (int)d;
    }
    // The head slot, which becomes the newest; the buffer must not be full.
    T* Add()
    {
        x_assert(this->start && !this->IsFull());
        T* slot = this->head;
        this->head = this->Advance(this->head);
        return slot;
    }
    // Drops the oldest; the buffer must not be empty.
    void DeleteTail()
    {
        x_assert(!this->IsEmpty());
        this->tail = this->Advance(this->tail);
    }
    // The oldest and the newest slot, or null when empty.
    T* GetTail() const { return this->IsEmpty() ? nullptr : this->tail; }
    T* GetHead() const { return this->IsEmpty() ? nullptr : this->Retreat(this->head); }
    // The next newer slot, or null after the newest.
    T* GetNext(T* e) const
    {
        T* n = this->Advance(e);
        return n == this->head ? nullptr : n;
    }
    // The next older slot, or null after the oldest.
    T* GetPrev(T* e) const { return e == this->tail ? nullptr : this->Retreat(e); }

private:
    T* Advance(T* e) const { return (e + 1 == this->end) ? this->start : e + 1; }
    T* Retreat(T* e) const { return (e == this->start) ? this->end - 1 : e - 1; }

    T* start;
    T* end;
    T* tail;
    T* head;
};

#endif
