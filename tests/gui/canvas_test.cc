//------------------------------------------------------------------------------
//  The canvas and the diagram canvas, the slide show, the drag box and the
//  horizontal slider group without a display: curves turned into pixel
//  positions on a graphics server that records the lines, labels and
//  curves a diagram builds, a slide show stepped frame by frame, the drag
//  box fed by the GUI server's routing of injected mouse input, and the
//  slider group's labels and the formatter they use.
//------------------------------------------------------------------------------
#include "gui/guiear.h"
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "gfx2/xdisplaymode2.h"
#include "gfx2/xgfxpackage.h"
#include "resource/xresourcepackage.h"
#include "gfx2/xgfxserver2.h"
#include "gui/xguicanvas.h"
#include "gui/xguicolorslidergroup.h"
#include "gui/xguidiagramcanvas.h"
#include "gui/xguidragbox.h"
#include "gui/xguievent.h"
#include "gui/xguihorislidergroup.h"
#include "gui/xguipackage.h"
#include "gui/xguiresource.h"
#include "gui/xguiserver.h"
#include "gui/xguiskin.h"
#include "gui/xguislider2.h"
#include "gui/xguislideshow.h"
#include "gui/xguitextlabel.h"
#include "gui/xguitickerwidget.h"
#include "input/xinputpackage.h"
#include "input/xinputserver.h"
#include "support/xtestgui.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// Keeps the display mode it is given and every line strip drawn.
class LineRecorder : public xGfxServer2 {
public:
    struct Strip {
        std::vector<vector2> points;
        vector4 color;
    };
    void SetDisplayMode(const xDisplayMode2& mode) override { this->mode = mode; }
    const xDisplayMode2& GetDisplayMode() const override { return this->mode; }
    void DrawLines2d(const vector2* v, int n, const vector4& color) override
    {
        this->strips.push_back({std::vector<vector2>(v, v + n), color});
    }
    xDisplayMode2 mode;
    std::vector<Strip> strips;
};

// The drag box's and the slider group's events of a widget, in order.
class CanvasEar : public GuiEar {
public:
    std::vector<int> Types(xGuiWidget* w) const { return GuiEar::Types(w, xGuiEvent::SliderChanged); }
};

} // namespace

X_IMPLEMENT_CLASS_NOCMDS(LineRecorder, "xgfxserver2");
X_IMPLEMENT_CLASS_NOCMDS(CanvasEar, "xguiwidget");

class CanvasTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addresourcepackage);
        ks->AddPackage(x_addgfxpackage);
        ks->AddPackage(x_addguipackage);
        X_ADD_MODULE(ks, LineRecorder, "linerecorder");
        gfx = static_cast<LineRecorder*>(ks->New("linerecorder", "/sys/servers/gfx"));
        xDisplayMode2 mode;
        mode.SetWidth(1024);
        mode.SetHeight(768);
        gfx->SetDisplayMode(mode);
        canvas = static_cast<xGuiCanvas*>(ks->New("xguicanvas", "/res/canvas"));
        canvas->SetRect(xGuiRect(0.25f, 0.25f, 0.75f, 0.75f));
    }
    void TearDown() override
    {
        if (xRoot* r = ks->Lookup("/res")) r->Release();
        gfx->Release();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    void Curve(const vector4& color, std::vector<std::vector<float>> lines)
    {
        canvas->BeginCurve(color);
        for (auto& l : lines) canvas->AddLine(l[0], l[1], l[2], l[3]);
        canvas->EndCurve();
    }
    xtest::CaptureLog log;
    LineRecorder* gfx = nullptr;
    xGuiCanvas* canvas = nullptr;
};

#define EXPECT_POINT(px, py, p)           \
    do {                                  \
        EXPECT_NEAR((px), (p).x, 1e-3f);  \
        EXPECT_NEAR((py), (p).y, 1e-3f);  \
    } while (0)

