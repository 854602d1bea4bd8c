//------------------------------------------------------------------------------
//  The developer windows that work on the live scene, on the offscreen
//  device with the shipped skin and every class package, driven by
//  injected mouse input: the graphics object browser loading through the
//  node list, and the scene control window on the standard light and a
//  skin animator of two states. Screenshots land in the screenshot folder;
//  nothing compares them.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "gui/shippedgui.h"
#include "app/packages.h"
#include "deformers/xskinanimator.h"
#include "gui/xguislider2.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "platform/display/xoswindow.h"
#include "resource/xshaderstate.h"
#include "scene/xlightnode.h"
#include "scene/xtransformnode.h"
#include "scenetools/xguigraphicsbrowserwindow.h"
#include "scenetools/xguiscenecontrolwindow.h"
#include "support/xtestsupport.h"
#include "tools/xnodelist.h"
#include "variable/xvariablecontext.h"
#include "variable/xvariableserver.h"
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
// Has no members of its own. It exists so the kernel can create an event listener under its own
// class name.
class SceneToolsEar : public GuiEar {};
} // namespace

// The class is based on xguiwidget and adds no script commands.
X_IMPLEMENT_CLASS_NOCMDS(SceneToolsEar, "xguiwidget");

// Registers the ear's module. SetUp must call this before it creates "scenetoolsear" by name.
static void AddSceneToolsEar(xKernelServer* ks)
{
    X_ADD_MODULE(ks, SceneToolsEar, "scenetoolsear");
}

namespace {

// The light's euler angles are in radians, so slider degrees are compared against fractions of Pi.
const float Pi = 3.14159265358979f;

class SceneToolsTest : public ShippedGuiTest {
protected:
    // Order matters here: the packages and the ear module must be registered before the windows
    // and the ear are created by class name. The variable server holds the channel weights and
    // chnCharState that the scene control window reads and writes.
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        x_addpackages(ks);
        AddSceneToolsEar(ks);
        vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
        gui->SetRootWindow("RootWindow");
        StopClock();
        ear = static_cast<SceneToolsEar*>(ks->New("scenetoolsear", "/res/ear"));
        gui->RegisterEventListener(ear);
        // The browser's load and append go through this node list. One test resets it to show that
        // they then fail.
        nodeList = std::make_unique<xNodeList>();
        // Created up front so that the screenshots in the tests have a folder to write into.
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        if (xRoot* r = ks->Lookup("/res")) r->Release();
        // The loop takes the head again each time, so it ends only because each Release unlinks
        // the child from the root window.
        if (xRoot* w = ks->Lookup("/gui/RootWindow")) {
            while (xRoot* c = w->GetHead()) c->Release();
        }
        nodeList.reset();
        if (xRoot* u = ks->Lookup("/usr")) u->Release();
        if (vars) vars->Release();
        ShippedGuiTest::TearDown();
    }
    // Clicks 30% of the way across line i, at its vertical middle. For example, i = 1 lands 1.5
    // line heights below the view's top.
    void ClickLine(xGuiTextView* view, int i)
    {
        const xGuiRect r = view->GetScreenSpaceRect();
        Click(r.left + 0.3f * r.Width(), r.top + (i + 0.5f) * view->GetLineHeight());
    }
    // Moves a slider's knob as a drag would leave it; a frame reports it.
    void SetSlider(xGuiHoriSliderGroup* g, float value)
    {
        // The knob's value is counted from minValue. With a minValue of -90, for example, a value
        // of -45 puts the knob at 45.
        g->GetSlider()->SetCurValue(value - g->minValue);
        Frame();
    }
    // Six frames let the windows finish updating before a screenshot or a check on rebuilt
    // windows.
    void Settle()
    {
        for (int i = 0; i < 6; i++) Frame();
    }
    // Returns child names in list order, or an empty vector when the path does not exist.
    std::vector<std::string> Children(const char* path)
    {
        std::vector<std::string> r;
        if (xRoot* p = ks->Lookup(path)) {
            for (xRoot* c = p->GetHead(); c; c = c->GetSucc()) r.push_back(c->GetName());
        }
        return r;
    }
    // Always reads the standard light at its fixed path, so a light must already exist there.
    vector4 LightParam(int param)
    {
        auto* light = static_cast<xLightNode*>(ks->Lookup("/usr/scene/default/stdlight/l"));
        const xFloat4 f = light->GetShaderParams().GetArg(param).GetFloat4();
        return vector4(f.x, f.y, f.z, f.w);
    }
    // A character's animator below "/usr/scene": "idle" weighs the
    // channels "arm%s" and "legs", "walk" the channel "stride".
    xSkinAnimator* MakeAnimator()
    {
        // The animator has one root joint (parent -1) and two states. BeginClips takes the state
        // index and its clip count.
        auto* a = static_cast<xSkinAnimator*>(ks->New("xskinanimator", "/usr/scene/hero/shape/anim"));
        a->BeginJoints(1);
        a->SetJoint(0, -1, vector3(0, 0, 0), quaternion(), vector3(1, 1, 1));
        a->BeginStates(2);
        a->SetState(0, 0, 0.0f);
        a->SetStateName(0, "idle");
        a->SetState(1, 0, 0.2f);
        a->SetStateName(1, "walk");
        a->BeginClips(0, 2);
        a->SetClip(0, 0, "arm%s");
        a->SetClip(0, 1, "legs");
        a->BeginClips(1, 1);
        a->SetClip(1, 0, "stride");
        return a;
    }
    // Each channel slider writes a global float variable named after its channel, which is looked
    // up here.
    float GlobalFloat(const char* name)
    {
        return vars->GetFloatVariable(vars->FindVariableHandleByName(name));
    }

