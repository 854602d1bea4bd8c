/*
 * Runs the variable server inside a test kernel and checks its name table, fourcc codes, global
 * context and script commands. Each name gets a handle in declaration order from 0, optionally
 * tied to a four-character code. Typed sets store values in the global context; the first set adds
 * a record and fixes its type. The fixture registers the module and creates the single server
 * before each test. Script calls go through xtest::Call, which either runs a command and reads its
 * outputs in order or, through Refuse, returns the message of a refused call.
 */
#include "support/xtestkernel.h"
#include "kernel/kernelfixture.h"
#include "variable/xvariableserver.h"
#include <string>

using xtest::Call;

// A kernel with the variable server at its place.
class VariableTest : public KernelTest {
protected:
    // Registers the class with the kernel, then creates the server at its path; a failed creation
    // stops the test.
    void SetUp() override
    {
        KernelTest::SetUp();
        X_ADD_MODULE(ks, xVariableServer, "xvariableserver");
        vs = static_cast<xVariableServer*>(ks->NewTyped("xvariableserver", "/sys/servers/variable"));
        ASSERT_TRUE(vs);
    }
    // Turns a code back into text with the server's own converter, with room for four characters
    // and a terminator.
    std::string CodeText(xFourCC code)
    {
        char buf[5];
        return xVariableServer::FourCCToString(code, buf, sizeof(buf));
    }
    xVariableServer* vs = nullptr;
};

namespace {

// Runs a script command of the server by name.


} // namespace

TEST_F(VariableTest, ServerIsASingleton)
{
    EXPECT_EQ(vs, xVariableServer::Instance());
    EXPECT_STREQ("xVariableServer", vs->GetClass()->GetProperName());
    // A second object of the class is fatal while the first exists.
    X_EXPECT_FATAL(ks->New("xvariableserver", "/other"), "only one .xvariableserver. may exist");
    vs->Release();
    // After Release no instance is left, and asking for one is fatal.
    X_EXPECT_FATAL(xVariableServer::Instance(), "expression: Singleton");
}

TEST_F(VariableTest, CodesFollowTheServersOwnRule)
{
    // Each text becomes exactly four bytes. Characters such as '-', '_' and '!' turn into blanks,
    // short texts are padded with blanks and long ones are cut after four, so "x_y!z" gives "x y "
    // and drops the z.
    struct { const char* text; const char bytes[5]; } cases[] = {
        {"DIFF", "DIFF"},
        {"a-b", "a b "},
        {"ab", "ab  "},
        {"", "    "},
        {"x_y!z", "x y "},
        {"long text", "long"},
    };
    for (auto& c : cases) {
        xFourCC code = xVariableServer::StringToFourCC(c.text);
        EXPECT_EQ(c.bytes, CodeText(code)) << c.text;
    }
    // the first character is the lowest byte
    EXPECT_EQ((xFourCC)('a' | (' ' << 8) | ('b' << 16) | (' ' << 24)), xVariableServer::StringToFourCC("a-b"));
    // Four zero bytes end the text at once, so code 0 reads as empty.
    EXPECT_EQ("", CodeText(0));
}

