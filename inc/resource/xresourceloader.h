#ifndef X_RESOURCELOADER_H
#define X_RESOURCELOADER_H
//------------------------------------------------------------------------------
//  xResourceLoader: an object that a resource names by path to be loaded by
//  it instead of from its file. The base refuses every resource.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class xResource;

class xResourceLoader : public xRoot {
public:
    xResourceLoader();
    virtual ~xResourceLoader();
    virtual bool Load(const char* filename, xResource* resource);
};

#endif
