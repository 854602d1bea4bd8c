#ifndef SCHOLIX_GRIDCOORDINATE_H
#define SCHOLIX_GRIDCOORDINATE_H
//------------------------------------------------------------------------------
//  GridCoordinate: one terrain tile, column x and row z. The two-argument
//  constructor takes the row first.
//------------------------------------------------------------------------------

class GridCoordinate {
public:
    GridCoordinate() : x(0), z(0) {}
    GridCoordinate(int z, int x) : x(x), z(z) {}

    int GetX() const { return this->x; }
    int GetZ() const { return this->z; }
    void SetX(int v) { this->x = v; }
    void SetZ(int v) { this->z = v; }
    bool operator==(const GridCoordinate& rhs) const { return (this->x == rhs.x) && (this->z == rhs.z); }
    bool operator!=(const GridCoordinate& rhs) const { return !(*this == rhs); }

private:
    int x;
    int z;
};

#endif