TEST_F(VariableTest, DeclaringTwiceGivesTheSameHandle)
{
    xFourCC diff = xVariableServer::StringToFourCC("DIFF");
    // Handles count up from 0. Declaring the same name with the same code again returns the
    // existing handle and adds nothing.
    xVariable::Handle h = vs->DeclareVariable("diffuse", diff);
    EXPECT_EQ(0, h);
    EXPECT_EQ(h, vs->DeclareVariable("diffuse", diff));
    EXPECT_EQ(1, vs->DeclareVariable("specular", xVariableServer::StringToFourCC("SPEC")));
    EXPECT_EQ(2, vs->GetNumVariables());
    EXPECT_EQ(h, vs->FindVariableHandleByFourCC(diff));
    // Name lookup is case-sensitive, and the Find methods never declare: the count stays 2 after
    // both failed lookups.
    EXPECT_EQ(xVariable::InvalidHandle, vs->FindVariableHandleByName("Diffuse"));
    EXPECT_EQ(xVariable::InvalidHandle, vs->FindVariableHandleByFourCC(xVariableServer::StringToFourCC("NONE")));
    EXPECT_EQ(2, vs->GetNumVariables());

    // a new name is declared on the spot without a code
    xVariable::Handle t = vs->GetVariableHandleByName("time");
    // GetVariableHandleByName declares an unknown name, so "time" takes the next handle, 2, with
    // code 0.
    EXPECT_EQ(2, t);
    EXPECT_EQ(t, vs->GetVariableHandleByName("time"));
    const char* name;
    xFourCC code;
    vs->GetVariableAt(t, name, code);
    EXPECT_STREQ("time", name);
    EXPECT_EQ(0u, code);
    EXPECT_STREQ("diffuse", vs->GetVariableName(h));

    // an empty name reads as none
    xVariable::Handle e = vs->GetVariableHandleByName("");
    // The empty name still gets a handle, but its name reads back as null.
    EXPECT_EQ(nullptr, vs->GetVariableName(e));
    X_EXPECT_FATAL(vs->GetVariableName(xVariable::InvalidHandle), "xVariable::InvalidHandle != h");
    // An explicit declaration needs a non-zero code; 0 is what a name declared by lookup carries.
    X_EXPECT_FATAL(vs->DeclareVariable("zero", 0), "0 != fourcc");
}

TEST_F(VariableTest, InconsistentDeclarationIsFatal)
{
    vs->DeclareVariable("diffuse", xVariableServer::StringToFourCC("DIFF"));
    vs->DeclareVariable("ambient", xVariableServer::StringToFourCC("AMBI"));
    vs->GetVariableHandleByName("time");
    const char* tail = "!\nEither the name or the fourcc code is already used";
    // expect is the name/code pair the message quotes. Names and codes are each checked against
    // the existing ones, so reusing either half with a different partner is fatal.
    struct { const char* name; const char* code; const char* expect; } cases[] = {
        {"diffuse", "DIFX", "'diffuse'/'DIFX'"},   // name used with another code
        {"other", "DIFF", "'other'/'DIFF'"},       // code used by another name
        {"diffuse", "AMBI", "'diffuse'/'AMBI'"},   // both used, by two declarations
        {"time", "TIME", "'time'/'TIME'"},         // declared by name without a code
    };
    for (auto& c : cases) {
        std::string re = std::string("Inconsistent variable declaration: ") + c.expect + tail;
        X_EXPECT_FATAL(vs->DeclareVariable(c.name, xVariableServer::StringToFourCC(c.code)), re) << c.name;
    }
}

