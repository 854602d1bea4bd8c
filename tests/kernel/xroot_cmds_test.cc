/*
 * Checks the command table of the xroot class and runs each of its commands through the call
 * helper. The first test pairs every prototype string with a four-character id by index. It looks
 * each id up on the class and compares the definitions. It then checks that getcmds lists the
 * commands in that order, with a subclass's own commands ahead of the inherited ones. The second
 * test builds a small tree under /p and checks each command's result against the tree's order,
 * names and sizes, and checks one refusal.
 */
#include "support/xtestkernel.h"
#include "kernelfixture.h"
#include "kernel/xenv.h"
#include <string>
#include <vector>

using xtest::Call;

// Runs a command by name with string or object inputs and gives the
// command back afterwards; the check reads the first result.


static const char* kRootProtos[22] = {
    "i_getrefcount_v", "s_getclass_v", "b_isa_s", "b_isinstanceof_s", "l_getcmds_v", "b_save_v",
    "b_saveas_s", "o_clone_s", "o_getparent_v", "o_gethead_v", "o_gettail_v", "o_getsucc_v",
    "o_getpred_v", "l_getchildren_v", "v_setname_s", "s_getname_v", "s_getfullname_v", "s_getrelpath_o",
    "o_find_s", "v_sort_v", "i_getinstancesize_v", "i_gettreesize_v",
};

// Each code belongs to the prototype at the same index in kRootProtos, so the two arrays must keep
// the same length and order.
static const xFourCC kRootCodes[22] = {
    'GRCT', 'GCLS', 'ISA_', 'ISIO', 'GMCD', 'SAVE', 'SVAS', 'CLON', 'GPRT', 'GHED', 'GTAL',
    'GSUC', 'GPRD', 'GCHD', 'SNAM', 'GNAM', 'GFNM', 'GRPH', 'FIND', 'SORT', 'GISZ', 'GTSZ',
};

TEST_F(KernelTest, RootCommandTableAndListing)
{
    xClass* root = ks->FindClass("xroot");
    for (int i = 0; i < 22; i++) {
        xCmdProto* p = root->FindCmdById(kRootCodes[i]);
        ASSERT_TRUE(p) << kRootProtos[i];
        // The leading letter of each prototype matches the getter the dispatch test reads for that
        // command, such as b with GetB and o with GetO.
        EXPECT_STREQ(kRootProtos[i], p->GetProtoDef());
    }

    xRoot* plain = ks->New("xroot", "/plain");
    xArg* list;
    int num = Call(plain, "getcmds").Run().Out()->GetL(list);
    ASSERT_EQ(22, num);
    for (int i = 0; i < 22; i++) EXPECT_STREQ(kRootProtos[i], list[i].GetS());

    // a subclass lists its own commands first
    xRoot* env = ks->New("xenv", "/env");
    num = Call(env, "getcmds").Run().Out()->GetL(list);
    // xenv has 13 commands of its own, so its list holds 35 entries. Indices 0 to 12 are its own,
    // starting with s_gettype_v, and index 13 starts the inherited xroot list.
    ASSERT_EQ(13 + 22, num);
    EXPECT_STREQ("s_gettype_v", list[0].GetS());
    EXPECT_STREQ("i_getrefcount_v", list[13].GetS());
}

TEST_F(KernelTest, RootCommandsDispatch)
{
    xRoot* p = ks->New("xroot", "/p");
    xRoot* b = ks->New("xroot", "/p/b");
    // a is created after b, so p's children run b then a; the head, tail, successor and
    // predecessor checks below rely on that order.
    xRoot* a = ks->New("xenv", "/p/a");
    xRoot* empty = ks->New("xroot", "/empty");

    EXPECT_EQ(1, Call(p, "getrefcount").Run().Out()->GetI());
    EXPECT_STREQ("xenv", Call(a, "getclass").Run().Out()->GetS());
    EXPECT_TRUE(Call(a, "isa").S("xroot").Run().Out()->GetB());
    EXPECT_TRUE(Call(a, "isa").S("xenv").Run().Out()->GetB());
    EXPECT_FALSE(Call(a, "isa").S("nosuchclass").Run().Out()->GetB());
    EXPECT_TRUE(Call(a, "isinstanceof").S("xenv").Run().Out()->GetB());
    // isa also accepts a base class, while isinstanceof matches only the object's exact class.
    EXPECT_FALSE(Call(a, "isinstanceof").S("xroot").Run().Out()->GetB());

    EXPECT_EQ(ks->GetRoot(), Call(p, "getparent").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(ks->GetRoot(), "getparent").Run().Out()->GetO());
    EXPECT_EQ(b, Call(p, "gethead").Run().Out()->GetO());
    EXPECT_EQ(a, Call(p, "gettail").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(empty, "gethead").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(empty, "gettail").Run().Out()->GetO());
    EXPECT_EQ(a, Call(b, "getsucc").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(a, "getsucc").Run().Out()->GetO());
    EXPECT_EQ(b, Call(a, "getpred").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(b, "getpred").Run().Out()->GetO());

    xArg* list;
    ASSERT_EQ(2, Call(p, "getchildren").Run().Out()->GetL(list));
    EXPECT_EQ(b, list[0].GetO());
    EXPECT_EQ(a, list[1].GetO());
    EXPECT_EQ(0, Call(empty, "getchildren").Run().Out()->GetL(list));

    Call(b, "setname").S("a").Run();
    EXPECT_STREQ("a", Call(b, "getname").Run().Out()->GetS());
    // After the rename both children are named "a"; find returns b because it comes first among
    // p's children.
    EXPECT_EQ(b, Call(p, "find").S("a").Run().Out()->GetO());  // the earlier of two
    EXPECT_EQ(p, Call(p, "find").S(".").Run().Out()->GetO());
    EXPECT_EQ(nullptr, Call(p, "find").S("zzz").Run().Out()->GetO());
    EXPECT_STREQ("/p/a", Call(a, "getfullname").Run().Out()->GetS());
    // The path climbs from /p/a to the root in two steps, then descends to /empty.
    EXPECT_STREQ("../../empty", Call(a, "getrelpath").O(empty).Run().Out()->GetS());

    Call(b, "setname").S("z").Run();
    Call(p, "sort").Run();
    // With b renamed "z", sorting by name puts a at the head.
    EXPECT_EQ(a, p->GetHead());

    EXPECT_EQ((int)sizeof(xEnv), Call(a, "getinstancesize").Run().Out()->GetI());
    // The tree size adds up the instance sizes of p and its subtree: p and b are xroot and a is
    // xenv.
    EXPECT_EQ((int)(2 * sizeof(xRoot) + sizeof(xEnv)), Call(p, "gettreesize").Run().Out()->GetI());

    // clone places the copy under the working object, here the root, so it appears at /p2.
    xRoot* clone = static_cast<xRoot*>(Call(p, "clone").S("p2").Run().Out()->GetO());
    EXPECT_EQ(ks->Lookup("/p2"), clone);

    // Refuse returns the refusal message of a command that fails, rather than a result.
    EXPECT_EQ("the root has no siblings", Call(ks->GetRoot(), "getsucc").Refuse());
}
