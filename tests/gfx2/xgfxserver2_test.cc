//------------------------------------------------------------------------------
//  The graphics server interface: transforms, camera, display mode,
//  bindings, scene brackets and script commands.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "resource/xinstancestream.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdproto.h"
#include <cmath>

using xtest::Call;

namespace {

matrix44 Translation(float x, float y, float z)
{
    matrix44 m;
    m.Translate(vector3(x, y, z));
    return m;
}

// It combines a Y rotation with a (1, 2, 3) translation, so products such as model * view differ
// from view * model and the expected orders below are really checked.
matrix44 Rotation(float angle)
{
    matrix44 m;
    m.RotateY(angle);
    m.Translate(vector3(1, 2, 3));
    return m;
}

// It inverts a copy, so the argument stays as it was.
matrix44 Inverse(const matrix44& m)
{
    matrix44 r = m;
    r.Invert();
    return r;
}

} // namespace

// The fixture adds nothing to GfxTest and uses its gfx, rs and ks members as they are.
class GfxServerTest : public GfxTest {};

TEST_F(GfxServerTest, SetTransformDerivesTheDependentMatrices)
{
    typedef xGfxServer2 G;
    matrix44 model = Rotation(0.3f), view = Rotation(-1.1f), light = Translation(0, 5, 0);
    matrix44 proj;
    proj.PerspFovRh(1.0f, 1.5f, 0.5f, 100.0f);
    gfx->SetTransform(G::Model, model);
    gfx->SetTransform(G::View, view);
    gfx->SetTransform(G::Light, light);
    // Projection is set after Light. The light projection derived when Light was set therefore
    // still uses the identity projection, as the last case shows.
    gfx->SetTransform(G::Projection, proj);

    // Each derived transform is compared with a product of the set matrices, with model on the
    // left. For example, ModelViewProjection is model * view * proj, and the inverse of a product
    // reverses its factors.
    struct {
        G::TransformType type;
        matrix44 expected;
    } cases[] = {
        {G::InvModel, Inverse(model)},
        {G::InvView, Inverse(view)},
        {G::ModelView, model * view},
        {G::InvModelView, Inverse(view) * Inverse(model)},
        {G::ViewProjection, view * proj},
        {G::ModelViewProjection, model * view * proj},
        {G::ModelLight, model * light},
        {G::InvModelLight, light * Inverse(model)},
        // Projection came after Light: the light projection still has the
        // identity projection.
        {G::ModelLightProjection, model * light},
    };
    for (auto& c : cases) {
        // Each element must match within 1e-5. The type number names the failing case.
        EXPECT_TRUE(gfx->GetTransform(c.type).IsEqual(c.expected, 1e-5f)) << c.type;
    }

    // The next Model brings the light projection up to date.
    gfx->SetTransform(G::Model, model);
    EXPECT_TRUE(gfx->GetTransform(G::ModelLightProjection).IsEqual(model * light * proj, 1e-5f));

    // A texture matrix changes nothing else.
    matrix44 before[G::NumTransformTypes];
    // This takes a snapshot of every transform type so the Texture2 set can be shown to leave the
    // others bit-for-bit equal.
    for (int i = 0; i < G::NumTransformTypes; i++) before[i] = gfx->GetTransform((G::TransformType)i);
    gfx->SetTransform(G::Texture2, Translation(7, 7, 7));
    for (int i = 0; i < G::NumTransformTypes; i++) {
        if (i != G::Texture2) {
            EXPECT_EQ(before[i], gfx->GetTransform((G::TransformType)i)) << i;
        }
    }
    EXPECT_EQ(Translation(7, 7, 7), gfx->GetTransform(G::Texture2));

    // A singular model leaves its inverse as the copy.
    matrix44 flat;
    // Scaling y by 0 makes the determinant 0, so no inverse exists.
    flat.Scale(vector3(1, 0, 1));
    gfx->SetTransform(G::Model, flat);
    EXPECT_EQ(flat, gfx->GetTransform(G::InvModel));

    // ModelView is derived, so setting it is fatal. An index of NumTransformTypes is past the last
    // type.
    X_EXPECT_FATAL(gfx->SetTransform(G::ModelView, model), "Trying to set read-only transform type!");
    X_EXPECT_FATAL(gfx->SetTransform(G::NumTransformTypes, model), "type < NumTransformTypes");
}

