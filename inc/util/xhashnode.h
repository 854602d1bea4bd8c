#ifndef X_HASHNODE_H
#define X_HASHNODE_H
//------------------------------------------------------------------------------
//  xHashNode: a named node of an xHashList. The node itself links into the
//  list's ordered list (its user pointer is free for the owner); an embedded
//  named node links into one bucket of the list's hash table and points back
//  at this node.
//------------------------------------------------------------------------------
#include "util/xnode.h"
#include "util/xstrnode.h"

class xHashTable;

class xHashNode : public xNode {
public:
    xHashNode();
    explicit xHashNode(const char* name);
    // Both links must be undone by now.
    ~xHashNode();

    // Renames the node; a node filed in a hash table is refiled under the
    // new name.
    void SetName(const char* name);
    // The name, or null when it is empty.
    const char* GetName() const { return this->strNode.GetName(); }

    // Unlinks the node from its bucket and from the ordered list.
    void Remove();

    xHashNode* GetSucc() const { return static_cast<xHashNode*>(xNode::GetSucc()); }
    xHashNode* GetPred() const { return static_cast<xHashNode*>(xNode::GetPred()); }

private:
    friend class xHashList;
    // Files the name in the given table.
    void SetHashTable(xHashTable* table);

    xStrNode strNode;
    xHashTable* h_table;
};

#endif
