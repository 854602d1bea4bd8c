#include "util/xarray.h"
#include "util/xarray2.h"
#include "util/xfixedarray.h"
#include "util/xkeyarray.h"
#include "util/xstring.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

// An element that knows its own address, like a reference that lives in
// its target's list: it is only right when moved by assignment. It also
// counts the live instances so that leaks and double destruction show.
struct Linked {
    static int live;
    Linked() : self(this), value(0) { live++; }
    Linked(int v) : self(this), value(v) { live++; }
    Linked(const Linked& o) : self(this), value(o.value) { live++; }
    ~Linked() { live--; }
    Linked& operator=(const Linked& o)
    {
        value = o.value;
        self = this;
        return *this;
    }
    bool operator==(const Linked& o) const { return value == o.value; }
    Linked* self;
    int value;
};
int Linked::live = 0;

// An element that must not stay duplicated in the gap that Move leaves.
struct Unique {
    int value = 0;
};

std::vector<int> Values(const xArray<int>& a)
{
    return std::vector<int>(a.Begin(), a.End());
}

} // namespace

template<> struct xArrayElementTraits<Unique> {
    static void Vacate(Unique& u) { u.value = -1; }
};

TEST(Array, GrowthSteps)
{
    struct Case { int flags; std::vector<int> capacities; };
    const Case cases[] = {
        {0, {4, 4, 4, 4, 8, 8, 8, 8, 12, 12}},
        {xArray<int>::DoubleGrowSize, {4, 4, 4, 4, 8, 8, 8, 8, 16, 16}},
    };
    for (const Case& c : cases) {
        xArray<int> a(0, 4);
        a.SetFlags(c.flags);
        for (int i = 0; i < (int)c.capacities.size(); i++) {
            EXPECT_EQ(i, a.Append(i));
            EXPECT_EQ(c.capacities[i], a.AllocSize()) << "flags " << c.flags << " append " << i;
        }
        EXPECT_EQ(10, a.Size());
        for (int i = 0; i < a.Size(); i++) EXPECT_EQ(i, a[i]);
    }

    xArray<int> d;
    EXPECT_EQ(0, d.AllocSize());
    d.Append(1);
    EXPECT_EQ(16, d.AllocSize());

    xArray<int> fixed(2, 0);
    fixed.Append(1);
    fixed.Append(2);
    X_EXPECT_FATAL(fixed.Append(3), "expression: this->growSize > 0");
}

TEST(Array, AccessAsserts)
{
    xArray<int> a;
    X_EXPECT_FATAL(a.Back(), "expression: this->elements && \\(this->numElements > 0\\)");
    X_EXPECT_FATAL(a[0], "expression: this->elements && \\(index >= 0\\) && \\(index < this->numElements\\)");
    a.Append(5);
    EXPECT_EQ(5, a.Back());
    X_EXPECT_FATAL(a.At(1), "expression: this->elements && \\(index >= 0\\) && \\(index < this->numElements\\)");
    X_EXPECT_FATAL(a.At(-1), "expression: this->elements && \\(index >= 0\\) && \\(index < this->numElements\\)");
    X_EXPECT_FATAL(a.Insert(2, 0), "expression: \\(index >= 0\\) && \\(index <= this->numElements\\)");
    X_EXPECT_FATAL(a.Erase(1), "expression: this->elements && \\(index >= 0\\) && \\(index < this->numElements\\)");
    X_EXPECT_FATAL(a.Erase(a.End()),
                   "expression: this->elements && \\(iter >= this->elements\\) && "
                   "\\(iter < \\(this->elements \\+ this->numElements\\)\\)");
    X_EXPECT_FATAL(a.Move(1, 2), "expression: fromIndex < this->numElements");
}

TEST(Array, InsertEraseKeepOrder)
{
    xArray<int> a(0, 2);
    for (int i = 0; i < 5; i++) a.Append(i * 10);
    a.Insert(0, -10);
    a.Insert(3, 15);
    a.Insert(a.Size(), 99);
    EXPECT_EQ((std::vector<int>{-10, 0, 10, 15, 20, 30, 40, 99}), Values(a));

    a.Erase(0);
    a.Erase(a.Size() - 1);
    EXPECT_EQ((std::vector<int>{0, 10, 15, 20, 30, 40}), Values(a));
    int* it = a.Begin() + 2;
    EXPECT_EQ(it, a.Erase(it));
    EXPECT_EQ(20, *it);
    EXPECT_EQ((std::vector<int>{0, 10, 20, 30, 40}), Values(a));

    EXPECT_EQ(a.Begin() + 3, a.Find(30));
    EXPECT_EQ(nullptr, a.Find(31));

    // Erasing while walking.
    for (int* i = a.Begin(); i != a.End();) {
        if ((*i / 10) % 2) i = a.Erase(i);
        else i++;
    }
    EXPECT_EQ((std::vector<int>{0, 20, 40}), Values(a));
}

