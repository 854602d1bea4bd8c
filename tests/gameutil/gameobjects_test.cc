//------------------------------------------------------------------------------
//  The world objects' pictures and sounds: resources, boxes, shader
//  overrides, the shader values of a render, the sound's state.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "gameutil/audioobject.h"
#include "gameutil/gfxobject.h"
#include "gameutil/recordingaudio.h"
#include "audio3/xsound3.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"
#include <string>

// Each test gets a kernel with the game utility package, a log handler that captures kernel
// messages, and the "data" assign set to the data folder below X_HOME_DIR.
class GameObjectTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->SetLogHandler(&log);
        ks->AddPackage(x_addgameutilpackage);
        ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (std::string(X_HOME_DIR) + "/data/").c_str()));
    }
    void TearDown() override
    {
        // The sound tests create /game/audioplayer, and releasing /game drops it before the kernel
        // fixture tears down. Tests that made nothing there skip the release.
        if (xRoot* game = ks->Lookup("/game")) game->Release();
        KernelTest::TearDown();
    }
    xtest::CaptureLog log;
};

TEST_F(GameObjectTest, ResourcesStayUnboundWithoutASceneServer)
{
    GfxObject g;
    EXPECT_FALSE(g.HasResource());
    g.SetResource("meshes:haus.n2", true);
    EXPECT_STREQ("meshes:haus.n2", g.GetResourceName().Get());
    EXPECT_TRUE(g.GetLoadResource());
    // With no /sys/servers/scene, binding by name fails and leaves no node, even though the name
    // and load flag are kept.
    EXPECT_FALSE(g.BindResource());
    EXPECT_FALSE(g.HasNode());

    // The local box is zero until a node is bound: the world box is the
    // position, and follows it.
    g.SetPosition(vector3(1.0f, 2.0f, 3.0f));
    // With a zero local box, the world box collapses to the position, so vmin and vmax are equal.
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), g.GetWorldBox().vmin);
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), g.GetWorldBox().vmax);
    g.SetPosition(vector3(-4.0f, 0.0f, 8.0f));
    EXPECT_EQ(vector3(-4.0f, 0.0f, 8.0f), g.GetWorldBox().vmax);

    // A node given directly is bound without a lookup.
    xRoot* node = ks->New("xroot", "/resource/piece");
    // A node given with SetNode needs no name lookup, so BindResource succeeds even without a
    // scene server.
    g.SetNode(node);
    EXPECT_TRUE(g.BindResource());
    EXPECT_EQ(node, g.GetNode());
    // Once the node is released, HasNode reports false, so the object notices its node going.
    node->Release();
    EXPECT_FALSE(g.HasNode());

    // The time is checked by an assertion, so any negative value, even -0.001, is fatal.
    X_EXPECT_FATAL(g.SetTime(-0.001), "t >= 0.0");
}

TEST_F(GameObjectTest, WithASceneServerMissingResourcesAreFatal)
{
    // A plain xroot at /sys/servers/scene is enough for BindResource to start looking names up.
    ks->New("xroot", "/sys/servers/scene");
    ks->New("xroot", "/resource/light");
    GfxObject light;
    // With the load flag false, the name is taken as a kernel path and looked up, not loaded.
    light.SetResource("/resource/light", false);
    EXPECT_TRUE(light.BindResource());
    EXPECT_EQ(ks->Lookup("/resource/light"), light.GetNode());

    GfxObject missing;
    missing.SetResource("/resource/nothing", false);
    // Once a scene server exists, a name that cannot be found is fatal instead of returning false.
    X_EXPECT_FATAL(missing.BindResource(), "Could not lookup gfx resource: '/resource/nothing'!");
    GfxObject unloadable;
    // With the load flag true, the name is treated as a file to load, and a missing file is fatal
    // with its name in the message.
    unloadable.SetResource("data:nothing.n2", true);
    X_EXPECT_FATAL(unloadable.BindResource(), "Could not load resource file: 'data:nothing.n2'!");
}

