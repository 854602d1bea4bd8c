#ifndef XGUIBUILDINGBUTTON_H
#define XGUIBUILDINGBUTTON_H
//------------------------------------------------------------------------------
//  xGuiBuildingButton (class "xguibuildingbutton"): a button of the
//  construction menu that stands for one structure template. A click
//  starts placing the structure; the button is enabled only while the tech
//  tree allows the structure, blinks until the player has clicked it once,
//  and announces through the ticker when it becomes allowed while the menu
//  is up. Its tooltip lists costs, needs and effects, or what is missing.
//
//  Disabled buttons ask the tech tree every frame, hidden ones too (the
//  building tab passes frames to all of its grid buttons); an enabled
//  button stays enabled until it is shown again. While the game is paused
//  a click does nothing and the button neither highlights nor shows its
//  tooltip.
//------------------------------------------------------------------------------
#include "gui/xguibutton.h"
#include "util/xstring.h"

class Structure;
class xClass;

class xGuiBuildingButton : public xGuiButton {
public:
    xGuiBuildingButton();
    virtual ~xGuiBuildingButton();

    virtual void OnShow();
    virtual void OnFrame();
    virtual void OnAction();
    // Sets the enabled flag from the tech tree (none without a building).
    virtual void UpdateEnabled();
    // What a click does: starts placing the structure and marks it seen.
    virtual void Execute();

    void SetBuilding(const char* name) { this->building = name; }
    const xString& GetBuilding() const { return this->building; }
    void SetTooltipId(const char* id) { this->tooltipId = id; }
    const xString& GetTooltipId() const { return this->tooltipId; }

    // The tooltip as it reads now; empty without an ID and a building.
    xString BuildTooltip();

protected:
    // Whether the tech tree and the structure templates are there to ask
    // (a button a script makes outside a game has neither).
    static bool GameReady();
    // Enables or disables with the matching notification.
    void SetEnabledState(bool on);
    // The ticker line and sound of a structure that became allowed.
    void AnnounceNewBuilding();
    // The template of the building; null (with a log line) when none has
    // that name.
    Structure* Template() const;

    xString building;
    xString tooltipId;

private:
    xClass* buildingClass;
    xClass* researchEstablishmentClass;
    xClass* firedepartmentClass;
    xClass* exporterClass;
};

#endif
