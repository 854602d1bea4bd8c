/*
 * Registers small test classes with the kernel server and checks class registration, inheritance
 * queries, command lookup by name and by four-character code, and the argument and
 * command-prototype types. xTestBase adds a set and a get command, xTestDerived hides the get
 * command by name under a code of its own, xTestPlain adds none, and TestPackage registers these
 * three as modules. xTestCollide and xTestOrphan are added one by one because registering either
 * is fatal. A prototype string has the form out_name_in, with one letter per argument and 'v' for
 * none, and the tests check the counts parsed from it.
 */
#include <string>
#include "kernelfixture.h"
#include "kernel/xcmdproto.h"

//------------------------------------------------------------------------------
//  Two small classes with commands of their own.

static int g_baseInitCalls = 0;

// value is the state that the 'SVAL' and 'GVAL' handlers write and read, and that the 'GVLD'
// handler reports plus 1000.
class xTestBase : public xRoot {
public:
    int value = 0;
};

class xTestDerived : public xTestBase {
public:
    float extra = 0.0f;
};

// The void* is read back as xRoot* before the downcast to xTestBase*. A static_cast from void* is
// correct only for the type the pointer was stored from.
static void n_setvalue(void* o, xCmd* cmd)
{
    static_cast<xTestBase*>(static_cast<xRoot*>(o))->value = cmd->In()->GetI();
}

static void n_getvalue(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(static_cast<xTestBase*>(static_cast<xRoot*>(o))->value);
}

static void n_derivedgetvalue(void* o, xCmd* cmd)
{
    // The added 1000 lets a test tell this handler from n_getvalue: a stored 7 comes back as 1007.
    cmd->Out()->SetI(1000 + static_cast<xTestBase*>(static_cast<xRoot*>(o))->value);
}

// Counts its calls in g_baseInitCalls, so the test can see that adding the package twice sets the
// class up once.
void xTestBase_initcmds(xClass* cl)
{
    g_baseInitCalls++;
    cl->BeginCmds();
    cl->AddCmd("v_setvalue_i", 'SVAL', n_setvalue);
    cl->AddCmd("i_getvalue_v", 'GVAL', n_getvalue);
    cl->EndCmds();
}
// The superclass is named by its registered lowercase name. The macro supplies the xTestBase_init
// and xTestBase_new that TestPackage hands to AddModule.
X_IMPLEMENT_CLASS(xTestBase, "xroot");

void xTestDerived_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // hides the base command by name, under a code of its own
    cl->AddCmd("i_getvalue_v", 'GVLD', n_derivedgetvalue);
    cl->EndCmds();
}
X_IMPLEMENT_CLASS(xTestDerived, "xtestbase");

// A class without commands of its own.
class xTestPlain : public xTestBase {
};
X_IMPLEMENT_CLASS_NOCMDS(xTestPlain, "xtestbase");

static void TestPackage(xKernelServer* ks)
{
    ks->AddModule("xtestbase", xTestBase_init, xTestBase_new);
    ks->AddModule("xtestderived", xTestDerived_init, xTestDerived_new);
    ks->AddModule("xtestplain", xTestPlain_init, xTestPlain_new);
}

// A class whose commands collide with the base's code.
class xTestCollide : public xTestBase {
};
// Reuses the base's 'SVAL' code under a new name. Code lookup covers inherited commands through
// one table, so registering this class is fatal.
void xTestCollide_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_other_v", 'SVAL', n_setvalue);
    cl->EndCmds();
}
X_IMPLEMENT_CLASS(xTestCollide, "xtestbase");

class xTestOrphan : public xRoot {
};
// Names a superclass that is never registered, which makes AddModule fatal.
X_IMPLEMENT_CLASS_NOCMDS(xTestOrphan, "nosuchclass");

//------------------------------------------------------------------------------