TEST_F(CanvasTest, LinesBecomeOneStripPerCurveInDisplayPixels)
{
    // Two lines joined end to start give three points; the second curve's
    // lines do not meet, and still only their starts and the last end count.
    Curve(vector4(1, 0, 0, 0), {{0, 0, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, -0.5f}});
    Curve(vector4(0, 0, 1, 1), {{0, 1, 0.1f, 0}, {0.5f, 1, 0.5f, -1}});
    EXPECT_TRUE(canvas->IsDirty());
    EXPECT_TRUE(canvas->Render());
    ASSERT_EQ(2u, gfx->strips.size());
    const auto& a = gfx->strips[0].points;
    ASSERT_EQ(3u, a.size());
    // The canvas spans 256..768 x 192..576 pixels of 1024 x 768.
    EXPECT_POINT(256, 192, a[0]);
    EXPECT_POINT(512, 384, a[1]);
    EXPECT_POINT(768, 192, a[2]);
    const auto& b = gfx->strips[1].points;
    ASSERT_EQ(3u, b.size());
    EXPECT_POINT(256, 576, b[0]);
    EXPECT_POINT(512, 576, b[1]);
    EXPECT_POINT(768, 192, b[2]);
    // The curve's own alpha never counts: without a window it is opaque.
    EXPECT_EQ(1.0f, gfx->strips[0].color.w);
    EXPECT_EQ(1.0f, gfx->strips[0].color.x);
    EXPECT_FALSE(canvas->IsDirty());

    canvas->UpdateVertices();
    EXPECT_TRUE(log.Has("Canvas not dirty!"));
}

TEST_F(CanvasTest, CurveIdsAndOpenCurves)
{
    // Begun and ended without a line: no record, the next takes the id.
    canvas->BeginCurve(vector4(1, 1, 1, 1));
    canvas->EndCurve();
    EXPECT_EQ(0, canvas->GetNumCurves());
    canvas->BeginCurve(vector4(1, 0, 0, 1));
    EXPECT_EQ(0, canvas->GetActiveCurveId());
    canvas->AddLine(0, 0, 1, 1);
    // Begun again while open: the next id, the first keeps its line.
    canvas->BeginCurve(vector4(0, 1, 0, 1));
    EXPECT_EQ(1, canvas->GetActiveCurveId());
    canvas->AddLine(0, 1, 1, -1);
    canvas->AddLine(1, 0, 0, 1);
    canvas->EndCurve();
    ASSERT_EQ(2, canvas->GetNumCurves());
    EXPECT_EQ(1u, canvas->GetCurve(0).lines.size());
    EXPECT_EQ(2u, canvas->GetCurve(1).lines.size());
    EXPECT_EQ(1, canvas->GetCurve(1).id);
    EXPECT_FALSE(canvas->InCurve());
    X_EXPECT_FATAL(canvas->AddLine(0, 0, 1, 1), "this->inCurve");
    X_EXPECT_FATAL(canvas->EndCurve(), "inCurve");
}

TEST_F(CanvasTest, NewRectangleRebuildsOnceAndKeepsOneStripPerCurve)
{
    Curve(vector4(1, 1, 1, 1), {{0, 0, 1, 1}});
    Curve(vector4(1, 1, 1, 1), {{1, 0, -1, 1}});
    for (int i = 0; i < 5; i++) {
        canvas->SetRect(xGuiRect(0.0f, 0.0f, 0.5f + 0.1f * i, 0.5f));
        canvas->Render();
        EXPECT_EQ(2u, canvas->GetStrips().size());
        EXPECT_EQ(4u, canvas->GetVertices().size());
    }
    EXPECT_POINT(0.9f * 1024, 384, canvas->GetVertices()[1]);
    // A new display mode alone does not move the points.
    xDisplayMode2 mode;
    mode.SetWidth(800);
    mode.SetHeight(600);
    gfx->SetDisplayMode(mode);
    gfx->strips.clear();
    canvas->Render();
    EXPECT_POINT(0.9f * 1024, 384, gfx->strips[0].points[1]);
    // The focus makes it rebuild for the new mode.
    canvas->OnObtainFocus();
    canvas->Render();
    EXPECT_POINT(0.9f * 800, 300, canvas->GetVertices()[1]);
}

TEST_F(CanvasTest, EmptyCanvasAndHiddenCanvasDrawNoLines)
{
    canvas->Render();
    EXPECT_TRUE(gfx->strips.empty());
    EXPECT_TRUE(canvas->GetStrips().empty());
    Curve(vector4(1, 1, 1, 1), {{0, 0, 1, 1}});
    canvas->Hide();
    EXPECT_FALSE(canvas->Render());
    EXPECT_TRUE(gfx->strips.empty());
}

