#ifndef SCHOLIX_TECHTREEMANAGER_H
#define SCHOLIX_TECHTREEMANAGER_H
//------------------------------------------------------------------------------
//  TechTreeManager (class "techtreemanager", one instance,
//  "/game/game/techtreemanager"): decides which structures the player may
//  build, and remembers which specializations have been completed at least
//  once (a structure reports its own when its construction ends). A
//  demolished structure does not take its specialization back.
//
//  This version keeps the set of built specializations; the tech entries
//  made from the structure templates and the rule that enables structures
//  come with the structure factory.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xkeyarray.h"

class TechTreeManager : public xRoot {
public:
    TechTreeManager();
    virtual ~TechTreeManager();
    static TechTreeManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Adds the specialization to the built set unless it is there already.
    void AddBuiltSpecialization(int spec);
    bool IsBuilt(int spec) const;
    int GetNumBuilt() const { return this->builtArray.Size(); }
    // The built specializations in ascending order.
    int GetBuiltAt(int index) const { return this->builtArray.GetKeyAt(index); }

private:
    static TechTreeManager* Singleton;

    xKeyArray<int> builtArray;
};

#endif