TEST_F(KernelTest, PackagesRegisterClassesOnce)
{
    // The counter is static and lives across tests, so it is reset before counting.
    g_baseInitCalls = 0;
    ks->AddPackage(TestPackage);
    ks->AddPackage(TestPackage);
    EXPECT_EQ(1, g_baseInitCalls);

    xClass* base = ks->FindClass("xtestbase");
    xClass* derived = ks->FindClass("xtestderived");
    ASSERT_TRUE(base && derived);
    EXPECT_STREQ("xTestBase", base->GetProperName());
    EXPECT_EQ(ks->FindClass("xroot"), base->GetSuperClass());
    EXPECT_EQ(base, derived->GetSuperClass());
    // The instance size comes from sizeof of the C++ class, so members added by subclasses are
    // included.
    EXPECT_EQ((int)sizeof(xTestDerived), derived->GetInstanceSize());
    // xtestderived and xtestplain each hold one reference on their superclass.
    EXPECT_EQ(2, base->GetRefCount());  // two subclasses
    EXPECT_EQ(nullptr, ks->FindClass("nosuch"));
    EXPECT_EQ(nullptr, ks->NewUnnamed("nosuch"));

    xRoot* obj = ks->NewUnnamed("xtestderived");
    ASSERT_TRUE(obj);
    EXPECT_EQ(derived, obj->GetClass());
    EXPECT_EQ(nullptr, obj->GetParent());
    EXPECT_TRUE(obj->IsA(base));
    // IsA accepts any ancestor, while IsInstanceOf accepts only the exact class.
    EXPECT_FALSE(obj->IsInstanceOf(base));
    // by name: the own class and every superclass, nothing beside them
    for (const char* name : {"xtestderived", "xtestbase", "xroot"}) EXPECT_TRUE(obj->IsA(name)) << name;
    // Names must match in whole: the prefix "xtest", a sibling class, an unrelated class and the
    // empty string all fail.
    for (const char* name : {"xtestplain", "xenv", "nosuch", "xtest", ""}) EXPECT_FALSE(obj->IsA(name)) << name;
    EXPECT_FALSE(obj->IsA(static_cast<const char*>(nullptr)));
    obj->Release();
}

TEST_F(KernelTest, CommandLookupByNameAndCode)
{
    ks->AddPackage(TestPackage);
    xClass* derived = ks->FindClass("xtestderived");
    xClass* plain = ks->FindClass("xtestplain");

    // name lookup: the subclass hides the base command of the same name
    xCmdProto* p = derived->FindCmdByName("getvalue");
    ASSERT_TRUE(p);
    // Name lookup finds the subclass's own entry first, so "getvalue" resolves to 'GVLD' and not
    // to the base's 'GVAL'.
    EXPECT_EQ((xFourCC)'GVLD', p->GetId());
    // code lookup reaches inherited commands through the one table
    EXPECT_TRUE(derived->FindCmdById('GVAL'));
    // Neither test class registers 'GRCT', so it is found through the chain up to xroot.
    EXPECT_TRUE(derived->FindCmdById('GRCT'));
    EXPECT_EQ(nullptr, derived->FindCmdById('NONE'));
    // a class without commands answers through its superclass
    ASSERT_TRUE(plain->FindCmdById('SVAL'));
    // GetProtoDef returns the whole prototype string, not only the parsed name.
    EXPECT_STREQ("v_setvalue_i", plain->FindCmdById('SVAL')->GetProtoDef());
    EXPECT_TRUE(plain->FindCmdByName("setvalue"));
    EXPECT_EQ(nullptr, plain->FindCmdByName("nosuch"));

    xRoot* obj = ks->New("xtestderived", "/obj");
    // SVAL stores 7 in value. Each NewCmd is paired with RelCmd on the same prototype.
    xCmd* cmd = derived->FindCmdById('SVAL')->NewCmd();
    cmd->In()->SetI(7);
    obj->Dispatch(cmd);
    derived->FindCmdById('SVAL')->RelCmd(cmd);
    cmd = p->NewCmd();
    obj->Dispatch(cmd);
    // Dispatching the 'GVLD' command runs n_derivedgetvalue: 1000 + 7.
    EXPECT_EQ(1007, cmd->Out()->GetI());
    p->RelCmd(cmd);
}

