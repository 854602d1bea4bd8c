//------------------------------------------------------------------------------
//  Envelope curves, the ring buffer, the particle server and the emitter,
//  on a graphics server that records the particles' vertices.
//------------------------------------------------------------------------------
#include "particle/particlefixture.h"
#include "kernel/xkernelserver.h"
#include "support/xtestkernel.h"
#include "particle/xparticleshapenode.h"
#include "scene/xsceneserver.h"
#include "scene/xrendercontext.h"
#include <algorithm>
#include <cmath>
#include "mathlib/xmath.h"

namespace {

// The normal of every one-vertex emission mesh, so a particle with a start speed moves along +y.
const vector3 Up(0.0f, 1.0f, 0.0f);

// Frame k (from 1) of the viewer's 0.04 s step, as a render context's float
// time reaches the emitter.
double FrameTime(int k)
{
    // The float product is widened to double so the time equals what a float clock reaches: frame
    // 4 gives 0.12f, not exactly 0.12.
    return (double)((float)(k - 1) * 0.04f);
}

int Living(const xParticleEmitter* e)
{
    int n = 0;
    const auto& b = e->GetParticleBuffer();
    // An emitter whose buffer was never set up counts no living particles.
    if (!b.IsValid()) return 0;
    // Walks from the tail, the oldest slot, towards the head; GetNext returns null past the head.
    // The const_cast is there because GetNext takes a non-const slot.
    for (xParticle* const* s = b.GetTail(); s; s = b.GetNext(const_cast<xParticle**>(s))) {
        n += xParticle::Living == (*s)->state;
    }
    return n;
}

std::vector<xParticle*> Particles(const xParticleEmitter* e)
{
    std::vector<xParticle*> out;
    const auto& b = e->GetParticleBuffer();
    if (!b.IsValid()) return out;
    // Oldest particle first.
    for (xParticle** s = b.GetTail(); s; s = b.GetNext(s)) out.push_back(*s);
    return out;
}

}  // namespace

TEST(EnvelopeCurve, SegmentsModulationAndClamping)
{
    const EnvelopeCurve c(0.0f, 10.0f, 10.0f, 0.0f, 0.2f, 0.8f, 0.0f, 0.0f, EnvelopeCurve::Sine);
    const struct {
        float pos, value;
    } table[] = {{0.1f, 5.0f}, {0.5f, 10.0f}, {0.9f, 5.0f}, {-1.0f, 0.0f}, {2.0f, 0.0f}, {NAN, 0.0f}};
    for (const auto& t : table) EXPECT_NEAR(t.value, c.GetValue(t.pos), 1e-5f) << t.pos;
    // Without modulation the maximum is the largest key.
    EXPECT_FLOAT_EQ(10.0f, c.GetMaxPossibleValue());

    const EnvelopeCurve sine(0.0f, 10.0f, 10.0f, 0.0f, 0.2f, 0.8f, 1.0f, 1.0f, EnvelopeCurve::Sine);
    // With frequency 1 and amplitude 1, the middle key gets sin(0.5 × 2π) added, which is almost
    // 0.
    EXPECT_FLOAT_EQ(10.0f + std::sin(0.5f * 6.2831855f), sine.GetValue(0.5f));
    // The largest key plus the amplitude: 10 + 1.
    EXPECT_FLOAT_EQ(11.0f, sine.GetMaxPossibleValue());
    const EnvelopeCurve cosine(0.0f, 10.0f, 10.0f, 0.0f, 0.2f, 0.8f, 1.0f, 1.0f, 7);
    // A type other than Sine is expected to give 9 at 0.5. That is 10 plus cos(0.5 × 2π) = -1
    // times the amplitude.
    EXPECT_NEAR(9.0f, cosine.GetValue(0.5f), 1e-5f);
    // No modulation for an amplitude of 0 or less.
    const EnvelopeCurve negative(0.0f, 10.0f, 10.0f, 0.0f, 0.2f, 0.8f, 1.0f, -1.0f, EnvelopeCurve::Cosine);
    EXPECT_FLOAT_EQ(10.0f, negative.GetValue(0.5f));

    // A last segment of no width gives the last key at 1, not 0/0.
    const EnvelopeCurve edge(1.0f, 2.0f, 3.0f, 4.0f, 0.2f, 1.0f, 0.0f, 0.0f, EnvelopeCurve::Sine);
    // With the second position at 1.0 the last segment has zero width.
    EXPECT_FLOAT_EQ(4.0f, edge.GetValue(1.0f));

    const Vector3EnvelopeCurve white;
    // A default colour curve is white at every position.
    EXPECT_TRUE(white.GetValue(0.5f) == vector3(1.0f, 1.0f, 1.0f));
    // Both positions are 0.5, so the middle segment is empty. 0.25 lies halfway from black to red,
    // giving (0.5, 0, 0), and 0.75 lies halfway from red to blue, giving (0.5, 0, 0.5).
    const Vector3EnvelopeCurve rgb(vector3(0, 0, 0), vector3(1, 0, 0), vector3(1, 0, 0), vector3(0, 0, 1), 0.5f, 0.5f);
    EXPECT_TRUE(rgb.GetValue(0.25f).IsEqual(vector3(0.5f, 0, 0), 1e-6f));
    EXPECT_TRUE(rgb.GetValue(0.75f).IsEqual(vector3(0.5f, 0, 0.5f), 1e-6f));
}

