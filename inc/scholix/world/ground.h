#ifndef SCHOLIX_GROUND_H
#define SCHOLIX_GROUND_H
//------------------------------------------------------------------------------
//  Ground: the record of one terrain tile: its centre, the structure on it,
//  the street and track networks passing it, a flood-fill mark for merging
//  networks, the ground type and whether the tile can be used.
//
//  The structure and the networks are held by references that clear
//  themselves when their target dies, so a tile never points at a dead
//  object. A channel slot is never overwritten: it is cleared first.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "util/xfixedarray.h"
#include "util/xstring.h"

class Structure;
class ProductDistributionChannel;

class Ground {
public:
    enum {
        Street = 0,
        Track = 1,
        NumChannelTypes = 2,
    };
    enum {
        Grass = 0,
        Stone = 1,
        Water = 2,
        Agrar = 3,
        NumGroundTypes = 4,
    };

    Ground();
    virtual ~Ground();

    void SetPosition(float x, float z);
    float GetPositionX() const { return this->posX; }
    float GetPositionZ() const { return this->posZ; }

    bool HasStructure() const;
    Structure* GetStructure() const;
    void SetStructure(Structure* v);
    void ClearStructure();

    static bool ValidChannelType(int type) { return (type >= 0) && (type < NumChannelTypes); }
    bool HasChannel(int type) const;
    ProductDistributionChannel* GetChannel(int type) const;
    void SetChannel(int type, ProductDistributionChannel* v);
    // Clearing an empty slot is allowed.
    void ClearChannel(int type);

    void SetFloodID(int v);
    int GetFloodID() const { return this->floodID; }

    int GetGroundType() const { return this->groundType; }
    void SetGroundType(int t) { this->groundType = t; }
    bool IsUsable() const { return this->usable; }
    void SetUsable(bool b) { this->usable = b; }

    // "grass", "stone", "water", "agrar"; any other value gives "grass".
    static const char* TypeToString(int type);
    // A name that is none of them gives grass, without a message.
    static int StringToType(const xString& name);

private:
    float posX;
    float posZ;
    xRef<Structure> structure;
    // In the record itself: a large terrain has tens of thousands of tiles,
    // and a load or a close would allocate or free a list for each.
    xRef<ProductDistributionChannel> channel[NumChannelTypes];
    int floodID;
    int groundType;
    bool usable;
};

#endif
