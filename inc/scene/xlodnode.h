#ifndef X_LODNODE_H
#define X_LODNODE_H
//------------------------------------------------------------------------------
//  xLodNode (class "xlodnode"): attaches one of its children, chosen by the
//  viewer's distance: the first child is the most detailed, child k + 1
//  takes over from threshold k on. Outside minDistance < d < maxDistance
//  nothing is attached. The chosen child hangs in the parent's group: the
//  node opens none of its own, so only its position matters, and only for
//  the distance.
//
//  The distance is measured from the node's world position (its position
//  through its transform-node ancestors and the render context's
//  transform), so every instance chooses by its own distance.
//
//  Missing thresholds are appended on attach: 100, then each twice the
//  last, until there is one per child but the first.
//------------------------------------------------------------------------------
#include "scene/xtransformnode.h"
#include "util/xarray.h"

class xLodNode : public xTransformNode {
public:
    xLodNode();
    ~xLodNode() override;
    bool SaveCmds(xPersistServer* ps) override;
    void Attach(xSceneServer* sceneServer, xRenderContext* renderContext) override;

    void AppendThreshold(float d) { this->thresholdArray.Append(d); }
    int GetNumThresholds() const { return this->thresholdArray.Size(); }
    float GetThreshold(int index) const;
    void SetMinDistance(float d) { this->minDistance = d; }
    float GetMinDistance() const { return this->minDistance; }
    void SetMaxDistance(float d) { this->maxDistance = d; }
    float GetMaxDistance() const { return this->maxDistance; }

    // The node's position in the world for the context.
    vector3 GetWorldPosition(const xRenderContext* renderContext) const;
    // The child for the distance (null without children); appends missing
    // thresholds first.
    xSceneNode* ChooseChild(float distance);

private:
    xArray<float> thresholdArray;
    float maxDistance;
    float minDistance;
};

#endif
