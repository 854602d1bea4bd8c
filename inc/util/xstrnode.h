#ifndef X_STRNODE_H
#define X_STRNODE_H
//------------------------------------------------------------------------------
//  xStrNode: a list node that carries a name.
//------------------------------------------------------------------------------
#include "util/xnode.h"
#include "util/xstring.h"

class xStrNode : public xNode {
public:
    xStrNode() {}
    explicit xStrNode(const char* str) : name(str) {}
    xStrNode(const char* str, void* ptr) : xNode(ptr), name(str) {}

    // The name, or null when it is empty.
    const char* GetName() const { return this->name.IsEmpty() ? 0 : this->name.Get(); }
    void SetName(const char* str) { this->name = str; }

    xStrNode* GetSucc() const { return static_cast<xStrNode*>(xNode::GetSucc()); }
    xStrNode* GetPred() const { return static_cast<xStrNode*>(xNode::GetPred()); }

private:
    xString name;
};

#endif
