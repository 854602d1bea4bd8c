//------------------------------------------------------------------------------
//  The resource server: pools, names, the pool walks.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "resource/xresourceloader.h"
#include "kernel/xkernelserver.h"
#include <string>
#include <vector>

namespace {

// Records what the walks do to it. During Unload or Load it may release a
// sibling (whose last other holder it is) and create a new one, as shadow
// casters and mesh arrays do.
class WalkResource : public xResource {
public:
    // The destructor unloads a walker that is still loaded, so a walker destroyed in the middle of
    // a walk still records an "unload" event; the sibling test counts on this for b.
    ~WalkResource() override
    {
        if (this->IsLoaded()) this->Unload();
    }
    bool LoadResource() override
    {
        this->Touch("load");
        // A filename containing "broken" makes the load fail before the state changes, so the
        // resource stays Unloaded and the server's reload reports the failure.
        if (strstr(this->GetFilename().Get(), "broken")) return false;
        this->SetState(Valid);
        return true;
    }
    void UnloadResource() override
    {
        this->Touch("unload");
        this->SetState(Unloaded);
    }
    void OnLost() override { events.push_back(std::string("lost ") + this->GetName()); }
    void OnRestored() override { events.push_back(std::string("restored ") + this->GetName()); }

    // Touch records "<what> <name>" first and then does its one-shot side effects. Both fields are
    // cleared before they act, so each effect fires at most once even if the walk loads or unloads
    // this walker again.
    void Touch(const char* what)
    {
        events.push_back(std::string(what) + " " + this->GetName());
        if (this->victim) {
            xResource* v = this->victim;
            this->victim = nullptr;
            // This drops the reference made when the victim was created. Whether it dies now or
            // later depends on who else still holds it, such as the walk itself.
            v->Release();
        }
        if (this->spawnName) {
            // The sibling gets this walker's own type, so it lands in the pool being walked. Its
            // pointer is kept in born so the test can compare it with what FindResource returns.
            born.push_back(xResourceServer::Instance()->NewResource("walkresource", this->spawnName, this->GetResourceType()));
            this->spawnName = nullptr;
        }
    }

    // The resource to release on the next Touch. The test hands it a sibling that nothing else
    // holds.
    xResource* victim = nullptr;
    // The name of a resource to create on the next Touch; null means nothing is created.
    const char* spawnName = nullptr;
    // These are shared by every walker and cleared by the fixture's SetUp and by Events().
    static std::vector<std::string> events;
    static std::vector<xResource*> born;
};
std::vector<std::string> WalkResource::events;
std::vector<xResource*> WalkResource::born;

} // namespace

// Registers WalkResource with xresource as its superclass, so NewResource can create it by class
// name once the module is added.
X_IMPLEMENT_CLASS_NOCMDS(WalkResource, "xresource");

class ResourceServerTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        // The module is added again for each test, and the static records left by an earlier test
        // are cleared.
        X_ADD_MODULE(ks, WalkResource, "walkresource");
        WalkResource::events.clear();
        WalkResource::born.clear();
    }
    // Walkers go into the Mesh pool unless a type is given; only the bundle, shader and font
    // walkers pass one.
    WalkResource* Walker(const char* name, int type = xResource::Mesh)
    {
        return static_cast<WalkResource*>(rs->NewResource("walkresource", name, type));
    }
    // Each event gets a trailing ';' and the list is then cleared, so each call returns only what
    // happened since the last call. Tests call it bare to throw away setup events.
    std::string Events()
    {
        std::string s;
        for (auto& e : WalkResource::events) s += e + ";";
        WalkResource::events.clear();
        return s;
    }
};

