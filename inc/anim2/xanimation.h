#ifndef X_ANIMATION_H
#define X_ANIMATION_H
//------------------------------------------------------------------------------
//  xAnimation (class "xanimation"): an animation resource. Its keyframe
//  curves come in groups; the curves of a group share their timing (keys
//  per curve, seconds per key, loop type) and interleave their keys in one
//  key array. Users sample a range of a group's curves at a time and get
//  one four-float value per curve: a position, a quaternion, a scale...
//
//  The base holds the groups; xMemoryAnimation holds the keys and samples.
//------------------------------------------------------------------------------
#include "resource/xresource.h"
#include "mathlib/vector.h"
#include <vector>

class xAnimation : public xResource {
public:
    enum LoopType : int {
        Clamp = 0,
        Repeat = 1,
    };

    class Curve {
    public:
        enum IpolType : int {
            None = 0,
            Step = 1,
            Quat = 2,
            Linear = 3,
        };
        // "none", "step", "quat"; every other word gives Linear.
        static IpolType StringToIpolType(const char* str);
        static const char* IpolTypeToString(IpolType t);

        IpolType ipolType = None;
        // The value of a constant curve.
        vector4 constValue = vector4(0.0f, 0.0f, 0.0f, 0.0f);
        // The curve's first key in the key array; -1 for a constant curve.
        int firstKeyIndex = -1;
    };

    class Group {
    public:
        // "repeat"; every other word gives Clamp.
        static LoopType StringToLoopType(const char* str);
        static const char* LoopTypeToString(LoopType t);

        int GetNumCurves() const { return (int)this->curves.size(); }
        Curve& GetCurveAt(int index);
        const Curve& GetCurveAt(int index) const;
        // The two key offsets (key number times the stride) around the time
        // and the fraction between them. The key number is the time in keys
        // truncated toward zero, so negative times give negative fractions.
        // Repeat wraps both numbers into the group, the last key leading to
        // the first; Clamp holds them at the ends.
        void TimeToIndex(float time, int& keyIndex0, int& keyIndex1, float& fraction) const;

        int startKey = 0;
        int numKeys = 0;
        int keyStride = 0;
        float keyTime = 0.0f;
        LoopType loopType = Repeat;
        std::vector<Curve> curves;
    };

    xAnimation();
    ~xAnimation() override;
    void UnloadResource() override;

    int GetNumGroups() const { return (int)this->groupArray.size(); }
    Group& GetGroupAt(int index);
    const Group& GetGroupAt(int index) const;
    // Samples `numCurves` curves of a group from `firstCurve` on at the
    // time, into keys[0 .. numCurves - 1]. Nothing here.
    virtual void SampleCurves(float time, int groupIndex, int firstCurve, int numCurves, vector4* keys);

protected:
    std::vector<Group> groupArray;
};

#endif
