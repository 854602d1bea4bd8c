#ifndef SCHOLIX_FOOTPRINT_H
#define SCHOLIX_FOOTPRINT_H
//------------------------------------------------------------------------------
//  Footprint: a structure's tile area, height (rows, along world z) first,
//  then width (columns, along world x). A new footprint covers at least one
//  tile; the setters also accept 0.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class Footprint {
public:
    Footprint(int h, int w) : height(h), width(w)
    {
        x_assert(h > 0);
        x_assert(w > 0);
    }

    int GetHeight() const { return this->height; }
    int GetWidth() const { return this->width; }
    void SetHeight(int v)
    {
        x_assert(v >= 0);
        this->height = v;
    }
    void SetWidth(int v)
    {
        x_assert(v >= 0);
        this->width = v;
    }
    bool operator==(const Footprint& rhs) const { return (this->height == rhs.height) && (this->width == rhs.width); }

private:
    int height;
    int width;
};

#endif
