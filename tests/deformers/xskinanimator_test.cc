//------------------------------------------------------------------------------
//  The skin animator: a copy of its character per render context,
//  evaluated once per frame from the context's time and state channels and
//  handed to the skinned node that asks; its commands, the faults it
//  survives and its saved form. The animation is that of the character
//  tests ("twojoints.xanim2"): in state 0, clip a moves joint 0 from x 0 to
//  2 over a second; state 1 holds it at z 10.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "deformers/xskinanimator.h"
#include "deformers/xskinshapenode.h"
#include "deformers/xshadowskinshapenode.h"
#include "mathlib/mathexpect.h"
#include "support/xtestsupport.h"

namespace {

const std::string TwoJoints = std::string(X_TEST_DATA_DIR) + "/anim/twojoints.xanim2";

const char* const Character =
    "new xskinanimator /c/anim\n"
    "sel /c/anim\n"
    ".beginjoints 2\n"
    ".setjoint 0 -1 0 0 0 0 0 0 1 1 1 1\n"
    ".setjoint 1 0 0 1 0 0 0 0 1 1 1 1\n"
    ".endjoints\n"
    ".setstatechannel state\n"
    ".beginstates 2\n"
    ".setstate 0 0 0.5\n"
    ".setstatename 0 walk\n"
    ".beginclips 0 2\n"
    ".setclip 0 0 wa\n"
    ".setclip 0 1 wb\n"
    ".endclips 0\n"
    ".setstate 1 1 0\n"
    ".beginclips 1 1\n"
    ".setclip 1 0 wa\n"
    ".endclips 1\n"
    ".endstates\n"
    "sel /\n"
    "new xskinshapenode /c/skin\n"
    "/c/skin.setskinanimator ../anim\n"
    "new xshadowskinshapenode /c/shadow\n"
    "/c/shadow.setskinanimator /c/anim\n";

class SkinAnimatorTest : public AnimTest {
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        xVariableServer* vs = xVariableServer::Instance();
        for (xRenderContext* c : {&rc, &rc2}) {
            if (c == &rc2) c->GetVariableContext().AddVariable(xVariable(timeHandle, 0.0f));
            c->GetVariableContext().AddVariable(xVariable(vs->GetVariableHandleByName("wa"), 1.0f));
            c->GetVariableContext().AddVariable(xVariable(vs->GetVariableHandleByName("wb"), 0.0f));
            c->SetFrameId(0);
        }
        Eval(Character);
        Eval("/c/anim.setanim {" + TwoJoints + "}");
        anim = Get<xSkinAnimator>("/c/anim");
        skin = Get<xSkinShapeNode>("/c/skin");
        shadow = Get<xShadowSkinShapeNode>("/c/shadow");
    }
    void SetState(xRenderContext& c, int s)
    {
        xVariable::Handle h = xVariableServer::Instance()->GetVariableHandleByName("state");
        if (xVariable* v = c.GetVariableContext().GetVariable(h)) v->SetInt(s);
        else c.GetVariableContext().AddVariable(xVariable(h, s));
    }
    void Time(xRenderContext& c, float t) { c.GetVariableContext().GetVariable(timeHandle)->SetFloat(t); }
    // The next frame at time t.
    void Next(xRenderContext& c, float t)
    {
        c.SetFrameId(c.GetFrameId() + 1);
        Time(c, t);
    }
    vector3 Root(const xCharSkeleton* s) { return s->GetJointAt(0).GetMatrix().GetTranslation(); }

    xRenderContext rc2;
    xSkinAnimator* anim = nullptr;
    xSkinShapeNode* skin = nullptr;
    xShadowSkinShapeNode* shadow = nullptr;
};