TEST_F(ResourceServerTest, PoolsAndSharedResources)
{
    // Pool i answers the single-bit mask 1 << i, so "mesh" is 2 and "other" is 256. Each pool is
    // also a kernel object under /sys/share/rsrc.
    const char* pools[] = {"bundle", "mesh", "tex", "shd", "anim", "sndrsrc", "sndinst", "font", "other"};
    for (int i = 0; i < 9; i++) {
        std::string path = std::string("/sys/share/rsrc/") + pools[i];
        EXPECT_EQ(ks->Lookup(path.c_str()), rs->GetResourcePool(1 << i)) << path;
    }
    EXPECT_EQ(rs, xResourceServer::Instance());
    // The mask 3 has two bits set, so it names no single pool and the server fails fatally.
    X_EXPECT_FATAL(rs->GetResourcePool(3), "false");
    X_EXPECT_FATAL(rs->NewResource("testmesh", "x", xResource::InvalidResourceType), "InvalidResourceType");

    // A second request with the same name and type returns the existing object and raises its
    // reference count to 2.
    xResource* a = rs->NewResource("testmesh", "meshes:house/walls.xvx2", xResource::Mesh);
    xResource* b = rs->NewResource("testmesh", "meshes:house/walls.xvx2", xResource::Mesh);
    EXPECT_EQ(a, b);
    EXPECT_EQ(2, a->GetRefCount());
    // The object name folds ':', '/' and '.' to '_', while GetResourceName keeps the name as
    // given.
    EXPECT_STREQ("meshes_house_walls_xvx2", a->GetName());
    EXPECT_STREQ("meshes:house/walls.xvx2", a->GetResourceName());
    EXPECT_EQ(xResource::Mesh, a->GetResourceType());
    EXPECT_EQ(xResource::Unloaded, a->GetState());

    // A null name gets a counter-based "unique<n>" name, so null-named requests never share. The
    // pool count of 3 includes the shared walls mesh once.
    xResource* u0 = rs->NewResource("testmesh", nullptr, xResource::Mesh);
    xResource* u1 = rs->NewResource("testmesh", nullptr, xResource::Mesh);
    EXPECT_NE(u0, u1);
    EXPECT_STREQ("unique0", u0->GetName());
    EXPECT_STREQ("unique1", u1->GetName());
    EXPECT_EQ(u0->GetUniqueId() + 1, u1->GetUniqueId());
    EXPECT_EQ(3, rs->GetNumResources(xResource::Mesh));

    // Finding creates nothing and adds no reference.
    EXPECT_EQ(a, rs->FindResource("meshes:house/walls.xvx2", xResource::Mesh));
    EXPECT_EQ(nullptr, rs->FindResource("meshes:house/roof.xvx2", xResource::Mesh));
    EXPECT_EQ(nullptr, rs->FindResource("meshes:house/walls.xvx2", xResource::Texture));
    EXPECT_EQ(3, rs->GetNumResources(xResource::Mesh));
    EXPECT_EQ(2, a->GetRefCount());

    char id[32];
    // The id fills the 32-byte buffer with 31 characters and a terminator. Only the characters
    // from the fifth on are checked, and they match the tail of the folded name. Buffers under 32
    // bytes are refused fatally.
    rs->GetResourceId("textures:a/very/long/path/to/some/texture/file.dds", id, sizeof(id));
    EXPECT_STREQ("th_to_some_texture_file_dds", id + 4);
    EXPECT_EQ(31u, strlen(id));
    X_EXPECT_FATAL(rs->GetResourceId("x", id, 31), "bufSize >= 32");
}