TEST_F(GfxServerTest, TransformStacksHoldFourMatrices)
{
    typedef xGfxServer2 G;
    // This pushes translations with x from 1 to 4, and each push makes its matrix the current
    // Model.
    for (int i = 1; i <= 4; i++) gfx->PushTransform(G::Model, Translation((float)i, 0, 0));
    EXPECT_EQ(4, gfx->GetTransformStackDepth(G::Model));
    // X_EXPECT_FATAL matches its message as a pattern, so the brackets are escaped. A fifth push
    // meets MaxTransformStackDepth.
    X_EXPECT_FATAL(gfx->PushTransform(G::Model, matrix44()), "transformTopOfStack\\[type\\] < MaxTransformStackDepth");
    // Popping the fourth push makes Translation(3) current again. With View left at identity,
    // ModelView follows it.
    EXPECT_EQ(Translation(3, 0, 0), gfx->PopTransform(G::Model));
    EXPECT_EQ(Translation(3, 0, 0), gfx->GetTransform(G::ModelView));
    for (int i = 0; i < 3; i++) gfx->PopTransform(G::Model);
    // After all four pops, Model is back to the identity it had before any push, and the stack is
    // empty, so the next pop is fatal.
    EXPECT_EQ(matrix44(), gfx->GetTransform(G::Model));
    X_EXPECT_FATAL(gfx->PopTransform(G::Model), "transformTopOfStack\\[type\\] > 0");
    // View was never pushed, so its stack is empty from the start.
    X_EXPECT_FATAL(gfx->PopTransform(G::View), "transformTopOfStack\\[type\\] > 0");
}

TEST_F(GfxServerTest, CameraProjections)
{
    xCamera2 cam;
    EXPECT_FLOAT_EQ(1.0471976f, cam.GetAngleOfView());
    EXPECT_FLOAT_EQ(4.0f / 3.0f, cam.GetAspectRatio());
    EXPECT_FLOAT_EQ(0.1f, cam.GetNearPlane());
    EXPECT_FLOAT_EQ(5000.0f, cam.GetFarPlane());
    EXPECT_EQ(xCamera2::Perspective, cam.GetType());
    EXPECT_FLOAT_EQ(1.0471976f, xCamera2(60.0f, 1.0f, 1.0f, 2.0f).GetAngleOfView());

    // g = 1 / tan(30 degrees), about 1.732, the scale along y for a 60-degree view.
    double g = 1.0 / std::tan(1.0471976 / 2.0);
    xCamera2 ortho;
    ortho.SetType(xCamera2::Orthogonal);
    ortho.SetWidth(8.0f);
    ortho.SetHeight(4.0f);
    ortho.SetNearPlane(1.0f);
    ortho.SetFarPlane(11.0f);
    // For the perspective camera, m[0][0] = g / aspect and m[2][2] = far / (near - far), and -1 in
    // column 3 carries depth into w. For the orthogonal camera: width 8 gives 2/8 = 0.25, height 4
    // gives 2/4 = 0.5, and near 1 with far 11 gives both 1/(1 - 11) and 1/(1 - 11) = -0.1.
    struct {
        xCamera2* cam;
        int row, col;
        double value;
    } cases[] = {
        {&cam, 0, 0, g / (4.0 / 3.0)},
        {&cam, 1, 1, g},
        {&cam, 2, 2, 5000.0 / (0.1 - 5000.0)},
        {&cam, 2, 3, -1.0},
        {&cam, 3, 2, 0.1 * 5000.0 / (0.1 - 5000.0)},
        {&cam, 3, 3, 0.0},
        {&cam, 0, 1, 0.0},
        {&ortho, 0, 0, 0.25},
        {&ortho, 1, 1, 0.5},
        {&ortho, 2, 2, -0.1},
        {&ortho, 3, 2, -0.1},
        {&ortho, 3, 3, 1.0},
        {&ortho, 2, 3, 0.0},
    };
    for (auto& c : cases) {
        // The tolerance is relative, 1e-5 of the value, plus 1e-7, so entries that must be 0 are
        // still checked.
        EXPECT_NEAR(c.value, c.cam->GetProjection().m[c.row][c.col], 1e-5 * std::fabs(c.value) + 1e-7)
            << c.row << "," << c.col;
    }
    for (xCamera2* c : {&cam, &ortho}) {
        // Each projection times its inverse must give the identity within 1e-4.
        EXPECT_TRUE((c->GetProjection() * c->GetInvProjection()).IsEqual(matrix44(), 1e-4f));
    }
    // A change takes effect at the next read.
    cam.SetAspectRatio(2.0f);
    // A new aspect of 2 changes m[0][0] to g / 2 with no extra call.
    EXPECT_NEAR(g / 2.0, cam.GetProjection().m[0][0], 1e-5);

    gfx->SetCamera(ortho);
    EXPECT_EQ(xCamera2::Orthogonal, gfx->GetCamera().GetType());
}

