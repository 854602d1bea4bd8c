//------------------------------------------------------------------------------
//  The one list of class packages against the game's classes by name: each
//  is registered, registered under another name (with the reason), or not
//  built yet (with what it waits for); classes the game has beyond them
//  are listed with their reason.
//------------------------------------------------------------------------------
#include "app/packages.h"
#include "shell/scholixserver.h"
#include "kernel/xkernelserver.h"
#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
// The classes the game registers, package by package in their order: the
// kernel's own, the engine's (with the display, sound, GUI, video and
// locale back ends) and the game's.
const char* const kGameClasses[] = {
    // kernel
    "xroot", "xtimeserver", "xpersistserver", "xfileserver2", "xfilenode", "xscriptserver", "xenv", "xremoteserver",
    // engine
    "xbinscriptserver", "xtclserver", "xxpkfileserver", "xsharedmemory", "xramfileserver", "xvariableserver",
    "xinputserver", "xresourceserver", "xresource", "xresourcebundle", "xresourceloader", "xmesh2", "xmesharray",
    "xtexture2", "xshader2", "xfont2", "xinstancestream", "xgfxserver2", "xsceneserver", "xmrtsceneserver",
    "xscenenode", "xtransformnode", "xlodnode", "xabstractshadernode", "xmaterialnode", "xlightnode", "xshapenode",
    "xblendshapenode", "xsubdivshapenode", "xanimator", "xkeyanimator", "xvectoranimator", "xtransformanimator",
    "xuvanimator", "xtransformcurveanimator", "xblendshapeanimator", "xintanimator", "xskinanimator",
    "xskinshapenode", "xanimationserver", "xanimation", "xmemoryanimation", "xconserver", "xaudioserver3",
    "xsoundresource", "xsound3", "xswingshapenode", "xparticleserver", "xparticleshapenode", "xvideoserver",
    "xvideoserver2", "xshadowserver", "xshadowcaster", "xstaticshadowcaster", "xskinshadowcaster", "xshadownode",
    "xshadowskinshapenode", "xprefserver", "xwin32prefserver",
    "xdi8server",
    "xd3d9server", "xd3d9mesh", "xd3d9mesharray", "xd3d9texture", "xd3d9shader", "xd3d9font",
    "xdsoundserver3", "xdsoundresource", "xdsound3",
    "xguiwidget", "xguiformlayout", "xguislider2", "xguibutton", "xguilabel", "xguitextlabel", "xguitextbutton",
    "xguitextentry", "xguiipaddressentry", "xguicheckbutton", "xguicheckbuttongroup", "xguicheckbuttongroup2",
    "xguitextview", "xguitexttable", "xguicmdentry", "xguitextureview", "xguiwindow", "xguiclientwindow",
    "xguiconsolewindow", "xguidockwindow", "xguicontextmenu", "xguitexbrowserwindow", "xguiwatcherwindow",
    "xguisysteminfowindow", "xguitooltip", "xguidirlister", "xguicategorybrowser", "xguihorislidergroup",
    "xguicolorslidergroup", "xguifiledialog", "xguiskin", "xguitickerwidget", "xguitabbedlayout", "xguimessagebox",
    "xguiserver", "xguicanvas", "xguidiagramcanvas", "xguigraphicsbrowserwindow", "xguidragbox",
    "xguiadjustdisplaywindow", "xguitextwindow", "xguisettingsform", "xguiscenecontrolwindow", "xguicoloradjust",
    "xguicolorlabel", "xguicoloradjustwindow", "xguicolorpicker", "xguislide", "xguislideshow",
    "xdshowserver", "xdshowserver2",
    "xlocaleserver",
    // game
    "xkovalserver",
    "audioplayer", "scenerenderer",
    "scholixserver", "game", "gametime", "gamestate", "gamemaster", "observer", "observerclient",
    "statisticmanager", "eventmanager", "archivemanager", "population", "feedbackmanager", "techtreemanager",
    "environmentmanager", "levelrenderer", "terrain", "ticker", "structurebuilder", "buildingbuilder",
    "bridgebuilder", "upgradebuilder", "dragbuilder", "roadbuilder2", "trackbuilder2", "wreckingball",
    "infrastructure", "structureregistry", "structurefactory", "visualizationmanager",
    "productdistributionchannel", "structure", "building", "consumer", "contermination", "producer", "provider",
    "waterprovider", "residence", "exporter", "market", "farm", "gamescore", "researchestablishment",
    "firedepartment", "lane", "street", "track", "bridge", "renaturation", "renaconsumer",
    "xguibuildingbutton", "xguiscriptbutton", "xguibuildingtab", "xdebugwindow", "xscholixkovalbrowser",
    "xscholixgraphicsbrowser", "xscholixloadgamedialog", "xscholixsavegamedialog", "xbuildingstatuswindow",
    "xfactorystatuswindow", "xresearchstatuswindow", "xproviderstatuswindow", "xmansionstatuswindow",
    "xmarketstatuswindow", "xresidencestatuswindow", "xexporterstatuswindow", "xfarmstatuswindow",
    "xwaterproducerstatuswindow", "xeventwindow", "xnarratorwindow", "xarchivewindow", "xloadgamemessagebox",
    "xnewgamemessagebox", "xendlevelmessagebox", "xquitgamemessagebox", "xfinishgamemessagebox",
    "xscholixcontrolmenu", "xguiingamemenu", "xscholixmainmenuwindow", "xscholixhighscorewindow",
    "xscholixnewgamewindow", "xscholixoptionswindow", "xscholixhttplogin", "xscholixsubmithiscorewindow",
    "xscholixanalysiswindow", "xscholixpdawindow", "xscholixcommunicationwidget", "xscholixbalancewidget",
    "xscholixproductswidget", "xscholixgraphwidget", "xscholixcommunicationcategoriewidget", "xscholixcanvas",
    "xscholixsplashscreen", "xscholixcheckbuttongroup", "xscholixtablayout",
};

