/*
 * Exercises the kernel server and its xroot object tree. It covers start-up contents, creation and
 * lookup by path, full and relative names, finding and sorting children, reference counting
 * through xRef and xAutoRef, cloning, tree sizes, and shutdown. Every test except the lifecycle
 * ones uses the fixture's kernel ks; those build their own kernel to watch construction and
 * destruction. The randomized test compares Find with a plain walk of the children after every
 * change, and the timing test bounds the cost of adding many unnamed children.
 */
#include <ctime>
#include <cstdio>
#include "kernelfixture.h"
#include "kernel/xref.h"
#include "kernel/xenv.h"
#include "kernel/xfileserver2.h"
#include "kernel/xpersistserver.h"
#include "kernel/xtimeserver.h"
#include "kernel/xremoteserver.h"
#include <string>
#include <vector>

// Follows GetHead and then GetSucc until null, so the names come back in list order, which the
// tests compare exactly.
static std::vector<std::string> ChildNames(xRoot* o)
{
    std::vector<std::string> names;
    for (xRoot* c = o->GetHead(); c; c = c->GetSucc()) names.push_back(c->GetName());
    return names;
}

TEST_F(KernelTest, StartUpBuildsTheFirstServers)
{
    xRoot* root = ks->GetRoot();
    EXPECT_STREQ("/", root->GetName());
    EXPECT_EQ(root, ks->GetCwd());
    EXPECT_EQ((std::vector<std::string>{"file2", "persist", "remote", "time"}),
              ChildNames(ks->Lookup("/sys/servers")));
    EXPECT_EQ((std::vector<std::string>{"mem_highwatersize", "mem_totalsize", "mem_totalcount"}),
              ChildNames(ks->Lookup("/sys/var")));
    EXPECT_STREQ("xroot", ks->Lookup("/sys/servers")->GetClass()->GetName());
    EXPECT_EQ(ks->Lookup("/sys/servers/file2"), ks->GetFileServer());
    EXPECT_EQ(ks->Lookup("/sys/servers/persist"), ks->GetPersistServer());
    EXPECT_EQ(ks->Lookup("/sys/servers/time"), ks->GetTimeServer());
    EXPECT_EQ(ks->Lookup("/sys/servers/remote"), ks->GetRemoteServer());
    // The remote server exists from start-up but is not open.
    EXPECT_FALSE(ks->GetRemoteServer()->IsOpen());

    // the kernel's class package, in order
    std::vector<std::string> classes;
    // The expected vector pins the order in which the kernel's class list holds its classes.
    for (xHashNode* n = ks->GetClassList()->GetHead(); n; n = n->GetSucc()) classes.push_back(n->GetName());
    EXPECT_EQ((std::vector<std::string>{"xroot", "xtimeserver", "xpersistserver", "xfileserver2", "xfilenode",
                                        "xscriptserver", "xenv", "xremoteserver"}),
              classes);

    // the trigger publishes the C library's heap figures
    ks->Trigger();
    xEnv* size = static_cast<xEnv*>(ks->Lookup("/sys/var/mem_totalsize"));
    xEnv* high = static_cast<xEnv*>(ks->Lookup("/sys/var/mem_highwatersize"));
#ifndef __SANITIZE_ADDRESS__
    // (the address sanitizer's allocator reports no figures)
    EXPECT_GT(size->GetI(), 0);
#endif
    EXPECT_GE(high->GetI(), size->GetI());
    // In this fixture the count value reads 0 after a trigger.
    EXPECT_EQ(0, static_cast<xEnv*>(ks->Lookup("/sys/var/mem_totalcount"))->GetI());
    // a script may delete the values
    ks->Lookup("/sys/var")->Release();
    // The trigger must cope with /sys/var having been released; this second call checks that it
    // runs once the values are gone.
    ks->Trigger();
}

