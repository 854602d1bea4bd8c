#ifndef X_INTANIMATOR_H
#define X_INTANIMATOR_H
//------------------------------------------------------------------------------
//  xIntAnimator (class "xintanimator"): drives one int shader parameter of
//  a shader node from time-keyed int values, rounded half up between keys.
//  The parameter is named by "setvectorname"; until then (or for a name
//  that is no parameter) each render only warns with the node's name.
//------------------------------------------------------------------------------
#include "anim2/xanimator.h"
#include "resource/xshaderstate.h"

class xIntAnimator : public xAnimator {
public:
    xIntAnimator();
    ~xIntAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    // An unknown name gives the invalid parameter.
    void SetParamName(const char* name);
    // Null while the parameter is the invalid one.
    const char* GetParamName() const;
    int GetParam() const { return this->param; }
    void AddKey(float time, int value);
    int GetNumKeys() const { return this->keyArray.Size(); }
    const xAnimKey<int>& GetKeyAt(int index) const { return this->keyArray.At(index); }
    // The rounded value at time t; false for keys that cannot be sampled.
    bool Sample(float t, int& value) const;

private:
    int param;
    xArray<xAnimKey<int>> keyArray;
};

#endif
