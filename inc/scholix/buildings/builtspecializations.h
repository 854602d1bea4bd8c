#ifndef SCHOLIX_BUILTSPECIALIZATIONS_H
#define SCHOLIX_BUILTSPECIALIZATIONS_H
//------------------------------------------------------------------------------
//  BuiltSpecializations: what hears that a structure of a specialization
//  was finished. The tech tree manager is it: a finished structure finds
//  it by its path in the game's tree and tells it through this interface.
//------------------------------------------------------------------------------

class BuiltSpecializations {
public:
    virtual ~BuiltSpecializations() {}
    virtual void AddBuiltSpecialization(int spec) = 0;
};

#endif