TEST_F(KernelTest, NewCreatesIntermediatesAndKeepsExisting)
{
    // The missing intermediates /a and /a/b are created as plain xroot objects.
    xRoot* c = ks->New("xenv", "/a/b/c");
    EXPECT_STREQ("xenv", c->GetClass()->GetName());
    EXPECT_STREQ("xroot", ks->Lookup("/a")->GetClass()->GetName());
    EXPECT_STREQ("xroot", ks->Lookup("/a/b")->GetClass()->GetName());
    // An object already at the path is returned as it is, even when the requested class differs,
    // and its reference count stays at 1.
    EXPECT_EQ(c, ks->New("xroot", "/a/b/c"));
    EXPECT_EQ(1, c->GetRefCount());

    // relative to the working object
    ks->PushCwd(ks->Lookup("/a"));
    // A relative path resolves against the working object set by PushCwd.
    xRoot* d = ks->New("xroot", "d");
    EXPECT_EQ(ks->Lookup("/a/d"), d);
    EXPECT_EQ(ks->Lookup("/a"), ks->PopCwd());
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());

    EXPECT_EQ(nullptr, ks->NewNoFail("nosuchclass", "/x"));
    // A path made only of slashes leaves no name to create, so NewNoFail returns null where New is
    // fatal.
    EXPECT_EQ(nullptr, ks->NewNoFail("xroot", "///"));
    X_EXPECT_FATAL(ks->New("nosuchclass", "/x"), "Couldn't create object '/x' of class 'nosuchclass'");
    X_EXPECT_FATAL(ks->New("xroot", "/"), "Empty name for new object of class 'xroot'");
}

TEST_F(KernelTest, TypedCreationRefusesForeignObjects)
{
    xRoot* plain = ks->New("xroot", "/thing");
    // NewTyped returns null when the existing object is neither of the requested class nor a
    // subclass of it.
    EXPECT_EQ(nullptr, ks->NewTyped("xenv", "/thing"));
    EXPECT_EQ(plain, ks->NewTyped("xroot", "/thing"));
    xRoot* env = ks->NewTyped("xenv", "/envthing");
    ASSERT_TRUE(env);
    // a subclass object satisfies its base class
    EXPECT_EQ(env, ks->NewTyped("xroot", "/envthing"));
}

TEST_F(KernelTest, OverlongPathsAreRefused)
{
    std::string longName(600, 'x');
    std::string path = "/" + longName;
    // Both creation and lookup refuse a 600-character name.
    EXPECT_EQ(nullptr, ks->NewNoFail("xroot", path.c_str()));
    EXPECT_EQ(nullptr, ks->Lookup(path.c_str()));
    // nothing was created under a cut name either
    EXPECT_EQ(nullptr, ks->GetRoot()->Find(longName.substr(0, 510).c_str()));
}

TEST_F(KernelTest, Lookup)
{
    xRoot* servers = ks->Lookup("/sys/servers");
    ASSERT_TRUE(servers);
    // Doubled and trailing slashes are ignored.
    EXPECT_EQ(servers, ks->Lookup("/sys//servers/"));
    EXPECT_EQ(ks->GetRoot(), ks->Lookup("/"));
    // The empty path finds nothing, unlike "/".
    EXPECT_EQ(nullptr, ks->Lookup(""));
    EXPECT_EQ(nullptr, ks->Lookup("/sys/nothing/file2"));
    xRoot* a = ks->New("xroot", "/w/a");
    xRoot* b = ks->New("xroot", "/w/b");
    ks->SetCwd(ks->Lookup("/w"));
    // ".." steps to the parent, so from /w the path a/../b reaches /w/b.
    EXPECT_EQ(b, ks->Lookup("a/../b"));
    EXPECT_EQ(a, ks->Lookup("./a"));
    EXPECT_EQ(ks->GetRoot(), ks->Lookup(".."));
    // A null working object selects the root.
    ks->SetCwd(nullptr);
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    // PushCwd(null) selects the root; PopCwd gives back the replaced one
    ks->SetCwd(a);
    ks->PushCwd(nullptr);
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_EQ(ks->GetRoot(), ks->PopCwd());
    EXPECT_EQ(a, ks->GetCwd());
}