TEST(RingBuffer, FillWrapAndWalk)
{
    xRingBuffer<int> b;
    // A buffer with no slots yet reports itself full.
    EXPECT_TRUE(b.IsFull());
    b.Initialize(3);
    EXPECT_EQ(3, b.GetCapacity());
    EXPECT_TRUE(b.IsEmpty());
    for (int i = 1; i <= 3; i++) *b.Add() = i;
    EXPECT_TRUE(b.IsFull());
    // Removes 1 and 2, the two oldest, and leaves 3.
    b.DeleteTail();
    b.DeleteTail();
    *b.Add() = 4;
    *b.Add() = 5;  // wraps past the end of the slots
    EXPECT_TRUE(b.IsFull());
    std::vector<int> forward, backward;
    for (int* s = b.GetTail(); s; s = b.GetNext(s)) forward.push_back(*s);
    for (int* s = b.GetHead(); s; s = b.GetPrev(s)) backward.push_back(*s);
    // The tail is the oldest entry and the head the newest, across the wrap.
    EXPECT_EQ((std::vector<int>{3, 4, 5}), forward);
    EXPECT_EQ((std::vector<int>{5, 4, 3}), backward);
    EXPECT_EQ(3, b.Size());

    xRingBuffer<int> none;
    none.Initialize(0);
    EXPECT_TRUE(none.IsFull());
    EXPECT_TRUE(none.IsEmpty());
    // Adding to a buffer of capacity 0 ends the process, and so does initializing a buffer a
    // second time.
    EXPECT_DEATH(none.Add(), "");
    EXPECT_DEATH(none.Initialize(2), "");
}

TEST_F(ParticleTest, ServerTablesPoolAndCommands)
{
    EXPECT_EQ(server->PseudoRandomInt(511), server->PseudoRandomInt(0));
    EXPECT_EQ(server->PseudoRandomFloat(65535), server->PseudoRandomFloat(0));
    // Successive keys walk x, y, z, w: the first three of a group are a
    // unit vector, the fourth lies in -1..1.
    for (uint32_t g = 0; g < 100; g++) {
        vector3 v(server->PseudoRandomFloat(4 * g), server->PseudoRandomFloat(4 * g + 1),
                  server->PseudoRandomFloat(4 * g + 2));
        EXPECT_NEAR(1.0f, v.Length(), 1e-5f);
        EXPECT_LE(std::fabs(server->PseudoRandomFloat(4 * g + 3)), 1.0f);
    }
    // Filling the tables neither reseeds nor advances the game's generator.
    x_srand(77);
    const int first = x_rand();
    x_srand(77);
    server->FillRandomTables(5);
    EXPECT_EQ(first, x_rand());
    // The same seed, the same tables.
    const float f = server->PseudoRandomFloat(12345);
    const int i = server->PseudoRandomInt(99);
    server->FillRandomTables(6);
    // Refilling with seed 5 after seed 6 must bring back exactly the tables read above.
    server->FillRandomTables(5);
    EXPECT_EQ(f, server->PseudoRandomFloat(12345));
    EXPECT_EQ(i, server->PseudoRandomInt(99));

    // Taken from and given back to the end of the free list.
    std::vector<xParticle*> out;
    while (xParticle* p = server->GetFreeParticle()) out.push_back(p);
    // The pool holds 10000 particles.
    EXPECT_EQ(10000u, out.size());
    // The particle is marked Dead to show that PutBackParticle resets it to Unborn.
    out.back()->state = xParticle::Dead;
    server->PutBackParticle(out.back());
    EXPECT_EQ(xParticle::Unborn, out.back()->state);
    // The particle given back last is the first one taken again.
    EXPECT_EQ(out.back(), server->GetFreeParticle());
    for (xParticle* p : out) server->PutBackParticle(p);

    // The script command reads the same flag as IsEnabled, which is on by default.
    EXPECT_TRUE(xtest::Call(server, "isenabled").Run().Out()->GetB());
    xtest::Call(server, "setenabled").B(false).Run();
    EXPECT_FALSE(xtest::Call(server, "isenabled").Run().Out()->GetB());
    EXPECT_FALSE(server->IsEnabled());
}

