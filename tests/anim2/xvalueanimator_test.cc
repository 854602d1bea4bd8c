//------------------------------------------------------------------------------
//  Value animators: int, vector, transform and uv keys driving their nodes;
//  warnings for an unset parameter, a missing channel and a first key off
//  time 0; refused layers and key indices; saving and loading back.
//------------------------------------------------------------------------------
#include "anim2/animfixture.h"
#include "anim2/xintanimator.h"
#include "anim2/xvectoranimator.h"
#include "anim2/xtransformanimator.h"
#include "anim2/xuvanimator.h"
#include "scene/xabstractshadernode.h"
#include "kernel/xfileserver2.h"
#include "support/xtestsupport.h"

namespace {

// Adds nothing to AnimTest and only gives these tests their own suite; Eval, Run, Get, SetTime, rc
// and log all come from that fixture.
class ValueAnimatorTest : public AnimTest {};

TEST_F(ValueAnimatorTest, IntKeysRoundHalfUpIntoTheShaderParameter)
{
    Eval("new xabstractshadernode /n; /n.addanimator a; new xintanimator /n/a; /n/a.setvectorname AlphaRef");
    Eval("/n/a.addkey 0 0; /n/a.addkey 1 3");
    auto* node = Get<xAbstractShaderNode>("/n");
    // Keys 0 at time 0 and 3 at time 1 give 3t, which is then rounded half up: 0.5 gives 1.5 and
    // so 2, 0.25 gives 0.75 and so 1, 0.1 gives 0.3 and so 0, and 0.9 gives 2.7 and so 3.
    struct {
        float t;
        int expected;
    } cases[] = {{0.5f, 2}, {0.25f, 1}, {0.1f, 0}, {0.0f, 0}, {0.9f, 3}};
    for (const auto& c : cases) {
        SetTime(c.t);
        node->Animate(xSceneNode::Shader, &rc);
        const xShaderParams& params = node->GetShaderParams();
        ASSERT_TRUE(params.IsParameterValid(xShaderState::AlphaRef));
        EXPECT_EQ(xShaderArg::Int, params.GetArg(xShaderState::AlphaRef).GetType());
        EXPECT_EQ(c.expected, params.GetArg(xShaderState::AlphaRef).GetInt()) << c.t;
    }
    // Transform rendering does not run shader animators.
    SetTime(0.5f);
    // The last case left AlphaRef at 3, from time 0.9. If this pass ran the int animator, time 0.5
    // would turn it into 2, so an unchanged 3 shows that the pass was skipped.
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_EQ(3, node->GetShaderParams().GetArg(xShaderState::AlphaRef).GetInt());
    // A key reads back as its time with one decimal, followed by its integer value.
    EXPECT_EQ("1.0 3", Eval("/n/a.getkeyat 1"));
}

TEST_F(ValueAnimatorTest, VectorKeysInterpolateIntoTheShaderParameter)
{
    Eval("new xabstractshadernode /n; /n.addanimator a; new xvectoranimator /n/a; /n/a.setvectorname MatDiffuse");
    Eval("/n/a.addkey 0 0 0 0 1; /n/a.addkey 2 1 2 4 1");
    // Time 0.5 is a quarter of the way from time 0 to time 2, so each component is a quarter of
    // the way from (0,0,0,1) to (1,2,4,1): (0.25, 0.5, 1, 1).
    SetTime(0.5f);
    Get<xAbstractShaderNode>("/n")->Animate(xSceneNode::Shader, &rc);
    xFloat4 v = Get<xAbstractShaderNode>("/n")->GetShaderParams().GetArg(xShaderState::MatDiffuse).GetFloat4();
    EXPECT_FLOAT_EQ(0.25f, v.x);
    EXPECT_FLOAT_EQ(0.5f, v.y);
    EXPECT_FLOAT_EQ(1.0f, v.z);
    EXPECT_FLOAT_EQ(1.0f, v.w);
    EXPECT_EQ("MatDiffuse", Eval("/n/a.getvectorname"));
    EXPECT_EQ("2", Eval("/n/a.getnumkeys"));
}

TEST_F(ValueAnimatorTest, AnUnsetParameterOnlyWarnsWithTheNodeName)
{
    for (const char* cls : {"xintanimator", "xvectoranimator"}) {
        SCOPED_TRACE(cls);
        Eval("new xabstractshadernode /n; /n.addanimator a; new " + std::string(cls) + " /n/a");
        Eval(std::string("xintanimator") == cls ? "/n/a.addkey 0 1; /n/a.addkey 1 2"
                                                 : "/n/a.addkey 0 1 1 1 1; /n/a.addkey 1 2 2 2 2");
        auto* node = Get<xAbstractShaderNode>("/n");
        for (const char* name : {"", "NoSuchParameter"}) {
            // The empty entry never sets a name, while the second entry sets a name that matches
            // no shader parameter; both end in the same warning.
            if (*name) Eval(std::string("/n/a.setvectorname ") + name);
            // Only the warnings from the two renders below should count.
            log.text.clear();
            node->Animate(xSceneNode::Shader, &rc);
            node->Animate(xSceneNode::Shader, &rc);
            // Every render warns.
            const std::string warning = "WARNING: invalid shader parameter in object 'n'\n";
            EXPECT_EQ(warning + warning, log.text);
            EXPECT_EQ(0, node->GetShaderParams().GetNumValidParams());
            // No string: the Tcl server shows it as ":null:".
            EXPECT_EQ(":null:", Eval("/n/a.getvectorname"));
        }
        // Frees the path /n, so the next class in the loop can create its node there.
        Eval("delete /n");
    }
}

TEST_F(ValueAnimatorTest, AMissingChannelWarnsAndShowsTimeZero)
{
    Eval("new xabstractshadernode /n; /n.addanimator t; /n.addanimator i; /n.addanimator u");
    Eval("new xtransformanimator /n/t; /n/t.setchannel clock; /n/t.addposkey 0 1 2 3; /n/t.addposkey 1 5 5 5");
    Eval("new xintanimator /n/i; /n/i.setchannel clock; /n/i.setvectorname AlphaRef; /n/i.addkey 0 7; "
         "/n/i.addkey 1 9");
    Eval("new xuvanimator /n/u; /n/u.setchannel clock; /n/u.addposkey 1 0 0.25 0.5; /n/u.addposkey 1 1 1 1");
    auto* node = Get<xAbstractShaderNode>("/n");
    // Each of the two renders runs a transform pass and then a shader pass, so every animator that
    // reaches its channel lookup does so once per render.
    for (int render = 0; render < 2; render++) {
        node->Animate(xSceneNode::Transform, &rc);
        node->Animate(xSceneNode::Shader, &rc);
    }
    for (const char* cls : {"xTransformAnimator", "xIntAnimator", "xUvAnimator"}) {
        std::string warning = std::string("Warning: ") + cls + "::Animate() ChannelVariable 'clock' not found!\n";
        // Searching again from just past the first match finds a second copy of the warning only
        // if the animator warned in both renders.
        size_t first = log.text.find(warning);
        ASSERT_NE(std::string::npos, first) << log.text;
        EXPECT_NE(std::string::npos, log.text.find(warning, first + 1)) << "once per render: " << log.text;
    }
    // With no channel, each animator samples at time 0: the first position key (1,2,3), the int
    // key 7, and the layer-1 UV key (0.25, 0.5).
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
    EXPECT_EQ(7, node->GetShaderParams().GetArg(xShaderState::AlphaRef).GetInt());
    EXPECT_EQ(vector2(0.25f, 0.5f), node->GetUvPos(1));

    // A variable that holds no float is no time either.
    xVariable::Handle wind = xVariableServer::Instance()->GetVariableHandleByName("wind");
    // The variable exists in the render context, but it holds a vector4, so the transform animator
    // still reports it as not found and keeps sampling at time 0.
    rc.GetVariableContext().AddVariable(xVariable(wind, vector4(1, 0, 0, 0.5f)));
    Eval("/n/t.setchannel wind");
    node->Animate(xSceneNode::Transform, &rc);
    EXPECT_TRUE(log.Has("Warning: xTransformAnimator::Animate() ChannelVariable 'wind' not found!\n")) << log.text;
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
}

TEST_F(ValueAnimatorTest, EachTransformArraySamplesOnItsOwn)
{
    Eval("new xtransformnode /n; /n.setposition 1 2 3; /n.setscale 2 2 2; /n.addanimator a; "
         "new xtransformanimator /n/a");
    Eval("/n/a.addeulerkey 0 0 0 0; /n/a.addeulerkey 2 0 180 0");
    // One scale key cannot be sampled: the node's own scale stays.
    Eval("/n/a.addscalekey 0 9 9 9");
    auto* node = Get<xTransformNode>("/n");
    // At time 1 the euler keys are halfway from 0 to 180 degrees about y, and 90 degrees is about
    // 1.5707964 radians.
    SetTime(1.0f);
    node->Animate(xSceneNode::Transform, &rc);
    // There are no position keys, so the position set on the node stays as it was.
    EXPECT_EQ(vector3(1, 2, 3), node->GetPosition());
    EXPECT_EQ(vector3(2, 2, 2), node->GetScale());
    EXPECT_TRUE(node->IsEulerMode());
    EXPECT_NEAR(1.5707964f, node->GetEuler().y, 1e-5f);
    // Shader rendering does not run transform animators.
    SetTime(0.0f);
    // At time 0 a transform pass would turn the euler back to 0, so the unchanged 90 degrees shows
    // that the shader pass skipped this animator.
    node->Animate(xSceneNode::Shader, &rc);
    EXPECT_NEAR(1.5707964f, node->GetEuler().y, 1e-5f);
}

TEST_F(ValueAnimatorTest, UvKeysOnOneLayerChangeOnlyThatLayer)
{
    Eval("new xabstractshadernode /n; /n.addanimator a; new xuvanimator /n/a");
    Eval("/n/a.addposkey 2 0 0 0; /n/a.addposkey 2 1 1 0.5");
    Eval("/n/a.addeulerkey 2 0 0 0; /n/a.addeulerkey 2 1 90 0");
    Eval("/n/a.addscalekey 2 0 1 1; /n/a.addscalekey 2 1 3 5");
    // Gives the other layers a value that no layer-2 key produces, so any write to the wrong layer
    // would show.
    for (int layer : {0, 1, 3}) Eval("/n.setuvpos " + std::to_string(layer) + " 0.125 0.125");
    auto* node = Get<xAbstractShaderNode>("/n");
    // At time 0.5 layer 2 is halfway between its keys: position (0.5, 0.25), euler x 45 degrees
    // (about 0.785398 radians), and scale (2, 3).
    SetTime(0.5f);
    node->Animate(xSceneNode::Shader, &rc);
    EXPECT_EQ(vector2(0.5f, 0.25f), node->GetUvPos(2));
    EXPECT_NEAR(0.78539819f, node->GetUvEuler(2).x, 1e-6f);
    EXPECT_EQ(vector2(2.0f, 3.0f), node->GetUvScale(2));
    for (int layer : {0, 1, 3}) {
        EXPECT_EQ(vector2(0.125f, 0.125f), node->GetUvPos(layer)) << layer;
        EXPECT_EQ(vector2(0.0f, 0.0f), node->GetUvEuler(layer)) << layer;
        EXPECT_EQ(vector2(1.0f, 1.0f), node->GetUvScale(layer)) << layer;
    }
    EXPECT_EQ("2", Eval("/n/a.getnumposkeys 2"));
    EXPECT_EQ("0", Eval("/n/a.getnumposkeys 0"));
}

TEST_F(ValueAnimatorTest, RefusedLayersAndKeyIndicesFailTheLine)
{
    Eval("new xuvanimator /u; /u.addposkey 0 0 1 1");
    Eval("new xtransformanimator /t; /t.addposkey 0 1 1 1");
    Eval("new xintanimator /i; new xvectoranimator /v");
    // Layer 4 is refused, and so is layer -1; layer 0 has only one position key and no scale key;
    // /t has one position key and no euler or scale keys; /i and /v have no keys at all; and
    // ":null:" is refused as a vector name.
    for (const char* line : {"/u.addposkey 4 0 1 1", "/u.addeulerkey -1 0 1 1", "/u.getnumscalekeys 4",
                             "/u.getposkeyat 0 1", "/u.getposkeyat 5 0", "/u.getscalekeyat 0 0",
                             "/t.getposkeyat 1", "/t.geteulerkeyat 0", "/t.getscalekeyat -1", "/i.getkeyat 0",
                             "/v.getkeyat -1", "/i.setvectorname :null:"}) {
        EXPECT_FALSE(Run(line)) << line;
    }
    // None of the refused lines added a key to layer 0.
    EXPECT_EQ("1", Eval("/u.getnumposkeys 0"));
}

TEST_F(ValueAnimatorTest, AFirstKeyOffTimeZeroIsReported)
{
    // The position track starts at time 0 and stays silent; the scale track starts at 0.5 and is
    // reported.
    Eval("new xtransformanimator /t; /t.addposkey 0 0 0 0; /t.addscalekey 0.5 1 1 1; /t.addscalekey 1 2 2 2");
    EXPECT_FALSE(log.Has("first position key")) << log.text;
    EXPECT_TRUE(log.Has("Warning: first scale key of animator 't' is at time 0.500000 instead of 0")) << log.text;
    // Reported once, at the first key, and such keys are not sampled.
    EXPECT_EQ(log.text.find("first scale key"), log.text.rfind("first scale key"));
    Eval("new xintanimator /i; /i.addkey 2 1");
    EXPECT_TRUE(log.Has("first key of animator 'i'")) << log.text;
}

TEST_F(ValueAnimatorTest, SavedAnimatorsLoadBackWithTheirKeys)
{
    xtest::TempDir dir;
    Eval("new xtransformanimator /t; /t.addposkey 0 1 2 3; /t.addeulerkey 0 90 0 -45; /t.addscalekey 0 1 1 1");
    EXPECT_EQ("0.0 90.0 0.0 -45.0", Eval("/t.geteulerkeyat 0"));
    Eval("new xuvanimator /u; /u.addscalekey 3 0 2 2; /u.addeulerkey 1 0 90 0; /u.addposkey 1 1 0.5 0.5");
    Eval("new xintanimator /i; /i.setvectorname CullMode; /i.addkey 0 2; /i.addkey 1 3");
    Eval("new xvectoranimator /v; /v.addkey 0 1 2 3 4");
    for (const char* name : {"t", "u", "i", "v"}) {
        Eval(std::string("/") + name + ".saveas {" + dir.File(name) + ".n2}");
    }
    const std::string t = xtest::ReadFile(dir.File("t.n2"));
    // The channel and the loop type were never set here, yet the file still writes them. Each kind
    // of key follows in the order position, euler, scale.
    const std::string order = ".setchannel \"time\"\n.setlooptype \"loop\"\n"
                              ".addposkey 0.000000 1.000000 2.000000 3.000000\n"
                              ".addeulerkey 0.000000 90.000000 0.000000 -45.000000\n"
                              ".addscalekey 0.000000 1.000000 1.000000 1.000000\n";
    EXPECT_NE(std::string::npos, t.find(order)) << t;
    // Layer by layer; in a layer positions, eulers, scales.
    const std::string u = xtest::ReadFile(dir.File("u.n2"));
    // The scale key on layer 3 was added first, but it is written last, because lower layers come
    // first.
    EXPECT_NE(std::string::npos, u.find(".addposkey 1 1.000000 0.500000 0.500000\n"
                                        ".addeulerkey 1 0.000000 90.000000 0.000000\n"
                                        ".addscalekey 3 0.000000 2.000000 2.000000\n"))
        << u;
    EXPECT_NE(std::string::npos, xtest::ReadFile(dir.File("i.n2")).find(".setvectorname \"CullMode\"\n.addkey 0.000000 2\n"));
    // A vector animator whose name was never set writes no setvectorname line.
    EXPECT_EQ(std::string::npos, xtest::ReadFile(dir.File("v.n2")).find(".setvectorname"));

    Eval("delete /t; delete /u; delete /i; delete /v");
    // Loading each file from the root rebuilds the object under its saved name, so the same paths
    // answer again.
    for (const char* name : {"t", "u", "i", "v"}) Eval("sel /; get {" + dir.File(name) + ".n2}");
    EXPECT_EQ("0.0 90.0 0.0 -45.0", Eval("/t.geteulerkeyat 0"));
    // A UV euler key reads back as its time followed by its two angles.
    EXPECT_EQ("0.0 90.0 0.0", Eval("/u.geteulerkeyat 1 0"));
    EXPECT_EQ("1", Eval("/u.getnumscalekeys 3"));
    EXPECT_EQ("CullMode", Eval("/i.getvectorname"));
    EXPECT_EQ("1.0 3", Eval("/i.getkeyat 1"));
    EXPECT_EQ("0.0 1.0 2.0 3.0 4.0", Eval("/v.getkeyat 0"));
}

}  // namespace