    xVariableServer* vars = nullptr;
    SceneToolsEar* ear = nullptr;
    std::unique_ptr<xNodeList> nodeList;
};

TEST_F(SceneToolsTest, GraphicsBrowserLoadsAndAppendsThroughTheNodeList)
{
    // A graphics library of one category with one object file.
    xtest::TempDir proj;
    // A single category, houses, holding the one object file.
    std::filesystem::create_directories(proj.File("export/gfxlib/houses"));
    const std::string house = proj.File("export/gfxlib/houses/house.n2");
    xString result;
    // The node is saved and then deleted, so only the file remains and /usr/scene starts empty.
    ASSERT_TRUE(tcl->Run(("new xtransformnode /house; /house.setposition 1 2 3; /house.saveas {" + house +
                          "}; delete /house").c_str(), result)) << result.Get();
    // The trailing slash lets the browser's default directory, proj:export/gfxlib, resolve inside
    // the temporary project.
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("proj", (proj.Path() + "/").c_str()));

    auto* w = static_cast<xGuiGraphicsBrowserWindow*>(gui->NewWindow("xguigraphicsbrowserwindow", true));
    ASSERT_TRUE(w);
    Frame();
    EXPECT_STREQ("Graphics Object Browser", w->GetTitle());
    xGuiCategoryBrowser* browser = w->GetCategoryBrowser();
    ASSERT_TRUE(browser);
    EXPECT_STREQ("proj:export/gfxlib", browser->GetDirectory());
    EXPECT_TRUE(browser->GetSelectByLetter());
    EXPECT_STREQ("Append", w->GetAddButton()->GetText());
    EXPECT_STREQ("Reset Time", w->GetTimeButton()->GetText());

    // An empty path loads nothing.
    EXPECT_FALSE(xGuiGraphicsBrowserWindow::LoadObject(""));
    EXPECT_EQ(std::vector<std::string>{}, Children("/usr/scene"));

    // The frame between the two clicks fills the file lister for the chosen category.
    ClickLine(browser->GetCatLister(), 0);
    Frame();
    ClickLine(browser->GetFileLister(), 0);
    EXPECT_EQ("proj:export/gfxlib/houses/house.n2", std::string(browser->GetSelectedPath().Get()));
    // Load resets the time below 1 and builds the scene from the default light and house.1, which
    // holds the saved node with its position.
    ClickOn(w->GetLoadButton());
    EXPECT_LT(time->GetTime(), 1.0);
    EXPECT_EQ((std::vector<std::string>{"default", "house.1"}), Children("/usr/scene"));
    EXPECT_TRUE(ks->Lookup("/usr/scene/default/stdlight/l"));
    EXPECT_EQ(vector3(1, 2, 3), static_cast<xTransformNode*>(ks->Lookup("/usr/scene/house.1/house"))->GetPosition());

    // A frame takes the time past 1.0, so the next check shows that Append resets it too.
    Frame();
    EXPECT_GT(time->GetTime(), 1.0);
    ClickOn(w->GetAddButton());
    EXPECT_LT(time->GetTime(), 1.0);
    EXPECT_EQ((std::vector<std::string>{"default", "house.1", "house.2"}), Children("/usr/scene"));
    // Load starts afresh: the light and the one object.
    ClickOn(w->GetLoadButton());
    EXPECT_EQ((std::vector<std::string>{"default", "house.1"}), Children("/usr/scene"));
    Frame();
    ClickOn(w->GetTimeButton());
    EXPECT_LT(time->GetTime(), 1.0);
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/graphicsbrowser.bmp"));

    // Without a node list nothing is loaded, and nothing breaks.
    nodeList.reset();
    EXPECT_FALSE(xGuiGraphicsBrowserWindow::LoadObject(house.c_str()));
    EXPECT_FALSE(xGuiGraphicsBrowserWindow::AppendObject(house.c_str()));
}