TEST(Array, Move)
{
    // Up: the gap keeps the old values.
    xArray<int> a;
    a.Append(1); a.Append(2); a.Append(3);
    a.Move(0, 1);
    EXPECT_EQ((std::vector<int>{1, 1, 2, 3}), Values(a));

    // Down: the elements in between are overwritten.
    a.Move(2, 0);
    EXPECT_EQ((std::vector<int>{2, 3}), Values(a));

    // Up past the capacity, several growth steps.
    xArray<int> g(2, 2);
    g.Append(7); g.Append(8);
    g.Move(1, 6);
    EXPECT_EQ(7, g.Size());
    EXPECT_EQ(8, g.AllocSize());
    EXPECT_EQ(7, g[0]);
    EXPECT_EQ(8, g[6]);

    // An element type may ask for the gap to be cleared.
    xArray<Unique> u;
    for (int i = 1; i <= 3; i++) { Unique e; e.value = i; u.Append(e); }
    u.Move(1, 3);
    ASSERT_EQ(5, u.Size());
    EXPECT_EQ(1, u[0].value);
    EXPECT_EQ(-1, u[1].value);
    EXPECT_EQ(-1, u[2].value);
    EXPECT_EQ(2, u[3].value);
    EXPECT_EQ(3, u[4].value);
}

TEST(Array, ElementsMoveByAssignment)
{
    ASSERT_EQ(0, Linked::live);
    {
        xArray<Linked> a(0, 3);
        for (int i = 0; i < 10; i++) a.Append(Linked(i));
        a.Insert(4, Linked(40));
        a.Erase(0);
        a.Move(2, 5);
        a.Realloc(30);
        xArray<Linked> b(a);
        xArray<Linked> c;
        c = b;
        for (xArray<Linked>* arr : {&a, &b, &c}) {
            for (Linked* l = arr->Begin(); l != arr->End(); l++) EXPECT_EQ(l, l->self);
        }
        EXPECT_EQ(a.Size(), c.Size());
        for (int i = 0; i < a.Size(); i++) EXPECT_EQ(a[i].value, c[i].value);

        // Appending or inserting an element of the array itself while the
        // block moves.
        xArray<Linked> s(2, 2);
        s.Append(Linked(1));
        s.Append(Linked(2));
        s.Append(s[0]);             // the block grows under the element
        s.Append(Linked(3));
        s.Insert(0, s[3]);          // grows and shifts
        s.Insert(1, s[4]);          // shifts only
        const int expect[] = {3, 3, 1, 2, 1, 3};
        ASSERT_EQ(6, s.Size());
        for (int i = 0; i < 6; i++) EXPECT_EQ(expect[i], s[i].value) << i;
        a.Clear();
        EXPECT_EQ(0, a.Size());
        EXPECT_EQ(30, a.AllocSize());
    }
    EXPECT_EQ(0, Linked::live);
}

TEST(Array, StringsCopyClearAndShrink)
{
    xArray<xString> a(0, 1);
    a.Append("a string on the heap, long enough");
    for (int i = 0; i < 5; i++) a.Append(a[0]);
    EXPECT_EQ(6, a.Size());
    EXPECT_STREQ("a string on the heap, long enough", a[5].Get());
    EXPECT_NE(nullptr, a.Find(xString("a string on the heap, long enough")));

    xArray<xString> copy(a);
    EXPECT_EQ(a.AllocSize(), copy.AllocSize());
    EXPECT_EQ(a.GetGrowSize(), copy.GetGrowSize());
    a.Clear();
    EXPECT_EQ(0, a.Size());
    EXPECT_TRUE(a.Begin()[0].IsEmpty());        // the slot was emptied
    EXPECT_STREQ("a string on the heap, long enough", copy[5].Get());

    copy.Realloc(2);
    EXPECT_EQ(2, copy.Size());
    EXPECT_EQ(2, copy.AllocSize());

    copy.Reinit(4, 8);
    EXPECT_EQ(0, copy.Size());
    EXPECT_EQ(4, copy.AllocSize());
    EXPECT_EQ(8, copy.GetGrowSize());

    copy.Append("x");
    copy.Reset();
    EXPECT_EQ(0, copy.Size());
    copy.Append("y");
    EXPECT_STREQ("y", copy[0].Get());

    xArray<int> full;
    full.Append(1);
    X_EXPECT_FATAL(full.Copy(xArray<int>()), "expression: 0 == this->elements");
}

