/*
 * Tests the intrusive doubly linked list, its name-searching and hashed variants, and the pointer
 * stack. Each Item embeds an xNode whose pointer refers back to the Item, so the walk helpers can
 * recover values by following succ and pred links. Tests unlink every node before its list goes
 * out of scope, because the assertion cases show that destroying a linked node or a non-empty list
 * is fatal.
 */
#include "util/xlist.h"
#include "util/xstrlist.h"
#include "util/xhashlist.h"
#include "util/xstack.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

namespace {

struct Item {
    // Passing this lets GetPtr on the node return the owning Item, which Forward and Backward cast
    // back.
    explicit Item(int v) : node(this), value(v) {}
    xNode node;
    int value;
};

std::vector<int> Forward(const xList& l)
{
    std::vector<int> out;
    // The loop ends on null, so GetSucc on the tail returns null rather than the sentinel.
    for (xNode* n = l.GetHead(); n; n = n->GetSucc()) out.push_back(static_cast<Item*>(n->GetPtr())->value);
    return out;
}

std::vector<int> Backward(const xList& l)
{
    std::vector<int> out;
    for (xNode* n = l.GetTail(); n; n = n->GetPred()) out.push_back(static_cast<Item*>(n->GetPtr())->value);
    return out;
}

} // namespace

TEST(List, EmptyListSentinels)
{
    // Two sentinels of two links each.
    EXPECT_EQ(4 * sizeof(void*), sizeof(xList));
    // On an empty list, the accessors and removals return null instead of asserting.
    xList l;
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(nullptr, l.GetHead());
    EXPECT_EQ(nullptr, l.GetTail());
    EXPECT_EQ(nullptr, l.RemHead());
    EXPECT_EQ(nullptr, l.RemTail());
    EXPECT_TRUE(Forward(l).empty());
    EXPECT_TRUE(Backward(l).empty());
}

TEST(List, AddWalkRemove)
{
    Item a(1), b(2), c(3), d(4);
    xList l;
    l.AddTail(&b.node);
    l.AddHead(&a.node);
    l.AddTail(&d.node);
    // c is placed in front of d without naming the list, so the order becomes 1, 2, 3, 4.
    c.node.InsertBefore(&d.node);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), Forward(l));
    EXPECT_EQ((std::vector<int>{4, 3, 2, 1}), Backward(l));
    EXPECT_EQ(&a.node, l.GetHead());
    EXPECT_EQ(&d.node, l.GetTail());

    b.node.Remove();
    EXPECT_FALSE(b.node.IsLinked());
    // b is relinked behind the tail d, giving 1, 3, 4, 2.
    b.node.InsertAfter(&d.node);
    EXPECT_EQ((std::vector<int>{1, 3, 4, 2}), Forward(l));

    EXPECT_EQ(&b.node, l.RemTail());
    EXPECT_EQ(&a.node, l.RemHead());
    EXPECT_EQ((std::vector<int>{3, 4}), Forward(l));
    c.node.Remove();
    d.node.Remove();
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(nullptr, l.GetHead());
    EXPECT_EQ(nullptr, l.GetTail());

    // The list works again after being emptied.
    l.AddHead(&c.node);
    EXPECT_EQ((std::vector<int>{3}), Backward(l));
    // c is unlinked so the list is empty when it is destroyed.
    l.RemHead();
}

TEST(List, Asserts)
{
    // Locals are destroyed in reverse order, so here the node dies first while still linked. In
    // the next case the list dies first while it still holds a node.
    X_EXPECT_FATAL(({ xList l; xNode n; l.AddTail(&n); }), "expression: !this->succ");
    X_EXPECT_FATAL(({ xNode n; xList l; l.AddTail(&n); }), "expression: 0 == this->head->succ");
    X_EXPECT_FATAL(({ xNode n; n.Remove(); }), "expression: this->succ");
    X_EXPECT_FATAL(({ xNode a, b; a.InsertBefore(&b); }), "expression: succ->pred");
    X_EXPECT_FATAL(({ xNode a, b; a.InsertAfter(&b); }), "expression: pred->succ");
    X_EXPECT_FATAL(({ xNode n; n.GetSucc(); }), "expression: this->succ");
    X_EXPECT_FATAL(({ xNode n; n.GetPred(); }), "expression: this->pred");
    // A node can be in only one list, so adding it to m while it is in l fails.
    X_EXPECT_FATAL(({ xList l; xList m; xNode n; l.AddTail(&n); m.AddTail(&n); }), "expression: !this->succ");
}

