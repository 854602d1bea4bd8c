//------------------------------------------------------------------------------
//  The mouse cursor and its counted texture.
//------------------------------------------------------------------------------
#include "resource/gfxfixture.h"

class CursorTest : public GfxTest {
protected:
    // The helper builds an unloaded cursor with a file and hotspot, returned by value.
    xMouseCursor Cursor(const char* file, int x = 0, int y = 0)
    {
        xMouseCursor c;
        c.SetFilename(file);
        c.SetHotspotX(x);
        c.SetHotspotY(y);
        return c;
    }
};

TEST_F(CursorTest, CursorsOfOneFileShareTheirTexture)
{
    xMouseCursor a = Cursor("textures:arrow.dds", 3, 4);
    xMouseCursor b = Cursor("textures:arrow.dds");
    EXPECT_FALSE(a.IsLoaded());
    ASSERT_TRUE(a.Load());
    ASSERT_TRUE(b.Load());
    xTexture2* tex = a.GetTexture();
    EXPECT_EQ(tex, b.GetTexture());
    // Two cursors on one file share one texture resource with two counts, and the file is read
    // once.
    EXPECT_EQ(2, tex->GetRefCount());
    EXPECT_EQ(1, static_cast<TestTexture*>(tex)->loads);  // loaded once
    EXPECT_STREQ("textures:arrow.dds", tex->GetFilename().Get());

    b.Unload();
    EXPECT_FALSE(b.IsLoaded());
    EXPECT_TRUE(tex->IsValid());
    // Unloading b drops only its count. The texture stays valid for a.
    EXPECT_EQ(1, tex->GetRefCount());

    // The same name again still unloads the cursor.
    a.SetFilename("textures:arrow.dds");
    EXPECT_FALSE(a.IsLoaded());
    // Renaming a lets go of the last count, so the texture leaves the resource server.
    EXPECT_EQ(nullptr, rs->FindResource("textures:arrow.dds", xResource::Texture));

    X_EXPECT_FATAL(xMouseCursor().Load(), "!this->filename.IsEmpty\\(\\)");
    X_EXPECT_FATAL(a.Unload(), "this->IsLoaded\\(\\)");
    ASSERT_TRUE(a.Load());
    X_EXPECT_FATAL(a.Load(), "!this->IsLoaded\\(\\)");
    // CopyFrom is fatal while the target still holds a texture.
    X_EXPECT_FATAL(a.CopyFrom(b), "!this->refTexture.isvalid\\(\\)");
}

TEST_F(CursorTest, AFailedLoadKeepsTheTexture)
{
    xMouseCursor c = Cursor("textures:broken.dds");
    EXPECT_FALSE(c.Load());
    // A cursor counts as loaded once it holds a texture, even if that texture failed to load.
    EXPECT_TRUE(c.IsLoaded());
    EXPECT_FALSE(c.GetTexture()->IsLoaded());
}

TEST_F(CursorTest, TheServersCopyKeepsTheTextureAlive)
{
    xMouseCursor c = Cursor("textures:hand.dds", 5, 6);
    ASSERT_TRUE(c.Load());
    xTexture2* tex = c.GetTexture();
    gfx->SetMouseCursor(c);
    gfx->SetMouseCursor(c);
    EXPECT_EQ(2, tex->GetRefCount());  // one extra, however often it is set
    c.Unload();
    EXPECT_EQ(1, tex->GetRefCount());
    const xMouseCursor& held = gfx->GetMouseCursor();
    EXPECT_EQ(tex, held.GetTexture());
    EXPECT_TRUE(tex->IsValid());
    EXPECT_STREQ("textures:hand.dds", held.GetFilename());
    EXPECT_EQ(5, held.GetHotspotX());
    EXPECT_EQ(6, held.GetHotspotY());
    EXPECT_TRUE(gfx->IsCursorDirty());

    // Assigning a cursor to itself changes nothing.
    xMouseCursor d = held;
    // Copying the server's cursor adds a count: one for the server and one for d.
    EXPECT_EQ(2, tex->GetRefCount());
    xMouseCursor& alias = d;
    d = alias;
    EXPECT_EQ(tex, d.GetTexture());
    EXPECT_STREQ("textures:hand.dds", d.GetFilename());
    EXPECT_EQ(2, tex->GetRefCount());

    // Clear drops both the file name and d's count.
    d.Clear();
    EXPECT_EQ(nullptr, d.GetFilename());
    EXPECT_EQ(1, tex->GetRefCount());
    // Setting an empty cursor releases the server's count, the last one.
    gfx->SetMouseCursor(xMouseCursor());
    EXPECT_EQ(nullptr, rs->FindResource("textures:hand.dds", xResource::Texture));
}