TEST_F(GameObjectTest, ANewResourceOrACopyBindsAgainAndScaleShapesTheBox)
{
    ks->New("xroot", "/sys/servers/scene");
    ks->New("xroot", "/resource/a");
    ks->New("xroot", "/resource/b");
    GfxObject g;
    g.SetResource("/resource/a", false);
    ASSERT_TRUE(g.BindResource());
    EXPECT_EQ(ks->Lookup("/resource/a"), g.GetNode());
    // A new name drops the bound node; the next bind finds the new one.
    g.SetResource("/resource/b", false);
    EXPECT_FALSE(g.HasNode());
    ASSERT_TRUE(g.BindResource());
    EXPECT_EQ(ks->Lookup("/resource/b"), g.GetNode());

    g.SetScale(vector3(4.0f, 1.0f, 4.0f));
    g.SetPosition(vector3(1.0f, 0.25f, 2.0f));
    g.SetTime(2.5);
    GfxObject copy;
    // Assignment carries the name, scale, position and time but not the bound node. Binding the
    // copy finds the same node again by name.
    copy = g;
    EXPECT_FALSE(copy.HasNode());
    EXPECT_STREQ("/resource/b", copy.GetResourceName().Get());
    EXPECT_EQ(vector3(4.0f, 1.0f, 4.0f), copy.GetScale());
    EXPECT_EQ(vector3(1.0f, 0.25f, 2.0f), copy.GetPosition());
    EXPECT_EQ(2.5, copy.GetTime());
    ASSERT_TRUE(copy.BindResource());
    EXPECT_EQ(g.GetNode(), copy.GetNode());
}

// Objects given another's name share it; renaming one, or the last holder
// going, leaves the others' names as they were.
TEST_F(GameObjectTest, SharedNamesStayWithTheirHolders)
{
    ks->New("xroot", "/sys/servers/scene");
    ks->New("xroot", "/resource/a-long-resource-name");
    GfxObject t;
    t.SetResource("/resource/a-long-resource-name", false);
    ASSERT_TRUE(t.BindResource());
    auto* a = new GfxObject;
    // ShareResource makes a refer to t's name object itself (the same address), but not to t's
    // node, so a must bind on its own.
    a->ShareResource(t, false);
    EXPECT_EQ(&t.GetResourceName(), &a->GetResourceName());
    EXPECT_FALSE(a->HasNode());
    EXPECT_TRUE(a->HasResource());
    ASSERT_TRUE(a->BindResource());
    EXPECT_EQ(t.GetNode(), a->GetNode());

    // b starts as a copy of a, so it shares the name too. SetResource then gives b a name of its
    // own and leaves a's text as it was.
    GfxObject b(*a);
    b.SetResource("/resource/b", true);
    EXPECT_TRUE(b.GetLoadResource());
    EXPECT_STREQ("/resource/b", b.GetResourceName().Get());
    EXPECT_STREQ("/resource/a-long-resource-name", a->GetResourceName().Get());
    // Setting the same text back leaves the name unchanged.
    t.SetResource(t.GetResourceName().Get(), false);
    EXPECT_STREQ("/resource/a-long-resource-name", t.GetResourceName().Get());
    // Renaming t replaces t's name instead of writing into the shared one, so a keeps the old
    // text.
    t.SetResource("/resource/c", false);
    EXPECT_STREQ("/resource/a-long-resource-name", a->GetResourceName().Get());
    delete a;
    // Sharing an object's name with itself leaves both the name and the load flag as they were.
    b.ShareResource(b, true);
    EXPECT_STREQ("/resource/b", b.GetResourceName().Get());
    GfxObject none;
    // Sharing from an object with no resource clears b's name to the empty string and makes
    // HasResource false.
    b.ShareResource(none, false);
    EXPECT_FALSE(b.HasResource());
    EXPECT_STREQ("", b.GetResourceName().Get());
}

// A batch asks for the scene server once: what it found holds until the
// outermost batch ends.
TEST_F(GameObjectTest, ABindBatchLooksForTheSceneServerOnce)
{
    ks->New("xroot", "/resource/a");
    GfxObject g;
    g.SetResource("/resource/a", false);
    {
        GfxObject::BindBatch batch;
        // The outermost batch asks for the scene server at its first bind and finds none, so this
        // bind fails.
        EXPECT_FALSE(g.BindResource());
        xRoot* scene = ks->New("xroot", "/sys/servers/scene");
        {
            GfxObject::BindBatch inner;
            // An inner batch does not ask again, so the server created above is still not seen.
            EXPECT_FALSE(g.BindResource());
        }
        EXPECT_FALSE(g.BindResource());
        // The server is released before the outer batch ends, so the later bind depends on a fresh
        // batch asking again.
        scene->Release();
    }
    ks->New("xroot", "/sys/servers/scene");
    {
        GfxObject::BindBatch batch;
        // A new outermost batch asks again, finds the server and binds. The node stays bound after
        // the batch ends.
        EXPECT_TRUE(g.BindResource());
    }
    EXPECT_EQ(ks->Lookup("/resource/a"), g.GetNode());
}