TEST_F(SkinAnimatorTest, EachContextPlaysItsOwnCharacterOncePerFrame)
{
    // Without a state channel value the character plays state 0, from the
    // time of its first frame on.
    anim->Animate(skin, &rc);
    EXPECT_EQ(0, anim->GetContextCharacter(&rc)->GetActiveState());
    Next(rc, 0.5f);
    anim->Animate(skin, &rc);
    const xCharSkeleton* s1 = skin->GetCharSkeleton();
    ASSERT_NE(nullptr, s1);
    ExpectVec3(vector3(1, 0, 0), Root(s1), 1e-6f);
    ExpectVec3(vector3(1, 1, 0), s1->GetJointAt(1).GetMatrix().GetTranslation(), 1e-6f);
    ExpectVec3(vector3(1, 2, 0), vector3(0, 2, 0) * s1->GetJointAt(1).GetSkinMatrix44(), 1e-6f);

    // The shadow node of the same context in the same frame gets the same
    // skeleton, not evaluated again though the time moved on.
    Time(rc, 0.9f);
    anim->Animate(shadow, &rc);
    EXPECT_EQ(s1, shadow->GetCharSkeleton());
    ExpectVec3(vector3(1, 0, 0), Root(s1), 1e-6f);

    // A second context has its own character; its state leaves the first
    // alone.
    SetState(rc2, 1);
    Time(rc2, 0.5f);
    anim->Animate(skin, &rc2);
    const xCharSkeleton* s2 = skin->GetCharSkeleton();
    EXPECT_NE(s1, s2);
    ExpectVec3(vector3(0, 0, 10), Root(s2), 1e-6f);
    ExpectVec3(vector3(1, 0, 0), Root(s1), 1e-6f);
    EXPECT_EQ(0, anim->GetContextCharacter(&rc)->GetActiveState());

    // A state of -1 or beyond the last keeps the current one.
    for (int s : {-1, 2}) {
        SetState(rc2, s);
        Next(rc2, 0.5f);
        anim->Animate(skin, &rc2);
        EXPECT_EQ(1, anim->GetContextCharacter(&rc2)->GetActiveState()) << s;
    }
    // Switched to state 0 at 1 s, it fades in over half a second: at
    // 1.25 s half way from z 10 to x 0.5.
    SetState(rc2, 0);
    Next(rc2, 1.0f);
    anim->Animate(skin, &rc2);
    Next(rc2, 1.25f);
    anim->Animate(skin, &rc2);
    ExpectVec3(vector3(0.25f, 0, 5), Root(s2), 1e-5f);
    EXPECT_EQ(rc2.GetFrameId(), anim->GetLastFrameId());
}

TEST_F(SkinAnimatorTest, AContextMadeInAnEvaluatedFrameIsEvaluated)
{
    anim->Animate(skin, &rc);
    // rc2 meets the animator first in the frame that rc just evaluated.
    anim->Animate(skin, &rc2);
    EXPECT_EQ(0, anim->GetContextCharacter(&rc2)->GetActiveState());
    // A context that no scene server stamped is never evaluated.
    xRenderContext unstamped;
    unstamped.GetVariableContext().AddVariable(xVariable(timeHandle, 0.5f));
    anim->Animate(skin, &unstamped);
    EXPECT_EQ(-1, anim->GetContextCharacter(&unstamped)->GetActiveState());
}

TEST_F(SkinAnimatorTest, WithoutAnimationOrStatesTheNodeGetsTheBindPose)
{
    Eval("/c/anim.setanim nosuch.xanim2");
    Time(rc, 0.5f);
    anim->Animate(skin, &rc);
    EXPECT_TRUE(log.Has("xSkinAnimator: Error loading anim file 'nosuch.xanim2'\n")) << log.text;
    ASSERT_NE(nullptr, skin->GetCharSkeleton());
    EXPECT_EQ(matrix44(), skin->GetCharSkeleton()->GetJointAt(1).GetSkinMatrix44());

    Eval("/c/anim.setanim {" + TwoJoints + "}; /c/anim.beginstates 0");
    anim->Animate(shadow, &rc2);
    EXPECT_EQ(matrix44(), shadow->GetCharSkeleton()->GetJointAt(0).GetSkinMatrix44());
}

TEST_F(SkinAnimatorTest, AMissingTimeOrAnotherNodeEndsTheProgram)
{
    bare.SetFrameId(0);
    X_EXPECT_FATAL(anim->Animate(skin, &bare),
                   "xSkinAnimator::Animate: TimeChannel Variable 'time' not found in the RenderContext!");
    Eval("new xtransformnode /c/t");
    X_EXPECT_FATAL(anim->Animate(Get<xSceneNode>("/c/t"), &rc), "xSkinAnimator::Animate: can't cast sceneNode!");
}

