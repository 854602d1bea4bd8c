#ifndef X_FILENODE_H
#define X_FILENODE_H
//------------------------------------------------------------------------------
//  xFileNode: a file that scripts can open and write through commands,
//  created below "/sys/share/files/" by the file server. It holds at most
//  one open file and closes it when it dies.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class xFile;

class xFileNode : public xRoot {
public:
    xFileNode();
    virtual ~xFileNode();
    // Opens a file through the file server; false (and no file held) when
    // that fails.
    bool Open(const char* filename, const char* accessMode);
    void Close();
    bool IsOpen() const { return nullptr != this->file; }
    // Writes the text as it is (no newline added); false when not all of it
    // was written.
    bool PutS(const char* buffer);

private:
    xFile* file;
};

#endif