TEST_F(KernelTest, RegistrationFatalTexts)
{
    X_EXPECT_FATAL(ks->AddModule("xtestorphan", xTestOrphan_init, xTestOrphan_new),
                   "xKernelServer::AddClass\\(\\): Could not open super class 'nosuchclass'");
    // The package is added first so that "xtestbase" exists; the next fatal is then about the
    // command code and not about the superclass.
    ks->AddPackage(TestPackage);
    X_EXPECT_FATAL(ks->AddModule("xtestcollide", xTestCollide_init, xTestCollide_new),
                   "Command id collision in class 'xtestcollide'\ncmd 'other' and cmd 'setvalue' both "
                   "have id '0x5356414c'");
}

TEST(CmdProto, Parsing)
{
    // "ffff" gives four out arguments, and the trailing "v" gives no in arguments.
    xCmdProtoNative a("ffff_getshadowcolor_v", 'GSHC', n_getvalue);
    EXPECT_STREQ("getshadowcolor", a.GetName());
    EXPECT_EQ(4, a.GetNumOutArgs());
    EXPECT_EQ(0, a.GetNumInArgs());

    xCmdProtoNative b("v_setname_s", 'SNAM', n_getvalue);
    EXPECT_EQ(0, b.GetNumOutArgs());
    EXPECT_EQ(1, b.GetNumInArgs());

    // runs of '_' count as one separator
    xCmdProtoNative c("i__gettreesize__v", 'GTSZ', n_getvalue);
    // The doubled underscores around the name act as single separators.
    EXPECT_STREQ("gettreesize", c.GetName());
    EXPECT_EQ(1, c.GetNumOutArgs());

    xCmdProtoNative d("v_sort_v", 'SORT', n_getvalue);
    xCmd* cmd = d.NewCmd();
    // With no arguments at all, the first In() or Out() already fails its index check.
    X_EXPECT_FATAL(cmd->In(), "this->inArgIndex < this->cmdProto->GetNumArgs\\(\\)");
    X_EXPECT_FATAL(cmd->Out(), "this->outArgIndex < this->GetNumOutArgs\\(\\)");
    d.RelCmd(cmd);

    // Only two parts, so the third part is missing.
    X_EXPECT_FATAL(xCmdProtoNative("v_broken", 'BRKN', n_getvalue), "outArgStr && nameStr && inArgStr");
    X_EXPECT_FATAL(xCmdProtoNative("v_bad_x", 'BADX', n_getvalue), "unknown argument type letter");
    // 17 argument letters cannot fit the 16 slots of a command
    X_EXPECT_FATAL(xCmdProtoNative("v_many_iiiiiiiiiiiiiiiii", 'MANY', n_getvalue),
                   "\\(numIn \\+ numOut\\) <= xCmd::X_MAXNUMARGS");
    // 8 out plus 8 in fills the 16 slots exactly.
    xCmdProtoNative sixteen("iiiiiiii_many_iiiiiiii", 'MANY', n_getvalue);
    EXPECT_EQ(16, sixteen.GetNumArgs());
}

TEST(CmdProto, NestedCallGetsIndependentCopy)
{
    xCmdProtoNative p("i_add_ii", 'ADD_', n_getvalue);
    xCmd* first = p.NewCmd();
    EXPECT_TRUE(p.IsLocked());
    first->In()->SetI(5);
    // While the prototype is locked by the first command, NewCmd returns a separate copy, so a
    // nested call cannot overwrite the outer call's arguments.
    xCmd* second = p.NewCmd();
    EXPECT_NE(first, second);
    // the copy starts with the template's current values
    second->Rewind();
    EXPECT_EQ(5, second->In()->GetI());
    // In() advances an argument index, so Rewind is needed before the first argument is written
    // again.
    second->Rewind();
    second->In()->SetI(9);
    first->Rewind();
    EXPECT_EQ(5, first->In()->GetI());
    // The lock clears only after both commands are released.
    p.RelCmd(second);
    p.RelCmd(first);
    EXPECT_FALSE(p.IsLocked());
}

