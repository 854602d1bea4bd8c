//------------------------------------------------------------------------------
//  The node list: nodes named after their files, their render contexts,
//  the standard light, and Clear keeping "/usr/scene" for the scene
//  renderer.
//------------------------------------------------------------------------------
#include "scene/nodefixture.h"
#include "tools/xnodelist.h"
#include "gameutil/scenerenderer.h"
#include "scene/xtransformnode.h"
#include "kernel/xfileserver2.h"
#include <memory>

namespace {

// Each test gets a saved object file and a fresh node list: a script builds the transform node
// "house" at (1, 2, 3), saves it into the temporary directory and deletes it, so later loads must
// read the file. The list is made last, and the tests expect xNodeList::Instance() to return it.
class NodeListTest : public NodeTest {
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        ks->GetFileServer()->SetAssign("home", X_HOME_DIR "/");
        // An object file of a transform node "house" at (1, 2, 3).
        house = dir.File("house.n2");
        // The live /house is deleted after saving, so nothing a test finds under /usr/scene can be
        // that node rather than a copy loaded from the file.
        Eval("new xtransformnode /house; /house.setposition 1 2 3; /house.saveas {" + house + "}; delete /house");
        list = std::make_unique<xNodeList>();
    }
    void TearDown() override
    {
        // The list goes first, while the base fixture's state is still in place.
        list.reset();
        NodeTest::TearDown();
    }
    std::string Children(const char* path)
    {
        std::string r;
        // Joins the names of the path's direct children, in list order, with single spaces; a
        // childless node gives "". The path must exist, since Lookup's result is used unchecked.
        for (xRoot* c = ks->Lookup(path)->GetHead(); c; c = c->GetSucc()) r += (r.empty() ? "" : " ") + std::string(c->GetName());
        return r;
    }

    std::string house;
    std::unique_ptr<xNodeList> list;
};

// The number after the file's stem is the list's node count at load time: the default light is
// node 0, so the two loads give house.1 and house.2, and the failed load after them gets none.3.
TEST_F(NodeListTest, ObjectsLoadBelowNodesNamedAfterTheirFiles)
{
    EXPECT_EQ(list.get(), xNodeList::Instance());
    list->Clear();
    list->AddDefaultLight();
    xTransformNode* first = list->LoadObject(house.c_str());
    xTransformNode* second = list->LoadObject(house.c_str());
    EXPECT_EQ("default house.1 house.2", Children("/usr/scene"));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ks->Lookup("/usr/scene/house.1"));
    EXPECT_EQ(second, ks->Lookup("/usr/scene/house.2"));
    // The loaded node keeps its saved name "house" and its saved position, one level below the
    // numbered node.
    EXPECT_EQ(vector3(1, 2, 3), static_cast<xTransformNode*>(ks->Lookup("/usr/scene/house.2/house"))->GetPosition());
    // The standard light, at its absolute path.
    ASSERT_NE(nullptr, ks->Lookup("/usr/scene/default/stdlight/l"));
    EXPECT_TRUE(ks->Lookup("/usr/scene/default/stdlight/l")->IsA("xlightnode"));
    // Loading and the light logged nothing.
    EXPECT_EQ("", log.text);
    // Every node its own context, with the default variables.
    ASSERT_EQ(3, list->GetNodeCount());
    xRenderContext* rc1 = list->GetRenderContextAt(1);
    EXPECT_EQ(first, rc1->GetRootNode());
    xVariableServer* vs = xVariableServer::Instance();
    xVariableContext& vc = rc1->GetVariableContext();
    EXPECT_FLOAT_EQ(0.5f, vc.GetVariable(vs->GetVariableHandleByName("time"))->GetFloat());
    EXPECT_FLOAT_EQ(1.0f, vc.GetVariable(vs->GetVariableHandleByName("one"))->GetFloat());
    const xFloat4& wind = vc.GetVariable(vs->GetVariableHandleByName("wind"))->GetFloat4();
    EXPECT_EQ(1.0f, wind.x);
    EXPECT_EQ(0.5f, wind.w);
    // A file that does not load leaves its node, empty.
    xTransformNode* missing = list->LoadObject(dir.File("none.n2").c_str());
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ("none.3", std::string(missing->GetName()));
    EXPECT_EQ(nullptr, missing->GetHead());
}

// Only the directory part (up to the last '/', '\\' or ':') and the last extension are cut.
// "house." loses just its final dot before ".7" is added, giving "house..7", and the dot in
// "dir.x/house" is not taken as an extension.
TEST_F(NodeListTest, NodeNamesCutTheExtensionOnly)
{
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        { "gfxlib:demo/house.n2", "house.7" },
        { "house", "house.7" },
        { "house.", "house..7" },
        { "a\\b:c.old.n2", "c.old.7" },
        { "dir.x/house", "house.7" },
    };
    for (const Case& c : cases) EXPECT_EQ(c.name, xNodeList::NodeName(c.path, 7)) << c.path;
}

TEST_F(NodeListTest, ClearKeepsTheSceneRenderersRootAndSkipsDeletedNodes)
{
    auto* renderer = static_cast<SceneRenderer*>(ks->New("scenerenderer", "/game/scenerenderer"));
    xRoot* usrScene = ks->Lookup("/usr/scene");
    list->LoadObject(house.c_str());
    list->LoadObject(house.c_str());
    // A node deleted by a script line has nothing left to forget.
    Eval("delete /usr/scene/house.0");
    list->Clear();
    EXPECT_EQ(0, list->GetNodeCount());
    EXPECT_EQ("", Children("/usr/scene"));
    // Clear empties /usr/scene but keeps the same object, so the renderer's root pointer stays
    // valid.
    EXPECT_EQ(usrScene, ks->Lookup("/usr/scene"));
    EXPECT_EQ(usrScene, renderer->GetRenderContext().GetRootNode());
    list->LoadObject(house.c_str());
    // The numbering restarts after Clear: the new load is house.0 again, and Render records it,
    // then its loaded child "house".
    scene->groups.clear();
    renderer->Render();
    EXPECT_EQ("house.0 house", scene->groups.empty() ? "" : scene->groups[0] + " " + scene->groups[1]);
    // "/usr/scene" deleted: Clear makes it anew, and the renderer follows.
    Eval("delete /usr/scene");
    list->Clear();
    ASSERT_NE(nullptr, ks->Lookup("/usr/scene"));
    list->LoadObject(house.c_str());
    scene->groups.clear();
    renderer->Render();
    EXPECT_EQ(ks->Lookup("/usr/scene"), renderer->GetRenderContext().GetRootNode());
    EXPECT_EQ(2u, scene->groups.size());
    renderer->Release();
}

TEST_F(NodeListTest, AProjectsStandardLightComesFirst)
{
    // When proj:bin/stdlight.tcl exists, AddDefaultLight runs it instead of building the standard
    // light. Only "projlight" then appears below /usr/scene/default, with no "stdlight" beside it.
    xtest::MakeDirs(dir.File("proj/bin"));
    xtest::WriteFile(dir.File("proj/bin/stdlight.tcl"), "new xtransformnode /usr/scene/default/projlight\n");
    ks->GetFileServer()->SetAssign("proj", (dir.File("proj") + "/").c_str());
    list->AddDefaultLight();
    EXPECT_EQ("projlight", Children("/usr/scene/default"));
}

}  // namespace
