//------------------------------------------------------------------------------
//  Animators: channels, loop types, saving and key sampling.
//------------------------------------------------------------------------------
#include "script/tclfixture.h"
#include "app/packages.h"
#include "anim2/xkeyanimator.h"
#include "variable/xvariableserver.h"
#include <cmath>

namespace {

// The fixture registers the packages and then creates the variable server at
// /sys/servers/variable, because the channel test reads declared names back through
// xVariableServer::Instance().
class AnimatorTest : public TclTest {
protected:
    void SetUp() override
    {
        TclTest::SetUp();
        x_addpackages(ks);
        ASSERT_TRUE(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
    }
};

TEST_F(AnimatorTest, ChannelAndLoopTypeTexts)
{
    Eval("new xanimator /a");
    EXPECT_EQ("time", Eval("/a.getchannel"));
    EXPECT_EQ("loop", Eval("/a.getlooptype"));
    struct {
        const char* text;
        const char* loopType;
    } cases[] = {{"loop", "loop"}, {"LOOP", "oneshot"}, {"once", "oneshot"}, {"", "oneshot"}, {"oneshot", "oneshot"}};
    for (const auto& c : cases) {
        // The braces pass the text as one Tcl argument, so the empty case still calls setlooptype
        // with an empty string instead of with no argument.
        Eval(std::string("/a.setlooptype {") + c.text + "}");
        EXPECT_EQ(c.loopType, Eval("/a.getlooptype")) << c.text;
    }
    // A name nobody declared yet is declared on the spot.
    Eval("/a.setchannel fresh41");
    EXPECT_EQ("fresh41", Eval("/a.getchannel"));
    EXPECT_NE(xVariable::InvalidHandle, xVariableServer::Instance()->FindVariableHandleByName("fresh41"));
}

TEST_F(AnimatorTest, RefusedArgumentsFailTheLineAndChangeNothing)
{
    Eval("new xtransformnode /n");
    Eval("/n.addanimator x");
    for (const char* line : {"/n.setrenderpri 128", "/n.setrenderpri -128", "/n.getanimatorat 1",
                             "/n.getanimatorat -1", "/n.addanimator {}"}) {
        // Each line must be refused: 128 and -128 are outside the priority range, index 1 is past
        // the single animator, -1 is negative, and {} is an empty animator name.
        EXPECT_FALSE(Run(line)) << line;
    }
    // The refused lines changed nothing: the priority is still 0 and there is still one animator,
    // while -127 is accepted below.
    EXPECT_EQ("0", Eval("/n.getrenderpri"));
    EXPECT_EQ("1", Eval("/n.getnumanimators"));
    Eval("/n.setrenderpri -127");
    EXPECT_EQ("-127", Eval("/n.getrenderpri"));
}

TEST_F(AnimatorTest, SampleKeyTable)
{
    auto* anim = static_cast<xKeyAnimator*>(ks->New("xkeyanimator", "/k"));
    xArray<xAnimKey<vector4>> keys(4, 4);
    // Three keys at 0, 1 and 2 s, where x is ten times the key time and y equals it, so a sampled
    // x of 15 means time 1.5.
    for (float t : {0.0f, 1.0f, 2.0f}) keys.Append(xAnimKey<vector4>(t, vector4(t * 10, t, -t, 1)));
    struct {
        xAnimator::LoopType loop;
        float t;
        float expected;
    } cases[] = {{xAnimator::Loop, 2.5f, 5},    {xAnimator::Loop, 2.0f, 0},       {xAnimator::Loop, -0.5f, 15},
                 {xAnimator::OneShot, 2.5f, 19.99f}, {xAnimator::OneShot, -1.0f, 0}, {xAnimator::OneShot, 0.5f, 5}};
    for (const auto& c : cases) {
        anim->SetLoopType(c.loop);
        vector4 out;
        ASSERT_TRUE(anim->SampleKey(c.t, keys, out)) << c.t;
        EXPECT_NEAR(c.expected, out.x, 1e-3f) << c.loop << " " << c.t;
        EXPECT_NEAR(c.expected / 10, out.y, 1e-3f);
    }
    // Unsampleable: one key, a last time of 0, a first time other than 0.
    const vector4 untouched(7, 7, 7, 7);
    std::vector<std::vector<float>> bad = {{0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}};
    for (const auto& times : bad) {
        xArray<xAnimKey<vector4>> k(4, 4);
        for (float t : times) k.Append(xAnimKey<vector4>(t, vector4(1, 1, 1, 1)));
        vector4 out = untouched;
        // A refused table returns false and must leave out exactly as the caller set it.
        EXPECT_FALSE(anim->SampleKey(1.0f, k, out));
        EXPECT_EQ(untouched, out);
    }
    anim->Release();
}

}  // namespace
