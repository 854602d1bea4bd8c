#ifndef X_TRANSFORMNODE_H
#define X_TRANSFORMNODE_H
//------------------------------------------------------------------------------
//  xTransformNode (class "xtransformnode"): places a subtree. Position,
//  rotation (euler angles or a quaternion), scale and optional scale and
//  rotate pivots make its matrix; attached, it opens a group whose model
//  matrix is that matrix times the parent group's. An inactive node
//  attaches nothing of its subtree; a node locked to the viewer keeps its
//  rotation and scale but stands at the camera's position.
//
//  Angles are radians here; the script commands take degrees.
//------------------------------------------------------------------------------
#include "scene/xscenenode.h"
#include "mathlib/transform44.h"

class xTransformNode : public xSceneNode {
public:
    enum Flag {
        Active = (1 << 0),
        LockViewer = (1 << 1),
    };

    xTransformNode();
    ~xTransformNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    void Attach(xSceneServer* sceneServer, xRenderContext* renderContext) override;
    bool HasTransform() override;
    bool RenderTransform(xSceneServer* sceneServer, xRenderContext* renderContext,
                         const matrix44& parentMatrix) override;

    void SetPosition(const vector3& v) { this->tform.SetPosition(v); }
    const vector3& GetPosition() const { return this->tform.GetPosition(); }
    void SetEuler(const vector3& v) { this->tform.SetEuler(v); }
    const vector3& GetEuler() const { return this->tform.GetEuler(); }
    void SetQuat(const quaternion& q) { this->tform.SetQuat(q); }
    const quaternion& GetQuat() const { return this->tform.GetQuat(); }
    void SetScale(const vector3& v) { this->tform.SetScale(v); }
    const vector3& GetScale() const { return this->tform.GetScale(); }
    void SetScalePivot(const vector3& v) { this->tform.SetScalePivot(v); }
    const vector3& GetScalePivot() const { return this->tform.GetScalePivot(); }
    void SetRotatePivot(const vector3& v) { this->tform.SetRotatePivot(v); }
    const vector3& GetRotatePivot() const { return this->tform.GetRotatePivot(); }
    bool HasScalePivot() const { return this->tform.CheckFlag(transform44::UseScalePivot); }
    bool HasRotatePivot() const { return this->tform.CheckFlag(transform44::UseRotatePivot); }
    bool IsEulerMode() const { return this->tform.IsEulerMode(); }

    void SetActive(bool b) { this->SetFlag(Active, b); }
    bool GetActive() const { return 0 != (this->nodeFlags & Active); }
    void SetLockViewer(bool b) { this->SetFlag(LockViewer, b); }
    bool GetLockViewer() const { return 0 != (this->nodeFlags & LockViewer); }

    // The transform (animators write into it) and its matrix.
    transform44& GetTransform44() { return this->tform; }
    const matrix44& GetMatrix() const { return this->tform.GetMatrix(); }

protected:
    void SetFlag(Flag f, bool on)
    {
        if (on) this->nodeFlags |= f;
        else this->nodeFlags &= (unsigned short)~f;
    }

    transform44 tform;
    unsigned short nodeFlags;
};

#endif
