#ifndef X_MEMORYANIMATION_H
#define X_MEMORYANIMATION_H
//------------------------------------------------------------------------------
//  xMemoryAnimation (class "xmemoryanimation"): an animation whose keys are
//  all in memory, read from a text ".xanim2" or a binary ".xax2" file
//  (chosen by the extension, case-sensitively; any other extension loads
//  nothing and says nothing). The files are read by xAnimFile, which checks
//  them whole; a broken or missing file ends the program with the reader's
//  message, which names the file.
//
//  Curves sample as constants (first key -1), steps, linear per component,
//  or quaternions by spherical interpolation.
//------------------------------------------------------------------------------
#include "anim2/xanimation.h"

class xMemoryAnimation : public xAnimation {
public:
    xMemoryAnimation();
    ~xMemoryAnimation() override;
    bool LoadResource() override;
    void UnloadResource() override;
    // The keys' bytes: 16 per key.
    int GetByteSize() override;
    void SampleCurves(float time, int groupIndex, int firstCurve, int numCurves, vector4* keys) override;

    int GetNumKeys() const { return (int)this->keyArray.size(); }
    const vector4& GetKeyAt(int index) const;

    // The sampling itself, on a group and its key array (the tools sample
    // files without a resource).
    static void Sample(const Group& group, const std::vector<vector4>& keys, float time, int firstCurve, int numCurves,
                       vector4* out);

private:
    bool LoadXanim2();
    bool LoadXax2();

    std::vector<vector4> keyArray;
};

#endif
