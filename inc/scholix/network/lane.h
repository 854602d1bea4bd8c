#ifndef SCHOLIX_LANE_H
#define SCHOLIX_LANE_H
//------------------------------------------------------------------------------
//  Lane (class "lane"): a one-tile transport piece with five looks
//  (straight, curved, cross, h-cross, l-cross). Its kinds Street and Track
//  choose the look and its turn from the pieces on the four neighbouring
//  tiles; a plain lane has no shape of its own.
//------------------------------------------------------------------------------
#include "scholix/buildings/structure.h"

class Lane : public Structure {
public:
    enum Look {
        Straight = 0,
        Curved = 1,
        Cross = 2,
        HCross = 3,
        LCross = 4,
        NumLooks = 5,
    };

    Lane();
    virtual bool SaveCmds(xPersistServer* ps) override;
    // As Structure::CopyTemplateValues, with the five looks.
    bool CopyTemplateValues(const Lane& t);
    virtual void UpdateShape() override;
    virtual void Render() override;
    virtual GfxObject& GetCurrentVisual() override;

    GfxObject& GetLook(int look);
    GfxObject& GetStraightVisual() { return this->looks[Straight]; }
    GfxObject& GetCurvedVisual() { return this->looks[Curved]; }
    // Shows another look at the place and turn of the current one.
    void SetRenderVisual(GfxObject* v);
    // Which look is shown (a Look value).
    int GetRenderLook() const;

protected:
    // The look and yaw for the neighbours on the north, south, east and
    // west tiles (at least one of them).
    void ApplyNeighbours(bool n, bool s, bool e, bool w);
    // Shows the look turned by yaw; nothing moves when both are as they were.
    void Show(GfxObject* look, float yaw);

private:
    GfxObject looks[NumLooks];
    GfxObject* renderVisual;
};

#endif