TEST_F(ParticleTest, OneParticleEveryThirdFrameAtTenPerSecond)
{
    // One vertex, one normal and a group of three indices, all pointing at it.
    xParticleEmitter* e = Emitter(EmissionMesh({vector3()}, {Up}, {0, 0, 0}), 10.0f, 100.0f);
    std::vector<int> emittedAt;
    int before = 0;
    for (int k = 1; k <= 30; k++) {
        // A particle comes on frames 4, 7, 10 and so on, every 0.12 s and not every 0.1 s. After
        // three frames 10 × 0.12 = 1.2 is truncated to 1, and the 0.2 left over is not carried on:
        // by frame 28 (1.08 s) there are 9 particles, not 10.
        e->Trigger(FrameTime(k));
        const int now = e->GetParticleBuffer().IsValid() ? e->GetParticleBuffer().Size() : 0;
        if (now != before) emittedAt.push_back(k);
        EXPECT_LE(now - before, 1) << k;
        before = now;
    }
    EXPECT_EQ((std::vector<int>{4, 7, 10, 13, 16, 19, 22, 25, 28}), emittedAt);
    // Five draws per particle; capacity trunc(10 x 100 x 1.3).
    EXPECT_EQ(45u, e->GetRandomKey());
    // 10 per second × 100 s × 1.3 = 1300 slots.
    EXPECT_EQ(1300, e->GetParticleBuffer().GetCapacity());
}

TEST_F(ParticleTest, CapacityFromTheCurvesClampedToThePool)
{
    const struct {
        float frequency, lifeTime, delay;
        int capacity;
    } table[] = {{0.0f, 2.0f, 0.0f, 0}, {10.0f, 2.0f, 0.0f, 26}, {10.0f, 2.0f, 1.0f, 39},
                 {-5.0f, 2.0f, 0.0f, 0}, {1e6f, 1e6f, 0.0f, 10000}};
    xMesh2* mesh = EmissionMesh({vector3()}, {Up}, {0});
    for (const auto& t : table) {
        xParticleEmitter* e = Emitter(mesh, t.frequency, t.lifeTime);
        e->SetBirthDelay(t.delay);
        // Two triggers let time pass, so the buffer is sized.
        e->Trigger(1.0);
        e->Trigger(2.0);
        EXPECT_EQ(t.capacity, e->GetParticleBuffer().GetCapacity()) << t.frequency;
        if (0 == t.capacity) {
            // A buffer of capacity 0 never takes a particle, however long the time.
            e->Trigger(5.0);
            EXPECT_TRUE(e->GetParticleBuffer().IsEmpty());
        }
    }
}

TEST_F(ParticleTest, LifeCycleAndDeadParticlesLeaveOnlyFromTheTail)
{
    xMesh2* mesh = EmissionMesh({vector3()}, {Up}, {0});
    xParticleEmitter* e = Emitter(mesh, 2.0f, 1.0f);
    e->Trigger(4.5);
    e->Trigger(5.0);  // trunc(2 x 0.5): one particle, born at 5
    // Frequency 0 stops further births, so only the first particle is followed.
    e->SetCurve(xParticleEmitter::EmissionFrequency, Const(0.0f));
    std::vector<xParticle*> p = Particles(e);
    ASSERT_EQ(1u, p.size());
    // The particle stays Unborn until a trigger comes after its birth time.
    EXPECT_EQ(xParticle::Unborn, p[0]->state);
    EXPECT_FLOAT_EQ(5.0f, p[0]->birthTime);
    e->Trigger(5.1);
    EXPECT_EQ(xParticle::Living, p[0]->state);
    e->Trigger(5.9);
    EXPECT_EQ(xParticle::Living, p[0]->state);
    // An age of 1.0 equals the life time of 1, which already counts as dead.
    e->Trigger(6.0);
    EXPECT_EQ(xParticle::Dead, p[0]->state);
    const int free = server->GetNumFreeParticles();
    e->Trigger(6.1);  // the oldest and dead: back to the pool
    EXPECT_TRUE(e->GetParticleBuffer().IsEmpty());
    EXPECT_EQ(free + 1, server->GetNumFreeParticles());
    // The pool resets a particle it takes back.
    EXPECT_EQ(xParticle::Unborn, p[0]->state);

    // A long life first, then a short one: the younger dies first and
    // waits behind the older, neither updated nor drawn.
    xParticleEmitter* f = Emitter(mesh, 2.0f, 10.0f);
    // At 2 per second the first particle is born at 1.0 with a life of 10. The next one, made
    // after the life curve changes, is born at 1.5 with a life of 1 and dies at 2.5.
    f->Trigger(0.5);
    f->Trigger(1.0);
    f->SetCurve(xParticleEmitter::ParticleLifeTime, Const(1.0f));
    f->Trigger(1.5);
    f->SetCurve(xParticleEmitter::EmissionFrequency, Const(0.0f));
    for (int k = 16; k <= 30; k++) f->Trigger(k * 0.1);
    p = Particles(f);
    // The dead particle stays in the buffer because only the tail leaves, and the tail is still
    // living.
    ASSERT_EQ(2u, p.size());
    EXPECT_EQ(xParticle::Living, p[0]->state);
    EXPECT_EQ(xParticle::Dead, p[1]->state);
    f->Render(3.0);
    // The drawn-particle counter counts both particles walked, the dead one included. The
    // primitive counter counts the two triangles of the one living quad.
    EXPECT_EQ(2, Watched("parNumDrawnParticles"));
    EXPECT_EQ(2, Watched("parNumDrawnPrimitives"));
}