TEST_F(ResourceServerTest, NamesThatOnlyLookAlikeGetTheirOwnResources)
{
    // Each case creates the first resource, then the second, both as Mesh, and states whether the
    // server must hand back the same object.
    struct {
        const char* first;
        const char* firstClass;
        const char* second;
        const char* secondClass;
        bool shared;
    } cases[] = {
        // '/' and '_' fold to the same object name
        {"meshes:a/b.xvx2", "testmesh", "meshes:a_b.xvx2", "testmesh", false},
        // the same last 31 characters
        {"meshes:one/long/folder/name/tree.xvx2", "testmesh", "meshes:two/long/folder/name/tree.xvx2", "testmesh", false},
        // a mesh array and a mesh of one file
        {"meshes:c.xvx2", "testmesh", "meshes:c.xvx2", "xmesharray", false},
        // a subclass counts for its superclass
        {"meshes:d.xvx2", "testmesh", "meshes:d.xvx2", "xmesh2", true},
        {"meshes:e.xvx2", "testmesh", "meshes:e.xvx2", "testmesh", true},
    };
    for (auto& c : cases) {
        xResource* r1 = rs->NewResource(c.firstClass, c.first, xResource::Mesh);
        xResource* r2 = rs->NewResource(c.secondClass, c.second, xResource::Mesh);
        EXPECT_EQ(c.shared, r1 == r2) << c.second;
        // In the shared subclass case r2 is the existing testmesh object, so this holds because
        // that object IsA xmesh2. An xmesharray request therefore gets an object of its own.
        EXPECT_TRUE(r2->IsA(c.secondClass)) << c.second;
        EXPECT_STREQ(c.second, r2->GetResourceName());
        // Object names are capped at 31 characters even when the resource name is longer, as in
        // the long-folder case.
        EXPECT_LE(strlen(r2->GetName()), 31u);
        // finding goes by the full name
        EXPECT_EQ(r1, rs->FindResource(c.first, xResource::Mesh)) << c.first;
        if (!c.shared) {
            EXPECT_STRNE(r1->GetName(), r2->GetName());
            // A separate object carries only its own creation reference.
            EXPECT_EQ(1, r2->GetRefCount());
        }
    }
    // A third look-alike gets a name of its own again.
    xResource* r3 = rs->NewResource("testmesh", "meshes:a.b.xvx2", xResource::Mesh);
    // The name "meshes:a.b.xvx2" folds to the same object name as the first case's two resources,
    // which still exist, so it gets the suffix ~2.
    EXPECT_STREQ("meshes_a_b_xvx2~2", r3->GetName());
}

// The plain base class reports success from Load but stays Unloaded with zero bytes. Loading from
// a file range fails fatally on the base class.
TEST_F(ResourceServerTest, BaseResourceLoadsButStaysUnloaded)
{
    xResource* r = rs->NewResource("xresource", "plain", xResource::Other);
    EXPECT_TRUE(r->Load());
    EXPECT_TRUE(r->IsUnloaded());
    EXPECT_EQ(0, r->GetByteSize());
    X_EXPECT_FATAL(r->Load(nullptr, 0, 10), "xResource::Load\\(file, offset, length\\) not implemented yet!");
}

TEST_F(ResourceServerTest, ReloadSkipsLoadedAndReportsFailures)
{
    WalkResource* ok = Walker("ok");
    WalkResource* broken = Walker("broken");
    WalkResource* loaded = Walker("loaded");
    ok->SetFilename("ok.bin");
    broken->SetFilename("broken.bin");
    ASSERT_TRUE(loaded->Load());
    // Load on an already loaded resource returns true without loading again. The events of both
    // calls are discarded by Events() below.
    EXPECT_TRUE(loaded->Load());  // loaded: not again
    Events();

    // The walk visits only resources that are not loaded, so "loaded" records nothing. A single
    // failed load makes the result false.
    EXPECT_FALSE(rs->ReloadResources(xResource::Mesh));
    EXPECT_EQ("load ok;load broken;", Events());
    EXPECT_TRUE(ok->IsValid());
    EXPECT_TRUE(broken->IsUnloaded());
    // The Texture pool is empty here, so there is nothing to fail and the result is true.
    EXPECT_TRUE(rs->ReloadResources(xResource::Texture));
}

