/*
 * Checks the typed value records and the context that holds them. A record pairs a handle with one
 * type and refuses access as any other type. Strings and matrices live in the record's own
 * storage, so copying a record copies them too. The context keeps records in insertion order,
 * looks them up by handle and copies deeply.
 */
#include "support/xtestsupport.h"
#include "variable/xvariablecontext.h"
#include "kernel/xroot.h"

TEST(Variable, NewRecordsAndTheirTypes)
{
    xVariable v;
    // A default record has no handle and the Void type, which the copy check below rejects.
    EXPECT_EQ(xVariable::InvalidHandle, v.GetHandle());
    EXPECT_EQ(xVariable::Void, v.GetType());

    xVariable s(xVariable::String, 3);
    EXPECT_EQ(3, s.GetHandle());
    EXPECT_STREQ("", s.GetString());
    xVariable m(xVariable::Matrix, 4);
    // A new Matrix record starts as matrix44(), and a new Float4 one starts with zeros.
    EXPECT_EQ(matrix44(), m.GetMatrix());
    xVariable f4(xVariable::Float4, 5);
    EXPECT_FLOAT_EQ(0.0f, f4.GetFloat4().w);

    // the numbers of the types are fixed
    EXPECT_EQ(1, (int)xVariable::Int);
    EXPECT_EQ(3, (int)xVariable::Float4);
    EXPECT_EQ(6, (int)xVariable::Matrix);
    EXPECT_EQ(7, (int)xVariable::Vector4);
}

TEST(Variable, TypedAccessInsistsOnTheType)
{
    xVariable i(1, 5);
    xVariable f(2, 1.5f);
    xVariable f4(3, xFloat4{1, 2, 3, 4});
    xVariable v4(4, vector4(1, 2, 3, 4));
    xVariable s(5, "text");
    xVariable o(6, static_cast<xRoot*>(nullptr));
    xVariable m(7, matrix44());

    i.SetInt(6);
    EXPECT_EQ(6, i.GetInt());
    f.SetFloat(2.5f);
    EXPECT_FLOAT_EQ(2.5f, f.GetFloat());
    f4.SetFloat4(xFloat4{5, 6, 7, 8});
    EXPECT_FLOAT_EQ(8.0f, f4.GetFloat4().w);
    v4.SetVector4(vector4(5, 6, 7, 8));
    EXPECT_FLOAT_EQ(8.0f, v4.GetVector4().w);
    // The new text is read from inside the copy the record is about to replace: "text" + 1 gives
    // "ext".
    s.SetString(s.GetString() + 1);  // a text from inside the old copy
    EXPECT_STREQ("ext", s.GetString());
    int dummy;
    // The object pointer is only stored and compared, so any address serves.
    o.SetObj(reinterpret_cast<xRoot*>(&dummy));
    EXPECT_EQ(reinterpret_cast<xRoot*>(&dummy), o.GetObj());
    matrix44 t;
    t.Translate(vector3(1, 2, 3));
    m.SetMatrix(t);
    EXPECT_EQ(t, m.GetMatrix());

    // Each typed accessor asserts the record's type. Reading Float4 from a Vector4 record is fatal
    // even though both hold four floats.
    X_EXPECT_FATAL(f.GetInt(), "Int == this->type");
    X_EXPECT_FATAL(i.SetFloat(1.0f), "Float == this->type");
    X_EXPECT_FATAL(v4.GetFloat4(), "Float4 == this->type");
    X_EXPECT_FATAL(f4.GetVector4(), "Vector4 == this->type");
    X_EXPECT_FATAL(i.GetString(), "String == this->type");
    X_EXPECT_FATAL(s.SetObj(nullptr), "Object == this->type");
    X_EXPECT_FATAL(s.GetMatrix(), "Matrix == this->type");
    X_EXPECT_FATAL(s.SetString(nullptr), "expression: val");
}

TEST(Variable, CopiesOwnTheirStringsAndMatrices)
{
    xVariable s(1, "one");
    xVariable m(2, matrix44());
    xVariable sc(s);
    xVariable mc;
    mc = m;
    EXPECT_EQ(1, sc.GetHandle());
    EXPECT_EQ(xVariable::Matrix, mc.GetType());
    // Different pointers show that the copy made its own string instead of sharing the source's.
    EXPECT_NE(s.GetString(), sc.GetString());
    s.SetString("changed");
    matrix44 t;
    t.Scale(vector3(2, 2, 2));
    m.SetMatrix(t);
    EXPECT_STREQ("one", sc.GetString());
    EXPECT_EQ(matrix44(), mc.GetMatrix());

    // a target that owns a string or matrix would leak it; a void source
    // has nothing to copy
    X_EXPECT_FATAL(sc = s, "0 == this->stringVal");
    X_EXPECT_FATAL(mc = m, "0 == this->matrixVal");
    xVariable empty;
    // Void is numbered below Int, so the type check rejects copying a default record.
    X_EXPECT_FATAL(xVariable copy(empty), "from.type >= Int");
}

TEST(VariableContext, FindsByHandleAndGrows)
{
    xVariableContext ctx;
    EXPECT_EQ(nullptr, ctx.GetVariable(0));
    for (int h = 0; h < 10; h++) {
        // Records are appended without any check for duplicate handles.
        ctx.AddVariable(xVariable(h, (float)h));
    }
    // A second record for handle 3 is kept, making 11, but lookup returns the first one.
    ctx.AddVariable(xVariable(3, 99.0f));
    EXPECT_EQ(11, ctx.GetNumVariables());
    for (int h = 0; h < 10; h++) {
        ASSERT_TRUE(ctx.GetVariable(h));
        EXPECT_FLOAT_EQ((float)h, ctx.GetVariable(h)->GetFloat());  // the first record wins
    }
    // Handle 10 was never added, and InvalidHandle finds nothing either.
    EXPECT_EQ(nullptr, ctx.GetVariable(10));
    EXPECT_EQ(nullptr, ctx.GetVariable(xVariable::InvalidHandle));
}

TEST(VariableContext, CopyIsDeep)
{
    xVariableContext a;
    for (int h = 0; h < 6; h++) {
        a.AddVariable(xVariable(h, "text"));  // past the first growth
    }
    a.AddVariable(xVariable(6, matrix44()));
    a.AddVariable(xVariable(7, 1.0f));

    xVariableContext b(a);
    xVariableContext c;
    c.AddVariable(xVariable(0, 5));
    // Copy replaces what c held: the handle-0 int record is gone, and the count is 8, not 9.
    c.Copy(a);
    EXPECT_EQ(8, c.GetNumVariables());

    a.GetVariable(0)->SetString("changed");
    matrix44 t;
    t.RotateY(1.0f);
    a.GetVariable(6)->SetMatrix(t);
    a.GetVariable(7)->SetFloat(2.0f);
    // Changing the source afterwards must reach neither copy, whether it was built by the copy
    // constructor or by Copy.
    for (xVariableContext* copy : {&b, &c}) {
        EXPECT_STREQ("text", copy->GetVariable(0)->GetString());
        EXPECT_EQ(matrix44(), copy->GetVariable(6)->GetMatrix());
        EXPECT_FLOAT_EQ(1.0f, copy->GetVariable(7)->GetFloat());
    }
    EXPECT_NE(a.GetVariable(5)->GetString(), b.GetVariable(5)->GetString());

    c.Clear();
    EXPECT_EQ(0, c.GetNumVariables());
    EXPECT_EQ(nullptr, c.GetVariable(0));
}