TEST_F(ParticleTest, SixVerticesPerLivingParticleInTheLayout)
{
    // Emits from (1, 2, 3) at 2 per second with a life of 2 s.
    xParticleEmitter* e = Emitter(EmissionMesh({vector3(1, 2, 3)}, {Up}, {0}), 2.0f, 2.0f);
    matrix44 m;
    m.SetTranslation(vector3(10, 0, 0));
    // The emitter transform moves the vertex to (11, 2, 3).
    e->SetTransform(m);
    e->SetActivityDistance(100.0f);
    e->SetStartRotation(0.5f);
    e->SetCurve(xParticleEmitter::ParticleScale, Const(2.0f));
    // At a relative age of 0.25 the alpha lies on the middle segment from 0.2 to 0.8: 0.2 + (0.05
    // / 0.6) × 0.6 = 0.25.
    e->SetCurve(xParticleEmitter::ParticleAlpha, EnvelopeCurve(0.0f, 0.2f, 0.8f, 1.0f, 0.2f, 0.8f, 0, 0, 0));
    e->SetRGBCurve(Vector3EnvelopeCurve(vector3(0.1f, 0.2f, 0.3f), vector3(0.1f, 0.2f, 0.3f),
                                        vector3(0.1f, 0.2f, 0.3f), vector3(0.1f, 0.2f, 0.3f), 0.2f, 0.8f));
    e->Trigger(0.5);
    e->Trigger(1.0);  // born at 1, with the draws 0 to 4
    e->SetCurve(xParticleEmitter::EmissionFrequency, Const(0.0f));
    e->Trigger(1.5);
    // Age 0.5 of a 2 s life gives 0.25.
    e->Render(1.5);  // relative age 0.25

    ASSERT_EQ(1u, gfx->draws.size());
    const RecordingGfx::Draw& d = gfx->draws[0];
    EXPECT_EQ(xGfxServer2::TriangleList, d.primType);
    EXPECT_EQ(0x5D, d.components);
    EXPECT_EQ(0x84, d.usage & 0x84);
    ASSERT_EQ(6, d.numVertices);
    // The start rotation is the random float at key 4, the last of the particle's five draws,
    // times the 0.5 set above.
    const float rotation = server->PseudoRandomFloat(4) * 0.5f;
    // Four floats per vertex that differ by corner. The two triangles share the first and third
    // vertex of the first triangle.
    const float corners[6][4] = {{0, 1, -1, -1}, {0, 0, -1, 1}, {1, 0, 1, 1},
                                 {0, 1, -1, -1}, {1, 0, 1, 1}, {1, 1, 1, -1}};
    for (int v = 0; v < 6; v++) {
        // 13 floats per vertex: position, the four corner floats, rotation, scale, the three
        // colour values and alpha.
        const float* f = &d.floats[v * 13];
        const float expected[13] = {11, 2, 3, corners[v][0], corners[v][1], corners[v][2], corners[v][3],
                                    rotation, 2.0f, 0.1f, 0.2f, 0.3f, 0.25f};
        for (int i = 0; i < 13; i++) EXPECT_FLOAT_EQ(expected[i], f[i]) << "vertex " << v << " float " << i;
    }
    EXPECT_EQ(1, Watched("parNumDrawnParticles"));
    EXPECT_EQ(2, Watched("parNumDrawnPrimitives"));
}

TEST_F(ParticleTest, DrawOrderAndCountersOverTwoEmittersAndASwap)
{
    // Rising at 1 unit a second: the older particle stands higher.
    xMesh2* mesh = EmissionMesh({vector3()}, {Up}, {0});
    for (bool oldestFirst : {true, false}) {
        xParticleEmitter* e = Emitter(mesh, 2.0f, 10.0f, 1.0f);
        e->SetRenderOldestFirst(oldestFirst);
        // Births at 1.0, 1.5 and 2.0. At 2.0 the last one is still unborn, so two quads are drawn.
        e->Trigger(0.5);
        e->Trigger(1.0);
        e->Trigger(1.5);
        e->Trigger(2.0);
        gfx->draws.clear();
        e->Render(2.0);
        ASSERT_EQ(1u, gfx->draws.size());
        ASSERT_EQ(12, gfx->draws[0].numVertices);
        // Float 1 is the y of the first quad's first vertex, and float 6 × 13 + 1 is the y of the
        // second quad's first vertex.
        const float firstY = gfx->draws[0].floats[1], lastY = gfx->draws[0].floats[6 * 13 + 1];
        EXPECT_EQ(oldestFirst, firstY > lastY) << firstY << " " << lastY;
    }
    // Each walked three (two living, one unborn) and drew two quads.
    EXPECT_EQ(6, Watched("parNumDrawnParticles"));
    EXPECT_EQ(8, Watched("parNumDrawnPrimitives"));

    // 9000 particles in one frame fill a batch of 0xC000 vertices (8192
    // particles) and go on in a second one.
    server->Trigger();
    xParticleEmitter* big = Emitter(mesh, 18000.0f, 1.0f);
    big->Trigger(1.0);
    // 18000 per second × 0.5 s gives 9000 births at 1.5. The trigger at 1.55 makes them living.
    big->Trigger(1.5);
    big->SetCurve(xParticleEmitter::EmissionFrequency, Const(0.0f));
    big->Trigger(1.55);
    EXPECT_EQ(9000, Living(big));
    gfx->draws.clear();
    big->Render(1.55);
    ASSERT_EQ(2u, gfx->draws.size());
    // 8192 × 6 = 49152 = 0xC000 vertices fill the first batch, and 9000 - 8192 = 808 particles go
    // into the second.
    EXPECT_EQ(8192 * 6, gfx->draws[0].numVertices);
    EXPECT_EQ(808 * 6, gfx->draws[1].numVertices);
    EXPECT_EQ(9000, Watched("parNumDrawnParticles"));
    EXPECT_EQ(18000, Watched("parNumDrawnPrimitives"));
    // The 6 particles of the two small emitters and the 9000 of the big one are still out of the
    // pool.
    EXPECT_EQ(10000 - 6 - 9000, server->GetNumFreeParticles());
}

