#ifndef X_VECTORANIMATOR_H
#define X_VECTORANIMATOR_H
//------------------------------------------------------------------------------
//  xVectorAnimator (class "xvectoranimator"): drives one four-float shader
//  parameter of a shader node from time-keyed values, linearly between
//  keys. The parameter as for xIntAnimator.
//------------------------------------------------------------------------------
#include "anim2/xkeyanimator.h"
#include "resource/xshaderstate.h"

class xVectorAnimator : public xKeyAnimator {
public:
    xVectorAnimator();
    ~xVectorAnimator() override;
    bool SaveCmds(xPersistServer* ps) override;
    int GetAnimatorType() override;
    void Animate(xSceneNode* sceneNode, xRenderContext* renderContext) override;

    void SetParamName(const char* name);
    const char* GetParamName() const;
    int GetParam() const { return this->param; }
    void AddKey(float time, const vector4& value);
    int GetNumKeys() const { return this->keyArray.Size(); }
    const xAnimKey<vector4>& GetKeyAt(int index) const { return this->keyArray.At(index); }

private:
    int param;
    xArray<xAnimKey<vector4>> keyArray;
};

#endif
