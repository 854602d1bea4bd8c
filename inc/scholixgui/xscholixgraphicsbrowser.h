#ifndef XSCHOLIXGRAPHICSBROWSER_H
#define XSCHOLIXGRAPHICSBROWSER_H
//------------------------------------------------------------------------------
//  xScholixGraphicsBrowser (class "xscholixgraphicsbrowser"): a developer
//  window that browses the game's graphics files. The chosen object is
//  loaded into the scene renderer's own scene and follows the mouse over
//  the ground; the rotate key turns it a quarter, a left click outside the
//  GUI leaves it standing, a right click removes it. "Reset Time" restarts
//  the loaded objects' animations.
//------------------------------------------------------------------------------
#include "gui/xguiclientwindow.h"
#include "kernel/xref.h"

class xInputServer;
class xTransformNode;
class SceneRenderer;

class xScholixGraphicsBrowser : public xGuiClientWindow {
public:
    // The headings of the four quarter turns, radians about the y axis.
    static const float QuarterTurns[4];

    xScholixGraphicsBrowser();
    virtual ~xScholixGraphicsBrowser();

    virtual void OnShow();
    virtual void OnHide();
    virtual void OnFrame();
    virtual void OnEvent(const xGuiEvent& event);

    // Loads a graphics file as the object that follows the mouse; the one
    // following before is removed.
    bool LoadMouseObject(const char* path);
    xTransformNode* GetMouseObject() const { return this->refMouseObject.get_unsafe(); }
    int GetRotation() const { return this->rotation; }

private:
    xAutoRef<xInputServer> refInputServer;
    xRef<xGuiWidget> refCatBrowser;
    xRef<xGuiTextButton> refTimeButton;
    xAutoRef<SceneRenderer> refSceneRenderer;
    xRef<xTransformNode> refMouseObject;
    int rotation;
    double startTime;
};

#endif