TEST_F(SceneToolsTest, SceneControlTurnsAndColoursTheStandardLight)
{
    // Creates the light at /usr/scene/default/stdlight/l that LightParam reads.
    nodeList->AddDefaultLight();
    auto* w = static_cast<xGuiSceneControlWindow*>(gui->NewWindow("xguiscenecontrolwindow", true));
    ASSERT_TRUE(w);
    Frame();
    Frame();
    // Opening the window leaves the light as it was.
    EXPECT_NEAR(0.3f, LightParam(xShaderState::LightAmbient).x, 1e-5f);
    EXPECT_NEAR(1.0f, LightParam(xShaderState::LightSpecular).x, 1e-5f);
    EXPECT_NEAR(1.0f, w->GetSpecular()->GetColor().x, 1e-5f);
    EXPECT_STREQ("Scene Control", w->GetTitle());
    // Without a character: the five light controls only.
    EXPECT_FALSE(w->AnimControlsShown());
    EXPECT_EQ(nullptr, w->GetAnimStates());
    // The window is 0.3 high with only the light controls, and 0.5 high once the animation
    // controls are shown.
    EXPECT_RECT(0, 0, 0.4f, 0.3f, w->GetRect());
    // The standard light points down.
    EXPECT_NEAR(-90.0f, w->GetLightVert()->GetValue(), 1e-3f);

    // A horizontal slider at 90 and a vertical one at -45 give euler y = Pi/2 and x = -Pi/4, so
    // degrees become radians and z is untouched.
    SetSlider(w->GetLightHori(), 90.0f);
    SetSlider(w->GetLightVert(), -45.0f);
    const vector3 euler = static_cast<xTransformNode*>(ks->Lookup("/usr/scene/default/stdlight"))->GetEuler();
    EXPECT_NEAR(-Pi / 4, euler.x, 1e-4f);
    EXPECT_NEAR(Pi / 2, euler.y, 1e-4f);
    EXPECT_EQ(0.0f, euler.z);

    // Half the diffuse intensity: the light's parameter follows.
    xGuiColorSliderGroup* diffuse = w->GetDiffuse();
    // Below 0.9 shows that the diffuse value actually dropped, not merely that it matches the
    // shown colour.
    diffuse->GetSlider()->SetCurValue(0.5f);
    Frame();
    const vector4 d = LightParam(xShaderState::LightDiffuse);
    EXPECT_NEAR(diffuse->GetColor().x, d.x, 1e-5f);
    EXPECT_LT(d.x, 0.9f);
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/scenecontrol_light.bmp"));
}