TEST_F(ParticleTest, LeavingTheActivityDistanceStopsEmissionWithoutABurstOnReturn)
{
    xParticleEmitter* e = Emitter(EmissionMesh({vector3()}, {Up}, {0}), 10.0f, 100.0f, 1.0f);
    e->SetActivityDistance(50.0f);
    matrix44 away;
    away.SetTranslation(vector3(0, 0, 60));
    // As a view matrix the inverse puts the viewer at z = 60, beyond the activity distance of 50.
    away.InvertAffine();
    int k = 1;
    for (; k <= 25; k++) e->Trigger(FrameTime(k));  // one second near
    const int near = e->GetParticleBuffer().Size();
    // Frames 4 to 25 in steps of three give 8 particles.
    EXPECT_EQ(8, near);
    // Every Trigger near the viewer counts (the server clears it per frame).
    EXPECT_EQ(24, Watched("parNumActiveEmitters"));
    // y of the oldest particle.
    const float y = Particles(e)[0]->position.y;
    gfx->SetTransform(xGfxServer2::View, away);
    for (; k <= 75; k++) e->Trigger(FrameTime(k));  // two seconds away
    EXPECT_EQ(near, e->GetParticleBuffer().Size());
    // Particles keep moving at 1 unit per second while away; only emission stops.
    EXPECT_GT(Particles(e)[0]->position.y, y + 1.5f);  // still moving
    gfx->SetTransform(xGfxServer2::View, matrix44());
    // After the return the two seconds away are not caught up. The count starts over, and the
    // third frame back gives one particle.
    e->Trigger(FrameTime(k++));
    e->Trigger(FrameTime(k++));
    EXPECT_EQ(near, e->GetParticleBuffer().Size());
    e->Trigger(FrameTime(k++));
    EXPECT_EQ(near + 1, e->GetParticleBuffer().Size());
}

TEST_F(ParticleTest, OneShotAndLoopingCycles)
{
    xMesh2* mesh = EmissionMesh({vector3()}, {Up}, {0});
    for (bool loop : {false, true}) {
        xParticleEmitter* e = Emitter(mesh, 10.0f, 100.0f);
        // The emission cycle lasts 2 s out of the four run.
        e->SetEmissionDuration(2.0);
        e->SetLoop(loop);
        int atTwo = 0;
        for (int k = 1; k <= 100; k++) {  // four seconds
            e->Trigger(FrameTime(k));
            if (FrameTime(k) < 2.0) atTwo = e->GetParticleBuffer().Size();
        }
        // Frames 4 to 49 in steps of three fall before 2 s: 16 particles.
        EXPECT_EQ(16, atTwo);
        // Looping starts a new cycle after 2 s. A one-shot emitter stops, and with a life of 100 s
        // it keeps its 16.
        if (loop) EXPECT_GT(e->GetParticleBuffer().Size(), 30);
        else EXPECT_EQ(atTwo, e->GetParticleBuffer().Size());
    }
}

TEST_F(ParticleTest, ServerKeepsOnlyEmittersRenderedSinceItsLastTrigger)
{
    xMesh2* mesh = EmissionMesh({vector3()}, {Up}, {0});
    xParticleEmitter* a = Emitter(mesh, 10.0f, 100.0f);
    const int key = a->GetKey();
    server->Trigger();  // new: marked rendered
    EXPECT_EQ(a, server->GetParticleEmitter(key));
    EXPECT_EQ(1, Watched("parNumEmitters"));
    server->Trigger();  // a frame without its render
    // The emitter was not rendered since the last server trigger, so it was removed.
    EXPECT_EQ(nullptr, server->GetParticleEmitter(key));
    EXPECT_EQ(0, Watched("parNumEmitters"));

    // Particles of deleted emitters go back; a stale one goes too.
    xParticleEmitter* b = Emitter(mesh, 10.0f, 100.0f);
    xParticleEmitter* c = Emitter(mesh, 10.0f, 100.0f);
    EXPECT_NE(b->GetKey(), c->GetKey());
    // Five triggers, at 0, 0.25, 0.5, 0.75 and 1.0.
    for (double t = 0.0; t <= 1.0; t += 0.25) {
        b->Trigger(t);
        c->Trigger(t);
    }
    // trunc(10 x 0.25) = 2 in each of four steps.
    EXPECT_EQ(10000 - 16, server->GetNumFreeParticles());
    c->Trigger(0.5);  // time ran backwards
    EXPECT_TRUE(c->IsStale());
    // The stale c goes and its 8 particles go back. b stays because a new emitter counts as
    // rendered.
    server->Trigger();
    EXPECT_EQ(1, server->GetNumEmitters());
    EXPECT_EQ(10000 - 8, server->GetNumFreeParticles());
    EXPECT_EQ(0, Watched("parNumParticles"));

    // Disabled: emitters do nothing, not even mark themselves.
    server->SetEnabled(false);
    // While disabled, b neither triggers, draws nor marks itself rendered, so the next server
    // trigger removes it and the pool is full again.
    b->Trigger(2.0);
    b->Render(2.0);
    EXPECT_TRUE(gfx->draws.empty());
    server->Trigger();
    EXPECT_EQ(0, server->GetNumEmitters());
    EXPECT_EQ(10000, server->GetNumFreeParticles());
}

