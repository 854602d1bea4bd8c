//------------------------------------------------------------------------------
//  Resource bundles: the entry table written here, references to the
//  resources it names, skipped entries, files that cannot be read, and
//  bundles following the mesh pool.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"
#include "resource/xresourcebundle.h"
#include <fstream>
#include <string>
#include <vector>

namespace {

// One table entry. On disk it takes 48 bytes: the code, a 32-byte name, then offset, size and
// flags.
struct Entry {
    uint32_t code;
    std::string name;
    int32_t offset;
    int32_t size;
    int32_t flags;
};

void Put32(std::string& out, uint32_t v)
{
    // Little-endian, low byte first.
    for (int i = 0; i < 4; i++) out.push_back((char)((v >> (8 * i)) & 0xff));
}

// The table followed by a data block that every entry points into.
std::string BundleBytes(const std::vector<Entry>& entries, uint32_t magic = xResourceBundle::Magic)
{
    std::string out;
    Put32(out, magic);
    Put32(out, (uint32_t)entries.size());
    for (const Entry& e : entries) {
        Put32(out, e.code);
        std::string name = e.name;
        // Names are padded with zeros to 32 bytes. A 32-character name fills the field and leaves
        // no terminator.
        name.resize(32, '\0');
        out += name;
        Put32(out, (uint32_t)e.offset);
        Put32(out, (uint32_t)e.size);
        Put32(out, (uint32_t)e.flags);
    }
    // 64 filler bytes follow the table.
    out += std::string(64, 'd');
    return out;
}

const std::string Cube = std::string(X_TEST_DATA_DIR) + "/mesh/cube.xvx2";
// A name of all 32 characters: its object name is shortened, the bundle
// must still find it by the whole name.
const std::string LongName = "meshes:abcdefghijklmnopqrstuvwxy";

class BundleTest : public GfxTest {
protected:
    void TearDown() override
    {
        // Bundles are unloaded first so they drop their references before the resources are
        // released.
        for (xResource* r : held) {
            if (r->IsA("xresourcebundle")) r->Unload();
        }
        for (xResource* r : held) r->Release();
        held.clear();
        GfxTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir.File(name);
        // The temporary stream is flushed and closed at the end of this statement, before the path
        // is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    xResource* Loaded(xResource* r, const std::string& file)
    {
        // A resource is held before loading, so TearDown releases it even when the load fails.
        held.push_back(r);
        r->SetFilename(file.c_str());
        EXPECT_TRUE(r->Load());
        return r;
    }
    xResourceBundle* Bundle(const std::string& path)
    {
        // A bundle is named by its own path.
        auto* b = static_cast<xResourceBundle*>(rs->NewResource("xresourcebundle", path.c_str(), xResource::Bundle));
        held.push_back(b);
        b->SetFilename(path.c_str());
        return b;
    }

    std::vector<xResource*> held;
    xtest::TempDir dir;
};

} // namespace

TEST_F(BundleTest, EntriesOfLoadedResourcesAreReferencedUntilUnload)
{
    ASSERT_EQ(32u, LongName.size());
    xResource* mesh = Loaded(gfx->NewMesh("meshes:cube"), Cube);
    xResource* longMesh = Loaded(gfx->NewMesh(LongName.c_str()), Cube);
    // TestTexture loads any name without "broken", so a missing wall.dds still loads.
    xResource* tex = Loaded(gfx->NewTexture("textures:wall.dds"), "wall.dds");
    xResourceBundle* b = Bundle(Write("all.xrb", BundleBytes({
                                                    {xResourceBundle::MeshCode, "meshes:cube", 200, 16, xMesh2::ReadOnly},
                                                    {0x12345678, "mystery", 200, 16, 0},
                                                    {xResourceBundle::AnimCode, "anims:walk", 200, 16, 0},
                                                    {xResourceBundle::TextureCode, "textures:wall.dds", 210, 8, 0},
                                                    {xResourceBundle::MeshCode, LongName, 220, 4, 0},
                                                })));
    ASSERT_TRUE(b->Load());
    EXPECT_TRUE(b->IsValid());
    // Skipped entries are reported; the table goes on after them.
    EXPECT_TRUE(log.Has("WARNING: Failed to load resource 'mystery'")) << log.text;
    EXPECT_TRUE(log.Has("WARNING: Failed to load resource 'anims:walk'")) << log.text;
    // Three of the five entries are kept: the unknown code and the anim entry are skipped.
    ASSERT_EQ(3, b->GetNumResources());
    EXPECT_EQ(mesh, b->GetResourceAt(0));
    EXPECT_EQ(tex, b->GetResourceAt(1));
    EXPECT_EQ(longMesh, b->GetResourceAt(2));
    // Two references each: the creator's and the bundle's.
    for (xResource* r : {mesh, longMesh, tex}) EXPECT_EQ(2, r->GetRefCount());
    // A loaded mesh keeps its own usage.
    EXPECT_EQ(0, static_cast<xMesh2*>(mesh)->GetUsage() & xMesh2::ReadOnly);

    b->Unload();
    EXPECT_TRUE(b->IsUnloaded());
    EXPECT_EQ(0, b->GetNumResources());
    for (xResource* r : {mesh, longMesh, tex}) {
        EXPECT_EQ(1, r->GetRefCount());
        EXPECT_TRUE(r->IsValid());
    }
}

TEST_F(BundleTest, AMissingFileStaysUnloadedAndIsTriedAgain)
{
    xResource* mesh = Loaded(gfx->NewMesh("meshes:cube"), Cube);
    std::string path = dir.File("late.xrb");
    xResourceBundle* b = Bundle(path);
    EXPECT_FALSE(b->Load());
    EXPECT_TRUE(b->IsUnloaded());
    EXPECT_TRUE(log.Has("could not open file")) << log.text;
    // The server's reload tries it as well.
    EXPECT_FALSE(rs->ReloadResources(xResource::Bundle));
    EXPECT_TRUE(b->IsUnloaded());

    // The same bundle object loads once the file exists.
    Write("late.xrb", BundleBytes({{xResourceBundle::MeshCode, "meshes:cube", 100, 4, 0}}));
    EXPECT_TRUE(b->Load());
    EXPECT_TRUE(b->IsValid());
    EXPECT_EQ(2, mesh->GetRefCount());
}

TEST_F(BundleTest, AWrongMagicIsRefusedAndNothingIsReferenced)
{
    xResource* mesh = Loaded(gfx->NewMesh("meshes:cube"), Cube);
    // The code's letters in file order instead of reversed.
    std::string bytes = BundleBytes({{xResourceBundle::MeshCode, "meshes:cube", 100, 4, 0}}, 0x30425258);
    xResourceBundle* b = Bundle(Write("wrong.xrb", bytes));
    // The table is refused before any entry is read, so the mesh keeps its single reference.
    EXPECT_FALSE(b->Load());
    EXPECT_TRUE(b->IsUnloaded());
    EXPECT_TRUE(log.Has("xResourceBundle: magic number mismatch in file '" + dir.File("wrong.xrb") + "'")) << log.text;
    EXPECT_EQ(1, mesh->GetRefCount());
}

TEST_F(BundleTest, ATableCutShortEndsWithTheFile)
{
    xResource* mesh = Loaded(gfx->NewMesh("meshes:cube"), Cube);
    std::string bytes = BundleBytes({{xResourceBundle::MeshCode, "meshes:cube", 100, 4, 0}});
    // A count far beyond the one entry there is, and no data after it.
    bytes[4] = (char)0xff;
    bytes[5] = (char)0xff;
    bytes[6] = (char)0xff;
    bytes[7] = 0x7f;
    bytes.resize(8 + 48 + 20);
    xResourceBundle* b = Bundle(Write("cut.xrb", bytes));
    EXPECT_TRUE(b->Load());
    // Entries are read until the file ends, and the one complete entry is still referenced.
    EXPECT_TRUE(log.Has("ends after 1 of 2147483647 entries")) << log.text;
    EXPECT_EQ(1, b->GetNumResources());
    EXPECT_EQ(2, mesh->GetRefCount());
}

TEST_F(BundleTest, UnloadingTheMeshPoolUnloadsBundles)
{
    xResource* mesh = Loaded(gfx->NewMesh("meshes:cube"), Cube);
    xResourceBundle* b = Bundle(Write("pool.xrb", BundleBytes({{xResourceBundle::MeshCode, "meshes:cube", 100, 4, 0}})));
    ASSERT_TRUE(b->Load());
    ASSERT_EQ(2, mesh->GetRefCount());
    // The bundle goes down with the mesh pool and gives back its reference.
    rs->UnloadResources(xResource::Mesh);
    EXPECT_TRUE(b->IsUnloaded());
    EXPECT_EQ(1, mesh->GetRefCount());
}

TEST_F(BundleTest, EntriesThatCannotBeReadAreFatal)
{
    const struct {
        Entry entry;
        const char* message;
    } cases[] = {
        // No resource class reads its data from a part of a file.
        {{xResourceBundle::MeshCode, "meshes:new", 100, 4, 0}, "xResource::Load\\(file, offset, length\\) not implemented yet!"},
        {{xResourceBundle::TextureCode, "textures:new", 100, 4, 0}, "not implemented yet"},
        {{xResourceBundle::MeshCode, "meshes:new", 0, 4, 0}, "dataOffset > 0"},
        {{xResourceBundle::TextureCode, "textures:new", 100, -1, 0}, "dataSize > 0"},
    };
    int i = 0;
    // Each case names a resource that is not loaded yet, so the bundle must load it from its own
    // file. A zero offset or negative size trips the assertions first.
    for (const auto& c : cases) {
        // Each case gets its own file name, so the bundles do not share a resource.
        xResourceBundle* b = Bundle(Write("bad" + std::to_string(i++) + ".xrb", BundleBytes({c.entry})));
        X_EXPECT_FATAL(b->Load(), c.message);
    }
}
