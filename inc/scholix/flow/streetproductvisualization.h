#ifndef SCHOLIX_STREETPRODUCTVISUALIZATION_H
#define SCHOLIX_STREETPRODUCTVISUALIZATION_H
//------------------------------------------------------------------------------
//  StreetProductVisualization (drive way type Street): a lorry or van
//  driving lane by lane on idle or working street pieces. Each tile has
//  four quadrants (0: -x -z, 1: +x -z, 2: +x +z, 3: -x +z); a vehicle
//  moves from quadrant to quadrant on the right-hand lane, turns on
//  quarter circles and now and then turns off into a side street. Circling
//  inside a tile costs activity, leaving by choice gains it.
//
//  The lane geometry is fixed: 5 units from a tile's centre to its edge
//  and 2.5 from the centre line to a lane's centre line, plus the row's
//  "Abstand". A row whose Abstand reaches 2.5 would turn on a radius of
//  zero or less; such vehicles never start.
//------------------------------------------------------------------------------
#include "scholix/flow/productvisualization.h"
#include "scholix/world/gridcoordinate.h"

class StreetProductVisualization : public ProductVisualization {
public:
    // The side through which a quadrant was entered.
    enum Side {
        North = 0,  // faces -z
        South = 1,  // faces +z
        East = 2,   // faces +x
        West = 3,   // faces -x
    };
    struct StreetPosition {
        StreetPosition() : quadrant(0), enteredFrom(0) {}
        StreetPosition(const GridCoordinate& t, int q, int e) : tile(t), quadrant(q), enteredFrom(e) {}
        GridCoordinate tile;
        int quadrant;
        int enteredFrom;
    };
    // The quarter circle of a turn.
    struct Turn {
        vector3 pivot;  // in the model's space
        vector3 point;  // the world point the pivot stays on
        float arc;      // length of the way
        float radius;
    };
    static const float HalfTile;
    static const float LaneOffset;

    StreetProductVisualization(const ProductVisualizationDescription& desc, uint32_t& randState);

    bool IsStreetTile(const GridCoordinate& tile) const;
    bool ChooseNextQuadrant();
    // Where a vehicle at lateral offset b enters the quadrant; a side
    // that does not lead into the quadrant is fatal.
    static vector3 QuadrantPoint(const StreetPosition& pos, float b);
    // Euler angles of the direction of travel after entering through the
    // side.
    static vector3 Heading(const StreetPosition& pos);
    static Turn TurnPivot(const StreetPosition& from, const StreetPosition& to, float b);
    bool AddStepPositions();
    virtual bool ComputeStartPosition() override;
    virtual bool ComputeWay() override;

    const StreetPosition& GetPosition(int i) const { return this->positions[i]; }
    void SetPositions(const StreetPosition& from, const StreetPosition& to);

    // Forgets which table rows were reported as unusable.
    static void ForgetReportedRows();

private:
    xFixedArray<StreetPosition> positions;
};

#endif
