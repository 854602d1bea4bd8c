/*
 * Checks that objects saved as Tcl text scripts through the persistence server load back with
 * their values, and that a script failing midway loads nothing. The first test builds /foo holding
 * a float, with a child holding a string with a quote. It saves the tree through the "tt" assign
 * to a temporary folder, releases it and loads it again. The second test writes a script by hand
 * whose unknown command stops the load. It turns fail-on-error off for that load, so the error
 * makes Load return null instead of being fatal.
 */
#include "tclfixture.h"
#include "kernel/xpersistserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xenv.h"

// Text object scripts through the Tcl server: the persistence server's
// text path with the real loader.
TEST_F(TclTest, PersistTextObjectRoundTrip)
{
    xtest::TempDir dir;
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("tt", dir.Path().c_str()));
    xEnv* foo = static_cast<xEnv*>(ks->New("xenv", "/foo"));
    foo->SetF(1.5f);
    static_cast<xEnv*>(ks->New("xenv", "/foo/child"))->SetS("hel\"lo");
    EXPECT_STREQ("xtclserver", ks->GetPersistServer()->GetSaverClass());
    ASSERT_TRUE(foo->SaveAs("tt:foo.n"));
    // Releasing /foo before loading means the values checked below must come back through the
    // file.
    foo->Release();

    xRoot* loaded = ks->Load("tt:foo.n");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(ks->Lookup("/foo"), loaded);
    EXPECT_FLOAT_EQ(1.5f, static_cast<xEnv*>(loaded)->GetF());
    ASSERT_TRUE(ks->Lookup("/foo/child"));
    EXPECT_STREQ("hel\"lo", static_cast<xEnv*>(ks->Lookup("/foo/child"))->GetS());
    // A load must leave the working object where it was, here the root.
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
}

TEST_F(TclTest, PersistTextObjectWithFailingScript)
{
    xtest::TempDir dir;
    ASSERT_TRUE(ks->GetFileServer()->SetAssign("tt", dir.Path().c_str()));
    xtest::WriteFile(dir.File("bad.n"), "# ---\n# $parser:xtclserver$ $class:xenv$\n# ---\n"
                                        "new xenv kid\n.nosuchcommand 1\n# ---\n# Eof\n");
    tcl->SetFailOnError(false);
    EXPECT_EQ(nullptr, ks->Load("tt:bad.n"));
    // Fail-on-error is restored at once, so only the load runs with errors non-fatal.
    tcl->SetFailOnError(true);
    // The child the script made before the unknown command must not be left behind.
    EXPECT_EQ(nullptr, ks->Lookup("/bad"));
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_NE(std::string::npos, log.text.find("xPersistServer: Could not load object 'tt:bad.n'!")) << log.text;
}
