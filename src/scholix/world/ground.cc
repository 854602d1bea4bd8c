//------------------------------------------------------------------------------
//  Ground
//------------------------------------------------------------------------------
#include "scholix/world/ground.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/productdistributionchannel.h"

// Ground is a single terrain tile. It holds its world position, a flood id, its ground type, a
// usable flag and references to one structure and to one distribution channel per channel type.
// The name table maps ground types to strings and back, and both directions fall back to grass.
static const char* const kGroundNames[Ground::NumGroundTypes] = {"grass", "stone", "water", "agrar"};

// A floodID of 0 means unset, since SetFloodID accepts only positive values.
Ground::Ground() : posX(0.0f), posZ(0.0f), floodID(0), groundType(Grass), usable(true)
{
}

Ground::~Ground()
{
}

void Ground::SetPosition(float x, float z)
{
    this->posX = x;
    this->posZ = z;
}

bool Ground::HasStructure() const
{
    return this->structure.isvalid();
}

Structure* Ground::GetStructure() const
{
    x_assert(HasStructure());
    return this->structure.Get();
}

void Ground::SetStructure(Structure* v)
{
    // Unlike SetChannel, an existing structure is replaced without an assert.
    x_assert(v != 0);
    this->structure.Set(v);
}

void Ground::ClearStructure()
{
    this->structure.Invalidate();
    x_assert(!HasStructure());
}

bool Ground::HasChannel(int type) const
{
    x_assert(ValidChannelType(type));
    return this->channel[type].isvalid();
}

ProductDistributionChannel* Ground::GetChannel(int type) const
{
    x_assert(ValidChannelType(type));
    x_assert(HasChannel(type));
    return this->channel[type].Get();
}

void Ground::SetChannel(int type, ProductDistributionChannel* v)
{
    x_assert(ValidChannelType(type));
    x_assert(v != 0);
    // A channel slot must be cleared before it can be set again.
    x_assert(!HasChannel(type));
    this->channel[type].Set(v);
}

void Ground::ClearChannel(int type)
{
    x_assert(ValidChannelType(type));
    // Clearing an empty slot is allowed.
    this->channel[type].Invalidate();
    x_assert(!HasChannel(type));
}

void Ground::SetFloodID(int v)
{
    x_assert(v > 0);
    this->floodID = v;
}

const char* Ground::TypeToString(int type)
{
    // Out-of-range types map to the grass name.
    if ((type < 0) || (type >= NumGroundTypes)) {
        return kGroundNames[Grass];
    }
    return kGroundNames[type];
}

int Ground::StringToType(const xString& name)
{
    for (int i = 0; i < NumGroundTypes; i++) {
        if (name == kGroundNames[i]) {
            return i;
        }
    }
    // Unknown names give Grass, so a misspelt name loads as grass without any error.
    return Grass;
}
