#ifndef SCHOLIX_WRECKINGBALL_H
#define SCHOLIX_WRECKINGBALL_H
//------------------------------------------------------------------------------
//  WreckingBall (class "wreckingball"): the demolition tool. While started
//  it tears down the structures the player sweeps it over; street and
//  track pieces leave their networks at once.
//------------------------------------------------------------------------------
#include "scholix/tools/structurebuilder.h"
#include "gameutil/gfxobject.h"

class xClass;

class WreckingBall : public StructureBuilder {
public:
    WreckingBall();
    virtual ~WreckingBall();

    // True while the tool is started.
    virtual bool BuildActive() override;

    // Starts the tool with the ball's visual (an existing scene node).
    virtual void StartBuild(const xString& resourcePath) override;
    virtual void CancelBuild() override;
    // Tears down the structure under the cursor when it may go and its
    // costs can be paid (negative costs are earnings).
    virtual void Build() override;
    // The ball follows the mouse, over the centre of the tile under it.
    virtual void UpdatePreview() override;
    // A structure under the ball makes the area valid.
    virtual void CheckBuildArea() override;
    // While the left button is held over a valid area each frame wrecks;
    // the right button ends the tool.
    virtual void HandleInput() override;
    // Draws the ball over the cursor, animated in game time.
    virtual void Render() override;
    // Sends the structure into teardown: its renaturation points leave
    // the level and its tiles leave their networks at once.
    void TearDown(Structure* structure);
    const GfxObject& GetBall() const { return this->ball; }

    // The world point the ball hangs over: the centre of the tile under
    // the mouse.
    const vector3& GetCursorPosition() const { return this->cursorPosition; }
    // The structure on the tile under the cursor position, or null (also
    // without a terrain).
    Structure* GetStructureUnderCursor();

private:
    xClass* buildingClass;
    xClass* renaConsumerClass;
    vector3 cursorPosition;
    GfxObject ball;
    bool wreckingActive;
};

#endif