TEST_F(GfxServerTest, DisplayModeWordsAndDefaults)
{
    xDisplayMode2 mode;
    EXPECT_STREQ("Xelvar2 Viewer", mode.GetWindowTitle());
    EXPECT_EQ(640, mode.GetWidth());
    EXPECT_EQ(480, mode.GetHeight());
    EXPECT_EQ(1, mode.GetAllowTrueColor());
    EXPECT_TRUE(mode.GetVerticalSync());
    EXPECT_FALSE(mode.GetDialogBoxMode());
    EXPECT_EQ(xDisplayMode2::Windowed, mode.GetType());
    // A width of 0 is fatal.
    X_EXPECT_FATAL(mode.SetWidth(0), "w > 0");

    // Words are matched by case: "Windowed" and the empty word both fall to fullscreen, which is
    // then what getdisplaymode prints.
    struct {
        const char* word;
        xDisplayMode2::Type type;
        const char* printed;
    } cases[] = {
        {"windowed", xDisplayMode2::Windowed, "windowed"},
        {"fullscreen", xDisplayMode2::Fullscreen, "fullscreen"},
        {"alwaysontop", xDisplayMode2::AlwaysOnTop, "alwaysontop"},
        {"childwindow", xDisplayMode2::ChildWindow, "childwindow"},
        {"Windowed", xDisplayMode2::Fullscreen, "fullscreen"},
        {"", xDisplayMode2::Fullscreen, "fullscreen"},
    };
    for (auto& c : cases) {
        // The arguments are title, type word, x, y, width, height and a bool. A negative x of -5
        // is accepted.
        Call(gfx, "setdisplaymode").S("Title").S(c.word).I(-5).I(7).I(800).I(600).B(false).Run();
        EXPECT_EQ(c.type, gfx->displayMode.GetType()) << c.word;
        // getdisplaymode returns the same fields in the same order, with the type printed as a
        // word.
        Call get(gfx, "getdisplaymode");
        get.Run();
        EXPECT_STREQ("Title", get.Out()->GetS());
        EXPECT_STREQ(c.printed, get.Out()->GetS()) << c.word;
        EXPECT_EQ(-5, get.Out()->GetI());
        EXPECT_EQ(7, get.Out()->GetI());
        EXPECT_EQ(800, get.Out()->GetI());
        EXPECT_EQ(600, get.Out()->GetI());
        EXPECT_FALSE(get.Out()->GetB());
    }
    // setdisplaymode leaves AllowTrueColor at its default of 1.
    EXPECT_EQ(1, gfx->displayMode.GetAllowTrueColor());
}

