//------------------------------------------------------------------------------
//  SceneRenderer
//------------------------------------------------------------------------------
#include "gameutil/scenerenderer.h"
#include "kernel/xkernelserver.h"
#include "scene/xscenenode.h"
#include "scene/xsceneserver.h"
#include "variable/xvariableserver.h"
#include <string>

X_IMPLEMENT_CLASS_NOCMDS(SceneRenderer, "xroot");

static const char* const kSceneRootPath = "/usr/scene";

SceneRenderer::SceneRenderer()
    : refVariableServer("/sys/servers/variable"), refSceneRoot(kSceneRootPath), refSceneServer("/sys/servers/scene"),
      timeHandle(xVariable::InvalidHandle), windHandle(xVariable::InvalidHandle), objectCounter(0)
{
    xKernelServer* ks = xKernelServer::Instance();
    if (!ks->Lookup(kSceneRootPath)) x_assert(ks->New("xscenenode", kSceneRootPath));
    xSceneNode* root = dynamic_cast<xSceneNode*>(ks->Lookup(kSceneRootPath));
    x_assert2(root, "\"/usr/scene\" is a scene node");
    this->renderContext.SetRootNode(root);
    // Tools that run without a variable server keep a context without
    // variables.
    if (this->refVariableServer.IsValid()) {
        xVariableServer* vs = static_cast<xVariableServer*>(this->refVariableServer.Get());
        this->timeHandle = vs->GetVariableHandleByName("time");
        this->windHandle = vs->GetVariableHandleByName("wind");
        xVariableContext& vc = this->renderContext.GetVariableContext();
        vc.AddVariable(xVariable(this->timeHandle, 0.0f));
        vc.AddVariable(xVariable(this->windHandle, xFloat4{1.0f, 0.0f, 0.0f, 0.0f}));
    }
}

SceneRenderer::~SceneRenderer() {}

void SceneRenderer::SetTime(double t)
{
    xVariable* var = this->renderContext.GetVariableContext().GetVariable(this->timeHandle);
    if (!var) return;
    x_assert(xVariable::Float == var->GetType());
    var->SetFloat((float)t);
}

xRoot* SceneRenderer::LoadObject(const char* objPath)
{
    x_assert(objPath);
    xKernelServer* ks = xKernelServer::Instance();
    ks->PushCwd(this->refSceneRoot.Get());
    xRoot* newObj = ks->Load(objPath);
    ks->PopCwd();
    x_assert(newObj);
    x_assert(newObj->IsA("xtransformnode"));
    std::string name = std::string(newObj->GetName()) + std::to_string(this->objectCounter++);
    newObj->SetName(name.c_str());
    static_cast<xSceneNode*>(newObj)->RenderContextCreated(&this->renderContext);
    return newObj;
}

void SceneRenderer::Clear()
{
    xRoot* root = this->refSceneRoot.Get();
    // Each child leaves the folder before its release: one that somebody
    // else still holds would otherwise stay first and be released forever.
    while (xRoot* child = root->GetHead()) {
        child->Remove();
        child->Release();
    }
}

void SceneRenderer::Render()
{
    // "/usr/scene" may have been deleted or replaced by a script line:
    // the context follows the node at the path instead of keeping a root
    // that is gone.
    xRoot* root = this->refSceneRoot.TryResolve();
    if (!root || !root->IsA("xscenenode")) return;
    if (this->renderContext.GetRootNode() != root) this->renderContext.SetRootNode(static_cast<xSceneNode*>(root));
    if (!root->GetHead()) return;
    if (!xSceneServer::HasInstance()) return;
    xSceneServer::Instance()->Attach(&this->renderContext);
}