TEST_F(GameObjectTest, ShaderOverridesAreSetOverwrittenAndRemovedByName)
{
    GfxObject g;
    g.SetShaderOverride("MatDiffuse", vector4(1.0f, 0.0f, 0.0f, 1.0f));
    g.SetShaderOverride("MatAmbient", vector4(0.0f, 1.0f, 0.0f, 1.0f));
    // Setting a name that already exists replaces its value, so the count stays at 2.
    g.SetShaderOverride("MatDiffuse", vector4(0.0f, 0.0f, 1.0f, 0.5f));
    EXPECT_EQ(2, g.GetNumShaderOverrides());
    EXPECT_EQ(vector4(0.0f, 0.0f, 1.0f, 0.5f), g.GetShaderOverride("MatDiffuse"));
    g.RemoveShaderOverride("MatDiffuse");
    // Removing a name that is no longer there is tolerated.
    g.RemoveShaderOverride("MatDiffuse");
    EXPECT_FALSE(g.HasShaderOverride("MatDiffuse"));
    EXPECT_EQ(vector4(0.0f, 1.0f, 0.0f, 1.0f), g.GetShaderOverride("MatAmbient"));
}

TEST_F(GameObjectTest, ARenderHandsOverTimeWindAndTheWindsAngleInTheObjectsFrame)
{
    // The wind (x, z) seen unrotated: its angle from +z towards +x.
    struct {
        vector3 wind;
        float degrees;
    } cases[] = {
        {vector3(0.0f, 0.0f, 1.0f), 0.0f},
        {vector3(1.0f, 0.0f, 0.0f), 90.0f},
        {vector3(0.0f, 0.0f, -1.0f), 180.0f},
        {vector3(-1.0f, 0.0f, 0.0f), 270.0f},
        {vector3(0.70710678f, 0.0f, 0.70710678f), 45.0f},
        // Along the object's y axis: too short to normalise.
        {vector3(0.0f, 1.0f, 0.0f), 0.0f},
    };
    matrix44 identity;
    for (const auto& c : cases) {
        // With the identity frame, the angle matches atan2(x, z) in degrees, taken into 0 to 360.
        // For example, (-1, 0, 0) gives -90, reported as 270.
        EXPECT_NEAR(c.degrees, GfxObject::WindAngle(identity, c.wind), 1e-3) << c.degrees;
    }
    // Turned a quarter about y, the object sees the +z wind from the side.
    matrix44 turned;
    // The angle is a quarter turn in radians, about pi/2.
    turned.RotateY(1.5707964f);
    float side = GfxObject::WindAngle(turned, vector3(0.0f, 0.0f, 1.0f));
    // Either side is accepted, so the test does not fix the direction of the rotation.
    EXPECT_TRUE(std::fabs(side - 90.0f) < 1e-3 || std::fabs(side - 270.0f) < 1e-3) << side;

    GfxObject g;
    g.SetTime(2.5);
    // The rendered count is static and shared by all objects, so it is reset to count only these
    // two renders.
    GfxObject::ResetNumRendered();
    g.Render();
    g.Render();
    EXPECT_EQ(2, GfxObject::GetNumRendered());
    // The double time 2.5 reaches the shader values as a float.
    EXPECT_EQ(2.5f, g.GetShaderTime());
    EXPECT_EQ(vector4(1.0f, 0.0f, 0.0f, 1.0f), g.GetShaderWind());
    EXPECT_NEAR(0.0f, g.GetShaderWindDirection(), 1e-4);
}

