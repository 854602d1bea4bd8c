/*
 * Wraps one file object made by the file server's factory. file is nullptr while closed, and Open
 * and Close move between that state and holding an open file.
 */
#include "kernel/xfilenode.h"
#include "kernel/xfile.h"
#include "kernel/xfileserver2.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_CLASS(xFileNode, "xroot");

xFileNode::xFileNode() : file(nullptr)
{
}

xFileNode::~xFileNode()
{
    if (this->file) {
        this->Close();
    }
}

bool xFileNode::Open(const char* filename, const char* accessMode)
{
    x_assert(!this->file);
    x_assert(filename && accessMode);
    this->file = kernelServer->GetFileServer()->NewFileObject();
    bool result = this->file->Open(filename, accessMode);
    // A failed Open releases the object at once, so file stays null and a later Open is allowed.
    if (!result) {
        this->file->Release();
        this->file = nullptr;
    }
    return result;
}

void xFileNode::Close()
{
    x_assert(this->file);
    // The file is closed only if it is still open, but it is released in both cases.
    if (this->file->IsOpen()) {
        this->file->Close();
    }
    this->file->Release();
    this->file = nullptr;
}

bool xFileNode::PutS(const char* buffer)
{
    x_assert(this->file);
    x_assert(buffer);
    return this->file->PutS(buffer);
}
