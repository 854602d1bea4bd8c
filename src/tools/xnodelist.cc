//------------------------------------------------------------------------------
//  xNodeList
//------------------------------------------------------------------------------
#include "tools/xnodelist.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xscriptserver.h"
#include "kernel/xtimeserver.h"
#include "scene/xtransformnode.h"
#include "variable/xvariableserver.h"
#include <cstring>

// Set by the constructor and cleared by the destructor; Instance asserts on it.
xNodeList* xNodeList::Singleton = nullptr;

static const char* const UsrScenePath = "/usr/scene";

// Asserts that no other instance exists. firstVariable stays InvalidHandle when no variable server
// is registered.
xNodeList::xNodeList() : nodeCount(0), firstVariable(xVariable::InvalidHandle)
{
    x_assert(nullptr == Singleton);
    Singleton = this;
    // The time: the animated objects' channel, at a fixed moment until the
    // viewer sets it.
    if (xVariableServer* vs = static_cast<xVariableServer*>(xKernelServer::Instance()->Lookup("/sys/servers/variable"))) {
        this->firstVariable = vs->GetVariableHandleByName("time");
    }
}

// Each live node is told its context is going before the member containers, and with them the
// contexts, are destroyed after this body.
xNodeList::~xNodeList()
{
    for (unsigned int i = 0; i < this->nodeCount; i++) {
        if (xTransformNode* node = this->GetNodeAt((int)i)) node->RenderContextDestroyed(this->renderContexts[i].get());
    }
    Singleton = nullptr;
}

xNodeList* xNodeList::Instance()
{
    x_assert2(nullptr != Singleton, "0 != xNodeList::Singleton");
    return Singleton;
}

// The index must be below refNodes.size(); the result may be null, which callers here test for.
xTransformNode* xNodeList::GetNodeAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->refNodes.size());
    return this->refNodes[index]->get_unsafe();
}

xRenderContext* xNodeList::GetRenderContextAt(int index) const
{
    x_assert(index >= 0 && index < (int)this->renderContexts.size());
    return this->renderContexts[index].get();
}

// Looks up "/usr/scene", creating it when absent, and asserts that whatever is there is an
// xscenenode.
xSceneNode* xNodeList::UsrScene()
{
    xKernelServer* ks = xKernelServer::Instance();
    xRoot* o = ks->Lookup(UsrScenePath);
    if (!o) o = ks->New("xscenenode", UsrScenePath);
    x_assert2(o && o->IsA("xscenenode"), "this->refUsrScene.isvalid()");
    return static_cast<xSceneNode*>(o);
}

void xNodeList::Clear()
{
    for (unsigned int i = 0; i < this->nodeCount; i++) {
        // A node deleted elsewhere (a script line) has nothing to forget.
        if (xTransformNode* node = this->GetNodeAt((int)i)) node->RenderContextDestroyed(this->renderContexts[i].get());
    }
    this->nodeCount = 0;
    // The contexts are freed only after every node above was told, so no node is notified with a
    // freed context.
    this->renderContexts.clear();
    this->refNodes.clear();
    // Only the children go: "/usr/scene" itself is the root of the scene
    // renderer's context, which must not lose it.
    xRoot* root = this->UsrScene();
    // Each pass takes the current first child, so the loop ends when the folder is empty.
    while (xRoot* child = root->GetHead()) {
        // Out of the folder first, so that one held elsewhere does not
        // stay first for ever.
        child->Remove();
        child->Release();
    }
}

// Gives a new context the time at 0.5 when its handle is known, "one" as 1.0 and "wind" as a
// four-component value. Without a variable server nothing is added.
void xNodeList::AddDefaultVariables(xRenderContext& rc)
{
    xVariableContext& vc = rc.GetVariableContext();
    xVariableServer* vs = static_cast<xVariableServer*>(xKernelServer::Instance()->Lookup("/sys/servers/variable"));
    if (!vs) return;
    if (xVariable::InvalidHandle != this->firstVariable) vc.AddVariable(xVariable(this->firstVariable, 0.5f));
    vc.AddVariable(xVariable(vs->GetVariableHandleByName("one"), 1.0f));
    vc.AddVariable(xVariable(vs->GetVariableHandleByName("wind"), xFloat4{ 1.0f, 0.0f, 0.0f, 0.5f }));
}