TEST_F(ParticleTest, AnEmptyPoolStopsEmissionUntilParticlesComeBack)
{
    xParticleEmitter* e = Emitter(EmissionMesh({vector3()}, {Up}, {0}), 10.0f, 100.0f);
    std::vector<xParticle*> taken;
    while (xParticle* p = server->GetFreeParticle()) taken.push_back(p);
    e->Trigger(0.0);
    e->Trigger(1.0);
    // With no free particle nothing is emitted.
    EXPECT_TRUE(e->GetParticleBuffer().IsEmpty());
    for (int i = 0; i < 3; i++) {
        server->PutBackParticle(taken.back());
        taken.pop_back();
    }
    e->Trigger(2.0);  // ten due, three to have; the rest is not caught up
    EXPECT_EQ(3, e->GetParticleBuffer().Size());
    for (xParticle* p : taken) server->PutBackParticle(p);
    // 0.2 s at 10 per second gives 2 more: 3 + 2.
    e->Trigger(2.2);
    EXPECT_EQ(5, e->GetParticleBuffer().Size());
}

TEST_F(ParticleTest, MeshesThatCannotEmitAndTheWrappingRandomKey)
{
    const struct {
        const char* what;
        bool indices;
        int components;
    } table[] = {{"has no indices in the group", false, xMesh2::Coord | xMesh2::Normal},
                 {"has no coordinates and normals", true, xMesh2::Coord | xMesh2::Uv0}};
    for (const auto& t : table) {
        log.text.clear();
        xMesh2* mesh = EmissionMesh({vector3(), vector3()}, {Up, Up},
                                    t.indices ? std::vector<ushort>{0, 1} : std::vector<ushort>{}, t.components);
        xParticleEmitter* e = Emitter(mesh, 10.0f, 100.0f);
        // 30 frames, so a message per frame would show up more than once.
        for (int k = 1; k <= 30; k++) e->Trigger(FrameTime(k));
        EXPECT_TRUE(e->GetParticleBuffer().IsEmpty()) << t.what;
        EXPECT_TRUE(log.Has(t.what)) << log.text;
        // Once per mesh, not once per frame.
        EXPECT_EQ(log.text.find(t.what), log.text.rfind(t.what)) << log.text;
    }

    // Past 2^32 draws the key wraps to 0 and the tables start over.
    xParticleEmitter* e = Emitter(EmissionMesh({vector3()}, {Up}, {0}), 1.0f, 100.0f);
    // Five draws from 0xFFFFFFFE wrap through 0xFFFFFFFF, 0, 1 and 2, which leaves the key at 3.
    e->SetRandomKey(0xFFFFFFFEu);
    e->Trigger(0.0);
    e->Trigger(1.0);
    EXPECT_EQ(1, e->GetParticleBuffer().Size());
    EXPECT_EQ(3u, e->GetRandomKey());
}