TEST_F(CanvasTest, CurvesTakeTheOwnerWindowsAlpha)
{
    auto* win = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/win"));
    auto* inner = static_cast<xGuiCanvas*>(ks->New("xguicanvas", "/res/win/canvas"));
    (void)win;
    inner->BeginCurve(vector4(0.2f, 0.4f, 0.6f, 0.0f));
    inner->AddLine(0, 0, 1, 1);
    inner->EndCurve();
    inner->Render();
    ASSERT_EQ(1u, gfx->strips.size());
    // The window's colour is opaque until it fades.
    EXPECT_EQ(1.0f, gfx->strips[0].color.w);
    EXPECT_FLOAT_EQ(0.4f, gfx->strips[0].color.y);
}

//------------------------------------------------------------------------------
// A headless GUI with a skin, a root window and an event listener.
//------------------------------------------------------------------------------
class HeadlessGuiTest : public xtest::WithGui<KernelTest> {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ASSERT_NO_FATAL_FAILURE(OpenGui(xtest::GuiSetup()
                                            .Package(x_addinputpackage)
                                            .Display(1000, 1000)
                                            .Brushes({{"arrowup_n", 20, 20}, {"A", 300, 200}, {"B", 300, 200},
                                                      {"C", 300, 200}, {"dragbox", 16, 16}})
                                            .Color(xGuiSkin::LabelTextColor, vector4(0.1f, 0.2f, 0.3f, 1.0f))
                                            .Clock(100.0)));
        X_ADD_MODULE(ks, CanvasEar, "canvasear");
        time = ks->GetTimeServer();
        ear = Listen<CanvasEar>("canvasear", "/res/ear");
    }
    void TearDown() override
    {
        CloseGui();
        ks->SetLogHandler(nullptr);
        KernelTest::TearDown();
    }
    xtest::CaptureLog log;
    xTimeServer* time = nullptr;
    CanvasEar* ear = nullptr;
};

class DiagramTest : public HeadlessGuiTest {
protected:
    xGuiDiagramCanvas* Diagram()
    {
        auto* d = static_cast<xGuiDiagramCanvas*>(ks->New("xguidiagramcanvas", "/res/gui/root/diagram"));
        d->SetRect(xGuiRect(0.1f, 0.1f, 0.6f, 0.5f));
        d->fontName = "GuiSmall";
        return d;
    }
    std::vector<std::string> Texts(xGuiDiagramCanvas* d)
    {
        std::vector<std::string> t;
        for (int i = 0; i < xGuiDiagramCanvas::NumLabels; i++) t.push_back(d->GetLabel(i)->GetText());
        return t;
    }
};

TEST_F(DiagramTest, DefaultsBuildTheFrameWithHiddenValues)
{
    xGuiDiagramCanvas* d = Diagram();
    d->OnShow();
    // Axis names empty, every value label a single space.
    EXPECT_EQ((std::vector<std::string>{"", "", " ", " ", " ", " ", " ", " "}), Texts(d));
    xGuiCanvas* c = d->GetCanvas();
    ASSERT_TRUE(c);
    EXPECT_STREQ("diagramcanvas", c->GetName());
    EXPECT_EQ(d, c->GetParent());
    // Two axes, two arrow heads, five ticks on each axis.
    ASSERT_EQ(14, c->GetNumCurves());
    auto line = [&](int curve, int i) { return c->GetCurve(curve).lines[i]; };
    EXPECT_FLOAT_EQ(0.01f, line(0, 0).x);
    EXPECT_FLOAT_EQ(0.99f, line(0, 0).dy);
    EXPECT_FLOAT_EQ(0.99f, line(1, 0).y);
    EXPECT_EQ(2u, c->GetCurve(2).lines.size());
    EXPECT_EQ(2u, c->GetCurve(3).lines.size());
    // The ticks count from the canvas edges.
    EXPECT_FLOAT_EQ(0.99f / 6, line(4, 0).y);
    EXPECT_FLOAT_EQ(0.02f, line(4, 0).dx);
    EXPECT_FLOAT_EQ(0.99f / 6, line(9, 0).x);
    EXPECT_FLOAT_EQ(-0.02f, line(9, 0).dy);
    for (int i = 0; i < 14; i++) EXPECT_EQ(vector4(0, 0, 0, 0), c->GetCurve(i).color);
}

