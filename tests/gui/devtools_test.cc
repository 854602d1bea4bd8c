//------------------------------------------------------------------------------
//  The developer tools on the offscreen device, driven by injected mouse
//  and keyboard input: the colour picker and adjust window, the colour
//  slider group's adjust window, the display adjustment window, a settings
//  form on a temporary preference folder, and the system information and
//  watcher windows. Screenshots land in the screenshot folder; nothing
//  compares them.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "gui/shippedgui.h"
#include "kernel/kernelfixture.h"
#include "gui/xguiadjustdisplaywindow.h"
#include "gui/xguicolorslidergroup.h"
#include "gui/xguicolortools.h"
#include "gui/xguiinfowindows.h"
#include "gui/xguisettingsform.h"
#include "kernel/xenv.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "misc/xfileprefserver.h"
#include "misc/xmiscpackage.h"
#include "platform/display/xoswindow.h"
#include "variable/xvariablepackage.h"
#include "variable/xvariableserver.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include <SDL2/SDL.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
class DevToolsEar : public GuiEar {};
} // namespace

X_IMPLEMENT_CLASS_NOCMDS(DevToolsEar, "xguiwidget");

static void AddDevToolsEar(xKernelServer* ks)
{
    X_ADD_MODULE(ks, DevToolsEar, "devtoolsear");
}

namespace {

class DevToolsTest : public ShippedGuiTest {
protected:
    void SetUp() override
    {
        ShippedGuiTest::SetUp();
        ks->AddPackage(x_addmiscpackage);
        ks->AddPackage(x_addvariablepackage);
        AddDevToolsEar(ks);
        vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
        prefs = static_cast<xFilePrefServer*>(ks->New("xfileprefserver", "/sys/servers/pref"));
        gui->SetRootWindow("RootWindow");
        StopClock();
        ear = Listen<DevToolsEar>("devtoolsear", "/res/ear");
        std::filesystem::create_directories(X_SCREENSHOT_DIR);
    }
    void TearDown() override
    {
        CloseGui();
        if (prefs) prefs->Release();
        if (vars) vars->Release();
        ShippedGuiTest::TearDown();
    }
    // Screen positions in pixels of the 800 x 600 window.
    static int Px(float x) { return (int)(x * 800.0f); }
    static int Py(float y) { return (int)(y * 600.0f); }
    void Move(float x, float y)
    {
        xOsInjectMouseMove(WindowId(), Px(x), Py(y));
        Frame();
    }
    // At the mouse's position (Move there first).
    void Button(float x, float y, bool down)
    {
        xOsInjectButton(WindowId(), 0, down, Px(x), Py(y));
        Frame();
    }
    void Click(float x, float y)
    {
        Move(x, y);
        Button(x, y, true);
        Button(x, y, false);
    }
    void ClickOn(xGuiWidget* w)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A point of a widget at fractions of its screen rectangle.
    static vector2 At(xGuiWidget* w, float u, float v)
    {
        const xGuiRect r = w->GetScreenSpaceRect();
        return vector2(r.left + u * r.Width(), r.top + v * r.Height());
    }
    // Moves a slider's knob as a drag would leave it, and lets a frame lay
    // it out (which reports the change).
    void SetSlider(xGuiHoriSliderGroup* g, float value)
    {
        g->GetSlider()->SetCurValue(value - g->minValue);
        Frame();
    }
    std::vector<std::string> Lines(xGuiTextView* view)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < view->GetNumLines(); i++) lines.push_back(view->GetLine(i));
        return lines;
    }
    // Lets windows finish fading in before a screenshot.
    void Settle()
    {
        for (int i = 0; i < 6; i++) Frame();
    }
    template <class T> T* OpenWindow(const char* cls)
    {
        auto* w = static_cast<T*>(gui->NewWindow(cls, true));
        Frame();
        return w;
    }

    xVariableServer* vars = nullptr;
    xFilePrefServer* prefs = nullptr;
    DevToolsEar* ear = nullptr;
};