TEST_F(GameObjectTest, SoundsAreMadeFromTheirTemplateAndPlayThroughTheServer)
{
    RecordingAudioServer* audio = RecordingAudioServer::Install(ks);
    AudioPlayer* player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
    // The player is opened so that sounds can find their templates by name through FindSound.
    ASSERT_TRUE(player->Open());
    const std::string birds = "sound:effects/birds.wav";
    {
        AudioObject nameless;
        // With no sound name set, every operation reports false.
        EXPECT_FALSE(nameless.Load());
        EXPECT_FALSE(nameless.Start());
        EXPECT_FALSE(nameless.Stop());
        EXPECT_FALSE(nameless.IsPlaying());

        AudioObject s;
        s.SetSoundName("Birds");
        s.SetPosition(vector3(1.0f, 0.0f, 2.0f));
        // Stopping a sound never loaded makes none and tells the server
        // nothing.
        EXPECT_FALSE(s.Stop());
        EXPECT_FALSE(s.GetSound());
        EXPECT_TRUE(audio->calls.empty());
        ASSERT_TRUE(s.Load());
        // The template's file, tracks, flags and volume; distances of its
        // own; priority, category and play time at the defaults.
        xSound3* t = player->FindSound("Birds");
        xSound3* sound = s.GetSound();
        // The loaded sound is a separate object from the template it was made from.
        ASSERT_TRUE(sound && t && sound != t);
        EXPECT_EQ(birds, sound->GetFilename().Get());
        EXPECT_EQ(t->GetNumTracks(), sound->GetNumTracks());
        EXPECT_FALSE(sound->GetAmbient());
        EXPECT_FLOAT_EQ(0.5f, sound->GetVolume());
        EXPECT_TRUE(sound->GetVolumeDirty());
        EXPECT_EQ(50.0f, sound->GetMinDist());
        EXPECT_EQ(500.0f, sound->GetMaxDist());
        EXPECT_EQ(0, sound->GetPriority());
        EXPECT_EQ(0.0f, sound->GetPlayTime());

        // Two starts without a new position set the transform once.
        sound->Set3DPropsDirty(false);
        EXPECT_TRUE(s.Start());
        EXPECT_TRUE(sound->Get3DPropsDirty());
        EXPECT_EQ(vector3(1.0f, 0.0f, 2.0f), sound->GetTransform().GetTranslation());
        // Start uses up the position change, so the second Start below leaves the 3D properties
        // untouched.
        EXPECT_FALSE(s.IsPositionChanged());
        sound->Set3DPropsDirty(false);
        EXPECT_TRUE(s.Start());
        EXPECT_FALSE(sound->Get3DPropsDirty());
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_TRUE(s.Stop());
        EXPECT_FALSE(s.IsPlaying());
        EXPECT_TRUE(s.Start());
        // The server sees every start, including a repeated start while the sound is already
        // playing.
        EXPECT_EQ((std::vector<std::string>{"start " + birds, "start " + birds, "stop " + birds, "start " + birds}),
                  audio->calls);
        // Cleared so that only the destructor's stop remains to be checked.
        audio->calls.clear();
        // The destructor stops what plays.
    }
    EXPECT_EQ(std::vector<std::string>{"stop " + birds}, audio->calls);

    AudioObject unknown;
    unknown.SetSoundName("NoSuchSound");
    // An unknown template name fails an assertion that mentions templateSound.
    X_EXPECT_FATAL(unknown.Load(), "templateSound");
    AudioObject broken;
    broken.SetSoundName("Birds");
    audio->failLoads.insert(birds);
    // The message names the sound ("Birds"), not its file.
    X_EXPECT_FATAL(broken.Load(), "Could not load audio file Birds!");
    player->Close();
    // Closing the player and uninstalling the server keep them out of later tests.
    audio->Uninstall();
}

TEST_F(GameObjectTest, SoundsWithoutAnAudioServerDoNothing)
{
    AudioPlayer* player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
    ASSERT_TRUE(player->Open());
    AudioObject s;
    s.SetSoundName("Birds");
    // Without an audio server, a sound with a known template still loads nothing.
    EXPECT_FALSE(s.Load());
    EXPECT_FALSE(s.Start());
    EXPECT_FALSE(s.Stop());
    EXPECT_FALSE(s.IsPlaying());
    // A sound never started counts its position as changed, so its first Start would set the
    // transform.
    EXPECT_TRUE(s.IsPositionChanged());
    AudioObject unknown;
    unknown.SetSoundName("NoSuchSound");
    // A missing template is fatal whether or not an audio server is present.
    X_EXPECT_FATAL(unknown.Load(), "templateSound");
}