TEST_F(KernelTest, NamesAndPaths)
{
    EXPECT_STREQ("/", ks->GetRoot()->GetFullName().Get());
    EXPECT_STREQ("/sys/servers/file2", ks->GetFileServer()->GetFullName().Get());
    EXPECT_STREQ("/game", ks->New("xroot", "/game")->GetFullName().Get());

    xRoot* x = ks->New("xroot", "/a/x");
    xRoot* y = ks->New("xroot", "/a/y");
    xRoot* c = ks->New("xroot", "/a/b/c");
    xRoot* d = ks->New("xroot", "/a/d");
    xRoot* a = ks->Lookup("/a");
    EXPECT_STREQ("../y", x->GetRelPath(y).Get());
    EXPECT_STREQ("x", a->GetRelPath(x).Get());
    EXPECT_STREQ("..", x->GetRelPath(a).Get());
    EXPECT_STREQ(".", x->GetRelPath(x).Get());
    // c sits at /a/b/c, so two steps up reach /a before descending to d.
    EXPECT_STREQ("../../d", c->GetRelPath(d).Get());
    EXPECT_STREQ("b/c", a->GetRelPath(c).Get());

    // any depth: the name collector grows
    std::string path;
    // 120 segments of "/nnn" give a 480-character path.
    for (int i = 0; i < 120; i++) path += "/nnn";
    xRoot* deep = ks->New("xroot", path.c_str());
    EXPECT_EQ(path, deep->GetFullName().Get());
    // and beyond what one path may name (within the depth a tree allows)
    ks->PushCwd(deep);
    // Dropping the leading slash makes the path relative, so the new object sits 120 levels below
    // deep and its full name doubles to 960 characters.
    xRoot* deeper = ks->New("xroot", path.substr(1).c_str());
    ks->PopCwd();
    EXPECT_EQ(path + path, deeper->GetFullName().Get());
}

TEST_F(KernelTest, FindAndSort)
{
    xRoot* p = ks->New("xroot", "/p");
    for (const char* n : {"delta", "Alpha", "charlie", "bravo", "alpha"}) {
        ks->New("xroot", (std::string("/p/") + n).c_str());
    }
    EXPECT_EQ(p, p->Find("."));
    EXPECT_EQ(ks->GetRoot(), p->Find(".."));
    // The root has no parent, so ".." from it finds nothing.
    EXPECT_EQ(nullptr, ks->GetRoot()->Find(".."));
    p->Sort();
    // The expected order matches a byte-wise comparison, where the capital in "Alpha" sorts ahead
    // of every lowercase name.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "alpha", "bravo", "charlie", "delta"}), ChildNames(p));
    // same names among siblings: Find takes the first
    xRoot* first = p->Find("bravo");
    p->Find("charlie")->SetName("bravo");
    EXPECT_EQ(first, p->Find("bravo"));
    // Asking the root for a sibling is fatal, since it has no succ or pred link.
    X_EXPECT_FATAL(ks->GetRoot()->GetSucc(), "this->succ");
    X_EXPECT_FATAL(ks->GetRoot()->GetPred(), "this->pred");
}

// Folders large enough to file their children by name must answer Find
// exactly as a walk along the children would, through every way a child
// can come, go, move or be renamed. Few names, so many are shared.
TEST_F(KernelTest, FindByNameFollowsEveryChangeOfTheChildren)
{
    xRoot* folders[2] = {ks->New("xroot", "/f0"), ks->New("xroot", "/f1")};
    const int kNames = 40;
    // Name 0 is the empty one: unnamed children are found by walking.
    auto nameOf = [](int i) { return 0 == i ? std::string() : "n" + std::to_string(i); };
    auto firstByWalk = [](xRoot* f, const std::string& n) -> xRoot* {
        for (xRoot* c = f->GetHead(); c; c = c->GetSucc())
            if (n == c->GetName()) return c;
        return nullptr;
    };
    auto count = [](xRoot* f) {
        int k = 0;
        for (xRoot* c = f->GetHead(); c; c = c->GetSucc()) k++;
        return k;
    };
    // Picks the child at index r modulo the child count, or null when the folder is empty.
    auto pick = [&](xRoot* f, unsigned r) {
        int k = count(f);
        if (0 == k) return (xRoot*)nullptr;
        xRoot* c = f->GetHead();
        for (int i = (int)(r % (unsigned)k); i > 0; i--) c = c->GetSucc();
        return c;
    };

    unsigned seed = 12345;
    // A fixed-seed linear congruential step makes every run repeat. The comma expression updates
    // seed and then yields its bits above the lowest 8.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
    for (int step = 0; step < 4000; step++) {
        // Grow for a while, then mostly shrink, so the tables are built,
        // grown, shrunk and given back.
        int growing = (step < 1500 || (step > 2500 && step < 3000)) ? 6 : 2;
        xRoot* f = folders[next() % 2];
        unsigned op = next() % 10;
        // During growth phases ops 0 to 5 add a child, otherwise only 0 and 1 do. Op 6 renames a
        // child, 7 moves one, 8 sometimes sorts, and the rest release a child.
        if (op < (unsigned)growing) {
            xRoot* c = ks->NewUnnamed("xroot");
            c->SetName(nameOf(next() % kNames).c_str());
            if (next() % 2) f->AddTail(c);
            else f->AddHead(c);
        } else if (op == 6) {
            if (xRoot* c = pick(f, next())) c->SetName(nameOf(next() % kNames).c_str());
        } else if (op == 7) {
            if (xRoot* c = pick(f, next())) {
                c->Remove();
                // The target folder is drawn again, so a moved child may return to the tail of the
                // same folder.
                folders[next() % 2]->AddTail(c);
            }
        } else if (op == 8 && next() % 20 == 0) {
            // When op is 8 but the 1-in-20 draw fails, control falls to the last branch and a
            // child is released.
            f->Sort();
        } else if (xRoot* c = pick(f, next())) {
            c->Release();
        }
        for (xRoot* g : folders) {
            // The kept child count must equal a walk after every step, for both folders.
            ASSERT_EQ(count(g), g->GetNumChildren());
            for (int i = 0; i < kNames; i++) {
                ASSERT_EQ(firstByWalk(g, nameOf(i)), g->Find(nameOf(i).c_str())) << "step " << step << " name " << i;
            }
        }
    }
    // Paths resolve through the same tables.
    xRoot* deep = ks->New("xenv", "/f0/n1/n2");
    // Lookup resolves this path through the same name tables, whichever children of /f0 were named
    // n1 when it was created.
    EXPECT_EQ(deep, ks->Lookup("/f0/n1/n2"));
}