TEST_F(DiagramTest, ValueLabels)
{
    struct Case {
        const char* what;
        int xMin, xMax, yMin, yMax;
        const char* yMinText;
        std::vector<std::string> want;  // x min, half, max, y min, half, max
    } cases[] = {
        {"middle of y from its minimum", 3, 8, 10, 50, "", {"3", "5", "8", "10", "30", "50"}},
        {"a half equal to the minimum is hidden", 0, 0, 0, 0, "", {"0", " ", "0", "0", " ", "0"}},
        {"a minimum text empties the half", 0, 10, 0, 10, "wenig", {"0", "5", "10", "wenig", "", "10"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        xGuiDiagramCanvas* d = Diagram();
        d->showXValues = d->showYValues = true;
        d->xMin = k.xMin;
        d->xMax = k.xMax;
        d->yMin = k.yMin;
        d->yMax = k.yMax;
        d->yMinText = k.yMinText;
        d->OnShow();
        const std::vector<std::string> t = Texts(d);
        EXPECT_EQ(k.want, std::vector<std::string>(t.begin() + 2, t.end()));
        d->OnHide();
        d->Release();
    }
}

TEST_F(DiagramTest, ShowingAgainBuildsAFreshFrame)
{
    xGuiDiagramCanvas* d = Diagram();
    d->numXTicks = 0;
    d->OnShow();
    xGuiCanvas* first = d->GetCanvas();
    EXPECT_EQ(9, first->GetNumCurves());
    // The owner adds a curve of data.
    first->BeginCurve(vector4(1, 0, 0, 1));
    first->AddLine(0.1f, 0.9f, 0.5f, -0.5f);
    first->EndCurve();
    const int attachments = d->GetNumAttachments();
    d->OnHide();
    EXPECT_EQ(nullptr, d->GetCanvas());
    EXPECT_EQ(nullptr, d->GetHead());
    EXPECT_EQ(0, d->GetNumAttachments());
    d->OnShow();
    EXPECT_EQ(9, d->GetCanvas()->GetNumCurves());
    EXPECT_EQ(attachments, d->GetNumAttachments());
    int children = 0;
    for (xRoot* c = d->GetHead(); c; c = c->GetSucc()) children++;
    EXPECT_EQ(9, children);
    X_EXPECT_FATAL(d->OnShow(), "!this->refCanvas.isvalid()");
}

//------------------------------------------------------------------------------
class SlideShowTest : public HeadlessGuiTest {
protected:
    void SetUp() override
    {
        HeadlessGuiTest::SetUp();
        holder = static_cast<xGuiWidget*>(ks->New("xguiwidget", "/res/gui/root/holder"));
        show = static_cast<xGuiSlideShow*>(ks->New("xguislideshow", "/res/gui/root/holder/show"));
        show->SetRect(xGuiRect(0.2f, 0.2f, 0.5f, 0.4f));
    }
    // Shown as an owner does it: with the holding layout current.
    void ShowIt()
    {
        ks->PushCwd(holder);
        show->OnShow();
        ks->PopCwd();
    }
    // One frame at the given time; what the two slides show and their
    // alpha.
    std::string Frame(double t)
    {
        time->SetTime(t);
        show->OnFrame();
        show->Render();
        std::string s;
        for (int i = 0; i < 2; i++) {
            xGuiSlide* slide = show->GetSlide(i);
            s += std::string(slide->GetDefaultBrush()) + ":" + std::to_string((int)(slide->GetAlpha() * 100 + 0.5f)) +
                 (i ? "" : " ");
        }
        return s;
    }
    xGuiWidget* holder = nullptr;
    xGuiSlideShow* show = nullptr;
};

TEST_F(SlideShowTest, PicturesCrossFadeInTurnAndLoop)
{
    for (const char* p : {"A", "B", "C"}) xtest::Call(show, "addpicture").S(p).Run();
    xtest::Call(show, "setintervall").F(1.0f).Run();
    ShowIt();
    // The slides are the holder's, over the show's rectangle, sized by A.
    xGuiSlide* cur = show->GetSlide(0);
    ASSERT_TRUE(cur);
    EXPECT_EQ(holder, cur->GetParent());
    EXPECT_STREQ("currentslide", cur->GetName());
    EXPECT_NEAR(0.3f, show->GetMinSize().x, 1e-6f);
    EXPECT_NEAR(0.5f, cur->GetRect().right, 1e-6f);

    // A fades in from nothing at once, over 100 frames.
    double t = 100.0;
    EXPECT_EQ(":99 A:1", Frame(t += 0.01));
    for (int i = 2; i < 100; i++) Frame(t += 0.01);
    // The hundredth frame completes it and swaps: A stays visible.
    EXPECT_EQ("A:100 B:0", Frame(t += 0.01));
    // Nothing before the interval has run out; it is measured up to the
    // previous frame, so the fade begins a frame after it ran out.
    EXPECT_EQ("A:100 B:0", Frame(t += 0.5));
    EXPECT_EQ("A:100 B:0", Frame(t += 0.6));
    EXPECT_EQ("A:99 B:1", Frame(t += 0.01));
    for (int i = 2; i < 100; i++) Frame(t += 0.01);
    EXPECT_EQ("B:100 C:0", Frame(t += 0.01));
    // B to C, then C to A again.
    for (const char* want : {"C:100 A:0", "A:100 B:0"}) {
        Frame(t += 1.1);
        for (int i = 1; i < 100; i++) Frame(t += 0.01);
        EXPECT_EQ(want, Frame(t += 0.01));
    }
    // The skin's brush kept its colour: the alpha belongs to the slides.
    EXPECT_EQ(vector4(1, 1, 1, 1), skin->FindBrush("A")->color);
    EXPECT_EQ(vector4(1, 1, 1, 1), skin->FindBrush("B")->color);
}

TEST_F(SlideShowTest, WithoutLoopTheLastPictureStaysAndOnePictureFadesInOnce)
{
    struct Case {
        std::vector<const char*> pictures;
        bool loop;
        std::string last;
    } cases[] = {{{"A", "B", "C"}, false, "B:0 C:100"}, {{"A"}, true, ":0 A:100"}};
    for (const Case& k : cases) {
        show->RemoveAllPictures();
        for (const char* p : k.pictures) show->AddPicture(p);
        show->SetLoop(k.loop);
        show->SetInterval(0.0);
        ShowIt();
        double t = 200.0;
        std::string s;
        for (int i = 0; i < 1000; i++) s = Frame(t += 0.01);
        EXPECT_EQ(k.last, s);
        show->OnHide();
        EXPECT_EQ(nullptr, show->GetSlide(0));
        EXPECT_EQ(nullptr, holder->Find("nextslide"));
    }
}

TEST_F(SlideShowTest, CommandsAndRefusals)
{
    EXPECT_NE(std::string::npos, xtest::Call(show, "setintervall").F(-1.0f).Refuse().find("negative"));
    EXPECT_EQ(2.0, show->GetInterval());
    xtest::Call(show, "setloopmode").B(false).Run();
    EXPECT_FALSE(show->GetLoop());
    xString why;
    EXPECT_FALSE(show->CanShow(why));
    show->AddPicture("A");
    // A foreign object where a slide should go: not shown, not used.
    ks->New("xguiwidget", "/res/gui/root/holder/currentslide");
    ks->PushCwd(holder);
    EXPECT_FALSE(show->CanShow(why));
    EXPECT_NE(std::string::npos, std::string(why.Get()).find("currentslide"));
    show->OnShow();
    ks->PopCwd();
    EXPECT_EQ(nullptr, show->GetSlide(0));
    EXPECT_TRUE(log.Has("cannot make the slide 'currentslide'"));
    show->OnFrame();
    xtest::Call(show, "removeallpictures").Run();
    EXPECT_EQ(-1, show->GetCurIndex());
    EXPECT_FALSE(show->Render());
}

//------------------------------------------------------------------------------
class DragBoxTest : public HeadlessGuiTest {
protected:
    void SetUp() override
    {
        HeadlessGuiTest::SetUp();
        input = static_cast<xInputServer*>(ks->New("xinputserver", "/sys/servers/input"));
        box = static_cast<xGuiDragBox*>(ks->New("xguidragbox", "/res/gui/dragbox"));
        xtest::Call(gui, "setdragbox").O(box).Run();
    }
    enum { Move = 100, Left = 0, Right = 1 };
    // Mouse events of one frame, routed by the GUI server: a move, or a
    // press (+) or release (-) of a button.
    void Mouse(int what, float x, float y, bool press = true)
    {
        xInputEvent* e = input->NewEvent();
        e->deviceId = xInputEvent::Mouse;
        e->type = (Move == what) ? xInputEvent::MouseMove : (press ? xInputEvent::ButtonDown : xInputEvent::ButtonUp);
        e->code = (Move == what) ? 0 : what;
        e->relX = x;
        e->relY = y;
        input->LinkEvent(e);
        gui->Trigger();
        input->FlushEvents();
    }
    xInputServer* input = nullptr;
    xGuiDragBox* box = nullptr;
};

TEST_F(DragBoxTest, ValidOnlyBeyondTheThresholdInBothDirections)
{
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        bool valid;
        xGuiRect rect;
    } cases[] = {
        {"x moved 0.02 only", 0.1f, 0.1f, 0.12f, 0.5f, false, {}},
        {"both far enough", 0.1f, 0.1f, 0.2f, 0.5f, true, {0.1f, 0.1f, 0.2f, 0.5f}},
        {"right to left, bottom to top", 0.2f, 0.5f, 0.1f, 0.1f, true, {0.1f, 0.1f, 0.2f, 0.5f}},
        {"off the screen", 0.9f, 0.2f, 1.3f, -0.4f, true, {0.9f, 0.0f, 1.0f, 0.2f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        box->SetRect(xGuiRect());
        ear->events.clear();
        Mouse(Move, k.x0, k.y0);
        Mouse(Left, k.x0, k.y0);
        Mouse(Move, k.x1, k.y1);
        EXPECT_EQ(k.valid, box->IsDragValid());
        Mouse(Left, k.x1, k.y1, false);
        const xGuiRect r = box->GetRect();
        EXPECT_NEAR(k.rect.left, r.left, 1e-6f);
        EXPECT_NEAR(k.rect.top, r.top, 1e-6f);
        EXPECT_NEAR(k.rect.right, r.right, 1e-6f);
        EXPECT_NEAR(k.rect.bottom, r.bottom, 1e-6f);
        const std::vector<int> valid = {xGuiEvent::DragBoxStarted, xGuiEvent::DragBoxUpdated,
                                        xGuiEvent::DragBoxFinished};
        EXPECT_EQ(k.valid ? valid : std::vector<int>{}, ear->Types(box));
    }
}

TEST_F(DragBoxTest, EventSequencesAndCancel)
{
    Mouse(Move, 0.1f, 0.1f);
    Mouse(Left, 0.1f, 0.1f);
    Mouse(Move, 0.3f, 0.3f);
    Mouse(Move, 0.4f, 0.4f);
    // Back within the threshold: invalid, no update; out again: updated.
    Mouse(Move, 0.11f, 0.4f);
    EXPECT_FALSE(box->IsDragValid());
    Mouse(Move, 0.5f, 0.5f);
    // Started once per drag.
    EXPECT_EQ((std::vector<int>{xGuiEvent::DragBoxStarted, xGuiEvent::DragBoxUpdated, xGuiEvent::DragBoxUpdated,
                                xGuiEvent::DragBoxUpdated}),
              ear->Types(box));
    // Released within the threshold: no finish.
    ear->events.clear();
    Mouse(Left, 0.12f, 0.5f, false);
    EXPECT_EQ(std::vector<int>{}, ear->Types(box));
    EXPECT_FALSE(box->IsDragging());

    // A right press cancels a drag that never became valid; the release
    // after it posts nothing.
    Mouse(Left, 0.1f, 0.1f);
    Mouse(Move, 0.11f, 0.11f);
    Mouse(Right, 0.11f, 0.11f);
    Mouse(Left, 0.5f, 0.5f, false);
    EXPECT_EQ(std::vector<int>{xGuiEvent::DragBoxCancelled}, ear->Types(box));
    // A press over a window goes to the window, not the box.
    auto* w = static_cast<xGuiWindow*>(ks->New("xguiwindow", "/res/gui/root/w"));
    w->SetRect(xGuiRect(0.0f, 0.0f, 0.5f, 0.5f));
    w->Show();
    Mouse(Left, 0.2f, 0.2f);
    EXPECT_FALSE(box->IsDragging());
}

TEST_F(DragBoxTest, ThresholdCommand)
{
    EXPECT_FLOAT_EQ(0.029296875f, xtest::Call(box, "getdragthreshold").Run().Out()->GetF());
    xtest::Call(box, "setdragthreshold").F(0.1f).Run();
    EXPECT_FLOAT_EQ(0.1f, box->GetDragThreshold());
    EXPECT_NE(std::string::npos, xtest::Call(box, "setdragthreshold").F(0.0f).Refuse().find("above 0"));
    EXPECT_FLOAT_EQ(0.1f, box->GetDragThreshold());
    EXPECT_STREQ("dragbox", box->GetDefaultBrush());
}

TEST_F(HeadlessGuiTest, TickerCommandsAndHeadlessRun)
{
    auto* ticker = static_cast<xGuiTickerWidget*>(ks->New("xguitickerwidget", "/res/gui/root/ticker"));
    EXPECT_FLOAT_EQ(3.0f, xtest::Call(ticker, "getscrollspeed").Run().Out()->GetF());
    EXPECT_NE(std::string::npos, xtest::Call(ticker, "setscrollspeed").F(-1.0f).Refuse().find("above 0"));
    xtest::Call(ticker, "setscrollspeed").F(0.25f).Run();
    EXPECT_FLOAT_EQ(0.25f, ticker->GetScrollSpeed());
    EXPECT_TRUE(ticker->IsFinished());
    time->SetTime(12.5);
    xtest::Call(ticker, "restart").Run();
    EXPECT_FALSE(ticker->IsFinished());
    EXPECT_EQ(12.5, ticker->GetStartTime());
    // Headless it shows and runs, drawing nothing.
    ticker->SetText("Nachrichten");
    EXPECT_TRUE(ticker->Render());
}

//------------------------------------------------------------------------------
class SliderGroupTest : public HeadlessGuiTest {
protected:
    xGuiHoriSliderGroup* Group()
    {
        auto* g = static_cast<xGuiHoriSliderGroup*>(ks->New("xguihorislidergroup", "/res/gui/root/group"));
        g->SetRect(xGuiRect(0.1f, 0.1f, 0.6f, 0.2f));
        return g;
    }
};

TEST_F(SliderGroupTest, LabelsShowTheValueOfTheKnob)
{
    xGuiHoriSliderGroup* g = Group();
    g->minValue = 0;
    g->maxValue = 100;
    g->knobSize = 10;
    g->leftText = "%d Schüler";
    g->rightText = "max %d";
    g->OnShow();
    xGuiSlider2* slider = g->GetSlider();
    ASSERT_TRUE(slider);
    EXPECT_FLOAT_EQ(110.0f, slider->GetOverallSize());
    EXPECT_TRUE(slider->IsHorizontal());
    EXPECT_EQ(xGuiTextLabel::AlignRight, g->GetLeftLabel()->GetAlignment());
    EXPECT_EQ(vector4(0.1f, 0.2f, 0.3f, 1.0f), g->GetRightLabel()->GetColor());
    EXPECT_STREQ("GuiSmall", g->GetLeftLabel()->GetFont());
    // The slider sits between the labels.
    EXPECT_NEAR(0.1f, slider->GetRect().left, 1e-5f);
    EXPECT_NEAR(0.45f, slider->GetRect().right, 1e-5f);
    slider->SetCurValue(35.0f);
    g->OnFrame();
    EXPECT_FLOAT_EQ(35.0f, g->GetValue());
    EXPECT_STREQ("35 Schüler", g->GetLeftLabel()->GetText());
    EXPECT_STREQ("max 35", g->GetRightLabel()->GetText());
    // Truncated toward zero for the label, the value kept.
    slider->SetCurValue(2.7f);
    g->OnFrame();
    EXPECT_FLOAT_EQ(2.7f, g->GetValue());
    EXPECT_STREQ("2 Schüler", g->GetLeftLabel()->GetText());

    // The slider's change is posted again for the group.
    ear->events.clear();
    slider->Increment(1.0f);
    EXPECT_EQ(std::vector<int>{xGuiEvent::SliderChanged}, ear->Types(g));
    // Shown while current: SetValue moves the knob.
    g->SetValue(50.0f);
    EXPECT_FLOAT_EQ(50.0f, slider->GetCurValue());
    g->OnHide();
    EXPECT_EQ(nullptr, g->GetSlider());
    EXPECT_EQ(nullptr, g->GetHead());
    ear->events.clear();
}

TEST_F(SliderGroupTest, SetValueWhileHiddenPlacesTheKnobAtTheNextShow)
{
    xGuiHoriSliderGroup* g = Group();
    g->minValue = 5;
    g->maxValue = 15;
    g->SetValue(8.0f);
    EXPECT_EQ(nullptr, g->GetSlider());
    g->OnShow();
    EXPECT_FLOAT_EQ(3.0f, g->GetSlider()->GetCurValue());
    g->OnFrame();
    EXPECT_FLOAT_EQ(8.0f, g->GetValue());
    g->OnHide();
    // Without a skin a script line cannot show it.
    gui->SetSkin(nullptr);
    xString why;
    EXPECT_FALSE(g->CanShow(why));
}

TEST(SliderGroupFormat, OnlyOneNumericConversionIsFilled)
{
    struct Case {
        const char* format;
        float value;
        bool asFloat;
        const char* want;
    } cases[] = {
        {"%d", 35.0f, false, "35"},
        {"%d", 2.7f, true, "2"},
        {"%d", -2.7f, false, "-2"},
        {"%.2f", 2.7f, false, "2.00"},
        {"%.2f", 2.75f, true, "2.75"},
        {"%5.1f%%", 2.5f, true, "  2.5%"},
        {"Tempo %+03i", 7.0f, false, "Tempo +07"},
        {"keine Zahl", 1.0f, false, "keine Zahl"},
        // Never handed to printf: shown as written.
        {"%s%n", 1.0f, false, "%s%n"},
        {"%d und %d", 4.0f, false, "4 und %d"},
        {"%*d", 4.0f, false, "%*d"},
        {"%99999d", 4.0f, false, "%99999d"},
        {"100%", 4.0f, false, "100%"},
        {"%g", 1e10f, true, "1e+10"},
        {"%d", 1e10f, false, "2147483647"},
    };
    for (const Case& k : cases) {
        EXPECT_STREQ(k.want, xGuiHoriSliderGroup::FormatValue(k.format, k.value, k.asFloat).Get()) << k.format;
    }
    // Cut at 1023 characters.
    const std::string longText(2000, 'x');
    EXPECT_EQ(1023, (int)xGuiHoriSliderGroup::FormatValue(longText.c_str(), 1.0f, false).Length());
}

TEST_F(SliderGroupTest, ColorGroupSplitsBaseColourAndIntensity)
{
    struct Case {
        float maxIntensity;
        vector4 color;
        float intensity;
        vector4 base;
        float knob;
        vector4 result;
        const char* label;
    } cases[] = {
        {2.0f, {2, 1, 0.5f, 1}, 2.0f, {1, 0.5f, 0.25f, 1}, 1.5f, {1.5f, 0.75f, 0.375f, 1}, "1.50"},
        {1.0f, {0.5f, 0.5f, 0.5f, 1}, 0.5f, {0.5f, 0.5f, 0.5f, 1}, 0.6f, {0.3f, 0.3f, 0.3f, 1}, "0.60"},
    };
    for (const Case& k : cases) {
        auto* g = static_cast<xGuiColorSliderGroup*>(ks->New("xguicolorslidergroup", "/res/gui/root/color"));
        EXPECT_EQ(vector4(1, 1, 1, 1), g->GetColor());
        g->SetRect(xGuiRect(0.1f, 0.1f, 0.6f, 0.2f));
        g->maxIntensity = k.maxIntensity;
        g->SetColor(k.color);
        EXPECT_FLOAT_EQ(k.intensity, g->GetIntensity());
        EXPECT_EQ(k.base, g->GetBaseColor());
        g->OnShow();
        xGuiSlider2* slider = g->GetSlider();
        EXPECT_FLOAT_EQ(1.1f * k.maxIntensity, slider->GetOverallSize());
        EXPECT_FLOAT_EQ(k.intensity, slider->GetCurValue());
        // Moving the slider: the knob is placed and SliderChanged posted.
        ear->events.clear();
        slider->SetCurValue(k.knob);
        slider->UpdateKnob(slider->GetRect());
        for (int i = 0; i < 3; i++) EXPECT_NEAR((&k.result.x)[i], (&g->GetColor().x)[i], 1e-6f);
        EXPECT_EQ(1.0f, g->GetColor().w);
        EXPECT_STREQ(k.label, g->GetIntensityLabel()->GetText());
        EXPECT_EQ(std::vector<int>{xGuiEvent::SliderChanged}, ear->Types(g));
        g->OnHide();
        EXPECT_EQ(nullptr, g->GetHead());
        g->Release();
    }
}