void ExpectColor(const vector4& want, const vector4& got, float tolerance = 1e-5f)
{
    EXPECT_NEAR(want.x, got.x, tolerance) << "red";
    EXPECT_NEAR(want.y, got.y, tolerance) << "green";
    EXPECT_NEAR(want.z, got.z, tolerance) << "blue";
    EXPECT_NEAR(want.w, got.w, tolerance) << "alpha";
}

TEST(ColorPickerHue, CornersOfTheHexagon)
{
    const float aspect = 0.8294117f;
    ExpectColor(vector4(1, 1, 1, 1), xGuiColorPicker::HexColor(0.5f, 0.5f, aspect));
    ExpectColor(vector4(1, 0, 0, 1), xGuiColorPicker::HexColor(1.0f, 0.5f, aspect));
    // Green and blue lie 120 and 240 degrees on: at the top and bottom
    // edge's left quarter.
    const vector4 green = xGuiColorPicker::HexColor(0.25f, 0.0f, aspect);
    EXPECT_FLOAT_EQ(1.0f, green.y);
    EXPECT_LT(green.x + green.z, 0.1f);
    const vector4 blue = xGuiColorPicker::HexColor(0.25f, 1.0f, aspect);
    EXPECT_FLOAT_EQ(1.0f, blue.z);
    EXPECT_LT(blue.x + blue.y, 0.1f);
}

TEST_F(DevToolsTest, PickerPicksInsideTheHexagonOnly)
{
    auto* w = OpenWindow<xGuiColorAdjustWindow>("xguicoloradjustwindow");
    EXPECT_STREQ("Color Adjustment", w->GetTitle());
    EXPECT_FALSE(w->IsResizable());
    // 256 x 312 pixels of the reference display at least, grown to hold
    // the labels and the last slider.
    EXPECT_LE(256.0f / 1024.0f, w->GetRect().Width());
    EXPECT_LE(312.0f / 768.0f, w->GetRect().Height());
    xGuiHoriSliderGroup* alphaSlider = w->GetColorAdjust()->GetSliderGroup(4);
    EXPECT_LE(alphaSlider->GetScreenSpaceRect().bottom, w->GetFormLayout()->GetScreenSpaceRect().bottom);
    w->SetColor(vector4(0.5f, 0.5f, 0.5f, 0.75f));
    Frame();
    xGuiColorAdjust* adjust = w->GetColorAdjust();
    xGuiColorPicker* picker = adjust->GetPicker();
    ASSERT_TRUE(picker);
    EXPECT_FLOAT_EQ(0.5f, picker->GetIntensity());
    ear->events.clear();

    // The middle: white times the intensity, with the alpha.
    vector2 p = At(picker, 0.5f, 0.5f);
    Move(p.x, p.y);
    Button(p.x, p.y, true);
    ExpectColor(vector4(0.5f, 0.5f, 0.5f, 0.75f), picker->GetColor(), 0.03f);
    ExpectColor(vector4(0.5f, 0.5f, 0.5f, 0.75f), w->GetColor(), 0.03f);
    EXPECT_EQ(1, ear->Count(picker, xGuiEvent::SliderChanged));
    EXPECT_EQ(1, ear->Count(w, xGuiEvent::SliderChanged));
    // Dragging reports every move; the release none.
    const float us[3] = {0.6f, 0.7f, 0.8f};
    for (float u : us) {
        p = At(picker, u, 0.5f);
        Move(p.x, p.y);
    }
    EXPECT_EQ(4, ear->Count(picker, xGuiEvent::SliderChanged));
    Button(p.x, p.y, false);
    EXPECT_EQ(4, ear->Count(picker, xGuiEvent::SliderChanged));
    EXPECT_FALSE(picker->IsPressed());

    // The right tip: pure red.
    p = At(picker, 0.98f, 0.5f);
    Click(p.x, p.y);
    ExpectColor(vector4(0.5f, 0.0f, 0.0f, 0.75f), picker->GetColor(), 1e-4f);
    // The top-left corner is outside: nothing picked, the press not taken.
    ear->events.clear();
    const vector4 before = picker->GetColor();
    p = At(picker, 0.02f, 0.03f);
    EXPECT_FALSE(picker->Inside(p));
    EXPECT_FALSE(picker->OnButtonDown(p));
    Move(p.x, p.y);
    Button(p.x, p.y, true);
    EXPECT_FALSE(picker->IsPressed());
    EXPECT_EQ(0, ear->Count(picker, xGuiEvent::SliderChanged));
    EXPECT_EQ(before, picker->GetColor());
    Button(p.x, p.y, false);
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/coloradjust.bmp"));
}