namespace {
// The processor time this thread has used.
double ThreadSeconds()
{
    struct timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are combined into one double.
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}
} // namespace

// Unnamed children (windows made by script) cost the same each: 200,000
// of them take a fraction of a second, where filing them all under one
// hash took minutes.
TEST_F(KernelTest, UnnamedChildrenAreAddedInLinearTime)
{
    xRoot* folder = ks->New("xroot", "/many");
    xRoot* named = ks->New("xroot", "/many/named");
    // The work of this thread alone, which a busy machine does not
    // lengthen: the quadratic filing took minutes of it.
    const double start = ThreadSeconds();
    // Each unnamed child is appended after "named", so "named" stays the head.
    for (int i = 0; i < 200000; i++) folder->AddTail(ks->NewUnnamed("xroot"));
    EXPECT_EQ(named, folder->Find("named"));
    // The empty name finds the first unnamed child, the one right after "named".
    EXPECT_EQ(named->GetSucc(), folder->Find(""));
    while (folder->GetTail() != named) folder->GetTail()->Release();
    // The bound covers both adding the 200,000 children and releasing them.
    EXPECT_LT(ThreadSeconds() - start, 10.0);
    EXPECT_EQ(1, folder->GetNumChildren());
    folder->Release();
}

TEST_F(KernelTest, ReleaseDestroysSubtreeAndClearsReferences)
{
    xRoot* parent = ks->New("xroot", "/parent");
    xRoot* c1 = ks->New("xroot", "/parent/c1");
    xRoot* c2 = ks->New("xenv", "/parent/c2");
    // c1 reaches a count of 3: one from creation and two from AddRef.
    c1->AddRef();
    c1->AddRef();
    c2->AddRef();
    c2->AddRef();
    EXPECT_EQ(3, c1->GetRefCount());
    // Holding xRefs does not raise the count: one Release after them takes c1 from 3 to 2.
    xRef<xRoot> r1(c1);
    xRef<xEnv> r2;
    r2 = static_cast<xEnv*>(c2);
    xRef<xRoot> r3(c1);
    EXPECT_TRUE(r1.isvalid() && r2.isvalid());
    EXPECT_EQ(c1, r1.Get());

    EXPECT_FALSE(c1->Release());
    EXPECT_EQ(2, c1->GetRefCount());
    // Releasing the parent destroys it and its subtree despite the children's extra references,
    // and every xRef to them becomes invalid.
    EXPECT_TRUE(parent->Release());
    EXPECT_EQ(nullptr, ks->Lookup("/parent"));
    EXPECT_FALSE(r1.isvalid());
    EXPECT_FALSE(r2.isvalid());
    EXPECT_FALSE(r3.isvalid());
    // Get on an invalid xRef is fatal.
    X_EXPECT_FATAL(r1.Get(), "programmer says: Null pointer access through xRef!\nexpression: this->targetObject");
}

