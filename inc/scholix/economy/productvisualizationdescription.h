#ifndef SCHOLIX_PRODUCTVISUALIZATIONDESCRIPTION_H
#define SCHOLIX_PRODUCTVISUALIZATIONDESCRIPTION_H
//------------------------------------------------------------------------------
//  ProductVisualizationDescription: one row of the product visualisation
//  table ("productvisuals.xml"): the model that shows a product on its way
//  (a scene resource below "/resource/"), the kind of way it takes, its
//  speed and lateral distance, the conditions under which it is used (a
//  product produced in the current statistics period, a renaturation
//  percentage, one level or every level) and its sound (a row of the sound
//  table, or none).
//------------------------------------------------------------------------------
#include "util/xstring.h"

class ProductVisualizationDescription {
public:
    enum DriveWayType {
        Street = 0,
        Track = 1,
        Air = 2,
        Water = 3,
        Nature = 4,
        NumDriveWayTypes = 5,
        // Before the table sets one.
        NoDriveWayType = -1,
    };

    ProductVisualizationDescription();
    ProductVisualizationDescription(const ProductVisualizationDescription& rhs) = default;
    ProductVisualizationDescription& operator=(const ProductVisualizationDescription& rhs) = default;
    ~ProductVisualizationDescription();

    void SetResourceName(const xString& s) { this->resourceName = s; }
    const xString& GetResourceName() const { return this->resourceName; }
    // "Street", "Track", "Air", "Water" or "Nature"; any other name is
    // fatal.
    void SetDriveWayType(const xString& s);
    int GetDriveWayType() const { return this->driveWayType; }
    void SetSpeed(float v) { this->speed = v; }
    float GetSpeed() const { return this->speed; }
    void SetDistance(float v) { this->distance = v; }
    float GetDistance() const { return this->distance; }
    void SetNeededProduct(const xString& s) { this->neededProduct = s; }
    const xString& GetNeededProduct() const { return this->neededProduct; }
    void SetRenaPercent(int percent);
    int GetRenaPercent() const { return this->renaPercent; }
    // -1 for every level, else the one level index (0..4).
    void SetLevel(int level);
    int GetLevel() const { return this->level; }
    void SetSound(const xString& s) { this->sound = s; }
    const xString& GetSound() const { return this->sound; }

private:
    xString resourceName;
    int driveWayType;
    float speed;
    float distance;
    xString neededProduct;
    int renaPercent;
    int level;
    xString sound;
};

#endif