TEST_F(DevToolsTest, AdjustSlidersKeepBrightnessAndColourInStep)
{
    auto* w = OpenWindow<xGuiColorAdjustWindow>("xguicoloradjustwindow");
    xGuiColorAdjust* a = w->GetColorAdjust();
    ASSERT_TRUE(a);
    xGuiHoriSliderGroup* bright = a->GetSliderGroup(0);
    xGuiHoriSliderGroup* red = a->GetSliderGroup(1);
    EXPECT_STREQ("BrignessSlider", bright->GetName());
    EXPECT_STREQ("Brightness", bright->leftText.Get());

    struct Case {
        vector4 color;
        float brightness;
        vector4 want;
    } cases[] = {
        {{0.2f, 0.4f, 0.1f, 1}, 0.8f, {0.4f, 0.8f, 0.2f, 1}},
        {{0, 0, 0, 1}, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Case& k : cases) {
        w->SetColor(k.color);
        Frame();
        Frame();
        SetSlider(bright, k.brightness);
        Frame();
        ExpectColor(k.want, w->GetColor());
        EXPECT_FLOAT_EQ(k.brightness, a->GetBrightness());
        // The colour sliders followed.
        EXPECT_NEAR(k.want.x, red->GetValue(), 1e-5f);
    }

    // The red slider: brightness follows the new largest channel, and the
    // brightness slider's echo does not rescale the colour.
    w->SetColor(vector4(0.2f, 0.4f, 0.1f, 1));
    Frame();
    Frame();
    ear->events.clear();
    SetSlider(red, 0.9f);
    Frame();
    ExpectColor(vector4(0.9f, 0.4f, 0.1f, 1), w->GetColor());
    EXPECT_FLOAT_EQ(0.9f, a->GetBrightness());
    EXPECT_NEAR(0.9f, bright->GetValue(), 1e-5f);
    EXPECT_FALSE(a->ignoreBrightness);
    EXPECT_LE(1, ear->Count(w, xGuiEvent::SliderChanged));
    // A later brightness move still counts.
    SetSlider(bright, 0.45f);
    ExpectColor(vector4(0.45f, 0.2f, 0.05f, 1), w->GetColor());

    // A green move below the largest channel moves no brightness knob, so
    // no echo is waiting to be skipped.
    SetSlider(a->GetSliderGroup(2), 0.3f);
    EXPECT_FALSE(a->ignoreBrightness);
    SetSlider(bright, 0.9f);
    ExpectColor(vector4(0.9f, 0.6f, 0.1f, 1), w->GetColor());

    // Every group's right label shows its value with two decimals.
    w->SetColor(vector4(0.5f, 0.25f, 1.0f, 0.5f));
    Frame();
    const char* want[5] = {"1.00", "0.50", "0.25", "1.00", "0.50"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(want[i], a->GetSliderGroup(i)->GetRightLabel()->GetText()) << i;
    // The swatch shows the colour.
    EXPECT_EQ(vector4(0.5f, 0.25f, 1.0f, 0.5f), a->GetActiveColor()->GetColor());
    EXPECT_TRUE(a->GetActiveColor()->GetTexture());
}

TEST_F(DevToolsTest, ColorSliderGroupOpensOneAdjustWindow)
{
    auto* desk = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
    desk->SetRect({0.3f, 0.6f, 0.95f, 0.95f});
    auto* g = static_cast<xGuiColorSliderGroup*>(
        ks->New("xguicolorslidergroup", (std::string(desk->GetFullName().Get()) + "/color").c_str()));
    g->SetRect({0.05f, 0.05f, 0.6f, 0.1f});
    g->maxIntensity = 2.0f;
    g->SetColor(vector4(2.0f, 1.0f, 0.5f, 1.0f));
    g->OnShow();
    Frame();
    EXPECT_EQ(vector4(2.0f, 1.0f, 0.5f, 1.0f), g->GetColorLabel()->GetColor());
    ClickOn(g->GetColorLabel());
    xGuiColorAdjustWindow* w = g->GetColorAdjustWindow();
    ASSERT_TRUE(w);
    ExpectColor(vector4(1.0f, 0.5f, 0.25f, 1.0f), w->GetColor());
    ClickOn(g->GetColorLabel());
    EXPECT_EQ(w, g->GetColorAdjustWindow());
    int windows = 0;
    for (xGuiWidget* c = gui->FindWindowByClass("xguicoloradjustwindow", nullptr); c;
         c = gui->FindWindowByClass("xguicoloradjustwindow", c)) {
        windows++;
    }
    EXPECT_EQ(1, windows);
    // The window's blue slider recolours the base colour; the intensity
    // stays.
    ear->events.clear();
    SetSlider(w->GetColorAdjust()->GetSliderGroup(3), 1.0f);
    ExpectColor(vector4(2.0f, 1.0f, 2.0f, 1.0f), g->GetColor());
    EXPECT_LE(1, ear->Count(g, xGuiEvent::SliderChanged));
    // Hiding the group closes the window.
    g->OnHide();
    EXPECT_FALSE(g->GetColorAdjustWindow());
    EXPECT_FALSE(gui->FindWindowByClass("xguicoloradjustwindow", nullptr));
}

TEST_F(DevToolsTest, AdjustDisplayShowsDefaultsAndResetRestoresThem)
{
    auto* w = OpenWindow<xGuiAdjustDisplayWindow>("xguiadjustdisplaywindow");
    Frame();
    EXPECT_STREQ("Display Adjustments", w->GetTitle());
    EXPECT_RECT(0, 0, 0.6f, 0.4f, w->GetRect());
    const char* names[5] = {"Saturation", "Balance", "HdrBloomScale", "HdrBrightPassThreshold", "HdrBrightPassOffset"};
    // Opening creates no variable and shows 1.0 and white.
    for (const char* n : names) {
        const int h = vars->FindVariableHandleByName(n);
        EXPECT_GE(h, 0) << n;
        EXPECT_FALSE(vars->GetGlobalVariableContext().GetVariable(h)) << n;
    }
    for (int i = 0; i < xGuiAdjustDisplayWindow::NumFloatControls; i++) {
        EXPECT_FLOAT_EQ(1.0f, w->GetSliderGroup(i)->GetValue()) << i;
    }
    EXPECT_EQ(vector4(1, 1, 1, 1), w->GetBalance()->GetColor());
    EXPECT_STREQ("Saturate", w->GetSliderGroup(0)->GetName());
    EXPECT_STREQ("1.00", w->GetSliderGroup(0)->GetRightLabel()->GetText());
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/adjustdisplay.bmp"));

    // Moving "Saturate" writes the values.
    const int sat = vars->FindVariableHandleByName("Saturation");
    const int balance = vars->FindVariableHandleByName("Balance");
    SetSlider(w->GetSliderGroup(0), 2.5f);
    ASSERT_TRUE(vars->GetGlobalVariableContext().GetVariable(sat));
    EXPECT_FLOAT_EQ(2.5f, vars->GetFloatVariable(sat));
    EXPECT_EQ(vector4(1, 1, 1, 1), vars->GetVectorVariable(balance));
    // Reset returns to what was shown, not to black.
    ClickOn(w->GetResetButton());
    EXPECT_FLOAT_EQ(1.0f, vars->GetFloatVariable(sat));
    EXPECT_EQ(vector4(1, 1, 1, 1), vars->GetVectorVariable(balance));
    EXPECT_FLOAT_EQ(1.0f, w->GetSliderGroup(0)->GetValue());
    w->Hide();

    // With values set before opening, Reset returns to them and the
    // sliders follow.
    vars->SetFloatVariable(sat, 0.7f);
    vars->SetVectorVariable(balance, vector4(1.0f, 0.5f, 0.5f, 1.0f));
    w->Show();
    // Half a second, so that the next click on Reset is no double click's
    // second press on the window shown again.
    for (int i = 0; i < 10; i++) Frame();
    EXPECT_FLOAT_EQ(0.7f, w->GetSliderGroup(0)->GetValue());
    EXPECT_EQ(vector4(1.0f, 0.5f, 0.5f, 1.0f), w->GetBalance()->GetColor());
    SetSlider(w->GetSliderGroup(0), 3.0f);
    SetSlider(w->GetSliderGroup(xGuiAdjustDisplayWindow::BloomIntensity), 4.0f);
    EXPECT_FLOAT_EQ(3.0f, vars->GetFloatVariable(sat));
    ClickOn(w->GetResetButton());
    Frame();
    EXPECT_FLOAT_EQ(0.7f, vars->GetFloatVariable(sat));
    EXPECT_FLOAT_EQ(1.0f, vars->GetFloatVariable(vars->FindVariableHandleByName("HdrBloomScale")));
    EXPECT_FLOAT_EQ(0.7f, w->GetSliderGroup(0)->GetValue());
    EXPECT_NEAR(0.7f, w->GetSliderGroup(0)->GetSlider()->GetCurValue(), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, w->GetSliderGroup(xGuiAdjustDisplayWindow::BloomIntensity)->GetValue());
}

class SettingsFormTest : public DevToolsTest {
protected:
    xGuiSettingsForm* MakeForm()
    {
        auto* desk = static_cast<xGuiWindow*>(gui->NewWindow("xguiwindow", true));
        desk->SetRect({0.1f, 0.1f, 0.9f, 0.7f});
        desk->SetDefaultBrush("window");
        auto* form = static_cast<xGuiSettingsForm*>(
            ks->New("xguisettingsform", (std::string(desk->GetFullName().Get()) + "/settings").c_str()));
        form->SetRect({0.02f, 0.02f, 0.78f, 0.58f});
        form->AddChoice("Grafik", "Grafik", {"niedrig", "mittel", "hoch"}, 1);
        form->AddChoice("Sprache", "Sprache", {"Deutsch", "Englisch"}, 0);
        form->AddSlider("Lautstaerke", "Lautst\xe4rke", 0, 100, 50);
        form->AddSlider("Tempo", "Tempo", 1, 10, 3);
        form->SetNames("TestCompany", "SettingsTest");
        return form;
    }
    // The stored integers, read as the game would.
    int Stored(const char* key, int missing = -1)
    {
        prefs->SetCompanyName("TestCompany");
        prefs->SetApplicationName("SettingsTest");
        EXPECT_TRUE(prefs->Open());
        const int v = prefs->KeyExists(key) ? prefs->ReadInt(key) : missing;
        prefs->Close();
        return v;
    }
};

TEST_F(SettingsFormTest, RowsSitBesideTheirLabels)
{
    xGuiSettingsForm* form = MakeForm();
    form->Show();
    Frame();
    std::vector<std::pair<xGuiWidget*, xGuiWidget*>> rows = {
        {form->GetChoiceLabel(0), form->GetChoiceGroup(0)},
        {form->GetChoiceLabel(1), form->GetChoiceGroup(1)},
        {form->GetSliderLabel(0), form->GetSliderGroup(0)},
        {form->GetSliderLabel(1), form->GetSliderGroup(1)},
    };
    for (size_t i = 0; i < rows.size(); i++) {
        const xGuiRect l = rows[i].first->GetRect(), c = rows[i].second->GetRect();
        EXPECT_NEAR(l.top, c.top, 1e-5f) << i;
        EXPECT_NEAR(l.bottom, c.bottom, 1e-5f) << i;
        EXPECT_GT(l.Height(), 0.0f) << i;
        EXPECT_NEAR(0.4f * 0.76f, c.left, 1e-5f) << i;
        if (i > 0) {
            EXPECT_NEAR(rows[i - 1].first->GetRect().bottom + 0.01f, l.top, 1e-5f) << i;
        }
    }
    EXPECT_STREQ("Grafik", form->GetChoiceLabel(0)->GetText());
    EXPECT_EQ(xGuiTextLabel::AlignRight, form->GetSliderLabel(0)->GetAlignment());
    EXPECT_STREQ("%d", form->GetSliderGroup(0)->rightText.Get());
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/settingsform.bmp"));
    form->Hide();

    // Without choices the first slider row is at the top.
    auto* only = static_cast<xGuiSettingsForm*>(
        ks->New("xguisettingsform", (std::string(form->GetParent()->GetFullName().Get()) + "/only").c_str()));
    only->SetRect({0.02f, 0.02f, 0.78f, 0.58f});
    only->AddSlider("Tempo", "Tempo", 1, 10, 3);
    only->SetNames("TestCompany", "SettingsTest");
    only->Show();
    EXPECT_NEAR(0.0f, only->GetSliderLabel(0)->GetRect().top, 1e-6f);
    EXPECT_NEAR(0.0f, only->GetSliderGroup(0)->GetRect().top, 1e-6f);
}

TEST_F(SettingsFormTest, OkWritesEveryValueAndCancelNothing)
{
    xGuiSettingsForm* form = MakeForm();
    form->Show();
    Frame();
    // Nothing stored: the defaults.
    EXPECT_EQ(1, form->GetChoiceGroup(0)->GetOnButtonIndex());
    EXPECT_EQ(0, form->GetChoiceGroup(1)->GetOnButtonIndex());
    EXPECT_FLOAT_EQ(50.0f, form->GetSliderGroup(0)->GetValue());
    EXPECT_FLOAT_EQ(3.0f, form->GetSliderGroup(1)->GetValue());
    EXPECT_FALSE(form->IsSaved());

    // Cancel after a change writes nothing.
    ClickOn(form->GetChoiceGroup(0)->GetButton(2));
    EXPECT_EQ(2, form->GetChoiceGroup(0)->GetOnButtonIndex());
    ClickOn(form->GetCancelButton());
    EXPECT_EQ(1, ear->Count(form, xGuiEvent::DialogCancel));
    EXPECT_EQ(0, ear->Count(form, xGuiEvent::DialogOk));
    EXPECT_EQ(-1, Stored("Grafik"));
    EXPECT_FALSE(form->IsSaved());

    // Ok writes every value.
    SetSlider(form->GetSliderGroup(0), 72.6f);
    ClickOn(form->GetOkButton());
    EXPECT_EQ(1, ear->Count(form, xGuiEvent::DialogOk));
    EXPECT_TRUE(form->IsSaved());
    EXPECT_EQ(2, Stored("Grafik"));
    EXPECT_EQ(0, Stored("Sprache"));
    EXPECT_EQ(72, Stored("Lautstaerke"));
    EXPECT_EQ(3, Stored("Tempo"));

    // The next showing reads them back.
    form->Hide();
    form->Show();
    EXPECT_FALSE(form->IsSaved());
    EXPECT_EQ(2, form->GetChoiceGroup(0)->GetOnButtonIndex());
    EXPECT_FLOAT_EQ(72.0f, form->GetSliderGroup(0)->GetValue());
}

TEST_F(SettingsFormTest, DamagedStoredValuesShowValidOptions)
{
    // A preference file edited by hand: indices and values outside the
    // options and ranges.
    prefs->SetCompanyName("TestCompany");
    prefs->SetApplicationName("SettingsTest");
    ASSERT_TRUE(prefs->Open());
    const std::string path = prefs->GetFilePath();
    prefs->Close();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "Grafik=17\nSprache=-4\nLautstaerke=900\nTempo=kaputt\n";
    xGuiSettingsForm* form = MakeForm();
    form->Show();
    Frame();
    EXPECT_EQ(2, form->GetChoiceGroup(0)->GetOnButtonIndex());
    EXPECT_EQ(0, form->GetChoiceGroup(1)->GetOnButtonIndex());
    EXPECT_FLOAT_EQ(100.0f, form->GetSliderGroup(0)->GetValue());
    EXPECT_FLOAT_EQ(1.0f, form->GetSliderGroup(1)->GetValue());
    ClickOn(form->GetOkButton());
    EXPECT_EQ(2, Stored("Grafik"));
    EXPECT_EQ(0, Stored("Sprache"));
    // Without names the store is not opened: nothing is saved.
    form->SetNames("", "");
    ClickOn(form->GetOkButton());
    EXPECT_FALSE(form->IsSaved());
}

TEST_F(DevToolsTest, WatcherListsMatchingValues)
{
    auto make = [&](const char* name) { return static_cast<xEnv*>(ks->New("xenv", (std::string("/sys/var/") + name).c_str())); };
    make("speed")->SetF(1.5f);
    make("count")->SetI(7);
    make("title")->SetS("Florantis 50%");
    make("paused")->SetB(false);
    xFloat4 f4 = {1, 2, 3, 4};
    make("spot")->SetF4(f4);
    auto* w = OpenWindow<xGuiWatcherWindow>("xguiwatcherwindow");
    w->SetRect({0.1f, 0.1f, 0.7f, 0.6f});
    Frame();
    EXPECT_STREQ("Debug Watcher", w->GetTitle());
    EXPECT_STREQ("Pattern:", w->GetPatternLabel()->GetText());
    EXPECT_GT(w->GetPatternLabel()->GetRect().Height(), 0.0f);
    // Every watched value in child order: the engine's, then these.
    std::vector<std::string> lines = Lines(w->GetTextView());
    int all = 0;
    for (xRoot* o = ks->Lookup("/sys/var")->GetHead(); o; o = o->GetSucc()) all++;
    ASSERT_EQ((size_t)all, lines.size());
    EXPECT_EQ((std::vector<std::string>{"speed:\t1.500000", "count:\t7", "title:\tFlorantis 50%", "paused:\tfalse",
                                        "spot: 1.000000 2.000000 3.000000 4.000000\n"}),
              std::vector<std::string>(lines.end() - 5, lines.end()));
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/watcher.bmp"));

    // Typed patterns.
    ClickOn(w->GetPatternEntry());
    xOsInjectKey(WindowId(), SDLK_BACKSPACE, true, false);
    xOsInjectKey(WindowId(), SDLK_BACKSPACE, false, false);
    xOsInjectText(WindowId(), "sp*");
    Frame();
    EXPECT_STREQ("sp*", w->GetPatternEntry()->GetText());
    EXPECT_EQ((std::vector<std::string>{"speed:\t1.500000", "spot: 1.000000 2.000000 3.000000 4.000000\n"}),
              Lines(w->GetTextView()));
    xOsInjectText(WindowId(), "x");
    Frame();
    EXPECT_EQ(std::vector<std::string>{"no matches"}, Lines(w->GetTextView()));
    // A new showing starts with "*" again.
    w->Hide();
    w->Show();
    Frame();
    EXPECT_STREQ("*", w->GetPatternEntry()->GetText());
    EXPECT_EQ(lines.size(), Lines(w->GetTextView()).size());
    // Without "/sys/var".
    xRoot* var = ks->Lookup("/sys/var");
    var->SetName("var_away");
    w->OnFrame();
    EXPECT_EQ(std::vector<std::string>{"no matches"}, Lines(w->GetTextView()));
    var->SetName("var");
}

TEST_F(DevToolsTest, SystemInfoListsAssignsTimeAndResources)
{
    auto* w = OpenWindow<xGuiSystemInfoWindow>("xguisysteminfowindow");
    w->SetRect({0.05f, 0.05f, 0.75f, 0.75f});
    Frame();
    EXPECT_STREQ("System Information", w->GetTitle());
    const std::vector<std::string> lines = Lines(w->GetTextView());
    ASSERT_EQ(14u, lines.size());
    const std::string home = std::string("Home Directory:\t\t") + ks->GetFileServer()->ManglePath("home:").Get();
    EXPECT_EQ(home, lines[0]);
    EXPECT_EQ(0u, lines[5].find("Shader Directory:\t"));
    char buf[64];
    snprintf(buf, sizeof(buf), "Xelvar Time:\t\t%.4f", now);
    EXPECT_EQ(buf, lines[6]);
    // Nothing of these types is loaded: 0 and 0.000 MBytes.
    EXPECT_EQ("Number of Animations:\t0 (0.000 MBytes)", lines[10]);
    EXPECT_EQ("Num Sound Resources:\t0 (0.000 MBytes)", lines[12]);
    EXPECT_EQ("Num Sound Instances:\t0", lines[13]);
    // Textures are loaded (the skin's): counted with their size.
    EXPECT_EQ(0u, lines[8].find("Number of Textures:\t"));
    EXPECT_EQ(std::string::npos, lines[8].find("\t0 ("));
    Settle();
    EXPECT_TRUE(gfx->Screenshot(X_SCREENSHOT_DIR "/systeminfo.bmp"));
}

} // namespace

//------------------------------------------------------------------------------
// Headless (no graphics server, no skin) the windows build no content but
// show, run their frames and hide, as the headless game needs.
class HeadlessDevToolsTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addvariablepackage);
        vars = static_cast<xVariableServer*>(ks->New("xvariableserver", "/sys/servers/variable"));
        OpenGui();
    }
    void TearDown() override
    {
        CloseGui();
        if (vars) vars->Release();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    xtest::CaptureLog log;
    xVariableServer* vars = nullptr;
};