TEST_F(KernelTest, ReferenceCopiesAndArrays)
{
    xRoot* o = ks->New("xroot", "/o");
    xArray<xRef<xRoot>> refs;
    // Copies moved by the reallocation, and those shifted by the erase, must still be cleared when
    // o is released.
    for (int i = 0; i < 40; i++) refs.Append(xRef<xRoot>(o));  // grows and reallocates
    refs.Erase(3);
    xRef<xRoot> copy(refs[0]);
    EXPECT_EQ(o, copy.Get());
    o->Release();
    for (int i = 0; i < refs.Size(); i++) EXPECT_FALSE(refs[i].isvalid());
    EXPECT_FALSE(copy.isvalid());
}

TEST_F(KernelTest, AutoRefResolvesAgainAfterTargetDies)
{
    // xAutoRef resolves its path when used; no object is at this path yet.
    xAutoRef<xRoot> ref("/sys/servers/script");
    EXPECT_FALSE(ref.IsValid());
    EXPECT_EQ(nullptr, ref.TryResolve());
    X_EXPECT_FATAL(ref.Get(), "xAutoRef: no target object '/sys/servers/script'!");
    xAutoRef<xRoot> empty;
    // An auto-reference with no path is also fatal on Get.
    X_EXPECT_FATAL(empty.Get(), "xAutoRef: no target object 'NOT INTIIALIZED'!");

    xRoot* first = ks->New("xscriptserver", "/sys/servers/script");
    EXPECT_EQ(first, ref.Get());
    first->Release();
    // Releasing the target invalidates the reference, and the next Get resolves the path again and
    // finds the new object.
    EXPECT_FALSE(ref.isvalid());
    xRoot* second = ks->New("xscriptserver", "/sys/servers/script");
    EXPECT_EQ(second, ref.Get());

    // a relative path resolves against the working object of the moment
    ks->New("xroot", "/w/rel");
    xAutoRef<xRoot> rel("rel");
    EXPECT_FALSE(rel.IsValid());
    ks->PushCwd(ks->Lookup("/w"));
    // The relative path becomes valid only while /w is the working object.
    EXPECT_TRUE(rel.IsValid());
    ks->PopCwd();
}

// Auto-references share one copy of equal paths, whatever buffer named
// them, and never take over the caller's text.
TEST_F(KernelTest, AutoRefPathsAreCopiesSharedByText)
{
    xRoot* o = ks->New("xroot", "/shared/target");
    char buf[32];
    snprintf(buf, sizeof(buf), "/shared/target");
    xAutoRef<xRoot> a(buf);
    xAutoRef<xRoot> b("/shared/target");
    // Equal texts share one stored pointer, which is not the caller's buffer.
    EXPECT_EQ(a.getname(), b.getname());
    EXPECT_NE(static_cast<const char*>(buf), a.getname());
    // The same buffer with another text is another path.
    snprintf(buf, sizeof(buf), "/shared");
    xAutoRef<xRoot> c(buf);
    // Rewriting buf after a was made leaves a's path unchanged.
    EXPECT_STREQ("/shared", c.getname());
    EXPECT_STREQ("/shared/target", a.getname());
    EXPECT_EQ(o, a.Get());
    EXPECT_EQ(o->GetParent(), c.Get());

    // Copies, assignments and a path set from the reference's own.
    xAutoRef<xRoot> d(a);
    EXPECT_STREQ("/shared/target", d.getname());
    d = c;
    EXPECT_STREQ("/shared", d.getname());
    // Setting a reference from its own name keeps the same text.
    d.Set(d.getname());
    EXPECT_STREQ("/shared", d.getname());
    // An empty string clears the path to null, and so does a null pointer.
    d = "";
    EXPECT_EQ(nullptr, d.getname());
    d.Set(static_cast<const char*>(nullptr));
    EXPECT_EQ(nullptr, d.getname());

    // Past the shared ones, each reference holds a copy of its own.
    bool owned = true;
    // 20000 distinct paths run past the shared copies, so the later ones are owned by their
    // references.
    std::vector<xAutoRef<xRoot>> many(20000);
    for (size_t i = 0; i < many.size(); i++) many[i] = ("/many/" + std::to_string(i)).c_str();
    for (size_t i = 0; i < many.size(); i++) ASSERT_EQ("/many/" + std::to_string(i), many[i].getname());
    // x_sharedpath reports through owned whether the caller got its own copy, which it must free
    // with x_freepath; a shared path comes back unowned.
    const char* p = x_sharedpath("/many/19999", owned);
    EXPECT_TRUE(owned);
    EXPECT_STREQ("/many/19999", p);
    x_freepath(p);
    p = x_sharedpath("/shared/target", owned);
    EXPECT_FALSE(owned);
    EXPECT_EQ(a.getname(), p);
}

