#ifndef SCHOLIX_BUILDINGBUILDER_H
#define SCHOLIX_BUILDINGBUILDER_H
//------------------------------------------------------------------------------
//  BuildingBuilder (class "buildingbuilder"): the tool that places one
//  building at a time below the infrastructure's buildings node. The level
//  and saved-game commands create their buildings through it, and it shows
//  and hides the influence auras of the buildings.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "util/xstring.h"

class Building;
class xClass;

class BuildingBuilder : public StructureBuilder {
public:
    BuildingBuilder();
    virtual ~BuildingBuilder();

    // True while a building is being placed.
    virtual bool BuildActive() override;
    // The building being placed, or null.
    virtual Building* GetBuilding();
    int GetPlacementError() const { return this->placementError; }
    // Why the current place is refused (0 none, 1 no build area, 2 not
    // enough money, 3 a ground dependency missing, 4 blocked, 5 and 6 a
    // building that may stand only once); the check sets it, tests of
    // the cursor texts may too.
    void SetPlacementError(int code);
    // The last number given to a "building<n>" name.
    int GetBuildingCounter() const { return this->buildingCounter; }

    // A registered building of that template below the root node, named
    // as wanted, or "building<n>" with the next free number when the name
    // is taken; null when the factory has no building template of that
    // name.
    Building* CreateBuilding(const xString& templateName, const xString& name);
    // Starts the tool: a registered preview building of that template
    // below the root node with a "building<n>" name, turned to a random
    // side (a non-square one keeps the axis of the building placed last).
    virtual void StartBuild(const xString& templateName) override;
    // Unregisters and releases the preview and hides the auras.
    virtual void CancelBuild() override;
    // Places the preview on its checked area: the tiles point to it, its
    // costs are paid and it enters its build state; the tool ends.
    virtual void Build() override;
    // Moves the preview under the mouse, snapped to whole tiles.
    virtual void UpdatePreview() override;
    // Whether the preview may stand where it is; the reason in
    // GetPlacementError.
    virtual void CheckBuildArea() override;
    // The base handling, then the rotate key turns the preview.
    virtual void HandleInput() override;
    // The preview's tiles from its position and its turned footprint.
    void UpdateBuildArea();
    // The first tile of the area checked last.
    GridCoordinate GetBuildAreaStart() const { return GridCoordinate(this->buildAreaZ, this->buildAreaX); }
    // Clears the aura flag of every building below the root node.
    void HideAuras();
    // Sets the aura flag of every building below the root node whose class
    // is, or derives from, a or b.
    void ShowAuras(xClass* a, xClass* b);

private:
    // Whether the preview could stand there under the building-area rules
    // alone, and why not (the placement error).
    bool CheckStrictArea(Building* b, int& error);
    bool CheckOrdinaryArea(Building* b, int& error);
    // Whether every tile of the preview's area is on the grid and has the
    // building-area flag.
    bool AreaInBuildArea(Building* b);
    Building* CreatePreviewBuilding(const xString& templateName);

    xRef<Building> building;
    xClass* buildingClass;
    xClass* fireDepartmentClass;
    int buildingCounter;
    int buildAreaX;
    int buildAreaZ;
    int placementError;
    xString orientation;
};

#endif