TEST(Arg, TypesAndCopies)
{
    xArg a;
    a.SetI(3);
    X_EXPECT_FATAL(a.GetF(), "Float == this->type");
    // SetS is accepted only on a Void or String argument, so an Int argument refuses it.
    X_EXPECT_FATAL(a.SetS("x"), "\\(Void == this->type\\) \\|\\| \\(String == this->type\\)");

    xArg s;
    s.SetS("hello");
    // The copy owns its own text, so changing s afterwards leaves s2 at "hello".
    xArg s2 = s;
    s.SetS("other");
    EXPECT_STREQ("hello", s2.GetS());

    xArg* items = new xArg[2];
    items[0].SetS("one");
    items[1].SetF(2.5f);
    xArg list;
    list.SetL(items, 2);
    xArg copy;
    copy = list;
    xArg* copied;
    ASSERT_EQ(2, copy.GetL(copied));
    // Assignment duplicates the list array element by element instead of sharing items.
    EXPECT_NE(items, copied);
    EXPECT_STREQ("one", copied[0].GetS());
    EXPECT_FLOAT_EQ(2.5f, copied[1].GetF());

    float m[16];
    for (int i = 0; i < 16; i++) m[i] = (float)i;
    xArg mat;
    mat.SetM(m);
    // The matrix is copied by value, so the later change to m reaches only mat.
    xArg mat2(mat);
    m[3] = 99.0f;
    mat.SetM(m);
    EXPECT_FLOAT_EQ(3.0f, mat2.GetM()[3]);
    EXPECT_FLOAT_EQ(99.0f, mat.GetM()[3]);

    xArg f4;
    f4.SetF4(xFloat4{1, 2, 3, 4});
    EXPECT_FLOAT_EQ(4.0f, f4.GetF4().w);
    X_EXPECT_FATAL(f4.GetM(), "Matrix == this->type");

    // a different type replaces the old value
    a = s2;
    // Whole-argument assignment may change the type, which SetS on the Int argument at 233 could
    // not.
    EXPECT_STREQ("hello", a.GetS());
}

// A string argument keeps its block for the next text that fits: texts
// shorter and longer, a part of its own text, null, and copies between.
TEST(Arg, StringsReuseTheirBlock)
{
    xArg s;
    s.SetS("a fairly long text of fourty-two characters");
    const char* block = s.GetS();
    s.SetS("short");
    // A shorter text is written into the block that already exists.
    EXPECT_EQ(block, s.GetS());
    EXPECT_STREQ("short", s.GetS());
    // The source lies inside the block being overwritten: "short" + 2 gives "ort".
    s.SetS(s.GetS() + 2);
    EXPECT_STREQ("ort", s.GetS());
    const std::string longer(300, 'x');
    // 300 characters do not fit the old block, so a larger one is taken.
    s.SetS(longer.c_str());
    EXPECT_EQ(longer, s.GetS());
    // Null is kept as null, distinct from the empty string set next.
    s.SetS(nullptr);
    EXPECT_EQ(nullptr, s.GetS());
    s.SetS("");
    EXPECT_STREQ("", s.GetS());

    xArg t;
    t.SetS(longer.c_str());
    // Assignment copies the text, so changing t afterwards leaves s unchanged.
    s = t;
    t.SetS("changed");
    EXPECT_EQ(longer, s.GetS());
    xArg n;
    n.SetS(nullptr);
    s = n;
    EXPECT_EQ(nullptr, s.GetS());
    // Setting the type to String keeps the null value and does not make an empty string.
    s.SetType(xArg::String);
    EXPECT_EQ(nullptr, s.GetS());
    // Delete clears the string value before the argument is used as an Int.
    s.Delete();
    s.SetI(4);
    EXPECT_EQ(4, s.GetI());
}
