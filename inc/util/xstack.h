#ifndef X_STACK_H
#define X_STACK_H
//------------------------------------------------------------------------------
//  xStack<TYPE>: a stack of pointer-like values kept in a list; the top is
//  the head of the list.
//------------------------------------------------------------------------------
#include "util/xlist.h"

template<class TYPE> class xStack {
public:
    xStack() {}
    ~xStack()
    {
        xNode* n;
        while (0 != (n = this->l.RemHead())) {
            delete static_cast<StackNode*>(n);
        }
        x_assert(this->l.IsEmpty());
    }

    xStack(const xStack&) = delete;
    xStack& operator=(const xStack&) = delete;

    void Push(TYPE value)
    {
        StackNode* sn = new StackNode(value);
        this->l.AddHead(sn);
    }
    // Removes and returns the top value; null when the stack is empty.
    TYPE Pop()
    {
        StackNode* sn = static_cast<StackNode*>(this->l.RemHead());
        if (!sn) return TYPE();
        TYPE value = sn->value;
        delete sn;
        return value;
    }
    // The top value; the stack must not be empty.
    TYPE Top() const
    {
        StackNode* sn = static_cast<StackNode*>(this->l.GetHead());
        x_assert(sn);
        return sn->value;
    }
    bool IsEmpty() const { return this->l.IsEmpty(); }

private:
    struct StackNode : public xNode {
        explicit StackNode(TYPE v) : value(v) {}
        TYPE value;
    };
    xList l;
};

#endif
