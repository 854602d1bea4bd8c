#ifndef X_PARTICLESHAPENODE_H
#define X_PARTICLESHAPENODE_H
//------------------------------------------------------------------------------
//  xParticleShapeNode (class "xparticleshapenode"): a shape node whose mesh
//  is not drawn but emits particles from its vertices. The node holds the
//  particle system's settings and curves; each render context has its own
//  emitter, kept by the particle server and found through a key the node
//  keeps in the context's local variables. Every render copies the
//  settings into that emitter, updates it and draws it at the context's
//  "time"; the context must also give a float4 "wind".
//
//  While the emission mesh is not loaded the node leaves its emitter alone
//  (the server then drops it); a missing mesh file costs the particles of
//  the node, not the program.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "particle/xparticleemitter.h"
#include "particle/xparticleserver.h"
#include "variable/xvariable.h"

class xParticleShapeNode : public xShapeNode {
public:
    xParticleShapeNode();
    ~xParticleShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    void RenderContextCreated(xRenderContext* renderContext) override;
    bool RenderTransform(xSceneServer* sceneServer, xRenderContext* renderContext,
                         const matrix44& parentMatrix) override;
    bool ApplyGeometry(xSceneServer* sceneServer) override;
    bool RenderGeometry(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    int GetMeshUsage() override;

    void SetEmissionDuration(double d) { this->emissionDuration = d; }
    double GetEmissionDuration() const { return this->emissionDuration; }
    void SetLoop(bool b) { this->loop = b; }
    bool GetLoop() const { return this->loop; }
    void SetActivityDistance(float d) { this->activityDistance = d; }
    float GetActivityDistance() const { return this->activityDistance; }
    // Degrees.
    void SetSpreadAngle(float a) { this->spreadAngle = a; }
    float GetSpreadAngle() const { return this->spreadAngle; }
    void SetBirthDelay(float d) { this->birthDelay = d; }
    float GetBirthDelay() const { return this->birthDelay; }
    // Radians.
    void SetStartRotation(float r) { this->startRotation = r; }
    float GetStartRotation() const { return this->startRotation; }
    void SetRenderOldestFirst(bool b) { this->renderOldestFirst = b; }
    bool GetRenderOldestFirst() const { return this->renderOldestFirst; }
    void SetCurve(int curveType, const EnvelopeCurve& curve);
    const EnvelopeCurve& GetCurve(int curveType) const;
    void SetRGBCurve(const Vector3EnvelopeCurve& curve) { this->rgbCurve = curve; }
    const Vector3EnvelopeCurve& GetRGBCurve() const { return this->rgbCurve; }

    // The emitter of the context, or null when it has none (yet).
    xParticleEmitter* GetEmitter(xRenderContext* renderContext) const;

private:
    // The context's emitter, made anew when the server has dropped it.
    xParticleEmitter* FindOrMakeEmitter(xRenderContext* renderContext);

    xAutoRef<xParticleServer> refParticleServer;
    double emissionDuration;
    bool loop;
    float activityDistance;
    float spreadAngle;
    float birthDelay;
    float startRotation;
    bool renderOldestFirst;
    EnvelopeCurve curves[xParticleEmitter::CurveTypeCount];
    Vector3EnvelopeCurve rgbCurve;
    xVariable::Handle timeVarHandle;
    xVariable::Handle windVarHandle;
};

#endif
