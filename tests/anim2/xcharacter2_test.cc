//------------------------------------------------------------------------------
//  Characters: weighted clips, state switches with their fades, restarts
//  and copies. The animation "twojoints.xanim2" drives a skeleton of two
//  joints: group 0 holds two clips (clip a moves joint 0 from x 0 to 2 over
//  a second, clip b holds it at x 4 turned 90 degrees about z), group 1 one
//  clip that holds joint 0 at z 10.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "anim2/xcharacter2.h"
#include "anim2/xanimationserver.h"
#include "mathlib/mathexpect.h"
#include "support/xtestsupport.h"
#include <cmath>

namespace {

const std::string TwoJoints = std::string(X_TEST_DATA_DIR) + "/anim/twojoints.xanim2";

quaternion AboutZ(float angle)
{
    quaternion q;
    q.SetRotateAxisAngle(vector3(0, 0, 1), angle);
    return q;
}

class CharacterTest : public AnimTest {
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        anim = static_cast<xAnimationServer*>(ks->Lookup("/sys/servers/anim"))->NewMemoryAnimation("twojoints");
        anim->SetFilename(TwoJoints.c_str());
        ASSERT_TRUE(anim->Load());
        xVariableServer* vs = xVariableServer::Instance();
        wa = vs->GetVariableHandleByName("wa");
        wb = vs->GetVariableHandleByName("wb");
        rc.GetVariableContext().AddVariable(xVariable(wa, 1.0f));
        rc.GetVariableContext().AddVariable(xVariable(wb, 0.0f));

        // State 0: both clips of group 0, fading in over 0.5 s; states 1
        // and 2: group 1, over 1 and 2 s; state 3: group 1 at once.
        for (int i = 0; i < 4; i++) states.Append(xAnimState());
        states[0].BeginClips(2);
        states[0].SetClip(0, xAnimClip(0, 6, wa));
        states[0].SetClip(1, xAnimClip(6, 6, wb));
        states[0].SetFadeInTime(0.5f);
        const float fades[] = {1.0f, 2.0f, 0.0f};
        for (int s = 1; s < 4; s++) {
            states[s].SetAnimGroupIndex(1);
            states[s].BeginClips(1);
            states[s].SetClip(0, xAnimClip(0, 6, wa));
            states[s].SetFadeInTime(fades[s - 1]);
        }
        chr.GetSkeleton().BeginJoints(2);
        chr.GetSkeleton().SetJoint(0, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
        chr.GetSkeleton().SetJoint(1, 0, vector3(0, 1, 0), quaternion(), vector3(1, 1, 1));
        chr.SetAnimStateArray(&states);
        chr.SetAnimation(anim);
    }
    void TearDown() override
    {
        anim->Release();
        AnimTest::TearDown();
    }
    void Weights(float a, float b)
    {
        rc.GetVariableContext().GetVariable(wa)->SetFloat(a);
        rc.GetVariableContext().GetVariable(wb)->SetFloat(b);
    }
    vector3 Root(float t)
    {
        chr.EvaluateSkeleton(t, &rc.GetVariableContext());
        return chr.GetSkeleton().GetJointAt(0).GetTranslate();
    }