TEST_F(HeadlessDevToolsTest, WindowsShowAndHideWithoutContent)
{
    const char* classes[] = {"xguicoloradjustwindow", "xguisysteminfowindow", "xguiwatcherwindow",
                             "xguiadjustdisplaywindow"};
    for (const char* cls : classes) {
        auto* w = static_cast<xGuiWindow*>(gui->NewWindow(cls, true));
        ASSERT_TRUE(w) << cls;
        EXPECT_TRUE(w->IsShown()) << cls;
        w->OnFrame();
        w->Hide();
        w->Release();
    }
    // The adjust window keeps its colour; the display window creates no
    // variable.
    auto* c = static_cast<xGuiColorAdjustWindow*>(gui->NewWindow("xguicoloradjustwindow", true));
    c->SetColor(vector4(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(vector4(0.1f, 0.2f, 0.3f, 0.4f), c->GetColor());
    EXPECT_FALSE(vars->GetGlobalVariableContext().GetVariable(vars->FindVariableHandleByName("Saturation")));
    // A settings form cannot be shown from a script line without a skin.
    auto* form = static_cast<xGuiSettingsForm*>(ks->New("xguisettingsform", "/res/gui/root/settings"));
    xString why;
    EXPECT_FALSE(form->CanShow(why));
}
