#ifndef XOS_MODULE_H
#define XOS_MODULE_H
//------------------------------------------------------------------------------
//  Shared libraries loaded at run time: load one by path, find an entry
//  point by name, free it again. A failure gives null and, when asked for,
//  the system's reason.
//------------------------------------------------------------------------------
#include <string>

void* xOsLoadModule(const char* path, std::string* why = nullptr);
void* xOsModuleSymbol(void* module, const char* name, std::string* why = nullptr);
void xOsFreeModule(void* module);

#endif