TEST_F(VariableTest, GlobalValuesAreTypedAndAddedOnFirstSet)
{
    // A handle by name declares the name but adds no value; the first typed set below adds a
    // record of that type.
    xVariable::Handle f = vs->GetVariableHandleByName("speed");
    xVariable::Handle i = vs->GetVariableHandleByName("count");
    xVariable::Handle v = vs->GetVariableHandleByName("balance");
    xVariable::Handle s = vs->GetVariableHandleByName("title");
    vs->SetFloatVariable(f, 0.5f);
    vs->SetIntVariable(i, 7);
    vs->SetVectorVariable(v, vector4(1, 2, 3, 4));
    vs->SetStringVariable(s, "first");
    // One record per handle: four sets, four records.
    EXPECT_EQ(4, vs->GetGlobalVariableContext().GetNumVariables());

    vs->SetFloatVariable(f, 1.5f);
    vs->SetIntVariable(i, -3);
    vs->SetVectorVariable(v, vector4(5, 6, 7, 8));
    vs->SetStringVariable(s, "second");
    // Setting again updates in place, so there are still 4 records.
    EXPECT_EQ(4, vs->GetGlobalVariableContext().GetNumVariables());

    EXPECT_FLOAT_EQ(1.5f, vs->GetFloatVariable(f));
    EXPECT_EQ(-3, vs->GetIntVariable(i));
    // A tolerance of 0 demands exact components.
    EXPECT_TRUE(vector4(5, 6, 7, 8).IsEqual(vs->GetVectorVariable(v), 0.0f));
    EXPECT_STREQ("second", vs->GetStringVariable(s));
    EXPECT_EQ(xVariable::Float, vs->GetGlobalVariableContext().GetVariable(f)->GetType());
    EXPECT_EQ(xVariable::Vector4, vs->GetGlobalVariableContext().GetVariable(v)->GetType());

    // the vector read takes any record's bytes as four floats
    vector4 raw = vs->GetVectorVariable(f);
    // x holds the stored 1.5, and y, past the float, is expected to read 0.
    EXPECT_FLOAT_EQ(1.5f, raw.x);
    EXPECT_FLOAT_EQ(0.0f, raw.y);

    // a record keeps the type it was added with
    X_EXPECT_FATAL(vs->SetIntVariable(f, 1), "Int == this->type");
    X_EXPECT_FATAL(vs->GetIntVariable(f), "Int == this->type");
    X_EXPECT_FATAL(vs->SetFloatVariable(i, 1.0f), "Float == this->type");
    X_EXPECT_FATAL(vs->GetFloatVariable(s), "Float == this->type");
    X_EXPECT_FATAL(vs->SetVectorVariable(i, vector4()), "Vector4 == this->type");
    X_EXPECT_FATAL(vs->GetStringVariable(i), "String == this->type");
    X_EXPECT_FATAL(vs->SetStringVariable(s, nullptr), "expression: val");
}

TEST_F(VariableTest, ReadingAMissingGlobalIsFatal)
{
    // The name has a handle but no value yet, so each typed read is fatal with a message naming
    // it.
    xVariable::Handle h = vs->GetVariableHandleByName("missing");
    X_EXPECT_FATAL(vs->GetFloatVariable(h), "Variable  missing does not exist in global variable context!");
    X_EXPECT_FATAL(vs->GetIntVariable(h), "Variable 'missing' does not exist in global variable context!");
    X_EXPECT_FATAL(vs->GetVectorVariable(h), "Variable 'missing' does not exist in global variable context!");
    X_EXPECT_FATAL(vs->GetStringVariable(h), "Variable 'missing' does not exist in global variable context!");
}

TEST_F(VariableTest, CommandTable)
{
    // Each prototype gives output types, name and input types separated by '_', with v for none.
    // For example, getvectorvariable takes one string and returns four floats.
    static const char* protos[11] = {
        "v_declarevariable_ss", "i_getnumvariables_v", "ss_getvariableat_i", "f_getfloatvariable_s",
        "i_getintvariable_s", "ffff_getvectorvariable_s", "s_getstringvariable_s", "v_setfloatvariable_sf",
        "v_setintvariable_si", "v_setvectorvariable_sffff", "v_setstringvariable_ss",
    };
    // Multi-character constants in the same order as protos; each must find its command with
    // exactly that prototype.
    static const xFourCC codes[11] = {
        'DCLV', 'GNMV', 'GVAT', 'GFLV', 'GINV', 'GVCV', 'GSTV', 'SFLV', 'SINV', 'SVCV', 'SSTV',
    };
    xClass* cl = ks->FindClass("xvariableserver");
    ASSERT_TRUE(cl);
    // The server's class derives directly from xroot.
    EXPECT_STREQ("xroot", cl->GetSuperClass()->GetName());
    for (int i = 0; i < 11; i++) {
        xCmdProto* p = cl->FindCmdById(codes[i]);
        ASSERT_TRUE(p) << protos[i];
        EXPECT_STREQ(protos[i], p->GetProtoDef());
    }
}