    xAnimation* anim = nullptr;
    xVariable::Handle wa = -1, wb = -1;
    xArray<xAnimState> states;
    xCharacter2 chr;
};

TEST_F(CharacterTest, ClipsMixByNormalisedWeightsAndSlerpTheirRotations)
{
    Weights(1.0f, 3.0f);
    chr.SetActiveState(0, 0.0f);
    // a = (1, 0, 0) at half a second, b = (4, 0, 0): 0.25 a + 0.75 b.
    ExpectVec3(vector3(3.25f, 0, 0), Root(0.5f), 1e-5f);
    const quaternion q = chr.GetSkeleton().GetJointAt(0).GetRotate();
    const quaternion expected = quaternion::Slerp(quaternion(), AboutZ(1.5707963f), 0.75f);
    EXPECT_NEAR(expected.z, q.z, 1e-5f);
    EXPECT_NEAR(expected.w, q.w, 1e-5f);
    EXPECT_NEAR(sinf(0.5890486f), q.z, 1e-5f);
    // The child follows its evaluated parent: a vertex at its bind pose
    // (0, 1, 0) turns with the root and moves with it.
    const xCharJoint& child = chr.GetSkeleton().GetJointAt(1);
    ExpectVec3(vector3(0, 1, 0) * matrix44(expected) + vector3(3.25f, 0, 0),
               vector3(0, 1, 0) * child.GetSkinMatrix44(), 1e-5f);

    // Clips that weigh nothing together leave the joints as they were.
    Weights(0.0f, 0.0f);
    ExpectVec3(vector3(3.25f, 0, 0), Root(0.9f), 1e-5f);
}

// One row: the switches (state, time), then the evaluation time and the
// expected root translation and previous state.
TEST_F(CharacterTest, SwitchesFadeFromThePreviousState)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> switches;
        float t;
        vector3 root;
        int prev;
    } cases[] = {
        // State 0 from 0 s, then state 1 at 1 s: half way through its 1 s
        // fade at 1.5 s, from state 0 at its end (x 2) to z 10.
        {"fade", {{0, 0.0f}, {1, 1.0f}}, 1.5f, vector3(1, 0, 5), 0},
        // A second switch within the fade keeps fading from state 0.
        {"second switch", {{0, 0.0f}, {1, 1.0f}, {2, 1.2f}}, 2.2f, vector3(1, 0, 5), 0},
        // Fade-in 0 switches at once.
        {"no fade", {{0, 0.0f}, {3, 1.0f}}, 1.0f, vector3(0, 0, 10), 0},
        // Elapsed time equal to the fade: no more blending.
        {"fade over", {{0, 0.0f}, {1, 1.0f}}, 2.0f, vector3(0, 0, 10), 0},
        // The first state has nothing to fade from.
        {"first", {{1, 0.0f}}, 0.5f, vector3(0, 0, 10), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xCharacter2 fresh(chr);
        for (auto [s, t] : c.switches) fresh.SetActiveState(s, t);
        fresh.EvaluateSkeleton(c.t, &rc.GetVariableContext());
        ExpectVec3(c.root, fresh.GetSkeleton().GetJointAt(0).GetTranslate(), 1e-5f);
        EXPECT_EQ(c.prev, fresh.GetPreviousStateInfo().stateIndex);
    }
}

TEST_F(CharacterTest, ATimeBeforeTheStateStartRestartsIt)
{
    chr.SetActiveState(0, 5.0f);
    ExpectVec3(vector3(0, 0, 0), Root(3.0f), 1e-6f);
    EXPECT_EQ(3.0f, chr.GetCurrentStateInfo().startTime);
    ExpectVec3(vector3(1, 0, 0), Root(3.5f), 1e-6f);
}

TEST_F(CharacterTest, CopiesOwnTheirSkeleton)
{
    chr.SetActiveState(0, 0.0f);
    xCharacter2 copy(chr);
    const xCharJoint& child = copy.GetSkeleton().GetJointAt(1);
    EXPECT_EQ(&copy.GetSkeleton().GetJointAt(0), child.GetParentJoint());
    EXPECT_EQ(&states, copy.GetAnimStateArray());
    copy.EvaluateSkeleton(0.5f, &rc.GetVariableContext());
    ExpectVec3(vector3(1, 1, 0), child.GetMatrix().GetTranslation(), 1e-6f);
    // The template is untouched.
    ExpectVec3(vector3(0, 0, 0), chr.GetSkeleton().GetJointAt(0).GetTranslate(), 0.0f);
}

TEST_F(CharacterTest, AParentOfHigherIndexContributesItsLastMatrix)
{
    // Joint 0 hangs below joint 1, which is evaluated after it.
    xCharSkeleton s;
    s.BeginJoints(2);
    s.SetJoint(0, 1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
    s.SetJoint(1, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
    s.GetJointAt(1).SetTranslate(vector3(5, 0, 0));
    s.Evaluate();
    ExpectVec3(vector3(0, 0, 0), s.GetJointAt(0).GetMatrix().GetTranslation(), 0.0f);
    s.Evaluate();
    ExpectVec3(vector3(5, 0, 0), s.GetJointAt(0).GetMatrix().GetTranslation(), 0.0f);
}

TEST_F(CharacterTest, BrokenCallsEndTheProgram)
{
    X_EXPECT_FATAL(chr.EvaluateSkeleton(0.0f, &rc.GetVariableContext()), "curStateInfo.IsValid");
    X_EXPECT_FATAL(chr.SetActiveState(4, 0.0f), "ValidStateIndex");
    X_EXPECT_FATAL(states[0].SetClip(1, xAnimClip(0, 3, wa)), "GetNumCurves\\(\\) == clip.GetNumCurves");
    X_EXPECT_FATAL(xAnimClip(0, 3, xVariable::InvalidHandle), "weightChnHandle");
}

}  // namespace