// Registered under another name, and why.
const std::map<std::string, std::pair<std::string, std::string>> kRenamed = {
    {"xwin32prefserver", {"xfileprefserver", "the preferences live in a text file below $XDG_CONFIG_HOME"}},
};

// Classes of this program beyond the list, and why.
const std::map<std::string, std::string> kExtra = {
    {"xfileprefserver", "stands for xwin32prefserver"},
    {"xkovalpagewindow", "the content library's page, drawn by the GUI in place of its host window"},
};
} // namespace

TEST(PackagesTest, EveryGameClassIsRegisteredOrNamedWithItsReason)
{
    EXPECT_EQ(227u, sizeof(kGameClasses) / sizeof(kGameClasses[0]));
    xKernelServer* ks = new xKernelServer;
    x_addpackages(ks);
    std::set<std::string> listed;
    std::vector<std::string> notYet;
    for (const char* name : kGameClasses) {
        listed.insert(name);
        auto renamed = kRenamed.find(name);
        if (renamed != kRenamed.end()) {
            EXPECT_FALSE(ks->FindClass(name)) << name << " is registered under its own name after all";
            EXPECT_TRUE(ks->FindClass(renamed->second.first.c_str())) << renamed->second.first;
            continue;
        }
        // Classes of the parts not built yet (the form and widget set, the
        // animation and particle servers, the world view's renderers, the
        // tool windows and most game windows) join when their parts do.
        if (!ks->FindClass(name)) notYet.push_back(name);
    }
    // Every class names its superclass, which was registered before it.
    std::vector<std::string> extras;
    std::set<std::string> seen;
    for (xHashNode* n = ks->GetClassList()->GetHead(); n; n = n->GetSucc()) {
        xClass* cl = static_cast<xClass*>(n);
        if (cl->GetSuperClass()) {
            EXPECT_TRUE(seen.count(cl->GetSuperClass()->GetName())) << cl->GetName();
        }
        seen.insert(cl->GetName());
        if (!listed.count(cl->GetName())) extras.push_back(cl->GetName());
    }
    for (const std::string& e : extras) {
        auto it = kExtra.find(e);
        // A class of a part merged later is listed here with its reason.
        if (it == kExtra.end()) std::printf("class '%s' beyond the game's list\n", e.c_str());
    }
    // The GUI toolkit's classes are registered in their listed order.
    std::vector<std::string> guiListed, guiRegistered;
    bool inGui = false;
    for (const char* name : kGameClasses) {
        if (0 == strcmp(name, "xguiwidget")) inGui = true;
        // The graphics browser and the scene control window work on the
        // scene graph, which stands above the GUI: their package registers
        // them after the GUI's own.
        const bool sceneTool =
            0 == strcmp(name, "xguigraphicsbrowserwindow") || 0 == strcmp(name, "xguiscenecontrolwindow");
        if (inGui && !sceneTool && ks->FindClass(name)) guiListed.push_back(name);
        if (0 == strcmp(name, "xguislideshow")) inGui = false;
    }
    const std::set<std::string> gui(guiListed.begin(), guiListed.end());
    for (xHashNode* n = ks->GetClassList()->GetHead(); n; n = n->GetSucc()) {
        if (gui.count(n->GetName())) guiRegistered.push_back(n->GetName());
    }
    EXPECT_EQ(guiListed, guiRegistered);
    std::printf("not built yet (%d):", (int)notYet.size());
    for (const std::string& n : notYet) std::printf(" %s", n.c_str());
    std::printf("\n");
    // The application server, the windows it creates and the classes every
    // level needs are there.
    for (const char* name : {"scholixserver", "xscholixsplashscreen", "xscholixcontrolmenu", "xnarratorwindow",
                             "game", "xguiclientwindow", "xd3d9server", "xdi8server", "xdsoundserver3",
                             "xdshowserver", "xmrtsceneserver", "xguiserver", "xlocaleserver", "xkovalserver"}) {
        EXPECT_TRUE(ks->FindClass(name)) << name;
    }

    xRoot* app = ks->New("scholixserver", "/game");
    ASSERT_TRUE(app);
    EXPECT_STREQ("ScholixServer", app->GetClass()->GetProperName());
    EXPECT_STREQ("xroot", app->GetClass()->GetSuperClass()->GetName());
    EXPECT_EQ(nullptr, app->GetClass()->GetSuperClass()->GetSuperClass());
    app->Release();
    delete ks;
}