TEST_F(GfxServerTest, ScriptCommandsRefuseWhatWouldBreakInvariants)
{
    struct {
        int x, y, w, h;
    } bad[] = {{0, 0, 0, 480}, {0, 0, 640, -1}, {0, 0, 70000, 480}, {40000, 0, 640, 480}};
    for (auto& b : bad) {
        Call c(gfx, "setdisplaymode");
        c.S("t").S("windowed").I(b.x).I(b.y).I(b.w).I(b.h).B(true);
        // Dispatch reports the refusal as false and sets the command's error text.
        EXPECT_FALSE(gfx->Dispatch(c.cmd));
        EXPECT_TRUE(strstr(c.cmd->GetError(), "out of range")) << c.cmd->GetError();
    }
    // After all four refusals, the width is still the default 640.
    EXPECT_EQ(640, gfx->displayMode.GetWidth());

    Call close(gfx, "closedisplay");
    // closedisplay fails while no display is open. opendisplay fails while one is.
    EXPECT_FALSE(gfx->Dispatch(close.cmd));
    Call open(gfx, "opendisplay");
    open.Run();
    EXPECT_TRUE(open.Out()->GetB());
    EXPECT_TRUE(gfx->IsDisplayOpen());
    Call again(gfx, "opendisplay");
    EXPECT_FALSE(gfx->Dispatch(again.cmd));
    Call(gfx, "closedisplay").Run();
    EXPECT_FALSE(gfx->IsDisplayOpen());

    // Feature set numbers 0 to 6 map to these names, and both 0 and 6 print "invalid".
    const char* names[] = {"invalid", "dx7", "dx8", "dx8sb", "dx9", "dx9flt", "invalid"};
    for (int f = 0; f < 7; f++) {
        gfx->featureSet = f;
        Call c(gfx, "getfeatureset");
        c.Run();
        EXPECT_STREQ(names[f], c.Out()->GetS());
    }
    Call(gfx, "savescreenshot").S("shot.bmp").Run();
    ASSERT_EQ(1u, gfx->screenshots.size());
    Call unnamed(gfx, "savescreenshot");
    unnamed.S("");
    // An empty file name is refused, and no screenshot is recorded.
    EXPECT_FALSE(gfx->Dispatch(unnamed.cmd));
    EXPECT_EQ(1u, gfx->screenshots.size());

    // The codes stay fixed.
    struct {
        const char* name;
        xFourCC code;
    } protos[] = {{"setdisplaymode", 'SDMD'}, {"getdisplaymode", 'GDMD'}, {"opendisplay", 'ODSP'},
                  {"closedisplay", 'CDSP'}, {"getfeatureset", 'GFTS'}, {"savescreenshot", 'SSCS'}};
    // Each name and its fourcc code must lead to the same command prototype.
    for (auto& p : protos) {
        xCmdProto* proto = gfx->GetClass()->FindCmdByName(p.name);
        ASSERT_TRUE(proto);
        EXPECT_EQ(proto, gfx->GetClass()->FindCmdById(p.code)) << p.name;
    }
}

TEST_F(GfxServerTest, ScenesLinesShapesAndDialogBrackets)
{
    // BeginScene fails while no display is open, and no scene is entered.
    EXPECT_FALSE(gfx->BeginScene());
    EXPECT_FALSE(gfx->InBeginScene());
    ASSERT_TRUE(gfx->OpenDisplay());
    X_EXPECT_FATAL(gfx->OpenDisplay(), "!this->displayOpen");
    xLight light;
    // AddLight returns the number of lights held so far, 1 then 2. BeginScene then starts with
    // none.
    EXPECT_EQ(1, gfx->AddLight(light));
    EXPECT_EQ(2, gfx->AddLight(light));
    ASSERT_TRUE(gfx->BeginScene());
    EXPECT_EQ(0, gfx->GetLights().Size());
    // PresentScene and SetRenderTarget are fatal between BeginScene and EndScene.
    X_EXPECT_FATAL(gfx->PresentScene(), "!this->inBeginScene");
    X_EXPECT_FATAL(gfx->SetRenderTarget(nullptr), "!this->inBeginScene");
    gfx->BeginLines();
    X_EXPECT_FATAL(gfx->BeginLines(), "!this->inBeginLines");
    gfx->EndLines();
    X_EXPECT_FATAL(gfx->EndLines(), "this->inBeginLines");
    // DrawShape outside BeginShapes and EndShapes is fatal.
    X_EXPECT_FATAL(gfx->DrawShape(0, matrix44(), vector4()), "this->inBeginShapes");
    gfx->EndScene();
    gfx->PresentScene();
    gfx->EnterDialogBoxMode();
    EXPECT_TRUE(gfx->InDialogBoxMode());
    X_EXPECT_FATAL(gfx->EnterDialogBoxMode(), "!this->inDialogBoxMode");
    gfx->LeaveDialogBoxMode();
    gfx->CloseDisplay();

    EXPECT_EQ(1.0f, gfx->GetFontScale());
    EXPECT_EQ(12, gfx->GetMinFontHeight());
    EXPECT_EQ(xGfxServer2::SystemCursor, gfx->GetCursorVisibility());
    EXPECT_TRUE(gfx->IsCursorDirty());
    EXPECT_EQ(vector2(0, 0), gfx->GetTextExtent("text"));
}

