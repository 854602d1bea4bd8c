#ifndef X_ARG_H
#define X_ARG_H
//------------------------------------------------------------------------------
//  xArg: one typed argument or result of a script command. The type is set
//  by the first setter; getters and later setters insist on it.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

struct xFloat4 {
    float x, y, z, w;
};

class xArg {
public:
    enum ArgType {
        Void = 0,
        Int = 1,
        Float = 2,
        String = 3,
        Bool = 4,
        Object = 5,
        List = 6,
        Float4 = 7,
        Matrix = 8,
    };

    xArg();
    xArg(const xArg& rhs);
    ~xArg();
    xArg& operator=(const xArg& rhs);

    ArgType GetType() const { return this->type; }
    // Destroys the value and makes the argument void again.
    void Delete();
    // Sets the type with a zero value (no text, no object, empty list).
    void SetType(ArgType t);

    void SetI(int i);
    void SetF(float f);
    void SetB(bool b);
    void SetS(const char* s);
    void SetO(void* o);
    // Takes over the array (allocated with new xArg[n]).
    void SetL(xArg* list, int num);
    void SetF4(const xFloat4& f4);
    void SetM(const float* m);

    int GetI() const;
    float GetF() const;
    bool GetB() const;
    const char* GetS() const;
    void* GetO() const;
    int GetL(xArg*& list) const;
    const xFloat4& GetF4() const;
    const float* GetM() const;

private:
    // The smallest block a string gets, so that most later texts fit.
    static const int MinStringBlock = 32;
    void StoreS(const char* val);

    ArgType type;
    union {
        int i;
        float f;
        bool b;
        char* s;
        void* o;
        xArg* l;
        float* m44;
    };
    xFloat4 f4;
    // A list's length; a string's block size.
    int listLen;
};

#endif