TEST(StrList, FindFirstOfEqualNames)
{
    xStrList l;
    xStrNode a("alpha"), b("beta"), b2("beta"), unnamed;
    l.AddTail(&a);
    l.AddTail(&b);
    l.AddTail(&b2);
    // Find scans from the head and returns the first exact match, so it returns b rather than b2,
    // and a prefix such as "bet" does not match.
    EXPECT_EQ(&b, l.Find("beta"));
    EXPECT_EQ(&a, l.Find("alpha"));
    EXPECT_EQ(nullptr, l.Find("gamma"));
    EXPECT_EQ(nullptr, l.Find("bet"));
    EXPECT_EQ(nullptr, unnamed.GetName());
    EXPECT_STREQ("alpha", l.GetHead()->GetName());
    EXPECT_EQ(&b2, l.GetTail());

    X_EXPECT_FATAL(({ l.AddHead(&unnamed); l.Find("x"); }), "expression: nodeName");
    // The list is drained so that no node is linked when the locals are destroyed.
    while (l.RemHead()) {}
}

TEST(HashList, NewestDuplicateFirst)
{
    xHashList l(4);
    xHashNode a("cmd"), b("other"), c("cmd");
    l.AddTail(&a);
    l.AddTail(&b);
    l.AddTail(&c);
    // Lookup returns the newest of equal names, while the walk order stays insertion order. Once c
    // is removed, a is found again.
    EXPECT_EQ(&c, l.Find("cmd"));
    EXPECT_EQ(&b, l.Find("other"));
    EXPECT_EQ(nullptr, l.Find("none"));
    // The ordered list keeps insertion order.
    EXPECT_EQ(&a, l.GetHead());
    EXPECT_EQ(&b, l.GetHead()->GetSucc());
    EXPECT_EQ(&c, l.GetTail());

    c.Remove();
    EXPECT_EQ(&a, l.Find("cmd"));
    EXPECT_EQ(&a, l.RemHead());
    EXPECT_EQ(nullptr, l.Find("cmd"));
    EXPECT_EQ(&b, l.GetHead());
    EXPECT_EQ(&b, l.RemTail());
    EXPECT_EQ(nullptr, l.RemHead());
    EXPECT_TRUE(l.IsEmpty());
}

TEST(HashList, RenameRefiles)
{
    xHashList l(64);
    xHashNode a("first"), loose;
    l.AddTail(&a);
    // Renaming a linked node moves it to the bucket of its new name.
    a.SetName("renamed");
    EXPECT_EQ(nullptr, l.Find("first"));
    EXPECT_EQ(&a, l.Find("renamed"));
    EXPECT_STREQ("renamed", a.GetName());

    // A node in no table only changes its name.
    loose.SetName("loose");
    EXPECT_STREQ("loose", loose.GetName());
    EXPECT_EQ(nullptr, l.Find("loose"));

    X_EXPECT_FATAL(({ xHashNode n("dies linked"); l.AddTail(&n); }), "expression: !this->succ");
    a.Remove();
}

TEST(HashList, HashSum)
{
    EXPECT_EQ(0u, xHashTable::HashKey(""));
    // Each byte is weighted by its 1-based position, so "ab" gives 97*1 + 98*2 = 293.
    EXPECT_EQ(uint('a') * 1 + uint('b') * 2, xHashTable::HashKey("ab"));
    // Bytes count as unsigned.
    EXPECT_EQ(0xe4u * 1 + 0xfcu * 2, xHashTable::HashKey("\xe4\xfc"));

    // A name long enough for the sum to pass 2^31 still lands in a bucket.
    std::string longName(4200, '\xff');
    // For 4200 bytes of 255, the sum is 255 * 4200*4201/2 = 2,249,635,500, which is above 2^31.
    EXPECT_GT(xHashTable::HashKey(longName.c_str()), 0x80000000u);
    xHashList l(7);
    xHashNode n(longName.c_str()), m("short");
    l.AddTail(&n);
    l.AddTail(&m);
    EXPECT_EQ(&n, l.Find(longName.c_str()));
    EXPECT_EQ(&m, l.Find("short"));
    n.Remove();
    m.Remove();
}

TEST(Stack, PushPopTop)
{
    int a = 1, b = 2, c = 3;
    xStack<int*> s;
    EXPECT_TRUE(s.IsEmpty());
    // Pop on an empty stack returns null, but Top asserts.
    EXPECT_EQ(nullptr, s.Pop());
    X_EXPECT_FATAL(s.Top(), "expression: sn");
    s.Push(&a);
    s.Push(&b);
    EXPECT_EQ(&b, s.Top());
    EXPECT_EQ(&b, s.Pop());
    s.Push(&c);
    EXPECT_EQ(&c, s.Pop());
    EXPECT_EQ(&a, s.Pop());
    EXPECT_EQ(nullptr, s.Pop());

    // Nodes still on the stack are freed with it.
    xStack<int*>* t = new xStack<int*>;
    t->Push(&a);
    t->Push(&b);
    // Deleting the stack frees its remaining nodes, but not the ints they point to.
    delete t;
}