TEST_F(SceneToolsTest, SceneControlWeighsTheChannelsOfTheSelectedState)
{
    nodeList->AddDefaultLight();
    xSkinAnimator* anim = MakeAnimator();
    auto* w = static_cast<xGuiSceneControlWindow*>(gui->NewWindow("xguiscenecontrolwindow", true));
    ASSERT_TRUE(w);
    Frame();
    // The window finds the animator under /usr/scene on its own.
    EXPECT_EQ(anim, w->GetSkinAnimator());
    EXPECT_TRUE(w->AnimControlsShown());
    EXPECT_RECT(0, 0, 0.4f, 0.5f, w->GetRect());
    xGuiTextView* states = w->GetAnimStates();
    ASSERT_TRUE(states);
    ASSERT_EQ(2, states->GetNumLines());
    EXPECT_STREQ("walk", states->GetLine(1));
    EXPECT_STREQ("AnimStates:", w->GetStatesLabel()->GetText());
    EXPECT_STREQ("WeightChannels:", w->GetChnLabel()->GetText());

    // State 0: its two channels; a "%s" in a name is shown as written.
    ASSERT_EQ(2, w->GetNumChannelSliders());
    xGuiHoriSliderGroup* arm = w->GetChannelSlider(0);
    EXPECT_STREQ("arm%s", arm->GetName());
    EXPECT_STREQ("arm%s", arm->GetLeftLabel()->GetText());
    // The right label shows the weight to two decimals. A slider value of 50 shows as 0.50 and
    // stores 0.5 in the arm%s variable.
    EXPECT_STREQ("1.00", arm->GetRightLabel()->GetText());
    SetSlider(arm, 50.0f);
    Frame();
    EXPECT_STREQ("0.50", arm->GetRightLabel()->GetText());
    EXPECT_FLOAT_EQ(0.5f, GlobalFloat("arm%s"));
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/scenecontrol.bmp"));

    // Clicking state 1 stores 1 in chnCharState and rebuilds the sliders for that state. The old
    // slider is hidden, not destroyed, so arm can still be queried.
    ClickLine(states, 1);
    const xVariable::Handle stateVar = vars->FindVariableHandleByName("chnCharState");
    ASSERT_NE(xVariable::InvalidHandle, stateVar);
    EXPECT_EQ(1, vars->GetIntVariable(stateVar));
    ASSERT_EQ(1, w->GetNumChannelSliders());
    EXPECT_STREQ("stride", w->GetChannelSlider(0)->GetName());
    EXPECT_FALSE(arm->IsShown());
    // The list follows the variable, whoever sets it.
    vars->SetIntVariable(stateVar, 0);
    Frame();
    EXPECT_EQ(0, states->GetSelectionIndex());

    // The character goes: the window reopens without animation controls.
    ks->Lookup("/usr/scene/hero")->Release();
    Settle();
    Settle();
    std::vector<xGuiSceneControlWindow*> open;
    for (xRoot* c = ks->Lookup("/gui/RootWindow")->GetHead(); c; c = c->GetSucc()) {
        if (c->IsA("xguiscenecontrolwindow")) open.push_back(static_cast<xGuiSceneControlWindow*>(c));
    }
    ASSERT_EQ(1u, open.size());
    EXPECT_FALSE(open[0]->AnimControlsShown());
    EXPECT_RECT(0, 0, 0.4f, 0.3f, open[0]->GetRect());
}

TEST_F(SceneToolsTest, SceneControlCopesWithAPartialLightAndAnAnimatorWithoutStates)
{
    // A light without ambient: white shown, the parameter never written.
    xString result;
    // The light gets only a diffuse value, so its ambient parameter is never set.
    ASSERT_TRUE(tcl->Run("new xtransformnode /usr/scene/default/stdlight; new xlightnode /usr/scene/default/stdlight/l; "
                         "/usr/scene/default/stdlight/l.setvector LightDiffuse 0.5 0.5 0.5 1",
                         result)) << result.Get();
    // The animator has no states, so the list and the channel sliders are shown but empty.
    ks->New("xskinanimator", "/usr/scene/empty/anim");
    auto* w = static_cast<xGuiSceneControlWindow*>(gui->NewWindow("xguiscenecontrolwindow", true));
    Frame();
    // Ambient shows white; diffuse as the light has it.
    EXPECT_NEAR(1.0f, w->GetAmbient()->GetColor().x, 1e-5f);
    EXPECT_NEAR(0.5f, w->GetDiffuse()->GetIntensity(), 1e-5f);
    ASSERT_TRUE(w->AnimControlsShown());
    EXPECT_EQ(0, w->GetAnimStates()->GetNumLines());
    EXPECT_EQ(0, w->GetNumChannelSliders());
    // Moving a light slider updates the light, but must not write the missing ambient parameter.
    SetSlider(w->GetLightHori(), 30.0f);
    auto* light = static_cast<xLightNode*>(ks->Lookup("/usr/scene/default/stdlight/l"));
    EXPECT_FALSE(light->GetShaderParams().IsParameterValid(xShaderState::LightAmbient));
}

TEST_F(SceneToolsTest, SceneControlTakesTheAnimatorTheSearchMeetsFirst)
{
    // A level's objects before any subtree, the subtrees from the last
    // sibling back.
    xString result;
    // The search checks c first, which has no animator, and then b, so b's animator is expected
    // ahead of a's.
    ASSERT_TRUE(tcl->Run("new xtransformnode /usr/scene/a; new xskinanimator /usr/scene/a/anim; "
                         "new xtransformnode /usr/scene/b; new xskinanimator /usr/scene/b/anim; "
                         "new xtransformnode /usr/scene/c",
                         result)) << result.Get();
    auto* w = static_cast<xGuiSceneControlWindow*>(gui->NewWindow("xguiscenecontrolwindow", true));
    Frame();
    EXPECT_EQ(ks->Lookup("/usr/scene/b/anim"), w->GetSkinAnimator());
}

} // namespace