TEST(FixedArray, SizeFillAssign)
{
    xFixedArray<int> a(3);
    EXPECT_EQ(3, a.Size());
    a.Fill(7);
    a[1] = 8;
    EXPECT_EQ(7, a[0]);
    EXPECT_EQ(8, a.At(1));
    X_EXPECT_FATAL(a[3], "expression: this->elements && \\(index >= 0\\) && \\(index < this->size\\)");

    xFixedArray<int> b;
    b = a;
    EXPECT_EQ(3, b.Size());
    EXPECT_EQ(8, b[1]);
    xFixedArray<int> c(5);
    c = xFixedArray<int>();
    EXPECT_EQ(0, c.Size());
    X_EXPECT_FATAL(c.Fill(1), "expression: this->elements");

    // Arrays of arrays, as the registries keep them.
    xFixedArray<xArray<xString>> lists(2);
    lists[1].Append("entry");
    xFixedArray<xArray<xString>> copy(lists);
    EXPECT_EQ(0, copy[0].Size());
    EXPECT_STREQ("entry", copy[1][0].Get());
}

TEST(Array2, LayoutAndAsserts)
{
    xArray2<int> g(3, 2);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) g.At(x, y) = x + 10 * y;
    EXPECT_EQ(12, g.At(2, 1));
    EXPECT_EQ(3, g.GetWidth());
    EXPECT_EQ(2, g.GetHeight());
    xArray2<int> copy(g);
    EXPECT_EQ(11, copy.At(1, 1));

    X_EXPECT_FATAL(g.At(3, 0), "expression: this->ValidIndex\\(x, y\\)");
    X_EXPECT_FATAL(g.At(-1, 0), "expression: this->ValidIndex\\(x, y\\)");
    X_EXPECT_FATAL(g.SetSize(1, 1), "expression: 0 == this->elements");
    xArray2<int> e;
    X_EXPECT_FATAL(e.SetSize(0, 5), "expression: \\(w > 0\\) && \\(h > 0\\)");
    X_EXPECT_FATAL(e.At(0, 0), "expression: this->ValidIndex\\(x, y\\)");
}

TEST(KeyArray, OrderWithEqualKeys)
{
    xKeyArray<std::string> k(8);
    k.Add(9, "nine");
    k.Add(7, "seven-a");
    k.Add(5, "five");
    k.Add(7, "seven-b");
    k.Add(7, "seven-c");
    k.Add(1, "one");
    ASSERT_EQ(6, k.Size());
    const int keys[] = {1, 5, 7, 7, 7, 9};
    const char* values[] = {"one", "five", "seven-a", "seven-b", "seven-c", "nine"};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(keys[i], k.GetKeyAt(i));
        EXPECT_EQ(values[i], k.GetElementAt(i));
    }

    EXPECT_EQ(0, k.FindIndex(1));
    EXPECT_EQ(5, k.FindIndex(9));
    EXPECT_EQ(1, k.FindIndex(5));
    EXPECT_EQ(7, k.GetKeyAt(k.FindIndex(7)));
    EXPECT_EQ(-1, k.FindIndex(6));
    EXPECT_EQ(-1, k.FindIndex(0));
    EXPECT_EQ(-1, k.FindIndex(10));
    std::string v;
    EXPECT_TRUE(k.Find(5, v));
    EXPECT_EQ("five", v);
    EXPECT_FALSE(k.Find(6, v));

    xKeyArray<int> empty(4);
    X_EXPECT_FATAL(empty.FindIndex(1), "expression: this->elements.Size\\(\\) > 0");
    int iv = 0;
    EXPECT_FALSE(empty.Find(1, iv));
    X_EXPECT_FATAL(k.GetKeyAt(6), "expression: \\(index >= 0\\) && \\(index < this->elements.Size\\(\\)\\)");
    X_EXPECT_FATAL(xKeyArray<int>(-1), "expression: initialSize >= 0");
}

TEST(KeyArray, CapacityAndGrowth)
{
    // Without a grow size the initial size is all there is.
    xKeyArray<int> fixed(2);
    fixed.Add(2, 20);
    fixed.Add(1, 10);
    X_EXPECT_FATAL(fixed.Add(3, 30), "expression: this->growSize > 0");
    X_EXPECT_FATAL(fixed.Add(0, 0), "expression: this->growSize > 0");

    xKeyArray<int> growing(0, 16);
    for (int i = 100; i > 0; i--) growing.Add(i % 10, i);
    ASSERT_EQ(100, growing.Size());
    for (int i = 1; i < 100; i++) EXPECT_LE(growing.GetKeyAt(i - 1), growing.GetKeyAt(i));
    // Equal keys keep the order they were added in.
    EXPECT_EQ(100, growing.GetElementAt(0));
    EXPECT_EQ(90, growing.GetElementAt(1));

    xKeyArray<int> copy(growing);
    growing.Clear();
    EXPECT_EQ(0, growing.Size());
    EXPECT_EQ(100, copy.Size());
}
