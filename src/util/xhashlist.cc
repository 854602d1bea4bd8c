//------------------------------------------------------------------------------
//  xHashTable, xHashNode and xHashList.
//------------------------------------------------------------------------------
#include "util/xhashlist.h"

// numBuckets must be positive; each bucket is a string list.
xHashTable::xHashTable(int numBuckets)
{
    x_assert(numBuckets > 0);
    this->size = (uint)numBuckets;
    this->buckets = new xStrList[this->size];
}

xHashTable::~xHashTable()
{
    // Each bucket asserts that it is empty as it goes.
    delete[] this->buckets;
}

// Sums each byte weighted by its 1-based position: "ab" gives 97·1 + 98·2 = 293. Unsigned, so long
// keys wrap.
uint xHashTable::HashKey(const char* str)
{
    uint sum = 0;
    for (uint i = 0; str[i]; i++) {
        sum += uint((unsigned char)str[i]) * (i + 1);
    }
    return sum;
}

// The node must already have a name, which picks the bucket; it goes to the bucket's head.
void xHashTable::Add(xStrNode* n)
{
    const char* name = n->GetName();
    x_assert(name);
    this->Bucket(name).AddHead(n);
}

xStrNode* xHashTable::Find(const char* str) const
{
    x_assert(str);
    return this->Bucket(str).Find(str);
}

// The string node points back at its hash node, which is how xHashList::Find returns the hash
// node.
xHashNode::xHashNode() : h_table(0)
{
    this->strNode.SetPtr(this);
}

xHashNode::xHashNode(const char* name) : strNode(name, this), h_table(0)
{
}

xHashNode::~xHashNode()
{
    // The node and its bucket node assert that they are unlinked.
    this->strNode.SetName(0);
}

// Records the table and enters the node's name in it, so the name must be set first.
void xHashNode::SetHashTable(xHashTable* table)
{
    this->h_table = table;
    table->Add(&this->strNode);
}

// A linked node is taken out and added again, since a new name can belong to a different bucket.
void xHashNode::SetName(const char* name)
{
    if (this->strNode.IsLinked()) {
        x_assert(this->h_table);
        this->strNode.Remove();
        this->strNode.SetName(name);
        this->h_table->Add(&this->strNode);
    } else {
        this->strNode.SetName(name);
    }
}

// Leaves both the bucket and the list, and forgets the table.
void xHashNode::Remove()
{
    if (this->strNode.IsLinked()) this->strNode.Remove();
    xNode::Remove();
    this->h_table = 0;
}

// The node enters the lookup table before the list; AddTail does the same.
void xHashList::AddHead(xHashNode* n)
{
    n->SetHashTable(&this->h_table);
    xList::AddHead(n);
}

void xHashList::AddTail(xHashNode* n)
{
    n->SetHashTable(&this->h_table);
    xList::AddTail(n);
}

xHashNode* xHashList::RemHead()
{
    xHashNode* n = this->GetHead();
    if (n) n->Remove();
    return n;
}

xHashNode* xHashList::RemTail()
{
    xHashNode* n = this->GetTail();
    if (n) n->Remove();
    return n;
}

// Goes through the hash table instead of walking the list; a miss returns null.
xHashNode* xHashList::Find(const char* name) const
{
    xStrNode* sn = this->h_table.Find(name);
    return sn ? static_cast<xHashNode*>(sn->GetPtr()) : 0;
}