// Makes or reuses the transform node under "/usr/scene" with the given name, then adds one render
// context rooted at it. refNodes and renderContexts grow together, so nodeCount equals both sizes
// afterwards. Returns null when the path holds something else.
xTransformNode* xNodeList::CreateNode(const char* name)
{
    xKernelServer* ks = xKernelServer::Instance();
    // The scene folder must exist before the child is made under it.
    this->UsrScene();
    const std::string path = std::string(UsrScenePath) + "/" + name;
    xRoot* o = ks->Lookup(path.c_str());
    if (!o) o = ks->NewNoFail("xtransformnode", path.c_str());
    // Something else of that name (or a name no object can have).
    if (!o || !o->IsA("xtransformnode")) {
        x_printf("xNodeList: cannot make the transform node '%s'\n", path.c_str());
        return nullptr;
    }
    auto* node = static_cast<xTransformNode*>(o);
    // Each reference lives on the heap, so its address stays put when refNodes grows.
    this->refNodes.push_back(std::make_unique<xRef<xTransformNode>>());
    *this->refNodes.back() = node;
    auto rc = std::make_unique<xRenderContext>();
    this->AddDefaultVariables(*rc);
    rc->SetRootNode(node);
    this->renderContexts.push_back(std::move(rc));
    // nodeCount is still the old size here, so this index is the context just pushed.
    node->RenderContextCreated(this->renderContexts[this->nodeCount].get());
    this->nodeCount++;
    return node;
}

// Takes the part after the last '/', '\\' or ':', cuts the extension and appends the counter:
// "gfx:lib/tree.n" with counter 2 gives "tree.2".
std::string xNodeList::NodeName(const char* path, unsigned int counter)
{
    x_assert(path);
    const char* name = path;
    for (const char* p = path; *p; p++) {
        if ('/' == *p || '\\' == *p || ':' == *p) name = p + 1;
    }
    std::string stem = name;
    const size_t dot = stem.rfind('.');
    // A name ending in a dot keeps it: there is no extension to cut.
    if (std::string::npos != dot && dot + 1 < stem.size()) stem.erase(dot);
    return stem + "." + std::to_string(counter);
}

// Names the node after the file and the current node count, then loads the file with the node as
// current folder so its objects are made below it. The time server is reset afterwards.
xTransformNode* xNodeList::LoadObject(const char* path)
{
    x_assert(path);
    xKernelServer* ks = xKernelServer::Instance();
    const std::string nodeName = NodeName(path, this->nodeCount);
    xTransformNode* node = this->CreateNode(nodeName.c_str());
    if (!node) return nullptr;
    ks->PushCwd(node);
    ks->Load(path);
    ks->PopCwd();
    // Again, so that the loaded children receive the context.
    node->RenderContextCreated(this->renderContexts[this->nodeCount - 1].get());
    if (xTimeServer* ts = static_cast<xTimeServer*>(ks->Lookup("/sys/servers/time"))) ts->ResetTime();
    return node;
}

// Creates the node "default" and runs stdlight.tcl inside it, from proj: when the file exists
// there and from home: otherwise. Without a script server the node stays empty but remains in the
// list.
void xNodeList::AddDefaultLight()
{
    xTransformNode* node = this->CreateNode("default");
    if (!node) return;
    xKernelServer* ks = xKernelServer::Instance();
    const char* script = ks->GetFileServer()->FileExists("proj:bin/stdlight.tcl") ? "proj:bin/stdlight.tcl"
                                                                                    : "home:bin/stdlight.tcl";
    auto* ss = static_cast<xScriptServer*>(ks->Lookup("/sys/servers/script"));
    if (!ss) {
        x_printf("xNodeList: no script server to run '%s'\n", script);
        return;
    }
    xString result;
    ks->PushCwd(node);
    if (!ss->RunScript(script, result)) x_printf("xNodeList: '%s' failed: %s\n", script, result.Get());
    ks->PopCwd();
}

// Sets the time only where a context has that variable and it holds a float; other contexts are
// skipped.
void xNodeList::SetTime(float t)
{
    for (auto& rc : this->renderContexts) {
        if (xVariable* v = rc->GetVariableContext().GetVariable(this->firstVariable)) {
            if (xVariable::Float == v->GetType()) v->SetFloat(t);
        }
    }
}
