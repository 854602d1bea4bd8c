#ifndef X_ENV_H
#define X_ENV_H
//------------------------------------------------------------------------------
//  xEnv: an object of the hierarchy that holds one typed value (assigns,
//  options, device descriptions, watched debug values). The first set fixes
//  the type. It saves itself as one set command.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "kernel/xarg.h"

class xEnv : public xRoot {
public:
    xEnv();
    virtual ~xEnv();
    virtual bool SaveCmds(xPersistServer* ps);

    xArg::ArgType GetType() const { return this->value.GetType(); }
    void SetI(int i) { this->value.SetI(i); }
    void SetF(float f) { this->value.SetF(f); }
    void SetB(bool b) { this->value.SetB(b); }
    void SetS(const char* s) { this->value.SetS(s); }
    void SetO(xRoot* o);
    void SetF4(const xFloat4& f4) { this->value.SetF4(f4); }
    int GetI() const { return this->value.GetI(); }
    float GetF() const { return this->value.GetF(); }
    bool GetB() const { return this->value.GetB(); }
    const char* GetS() const { return this->value.GetS(); }
    // The object, or null when it has died since it was set.
    xRoot* GetO() const;
    const xFloat4& GetF4() const { return this->value.GetF4(); }

private:
    xArg value;
    // An object value is held as a reference that clears itself when the
    // object dies, so that the value never dangles.
    xRef<xRoot> objRef;
};

// xWatched: publishes a debug value as the environment object
// "/sys/var/<name>", creating it with a default of the given type
// (xArg::Int, Float, String, Bool, Object or Float4).
class xWatched : public xAutoRef<xEnv> {
public:
    xWatched(const char* name, int type);
};

#endif