TEST_F(ResourceServerTest, BundlesFollowMeshTextureAndAnimationMasks)
{
    // Although the Bundle bit is never in a mask, the cases show the bundle is unloaded whenever
    // the mask has Mesh, Texture or Animation.
    WalkResource* bundle = Walker("bundle", xResource::Bundle);
    WalkResource* shader = Walker("shader", xResource::Shader);
    struct {
        int mask;
        const char* unloadEvents;
    } cases[] = {
        {xResource::Mesh, "unload bundle;"},
        {xResource::Texture, "unload bundle;"},
        {xResource::Animation, "unload bundle;"},
        {xResource::Shader, "unload shader;"},
        {xResource::Font | xResource::Other, ""},
    };
    // Each round loads both walkers first, so every mask is tried from the same state.
    for (auto& c : cases) {
        ASSERT_TRUE(bundle->Load());
        ASSERT_TRUE(shader->Load());
        Events();
        rs->UnloadResources(c.mask);
        EXPECT_EQ(c.unloadEvents, Events()) << c.mask;
        rs->ReloadResources(c.mask);
        Events();
    }
    // Device loss and restore do not touch bundles.
    rs->OnLost(xResource::Mesh | xResource::Shader);
    rs->OnRestored(xResource::Mesh | xResource::Shader);
    EXPECT_EQ("lost shader;restored shader;", Events());
}

TEST_F(ResourceServerTest, MembersMayCreateAndReleaseSiblingsDuringWalks)
{
    WalkResource* a = Walker("a");
    WalkResource* b = Walker("b");
    WalkResource* c = Walker("c");
    for (WalkResource* r : {a, b, c}) ASSERT_TRUE(r->Load());
    // a lets go of b, which nobody else holds, and makes a new sibling.
    a->victim = b;
    a->spawnName = "born";
    Events();

    // The walk visits a, b and c in creation order. a's unload releases b and creates "born". b
    // still dies at its own turn, and "born", made during the walk, is not visited.
    rs->UnloadResources(xResource::Mesh);
    // b dies at its turn, when the walk lets go of it (its destructor
    // unloads it); the newcomer is not visited.
    EXPECT_EQ("unload a;unload b;unload c;", Events());
    EXPECT_EQ(nullptr, rs->FindResource("b", xResource::Mesh));
    ASSERT_EQ(1u, WalkResource::born.size());
    EXPECT_EQ(WalkResource::born[0], rs->FindResource("born", xResource::Mesh));
    // After the walk, a holds only the reference made when Walker created it.
    EXPECT_EQ(1, a->GetRefCount());

    // The same during a reload.
    WalkResource* d = Walker("d");
    a->victim = d;
    a->spawnName = "born2";
    // The reload loads a, c and born. d is released by a before its turn, so it is never loaded,
    // and born2, made during the walk, stays Unloaded.
    EXPECT_TRUE(rs->ReloadResources(xResource::Mesh));
    EXPECT_EQ("load a;load c;load born;", Events());
    EXPECT_EQ(nullptr, rs->FindResource("d", xResource::Mesh));
    EXPECT_TRUE(rs->FindResource("born2", xResource::Mesh)->IsUnloaded());
}

TEST_F(ResourceServerTest, ServerUnloadsEverythingWhenItGoes)
{
    WalkResource* m = Walker("m", xResource::Mesh);
    WalkResource* f = Walker("f", xResource::Font);
    ASSERT_TRUE(m->Load());
    ASSERT_TRUE(f->Load());
    Events();
    // The graphics server is released first. Releasing the resource server then unloads the loaded
    // mesh and font in pool order and removes the pool objects from the kernel namespace.
    gfx->Release();
    rs->Release();
    EXPECT_EQ("unload m;unload f;", Events());
    EXPECT_EQ(nullptr, ks->Lookup("/sys/share/rsrc/mesh"));
}

TEST_F(ResourceServerTest, TheBaseLoaderObjectRefusesMeshes)
{
    // A plain xresourceloader set by path makes the mesh's Load return false and leaves the mesh
    // Unloaded.
    ks->New("xresourceloader", "/loader");
    xMesh2* mesh = gfx->NewMesh("meshes:x.xvx2");
    mesh->SetFilename("meshes:x.xvx2");
    mesh->SetResourceLoader("/loader");
    EXPECT_FALSE(mesh->Load());
    EXPECT_TRUE(mesh->IsUnloaded());
}
