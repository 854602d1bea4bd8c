#ifndef X_NODELIST_H
#define X_NODELIST_H
//------------------------------------------------------------------------------
//  xNodeList: a developer tool that loads object files into the live scene
//  for viewing. Every loaded object gets a transform node of its own below
//  "/usr/scene", named after the file without its extension, "." and a
//  counter ("house.1"), and a render context of its own; the standard
//  light script can be added. The scene renderer draws what lies below
//  "/usr/scene".
//
//  One instance at a time: the constructor registers it for Instance().
//  Clear releases the children of "/usr/scene" (the node itself stays, so
//  whoever renders it keeps a valid root) and creates it when missing.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "scene/xrendercontext.h"
#include "variable/xvariable.h"
#include <memory>
#include <string>
#include <vector>

class xSceneNode;
class xTransformNode;

class xNodeList {
public:
    xNodeList();
    ~xNodeList();
    // The registered list; there must be one.
    static xNodeList* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    // Releases every node below "/usr/scene" and forgets the contexts.
    void Clear();
    // Creates "/usr/scene/default" and runs the standard light script
    // ("proj:bin/stdlight.tcl" when it exists, else "home:bin/stdlight.tcl").
    void AddDefaultLight();
    // Loads the object file below a new node; the node, or null when no
    // transform node could be made at the name. A file that fails to load
    // leaves the node empty.
    xTransformNode* LoadObject(const char* path);
    // Sets the first variable (the time) of every context.
    void SetTime(float t);

    int GetNodeCount() const { return (int)this->nodeCount; }
    // The node (null once it was deleted elsewhere) and its context.
    xTransformNode* GetNodeAt(int index) const;
    xRenderContext* GetRenderContextAt(int index) const;
    // The node name LoadObject gives the file's object: its name without
    // the extension (a final dot stays), "." and the counter.
    static std::string NodeName(const char* path, unsigned int counter);

private:
    xTransformNode* CreateNode(const char* name);
    void AddDefaultVariables(xRenderContext& renderContext);
    xSceneNode* UsrScene();

    static xNodeList* Singleton;

    unsigned int nodeCount;
    // By pointer: nodes keep the contexts' addresses.
    std::vector<std::unique_ptr<xRenderContext>> renderContexts;
    std::vector<std::unique_ptr<xRef<xTransformNode>>> refNodes;
    xVariable::Handle firstVariable;
};

#endif
