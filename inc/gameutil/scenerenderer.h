#ifndef GAMEUTIL_SCENERENDERER_H
#define GAMEUTIL_SCENERENDERER_H
//------------------------------------------------------------------------------
//  SceneRenderer (class "scenerenderer", at "/game/scenerenderer"): draws
//  the free-standing scene objects below "/usr/scene", which are no part of
//  the level (the graphics browser's objects). One render context, whose
//  root is "/usr/scene" (made as an "xscenenode" when missing) and whose
//  variables are "time" and "wind" (1, 0, 0, 0), carries them into each
//  frame; an empty "/usr/scene" attaches nothing.
//
//  Loaded objects must be transform nodes; each is renamed to its name
//  followed by a running number that is never reset (N0, N1, ...), so that
//  the same file loaded twice gives two objects.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "scene/xrendercontext.h"
#include "variable/xvariable.h"

class xSceneNode;

class SceneRenderer : public xRoot {
public:
    SceneRenderer();
    ~SceneRenderer() override;

    // Sets "time" (a float).
    void SetTime(double t);
    // Loads the object file below "/usr/scene"; the new transform node.
    xRoot* LoadObject(const char* objPath);
    // Empties "/usr/scene".
    void Clear();
    // Attaches "/usr/scene" to the frame when it has children.
    void Render();

    xRenderContext& GetRenderContext() { return this->renderContext; }
    int GetObjectCounter() const { return this->objectCounter; }

private:
    xAutoRef<xRoot> refVariableServer;
    xAutoRef<xRoot> refSceneRoot;
    xAutoRef<xRoot> refSceneServer;
    xVariable::Handle timeHandle;
    xVariable::Handle windHandle;
    xRenderContext renderContext;
    int objectCounter;
};

#endif
