#ifndef X_STRLIST_H
#define X_STRLIST_H
//------------------------------------------------------------------------------
//  xStrList: a list of named nodes (xStrNode), searched by name from the head.
//------------------------------------------------------------------------------
#include "util/xlist.h"
#include "util/xstrnode.h"

class xStrList : public xList {
public:
    xStrNode* GetHead() const { return static_cast<xStrNode*>(xList::GetHead()); }
    xStrNode* GetTail() const { return static_cast<xStrNode*>(xList::GetTail()); }
    xStrNode* RemHead() { return static_cast<xStrNode*>(xList::RemHead()); }
    xStrNode* RemTail() { return static_cast<xStrNode*>(xList::RemTail()); }

    // The first node whose name equals str byte for byte, or null. Every
    // node in the list must have a name.
    xStrNode* Find(const char* str) const
    {
        x_assert(str);
        for (xStrNode* n = this->GetHead(); n; n = n->GetSucc()) {
            const char* nodeName = n->GetName();
            x_assert(nodeName);
            if (0 == strcmp(nodeName, str)) return n;
        }
        return 0;
    }
};

#endif