TEST_F(ParticleTest, NodeCommandsConvertAnglesAndSaveInOrder)
{
    ks->New("xtclserver", "/sys/servers/script");
    auto* n = static_cast<xParticleShapeNode*>(ks->New("xparticleshapenode", "/usr/p"));
    EXPECT_EQ(0xC2, n->GetMeshUsage());
    // Defaults.
    EXPECT_FLOAT_EQ(10.0f, xtest::Call(n, "getemissionduration").Run().Out()->GetF());
    EXPECT_TRUE(xtest::Call(n, "getloop").Run().Out()->GetB());
    EXPECT_FLOAT_EQ(10.0f, xtest::Call(n, "getactivitydistance").Run().Out()->GetF());
    EXPECT_TRUE(xtest::Call(n, "getrenderoldestfirst").Run().Out()->GetB());
    EXPECT_FLOAT_EQ(1.0f, n->GetCurve(xParticleEmitter::ParticleVelocityFactor).GetValue(0.5f));

    // The command takes degrees and stores radians: 90 becomes π / 2.
    xtest::Call(n, "setstartrotation").F(90.0f).Run();
    EXPECT_FLOAT_EQ(3.1415927f / 2.0f, n->GetStartRotation());
    EXPECT_FLOAT_EQ(90.0f, xtest::Call(n, "getstartrotation").Run().Out()->GetF());
    // Four keys in degrees, two positions, frequency, amplitude and type. Each key is stored as
    // 360° = 2π.
    xtest::Call(n, "setparticlerotationvelocity").F(360).F(360).F(360).F(360).F(0.2f).F(0.8f).F(2).F(1).I(1).Run();
    const EnvelopeCurve& rv = n->GetCurve(xParticleEmitter::ParticleRotationVelocity);
    for (float k : rv.keyFrameValues) EXPECT_NEAR(6.2831855f, k, 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, rv.amplitude);
    EXPECT_FLOAT_EQ(2.0f, rv.frequency);
    xtest::Call get(n, "getparticlerotationvelocity");
    get.Run();
    // The getter gives the keys back in degrees.
    for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(360.0f, get.Out()->GetF());
    EXPECT_FLOAT_EQ(0.2f, get.Out()->GetF());
    EXPECT_FLOAT_EQ(0.8f, get.Out()->GetF());
    EXPECT_FLOAT_EQ(2.0f, get.Out()->GetF());
    EXPECT_FLOAT_EQ(1.0f, get.Out()->GetF());
    EXPECT_EQ(1, get.Out()->GetI());
    xtest::Call(n, "setemissionduration").F(0.1f).Run();
    // The duration is kept as a double, so 0.1f read back compares exactly.
    EXPECT_EQ(0.1f, xtest::Call(n, "getemissionduration").Run().Out()->GetF());
    EXPECT_EQ((double)0.1f, n->GetEmissionDuration());
    // Four colour keys, then the two segment positions.
    xtest::Call(n, "setparticlergb").F(1).F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(1).F(1).F(1).F(1).F(0.3f).F(0.6f).Run();
    EXPECT_TRUE(n->GetRGBCurve().keyFrameValues[2] == vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(0.6f, n->GetRGBCurve().keyFramePos2);
    xtest::Call(n, "setemissionfrequency").F(1).F(2).F(3).F(4).F(0.25f).F(0.75f).F(0).F(0).I(0).Run();
    // With zero amplitude the maximum is the largest key, 4.
    EXPECT_FLOAT_EQ(4.0f, n->GetCurve(xParticleEmitter::EmissionFrequency).GetMaxPossibleValue());

    xtest::TempDir dir;
    const std::string file = dir.File("p.n2");
    ASSERT_TRUE(n->SaveAs(file.c_str()));
    const std::string text = xtest::ReadFile(file);
    size_t at = text.find(".setmesh");
    ASSERT_NE(std::string::npos, at) << text;
    // Each line is searched for from where the previous one was found, so the lines must appear in
    // this order after .setmesh.
    for (const char* line :
         {".setemissionfrequency 1.000000 2.000000 3.000000 4.000000 0.250000 0.750000 0.000000 0.000000 0\n",
          ".setparticlelifetime ", ".setparticlestartvelocity ",
          ".setparticlerotationvelocity 360.000000 360.000000 360.000000 360.000000 0.200000 0.800000 2.000000 "
          "1.000000 1\n",
          ".setparticlescale ", ".setparticleweight ", ".setparticlergb 1.000000 0.000000 0.000000 ",
          ".setparticlealpha ", ".setparticlesidevelocity1 ", ".setparticlesidevelocity2 ",
          ".setparticleairresistance ", ".setparticlevelocityfactor 1.000000 1.000000 ",
          ".setemissionduration 0.100000\n", ".setloop true\n", ".setactivitydistance 10.000000\n",
          ".setspreadangle 0.000000\n", ".setbirthdelay 0.000000\n", ".setstartrotation 90.000000\n",
          ".setrenderoldestfirst true\n"}) {
        const size_t next = text.find(line, at);
        ASSERT_NE(std::string::npos, next) << line << "\n" << text;
        at = next;
    }

    // The file loads back to the same node.
    n->Release();
    // The file is loaded with /usr as the current node. PopCwd restores the previous current node
    // afterwards.
    ks->PushCwd(ks->Lookup("/usr"));
    xRoot* loaded = ks->Load(file.c_str());
    ks->PopCwd();
    ASSERT_TRUE(loaded);
    auto* back = dynamic_cast<xParticleShapeNode*>(loaded);
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(3.1415927f / 2.0f, back->GetStartRotation());
    EXPECT_NEAR(6.2831855f, back->GetCurve(xParticleEmitter::ParticleRotationVelocity).keyFrameValues[0], 1e-5f);
    EXPECT_FLOAT_EQ(0.6f, back->GetRGBCurve().keyFramePos2);
}

TEST_F(ParticleTest, ARenderContextWithoutWindOrTimeEndsTheProgram)
{
    // The threadsafe style runs each death statement in a newly started run of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* n = static_cast<xParticleShapeNode*>(ks->New("xparticleshapenode", "/usr/p"));
    auto* scene = static_cast<xSceneServer*>(ks->New("xsceneserver", "/sys/servers/scene"));
    xRenderContext rc;
    rc.SetRootNode(n);
    n->RenderContextCreated(&rc);
    // The render context was given no variables: transform rendering needs 'wind' and geometry
    // rendering needs 'time'.
    X_EXPECT_FATAL(n->RenderTransform(scene, &rc, matrix44()), "No 'wind' variable provided by application!");
    X_EXPECT_FATAL(n->RenderGeometry(scene, &rc), "No 'time' variable provided by application!");
    n->RenderContextDestroyed(&rc);
    scene->Release();
}

TEST_F(ParticleTest, MotionUnderGravityWindAndVelocityFactor)
{
    xParticleEmitter* e = Emitter(EmissionMesh({vector3()}, {Up}, {0}), 1.0f, 10.0f);
    // The wind blows along +x with strength 2.
    e->SetWind(vector4(1.0f, 0.0f, 0.0f, 2.0f));
    const struct {
        float weight, air, factor, rotationVelocity;
        vector3 velocity, position;
        float rotation;
    } table[] = {
        // One update of 0.5 s from rest at the origin, moving up at 1.
        {0.0f, 0.0f, 1.0f, 0.0f, vector3(0, 1, 0), vector3(0, 0.5f, 0), 0.0f},
        {2.0f, 0.0f, 1.0f, 0.0f, vector3(0, 0, 0), vector3(0, 0, 0), 0.0f},      // weight x gravity x dt
        {0.0f, 0.5f, 1.0f, 0.0f, vector3(0, 1, 0), vector3(0.5f, 0.5f, 0), 0.0f}, // 0.5 x 2 x (1, 0, 0)
        {0.0f, 0.0f, 3.0f, 0.0f, vector3(0, 1, 0), vector3(0, 1.5f, 0), 0.0f},  // moves, velocity kept
        {0.0f, 0.0f, 1.0f, 4.0f, vector3(0, 1, 0), vector3(0, 0.5f, 0), 2.0f},
    };
    for (const auto& t : table) {
        e->SetCurve(xParticleEmitter::ParticleWeight, Const(t.weight));
        e->SetCurve(xParticleEmitter::ParticleAirResistance, Const(t.air));
        e->SetCurve(xParticleEmitter::ParticleVelocityFactor, Const(t.factor));
        e->SetCurve(xParticleEmitter::ParticleRotationVelocity, Const(t.rotationVelocity));
        xParticle p;
        p.Initialize(vector3(), vector3(0, 1, 0), 0.0f, 10.0f, 0.0f);
        // The first update, at time 0, turns the unborn particle into a living one.
        p.Update(*e, 0.0f, 0.0f, server->GetGravity());
        ASSERT_EQ(xParticle::Living, p.state);
        p.Update(*e, 0.5f, 0.5f, server->GetGravity());
        EXPECT_TRUE(p.velocity.IsEqual(t.velocity, 1e-6f)) << t.weight << " " << t.air << " " << t.factor;
        EXPECT_TRUE(p.position.IsEqual(t.position, 1e-6f)) << t.weight << " " << t.air << " " << t.factor;
        EXPECT_FLOAT_EQ(t.rotation, p.rotation);
    }
    // A life time of 0 or less ends the particle instead of keeping it.
    xParticle p;
    // A life time of -1.
    p.Initialize(vector3(), vector3(), 0.0f, -1.0f, 0.0f);
    p.Update(*e, 0.0f, 0.0f, server->GetGravity());
    p.Update(*e, 0.5f, 0.5f, server->GetGravity());
    EXPECT_EQ(xParticle::Dead, p.state);
}

TEST_F(ParticleTest, DirectionsFollowTheTransformAndTheSpread)
{
    xMesh2* mesh = EmissionMesh({vector3(1, 0, 0)}, {Up}, {0});
    // Turned a quarter about z: the normal up points to -x, the vertex to +y.
    matrix44 turn;
    turn.RotateZ(1.5707964f);
    xParticleEmitter* e = Emitter(mesh, 10.0f, 100.0f, 2.0f);
    e->SetTransform(turn);
    e->Trigger(0.0);
    e->Trigger(0.1);
    // The tail is the first particle born.
    xParticle* p = *e->GetParticleBuffer().GetTail();
    // The position is the vertex moved by the emitter transform, and the velocity is the turned
    // normal times the speed of 2.
    EXPECT_TRUE(p->position.IsEqual(turn.TransformPoint(vector3(1, 0, 0)), 1e-6f));
    EXPECT_TRUE(p->velocity.IsEqual(turn.TransformVector(Up) * 2.0f, 1e-6f));

    // Spread: every direction within the two rotations' reach of the
    // normal, and not all along it.
    xParticleEmitter* s = Emitter(mesh, 100.0f, 100.0f, 1.0f);
    s->SetSpreadAngle(20.0f);
    s->Trigger(0.0);
    s->Trigger(0.5);
    float widest = 0.0f;
    for (xParticle* q : Particles(s)) {
        const float angle = x_rad2deg(q->velocity.Angle(Up));
        // Two rotations of up to 20° each reach at most about 20 × √2 ≈ 28.3° from the normal.
        EXPECT_LE(angle, 20.0f * 1.4143f);
        widest = std::max(widest, angle);
    }
    // A widest angle over 10° shows that the spread was applied.
    EXPECT_GT(widest, 10.0f);
}