TEST_F(SkinAnimatorTest, CommandsRefuseIndicesOutsideTheirArrays)
{
    EXPECT_EQ("2", Eval("/c/anim.getnumjoints"));
    EXPECT_EQ("0 0.0 1.0 0.0 0.0 0.0 0.0 1.0 1.0 1.0 1.0", Eval("/c/anim.getjoint 1"));
    EXPECT_EQ("2", Eval("/c/anim.getnumclips 0"));
    EXPECT_EQ("wb", Eval("/c/anim.getclipat 0 1"));
    EXPECT_EQ("state", Eval("/c/anim.getstatechannel"));
    const char* refused[] = {
        "/c/anim.setjoint 2 -1 0 0 0 0 0 0 1 1 1 1",
        "/c/anim.setjoint 0 5 0 0 0 0 0 0 1 1 1 1",
        "/c/anim.setstate 2 0 0",
        "/c/anim.setclip 0 2 wa",
        "/c/anim.setclip 5 0 wa",
        "/c/anim.getclipat 1 1",
        "/c/anim.beginjoints 0",
        "new xskinanimator /e; /e.beginstates 1; /e.beginclips 0 1; /e.setclip 0 0 wa",
    };
    for (const char* line : refused) {
        SCOPED_TRACE(line);
        Error(line);
    }
    EXPECT_EQ("1", Eval("/e.getnumclips 0"));
    EXPECT_EQ(":null:", Eval("/e.getclipat 0 0"));

    // Palette positions: eight from the start, those inside the palette.
    Eval("/c/skin.beginfragments 2; /c/skin.setfraggroupindex 1 4; /c/skin.beginjointpalette 1 10");
    Eval("/c/skin.setjointindices 1 8 7 6 5 4 3 2 1 0");
    EXPECT_EQ("0 0 7 6", Eval("list [/c/skin.getjointindex 1 0] [/c/skin.getjointindex 1 7] "
                              "[/c/skin.getjointindex 1 8] [/c/skin.getjointindex 1 9]"));
    EXPECT_EQ("2 4 10", Eval("list [/c/skin.getnumfragments] [/c/skin.getfraggroupindex 1] "
                             "[/c/skin.getjointpalettesize 1]"));
    for (const char* line : {"/c/skin.setjointindices 1 10 0 0 0 0 0 0 0 0", "/c/skin.setjointindices 2 0 0 0 0 0 0 0 0 0",
                             "/c/skin.getjointindex 1 10", "/c/skin.beginjointpalette 0 73",
                             "/c/skin.setfraggroupindex -1 0", "/c/skin.beginfragments 0"}) {
        SCOPED_TRACE(line);
        Error(line);
    }
    EXPECT_EQ("2", Eval("/c/skin.getnumfragments"));
}

TEST_F(SkinAnimatorTest, SavedAnimatorsLeaveOutWhatTheyLack)
{
    xtest::TempDir dir;
    Eval("/c/anim.saveas {" + dir.File("anim.n2") + "}");
    const std::string a = xtest::ReadFile(dir.File("anim.n2"));
    EXPECT_NE(std::string::npos,
              a.find(".beginstates 2\n.setstate 0 0 0.500000\n.setstatename 0 \"walk\"\n.beginclips 0 2\n"
                     ".setclip 0 0 \"wa\"\n.setclip 0 1 \"wb\"\n.endclips 0\n.setstate 1 1 0.000000\n"
                     ".beginclips 1 1\n.setclip 1 0 \"wa\"\n.endclips 1\n.endstates\n"))
        << a;
    EXPECT_EQ(std::string::npos, a.find(".setstatename 1")) << a;
    // Loaded back it saves the same.
    Eval("delete /c/anim; sel /c; get {" + dir.File("anim.n2") + "}; sel /");
    Eval("/c/anim.saveas {" + dir.File("b.n2") + "}");
    EXPECT_EQ(a, xtest::ReadFile(dir.File("b.n2")));

    Eval("new xskinanimator /e; /e.beginstates 1; /e.saveas {" + dir.File("e.n2") + "}");
    const std::string e = xtest::ReadFile(dir.File("e.n2"));
    EXPECT_NE(std::string::npos, e.find(".setstate 0 0 0.000000\n.endstates\n")) << e;
    Eval("/e.beginstates 0; /e.saveas {" + dir.File("e.n2") + "}");
    const std::string none = xtest::ReadFile(dir.File("e.n2"));
    EXPECT_EQ(std::string::npos, none.find("states")) << none;
    // The animator without anything loads back.
    EXPECT_TRUE(Run("delete /e; get {" + dir.File("e.n2") + "}")) << none;
    EXPECT_EQ("0", Eval("/e.getnumstates")) << none;
}

}  // namespace
