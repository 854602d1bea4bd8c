//------------------------------------------------------------------------------
//  The environment manager's wind and light, and the tech tree's set of
//  built specializations.
//------------------------------------------------------------------------------
#include "scholix/worldfixture.h"
#include <cmath>

// Tests the environment manager's wind, light and rendering, and the tech tree, on the fixture's
// world. Each wind frame is one Trigger after the clock is set: the first Trigger only records the
// time, and later ones move the angle by the time passed, turning the drift back at the limits.
// Render hands the last wind to GfxObject and sets the light from month and day. Using the manager
// while closed is fatal, and the tech tree keeps built specializations sorted, once each and in
// range.
class EnvironmentTest : public WorldTest {
protected:
    // Frames of the wind at the given clock values; the angles after each.
    std::vector<float> Frames(double start, double step, int n)
    {
        std::vector<float> angles;
        for (int i = 0; i < n; i++) {
            // Setting the clock before each Trigger makes every frame see exactly step seconds, so
            // the angles depend only on start, step and n.
            gt->SetSystemTime(start + i * step);
            env->Trigger();
            angles.push_back(env->GetWindAngle());
        }
        return angles;
    }
};

TEST_F(EnvironmentTest, TheFirstFrameOnlyRecordsTheClock)
{
    gt->SetSystemTime(40.0);
    env->Trigger();
    // With no earlier clock value there is no elapsed time, so the wind stays along +z with angle
    // 0.
    EXPECT_EQ(vector3(0.0f, 0.0f, 1.0f), env->GetWindDirection());
    EXPECT_EQ(0.0f, env->GetWindAngle());

    // A frame without clock time still moves by at most the smallest step.
    env->Trigger();
    EXPECT_LE(std::fabs(env->GetWindAngle()), 999 * 0.00001 * 0.034906585 * 0.001 + 1e-12);
}

TEST_F(EnvironmentTest, TheDriftTurnsBackBeyondFiftyDegrees)
{
    gt->SetSystemTime(0.0);
    env->Trigger();
    // 0.9 radians lies beyond fifty degrees (about 0.87 radians), so the next frame must reverse
    // the drift.
    env->SetWindAngle(0.9f);
    gt->SetSystemTime(1.0);
    env->Trigger();
    EXPECT_EQ(-1.0f, env->GetWindDrift());
    EXPECT_LE(env->GetWindAngle(), 0.9f);
    const vector3& w = env->GetWindDirection();
    // The direction is the angle laid on the xz plane: x is its sine, z its cosine, y stays 0.
    EXPECT_NEAR(std::sin(env->GetWindAngle()), w.x, 1e-6);
    EXPECT_EQ(0.0f, w.y);
    EXPECT_NEAR(std::cos(env->GetWindAngle()), w.z, 1e-6);

    // The mirrored angle past minus fifty degrees turns the drift positive.
    env->SetWindAngle(-0.9f);
    gt->SetSystemTime(2.0);
    env->Trigger();
    EXPECT_EQ(1.0f, env->GetWindDrift());
}

TEST_F(EnvironmentTest, EveryOpenRepeatsTheWindAndTheGameGeneratorIsLeftAlone)
{
    // Seed, draw once and reseed: the next x_rand must return that value unless the wind frames
    // drew from the game's generator.
    x_srand(1234);
    const int next = x_rand();
    x_srand(1234);
    std::vector<float> first = Frames(0.0, 0.5, 400);
    EXPECT_EQ(next, x_rand()) << "the wind drew from the game's generator";
    env->Close();
    env->Open();
    // A different seed before the second pass shows that the wind ignores the game's generator,
    // and Close then Open must restart the same sequence.
    x_srand(99);
    std::vector<float> second = Frames(0.0, 0.5, 400);
    EXPECT_EQ(first, second);
    // Two degrees per second at most.
    for (size_t i = 1; i < first.size(); i++) EXPECT_LE(std::fabs(first[i] - first[i - 1]), 0.5 * 0.0349066 + 1e-6);
    // A final angle of 0 would mean the wind never moved, and the equal runs above would prove
    // nothing.
    EXPECT_NE(0.0f, first.back());
}

TEST_F(EnvironmentTest, TheLightRunsThroughTheYear)
{
    // Month 4, day 15 gives 3 + 15/28 ≈ 3.536, the month counted from 0 plus the share of a 28-day
    // month.
    EXPECT_DOUBLE_EQ(3.0 + 15.0 / 28.0, EnvironmentManager::LightTime(4, 15));
    gt->SetMonth(4);
    gt->SetDay(15);
    // With the counter reset, the check below sees exactly the one object that env->Render draws.
    GfxObject::ResetNumRendered();
    env->Render();
    EXPECT_DOUBLE_EQ(3.0 + 15.0 / 28.0, env->GetLight().GetTime());
    EXPECT_STREQ("/resource/light", env->GetLight().GetResourceName().Get());
    EXPECT_FALSE(env->GetLight().GetLoadResource());
    EXPECT_EQ(1, GfxObject::GetNumRendered());
}

TEST_F(EnvironmentTest, UseBeforeOpeningIsABrokenInvariant)
{
    env->Close();
    // The expected message is a regex, hence the escaped parentheses.
    X_EXPECT_FATAL(env->Trigger(), "this->IsOpen\\(\\)");
    X_EXPECT_FATAL(env->Render(), "this->IsOpen\\(\\)");
}

TEST_F(EnvironmentTest, TheObjectsSwayWithTheWindOfTheLastRenderedFrame)
{
    // Turn the wind well away from +z.
    gt->SetSystemTime(0.0);
    env->Trigger();
    env->SetWindAngle(0.8f);
    gt->SetSystemTime(1.0);
    env->Trigger();
    const vector3 wind = env->GetWindDirection();
    ASSERT_GT(std::fabs(wind.x), 0.5f);

    // Not handed over before the environment renders its frame.
    GfxObject g;
    g.Render();
    EXPECT_EQ(GfxObject::WindAngle(matrix44(), vector3(0.0f, 0.0f, 1.0f)), g.GetShaderWindDirection());
    env->Render();
    g.Render();
    EXPECT_EQ(GfxObject::WindAngle(matrix44(), wind), g.GetShaderWindDirection());

    // A closed environment leaves still air along +z behind.
    env->Close();
    g.Render();
    EXPECT_EQ(GfxObject::WindAngle(matrix44(), vector3(0.0f, 0.0f, 1.0f)), g.GetShaderWindDirection());
    env->Open();
}

TEST_F(EnvironmentTest, TheTechTreeKeepsBuiltSpecializationsSortedOnce)
{
    // Duplicates and out-of-order values go in; the list must come out sorted, with each value
    // once.
    for (int spec : {40, 3, 40, 87, 0, 3}) techTree->AddBuiltSpecialization(spec);
    std::vector<int> built;
    for (int i = 0; i < techTree->GetNumBuilt(); i++) built.push_back(techTree->GetBuiltAt(i));
    EXPECT_EQ((std::vector<int>{0, 3, 40, 87}), built);
    EXPECT_TRUE(techTree->IsBuilt(40));
    EXPECT_FALSE(techTree->IsBuilt(41));
    // 88 and -1 trip the range checks, while 87 and 0 were accepted above.
    X_EXPECT_FATAL(techTree->AddBuiltSpecialization(88), "spec <= StructureSpecialization::NumSpecializations");
    X_EXPECT_FATAL(techTree->AddBuiltSpecialization(-1), "spec >= 0");
}
