#ifndef X_KOVALSERVER_H
#define X_KOVALSERVER_H
//------------------------------------------------------------------------------
//  xKovalServer (class "xkovalserver", one instance, "/sys/servers/koval"):
//  the bridge to the learning-content system, whose pages open over the
//  game and whose named integer variables the game reads and sets (such as
//  "nArchive<page>", which unlocks a communication's page).
//
//  This version keeps the variables in the process and is open from
//  construction. A variable that was never set is unknown: reading it
//  fails and leaves the caller's value alone. The content library and its
//  pages, the volume hand-over and the content part of saved games come
//  with the application shell.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xKovalServer : public xRoot {
public:
    xKovalServer();
    virtual ~xKovalServer();
    static xKovalServer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    bool IsOpen() const { return this->isOpen; }
    bool IsPageOpen() const { return this->isPageOpen; }

    void SetProductName(const char* n);
    const char* GetProductName() const { return this->productName.Get(); }

    // The status of the call: 0 when the variable was set.
    int SetVariable(const char* varName, int value);
    // True with the value when the variable is known; else false and the
    // value stays as it was.
    bool GetVariable(const char* varName, int& value);

private:
    static xKovalServer* Singleton;

    struct Variable {
        Variable() : value(0) {}
        xString name;
        int value;
    };
    int FindVariable(const char* varName) const;

    bool isOpen;
    bool isPageOpen;
    xString productName;
    xArray<Variable> variables;
};

#endif