TEST_F(VariableTest, CommandsDeclareNamesAndReachTheGlobalContext)
{
    // The code arrives as script text and goes through the same conversion as StringToFourCC, so
    // "a-b" is stored as "a b ".
    Call(vs, "declarevariable").S("diffuse").S("a-b").Run();
    EXPECT_EQ(xVariableServer::StringToFourCC("a-b"), vs->GetVariableFourCC(0));

    // a set on a new name declares it and adds a float
    Call(vs, "setfloatvariable").S("speed").F(2.5f).Run();
    // Two names exist now, diffuse and speed.
    EXPECT_EQ(2, Call(vs, "getnumvariables").Run().Out()->GetI());
    EXPECT_FLOAT_EQ(2.5f, Call(vs, "getfloatvariable").S("speed").Run().Out()->GetF());
    {
        // A float record read as a vector gives four floats in output order: the value, then three
        // zeros.
        Call c(vs, "getvectorvariable");
        c.S("speed").Run();
        EXPECT_FLOAT_EQ(2.5f, c.Out()->GetF());
        EXPECT_FLOAT_EQ(0.0f, c.Out()->GetF());
        EXPECT_FLOAT_EQ(0.0f, c.Out()->GetF());
        EXPECT_FLOAT_EQ(0.0f, c.Out()->GetF());
    }

    Call(vs, "setintvariable").S("count").I(42).Run();
    EXPECT_EQ(42, Call(vs, "getintvariable").S("count").Run().Out()->GetI());
    Call(vs, "setstringvariable").S("title").S("hello").Run();
    EXPECT_STREQ("hello", Call(vs, "getstringvariable").S("title").Run().Out()->GetS());
    Call(vs, "setvectorvariable").S("balance").F(1).F(2).F(3).F(4).Run();
    {
        Call c(vs, "getvectorvariable");
        c.S("balance").Run();
        for (float want : {1.0f, 2.0f, 3.0f, 4.0f}) EXPECT_FLOAT_EQ(want, c.Out()->GetF());
    }
    // The vector set added a Vector4 record, not a Float4 one.
    EXPECT_EQ(xVariable::Vector4, vs->GetGlobalVariableContext().GetVariable(vs->FindVariableHandleByName("balance"))->GetType());

    {
        // getvariableat returns the name and then the code as text; speed was declared by a set,
        // so its code is empty.
        Call c(vs, "getvariableat");
        c.I(0).Run();
        EXPECT_STREQ("diffuse", c.Out()->GetS());
        EXPECT_STREQ("a b ", c.Out()->GetS());
    }
    {
        Call c(vs, "getvariableat");
        c.I(1).Run();
        EXPECT_STREQ("speed", c.Out()->GetS());
        EXPECT_STREQ("", c.Out()->GetS());
    }
    // script lines that would break the server's invariants are refused
    // and change nothing
    int num = vs->GetNumVariables();
    // Five names exist by now (diffuse, speed, count, title and balance), so index 99 is out of
    // range and the message reports 5.
    EXPECT_EQ("there is no variable at index 99 (5 declared)", Call(vs, "getvariableat").I(99).Refuse());
    EXPECT_EQ("variable 'nothing' does not exist in the global variable context",
              Call(vs, "getintvariable").S("nothing").Refuse());
    // The same type mismatch that is fatal through SetIntVariable is only refused from a script.
    EXPECT_EQ("variable 'speed' holds type float, not int", Call(vs, "setintvariable").S("speed").I(1).Refuse());
    EXPECT_EQ("inconsistent variable declaration 'speed'/'SPED': the name or the code is used already",
              Call(vs, "declarevariable").S("speed").S("SPED").Refuse());
    // None of the refused lines declared or changed anything: the count and speed's 2.5 are as
    // before.
    EXPECT_EQ(num, vs->GetNumVariables());
    EXPECT_FLOAT_EQ(2.5f, vs->GetFloatVariable(vs->FindVariableHandleByName("speed")));
}