TEST_F(GfxServerTest, TheServerDrawsTheQuadtreesShapes)
{
    EXPECT_EQ(static_cast<xShapeDrawer*>(gfx), xShapeDrawer::Current());
    xShapeDrawer* drawer = xShapeDrawer::Current();
    drawer->BeginShapes();
    drawer->DrawShape(xShapeDrawer::Box, matrix44(), vector4(1, 0, 0, 1));
    drawer->EndShapes();
    // A Box drawn through xShapeDrawer is recorded as the server's BoxShape.
    EXPECT_EQ(std::vector<int>{xGfxServer2::BoxShape}, gfx->shapes);
    gfx->Release();
    EXPECT_EQ(nullptr, xShapeDrawer::Current());
}

TEST_F(GfxServerTest, TheServerIsTheResourcesDeviceWhileItExists)
{
    EXPECT_EQ(static_cast<xResourceDevice*>(gfx), xResourceServer::GetDevice());
    xMeshArray* array = gfx->NewMeshArray(nullptr);
    ASSERT_TRUE(array);
    array->SetFilenameAt(0, "quad.xvx2");
    gfx->Release();
    gfx = nullptr;
    EXPECT_EQ(nullptr, xResourceServer::GetDevice());
    // Without a graphics server no mesh is made for a stream: the array
    // stays unloaded.
    EXPECT_FALSE(array->Load());
    EXPECT_TRUE(array->IsUnloaded());
    EXPECT_EQ(nullptr, array->GetMeshAt(0));
    array->Release();
}

TEST_F(GfxServerTest, TheRenderTargetIsHeldWithOneCount)
{
    xTexture2* a = gfx->NewTexture("rt_a");
    xTexture2* b = gfx->NewTexture("rt_b");
    // Setting the same target twice adds only one count. The texture's own count plus the server's
    // makes 2.
    gfx->SetRenderTarget(a);
    gfx->SetRenderTarget(a);
    EXPECT_EQ(2, a->GetRefCount());
    // A new target drops the old target's count and takes one on the new target.
    gfx->SetRenderTarget(b);
    EXPECT_EQ(1, a->GetRefCount());
    EXPECT_EQ(2, b->GetRefCount());
    EXPECT_EQ(b, gfx->GetRenderTarget());
    // A null target drops the count on the current target.
    gfx->SetRenderTarget(nullptr);
    EXPECT_EQ(1, b->GetRefCount());
    EXPECT_EQ(nullptr, gfx->GetRenderTarget());
    gfx->SetRenderTarget(a);
    gfx->Release();  // the server lets go of its count
    EXPECT_EQ(1, a->GetRefCount());
}

TEST_F(GfxServerTest, InstanceStreamsComeFromTheOtherPool)
{
    // An instance stream is registered under its name in the resource server's Other pool.
    xInstanceStream* s = gfx->NewInstanceStream("inst");
    ASSERT_TRUE(s);
    EXPECT_EQ(s, rs->FindResource("inst", xResource::Other));
    EXPECT_TRUE(s->IsA("xinstancestream"));
}

TEST_F(GfxServerTest, TheBaseLeavesDeviceWorkToItsBackEnd)
{
    gfx->Release();
    gfx = nullptr;
    // With the test server released, the base class can be made and becomes the singleton.
    xGfxServer2* base = static_cast<xGfxServer2*>(ks->New("xgfxserver2", "/sys/servers/gfx"));
    EXPECT_EQ(base, xGfxServer2::Instance());
    // A second graphics server of any class is fatal while one exists.
    X_EXPECT_FATAL(ks->New("testgfxserver", "/other"), "only one");
    X_EXPECT_FATAL(base->SetDisplayMode(xDisplayMode2()), "xGfxServer2: Pure virtual function called!");
    X_EXPECT_FATAL(base->GetDisplayMode(), "xGfxServer2: Pure virtual function called!");
    X_EXPECT_FATAL(base->AreVertexShadersEmulated(), "xGfxServer2::AreVertexShadersEmulated\\(\\) called!");
    // Device calls fail in the base class: the pure ones are fatal, and the others return null, 0,
    // true or false.
    EXPECT_EQ(nullptr, base->NewMesh("m"));
    EXPECT_EQ(nullptr, base->NewTexture("t"));
    EXPECT_EQ(0, base->GetFeatureSet());
    EXPECT_TRUE(base->Trigger());
    EXPECT_FALSE(base->Screenshot("x.bmp"));
    base->Release();
    // After the last release no instance is left, and asking for one is fatal.
    X_EXPECT_FATAL(xGfxServer2::Instance(), "Singleton");
}
