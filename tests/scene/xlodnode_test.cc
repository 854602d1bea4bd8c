//------------------------------------------------------------------------------
//  The level-of-detail node: the child chosen by the viewer's distance, the
//  thresholds it appends, the range limits, instances choosing by their
//  own distance, and saving.
//------------------------------------------------------------------------------
#include "scene/nodefixture.h"
#include "scene/xlodnode.h"
#include "scene/xrendercontext.h"

namespace {

class LodTest : public NodeTest {
protected:
    // "/lod" with three transform children c0, c1, c2.
    xLodNode* Lod(const std::string& settings = "")
    {
        Eval("new xlodnode /lod; new xtransformnode /lod/c0; new xtransformnode /lod/c1; new xtransformnode /lod/c2");
        if (!settings.empty()) Eval(settings);
        xLodNode* lod = Get<xLodNode>("/lod");
        rc.SetRootNode(lod);
        return lod;
    }
    // The groups attached with the viewer at distance d on +z.
    std::string AttachAt(xLodNode* lod, float d, xRenderContext* ctx = nullptr)
    {
        ViewFrom(vector3(0.0f, 0.0f, d));
        scene->groups.clear();
        lod->Attach(scene, ctx ? ctx : &rc);
        std::string r;
        for (const auto& g : scene->groups) r += (r.empty() ? "" : " ") + g;
        return r;
    }
};

TEST_F(LodTest, TheLastChildWhoseThresholdIsReachedIsAttachedAlone)
{
    struct Case {
        const char* settings;
        float distance;
        const char* attached;
    } cases[] = {
        // Default thresholds 100, 200.
        { "/lod.setmaxdistance 1000", 50.0f, "c0" },
        { "/lod.setmaxdistance 1000", 150.0f, "c1" },
        { "/lod.setmaxdistance 1000", 250.0f, "c2" },
        { "/lod.setmaxdistance 1000", 100.0f, "c1" },
        // Descending thresholds: every test counts, the last reached wins.
        { "/lod.setmaxdistance 1000; /lod.appendthreshold 300; /lod.appendthreshold 100", 200.0f, "c2" },
        { "/lod.setmaxdistance 1000; /lod.appendthreshold 300; /lod.appendthreshold 100", 50.0f, "c0" },
        // The range is strict on both ends.
        { "", 100.0f, "" },
        { "", 150.0f, "" },
        { "", 99.0f, "c0" },
        { "/lod.setmindistance 0", 0.0f, "" },
        { "/lod.setmaxdistance 1000; /lod.setactive false", 50.0f, "" },
    };
    for (const Case& c : cases) {
        xLodNode* lod = Lod(c.settings);
        // No group of its own: only the chosen child's.
        EXPECT_EQ(c.attached, AttachAt(lod, c.distance)) << c.settings << " at " << c.distance;
        Eval("delete /lod");
    }
}

TEST_F(LodTest, MissingThresholdsAreAppendedAndSaved)
{
    xLodNode* lod = Lod("/lod.setmaxdistance 1000; /lod.setposition 1 2 3");
    EXPECT_EQ(0, lod->GetNumThresholds());
    Eval("new xtransformnode /lod/c3");
    AttachAt(lod, 50.0f);
    EXPECT_EQ("100.0", Eval("/lod.getthreshold 0"));
    EXPECT_EQ("200.0", Eval("/lod.getthreshold 1"));
    EXPECT_EQ("400.0", Eval("/lod.getthreshold 2"));
    EXPECT_FALSE(Run("/lod.getthreshold 3"));
    EXPECT_EQ("1000.0", Eval("/lod.getmaydistance"));
    EXPECT_EQ("-100.0", Eval("/lod.getmindistance"));
    Eval("/lod.saveas {" + dir.File("lod.n2") + "}");
    const std::string saved = xtest::ReadFile(dir.File("lod.n2"));
    EXPECT_NE(std::string::npos, saved.find(".appendthreshold 100.000000\n.appendthreshold 200.000000\n"
                                            ".appendthreshold 400.000000\n.setmindistance -100.000000\n"
                                            ".setmaxdistance 1000.000000\n"))
        << saved;
    // Placed by its parent: the position is not saved.
    EXPECT_EQ(std::string::npos, saved.find(".setposition")) << saved;
}

TEST_F(LodTest, EveryInstanceChoosesByItsOwnDistance)
{
    xLodNode* lod = Lod("/lod.setmaxdistance 5000");
    xRenderContext far;
    far.SetRootNode(lod);
    matrix44 m;
    m.Translate(vector3(1000.0f, 0.0f, 0.0f));
    far.SetTransform(m);
    EXPECT_EQ("c0", AttachAt(lod, 50.0f));
    EXPECT_EQ("c2", AttachAt(lod, 50.0f, &far));
    // A parent's placement counts too.
    Eval("new xtransformnode /p; /p.setposition 0 0 -1000");
    lod->Remove();
    Get<xTransformNode>("/p")->AddTail(lod);
    EXPECT_EQ("c2", AttachAt(lod, 50.0f));
}

TEST_F(LodTest, ANodeWithoutChildrenAttachesNothing)
{
    Eval("new xlodnode /lod");
    xLodNode* lod = Get<xLodNode>("/lod");
    EXPECT_EQ("", AttachAt(lod, 10.0f));
}

}  // namespace