TEST_F(KernelTest, CloneCopiesTreeBelowWorkingObject)
{
    xEnv* orig = static_cast<xEnv*>(ks->New("xenv", "/orig"));
    orig->SetF(1.5f);
    static_cast<xEnv*>(ks->New("xenv", "/orig/one"))->SetS("hello");
    static_cast<xEnv*>(ks->New("xenv", "/orig/two"))->SetI(2);

    // Clone places the copy under the working object, here the root, and leaves the working object
    // unchanged.
    xRoot* copy = orig->Clone("copy");
    ASSERT_TRUE(copy);
    EXPECT_EQ(ks->Lookup("/copy"), copy);
    EXPECT_EQ(ks->GetRoot(), ks->GetCwd());
    EXPECT_FLOAT_EQ(1.5f, static_cast<xEnv*>(copy)->GetF());
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), ChildNames(copy));
    EXPECT_STREQ("hello", static_cast<xEnv*>(ks->Lookup("/copy/one"))->GetS());
    EXPECT_EQ(2, static_cast<xEnv*>(ks->Lookup("/copy/two"))->GetI());
    EXPECT_STREQ("xenv", ks->Lookup("/copy/two")->GetClass()->GetName());

    // without children
    orig->SetSaveModeFlags(xRoot::X_SAVE_NOCHILDREN);
    // With X_SAVE_NOCHILDREN set, the clone copies no children.
    xRoot* bare = orig->Clone("bare");
    EXPECT_EQ(nullptr, bare->GetHead());
}

TEST_F(KernelTest, TreeSize)
{
    xRoot* t = ks->New("xroot", "/t");
    ks->New("xenv", "/t/e");
    // The instance size is the object's own class size; the tree size adds those of its
    // descendants.
    EXPECT_EQ((int)sizeof(xRoot), t->GetInstanceSize());
    EXPECT_EQ((int)(sizeof(xRoot) + sizeof(xEnv)), t->GetTreeSize());
}

TEST(KernelLifecycle, ShutdownReportsClassesStillReferenced)
{
    // Deleting a kernel while a class still holds a reference is fatal, and the message names each
    // class with a remaining count, here xroot as well as xenv.
    X_EXPECT_FATAL(
        {
            xKernelServer* k = new xKernelServer;
            k->FindClass("xenv")->AddRef();
            delete k;
        },
        "~xKernelServer\\(\\): ref_count error cleaning up class list!\nOffending classes:\n"
        "xroot: refcount 1\nxenv: refcount 1\nxKernelServer: Refcount errors occured during cleanup");
}

TEST(KernelLifecycle, GlobalInstanceAndLogHandler)
{
    // Outside any kernel's lifetime the global instance is null.
    EXPECT_EQ(nullptr, xKernelServer::Instance());
    {
        // The handler outlives the kernel, which closes it on the way out.
        xDefaultLogHandler mine;
        xKernelServer k;
        EXPECT_EQ(&k, xKernelServer::Instance());
        // Setting the handler opens it, and x_printf then reaches its line buffer, which keeps the
        // line without its newline.
        k.SetLogHandler(&mine);
        EXPECT_TRUE(mine.IsOpen());
        // Standard output is captured and discarded around the print.
        testing::internal::CaptureStdout();
        x_printf("through mine\n");
        testing::internal::GetCapturedStdout();
        const char* lines[2];
        ASSERT_EQ(1, mine.GetLineBuffer()->GetLines(lines, 2));
        EXPECT_STREQ("through mine", lines[0]);
    }
    EXPECT_EQ(nullptr, xKernelServer::Instance());
    // Once the kernel is destroyed, no log handler remains installed.
    EXPECT_EQ(nullptr, x_getloghandler());
}
