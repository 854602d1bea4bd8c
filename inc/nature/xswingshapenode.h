#ifndef X_SWINGSHAPENODE_H
#define X_SWINGSHAPENODE_H
//------------------------------------------------------------------------------
//  xSwingShapeNode (class "xswingshapenode"): a shape that sways in the wind
//  (plants, flags). Its shader gets "Swing", a rotation about the
//  horizontal axis across the wind, swinging between -0.4 and 1.0 times
//  the swing angle with the period of the swing time, "Wind" itself and the
//  local box ("BoxMinPos", "BoxMaxPos", "BoxCenter"); the effect bends the
//  mesh with them. The phase adds the node's world position, so plants
//  side by side sway out of step.
//
//  The time and the wind come from the render context's variables "time"
//  and "wind"; a context without them draws the plant at rest. Without a
//  horizontal wind there is no axis and "Swing" is the identity.
//
//  The angle is held in radians; the commands take and answer degrees.
//------------------------------------------------------------------------------
#include "scene/xshapenode.h"
#include "variable/xvariable.h"

class xSwingShapeNode : public xShapeNode {
public:
    xSwingShapeNode();
    ~xSwingShapeNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    bool LoadResources() override;
    void UnloadResources() override;
    bool ApplyShader(uint32_t fourcc, xSceneServer* sceneServer) override;
    bool RenderShader(uint32_t fourcc, xSceneServer* sceneServer, xRenderContext* renderContext) override;
    int GetMeshUsage() override;

    // Radians.
    void SetSwingAngle(float a) { this->swingAngle = a; }
    float GetSwingAngle() const { return this->swingAngle; }
    void SetSwingTime(float t) { this->swingTime = t; }
    float GetSwingTime() const { return this->swingTime; }
    xVariable::Handle GetTimeHandle() const { return this->timeVarHandle; }
    xVariable::Handle GetWindHandle() const { return this->windVarHandle; }

    // The angle (radians) at the time for a node at the position.
    float ComputeAngle(const vector3& position, float time) const;
    // The rotation by the angle about the axis across the wind; the
    // identity when the wind has no horizontal part.
    static matrix44 ComputeSwingMatrix(const vector4& wind, float angle);

private:
    xVariable::Handle timeVarHandle;
    xVariable::Handle windVarHandle;
    float swingAngle;
    float swingTime;
};

#endif
