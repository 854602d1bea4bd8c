#ifndef X_FILENODE_H
#define X_FILENODE_H
//------------------------------------------------------------------------------
//  xFileNode: a file that scripts can open and write through commands,
//  created below "/sys/share/files/".
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class xFile;

class xFileNode : public xRoot {
public:
    xFileNode();
    virtual ~xFileNode();
    bool Open(const char* filename, const char* accessMode);
    void Close();
    bool IsOpen() const { return nullptr != this->file; }
    bool PutS(const char* buffer);

private:
    xFile* file;
};

#endif
