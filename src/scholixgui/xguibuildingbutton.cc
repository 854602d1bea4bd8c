//------------------------------------------------------------------------------
//  xGuiBuildingButton
//------------------------------------------------------------------------------
#include "scholixgui/xguibuildingbutton.h"
#include "locale/percenttext.h"
#include "gameutil/audioplayer.h"
#include "gui/xguiserver.h"
#include "kernel/xcmd.h"
#include "kernel/xkernelserver.h"
#include "locale/xlocaleserver.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/researchestablishment.h"
#include "scholix/buildings/structure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/knowledge.h"
#include "scholix/economy/product.h"
#include "scholix/buildings/renaturation.h"
#include "scholix/network/techtreemanager.h"
#include "scholix/economy/ticker.h"
#include "scholix/flow/game.h"

// Registered together with the script commands that xGuiBuildingButton_initcmds adds at the end of
// this file.
X_IMPLEMENT_CLASS(xGuiBuildingButton, "xguibutton");


// Returns the localized text for the id, or the id itself when no locale server exists.
static const char* L(const char* id)
{
    return xLocaleServer::HasInstance() ? xLocaleServer::Instance()->GetLocaleText(id) : id;
}

// Appends a bulleted line. For example, "Farm" becomes "Farm\n * Buildcosts: 5".
static void AddLine(xString& text, const xString& line)
{
    text += "\n * ";
    text += line;
}

// The game's pause is its clock's; a game that is not open yet has only
// the clock.
static bool Paused()
{
    // With neither an open game nor a clock, the game counts as not paused.
    if (Game::HasInstance() && Game::Instance()->IsOpen()) return Game::Instance()->IsPaused();
    return GameTime::HasInstance() && GameTime::Instance()->Paused();
}

xGuiBuildingButton::xGuiBuildingButton()
{
    // The kinds the tooltip tells apart. Each button asks its own kernel:
    // class objects do not outlive the kernel server that made them.
    xKernelServer* ks = xKernelServer::Instance();
    // These class objects serve the IsA checks in BuildTooltip that pick which lines to show.
    this->buildingClass = ks->FindClass("building");
    this->researchEstablishmentClass = ks->FindClass("researchestablishment");
    this->firedepartmentClass = ks->FindClass("firedepartment");
    this->exporterClass = ks->FindClass("exporter");
    x_assert2(this->buildingClass, "this->buildingClass");
    x_assert2(this->researchEstablishmentClass, "this->researchEstablishmentClass != 0");
    x_assert2(this->firedepartmentClass, "this->firedepartmentClass != 0");
    x_assert2(this->exporterClass, "this->exporterClass");
}

xGuiBuildingButton::~xGuiBuildingButton()
{
}

// Every method here that reaches TechTreeManager::Instance or StructureFactory::Instance checks
// this first, directly or through Template.
bool xGuiBuildingButton::GameReady()
{
    return TechTreeManager::HasInstance() && TechTreeManager::Instance()->IsOpen() && StructureFactory::HasInstance() &&
           StructureFactory::Instance()->AreTemplatesLoaded();
}

Structure* xGuiBuildingButton::Template() const
{
    // Returns null for an empty building name, for a game that is not ready, and for an unknown
    // template name, which is also logged.
    if (this->building.IsEmpty() || !GameReady()) return nullptr;
    Structure* t = StructureFactory::Instance()->FindTemplateOrNull(this->building);
    if (!t) x_printf("xGuiBuildingButton %s: no structure template '%s'\n", this->GetName(), this->building.Get());
    return t;
}

void xGuiBuildingButton::SetEnabledState(bool on)
{
    if (on) this->Enable();
    else this->Disable();
}

void xGuiBuildingButton::UpdateEnabled()
{
    // Money plays no part: the builder checks it when the structure is
    // placed.
    const bool on = !this->building.IsEmpty() && GameReady() &&
                    TechTreeManager::Instance()->IsStructureEnabled(this->building);
    this->SetEnabledState(on);
}

void xGuiBuildingButton::OnShow()
{
    // Each showing re-evaluates the enabled state and stops blinking; OnFrame starts blinking
    // again if the structure is still unseen.
    this->UpdateEnabled();
    this->SetBlinking(false, 0.0);
    xGuiButton::OnShow();
}

void xGuiBuildingButton::AnnounceNewBuilding()
{
    // Without a template, nothing is announced.
    Structure* t = this->Template();
    if (!t) return;
    xString text = L("A new building");
    text += " '";
    text += StructureSpecialization::ToLocalizedName(t->GetSpecialization());
    text += "' ";
    text += L("can be built.");
    if (Ticker::HasInstance()) Ticker::Instance()->AddMessage(text, 0);
    if (AudioPlayer::HasInstance()) AudioPlayer::Instance()->StartSound("Attention");
}

void xGuiBuildingButton::OnFrame()
{
    // A structure that became allowed is announced once: an enabled button
    // is not evaluated again before its next showing.
    if (!this->IsEnabled()) {
        // Only this transition inside OnFrame announces. A button that OnShow already enables
        // stays silent.
        this->UpdateEnabled();
        if (this->IsEnabled()) this->AnnounceNewBuilding();
    }
    // The button blinks while the tech tree marks the structure unseen. Execute marks it seen,
    // which stops the blinking on the next frame.
    if (this->IsEnabled() && !this->building.IsEmpty() && GameReady()) {
        const bool seen = TechTreeManager::Instance()->IsStructureSeen(this->building);
        if (!seen && !this->GetBlinking()) this->SetBlinking(true, 0.0);
        else if (seen && this->GetBlinking()) this->SetBlinking(false, 0.0);
    }
    // The tooltip is rebuilt on every frame the mouse is over the button. An empty result leaves
    // the previous tooltip in place.
    if (xGuiServer::HasInstance() && this->Inside(xGuiServer::Instance()->GetMousePos())) {
        const xString tip = this->BuildTooltip();
        if (!tip.IsEmpty()) this->SetTooltip(tip.Get());
    }
    // While paused, the base frame handling is skipped.
    if (!Paused()) xGuiButton::OnFrame();
}

void xGuiBuildingButton::OnAction()
{
    // While paused, a click neither starts building nor reaches the base action.
    if (Paused()) return;
    this->Execute();
    xGuiButton::OnAction();
}

void xGuiBuildingButton::Execute()
{
    if (this->building.IsEmpty()) return;
    // The tools place on an open game's level only.
    if (Game::HasInstance() && Game::Instance()->IsOpen()) Game::Instance()->StartBuildBuilding(this->building);
    // The structure is marked seen even when no game is open, so the blinking still stops.
    if (GameReady()) TechTreeManager::Instance()->MarkStructureSeen(this->building);
}

// The title comes from tooltipId or, if that is empty, the structure's localized name. Enabled
// structures then list their costs and effects; disabled ones list what still stands in the way.
xString xGuiBuildingButton::BuildTooltip()
{
    xString text;
    if (!this->tooltipId.IsEmpty()) text = L(this->tooltipId.Get());
    if (this->building.IsEmpty()) return text;
    Structure* t = this->Template();
    if (!t) return text;
    if (text.IsEmpty()) text = StructureSpecialization::ToLocalizedName(t->GetSpecialization());
    xString line;
    // A template was found, so GameReady held and the tech tree instance exists.
    const bool enabled = TechTreeManager::Instance()->IsStructureEnabled(xString(t->GetName()));
    if (enabled) {
        const int c = t->GetConstructionCosts();
        const int m = t->GetMaintenanceCosts();
        if (c > 0) {
            line.Format("%s: %d", L("Buildcosts"), c);
            AddLine(text, line);
        }
        if (m > 0) {
            line.Format("%s: %d", L("maintenance costs"), m);
            AddLine(text, line);
        }
        // A structure that is not a building stops after its cost lines.
        if (!t->IsA(buildingClass)) return text;
        Building* b = static_cast<Building*>(t);
        const int n = b->GetNumIncomingProducts();
        if (n > 0) {
            line = L("Needs");
            line += " ";
            for (int i = 0; i < n; i++) {
                line += b->GetIncomingProduct(i).GetDisplayName();
                // Joins the product names. With n = 3 and products A, B, C, the loop adds ", "
                // after A, " and " after B, and nothing after C, giving "Needs A, B and C"; with n
                // = 1 it gives just "Needs A".
                if (i < n - 2) line += ", ";
                else if (i == n - 2) {
                    line += " ";
                    line += L("and");
                    line += " ";
                }
            }
            AddLine(text, line);
        }
        if (t->IsA(firedepartmentClass)) {
            AddLine(text, xString(L("avoids fires in range")));
            AddLine(text, xString(L("extinguishs fires")));
        }
        if (b->Producing() && (Product::InvalidType != b->GetOutgoingProduct().GetType())) {
            line = L("produces");
            line += " ";
            line += b->GetOutgoingProduct().GetDisplayName();
            AddLine(text, line);
        }
        if (t->IsA(exporterClass)) {
            AddLine(text, xString(L("exports goods.")));
            line.Format("%s: %s", L("sales bonus"), PercentText(25).Get());
            AddLine(text, line);
        }
        if (t->IsA(researchEstablishmentClass)) {
            line.Format("%s: %s", L("research in the area"),
                        Knowledge::TypeToLocalizedName(static_cast<ResearchEstablishment*>(t)->GetResearchArea()));
            AddLine(text, line);
        }
        const int v = t->GetLivingQualityInfluence();
        if (0 != v) {
            // Only the sign of the influence shows, as "raises" or "lowers"; its size is not
            // shown.
            line = L(v > 0 ? "raises" : "lowers");
            line += " ";
            line += L("living quality");
            AddLine(text, line);
        }
        if (b->IsSingleton()) AddLine(text, xString(L("Building can be build only once!")));
        return text;
    }
    // The structure named as the level's tech tree limit shows only that it is disabled in this
    // level.
    if (GameMaster::HasInstance() && (GameMaster::Instance()->GetTechTreeLimit() == xString(t->GetName()))) {
        AddLine(text, xString(L("disabled in this level")));
        return text;
    }
    TechTreeManager* tree = TechTreeManager::Instance();
    line.Clear();
    // Lists only dependencies not both enabled and built, as "dependency: X, Y".
    for (int i = 0; i < t->GetNumStructureDependencies(); i++) {
        const int spec = t->GetStructureDependencyAt(i);
        if (tree && tree->IsSpecializationEnabled(spec) && tree->IsBuilt(spec)) continue;
        if (line.IsEmpty()) {
            line = L("dependency");
            line += ": ";
        } else {
            line += ", ";
        }
        line += StructureSpecialization::ToLocalizedName(spec);
    }
    if (!line.IsEmpty()) AddLine(text, line);
    const int y = t->GetYearDependency();
    if ((y > 0) && GameTime::HasInstance() && GameMaster::HasInstance()) {
        // The structure is available from day 1, month 1 of year y. The line shows, with the
        // displayed year, until game time reaches that stamp.
        const GameTimeStamp from(0.0, y, 1, 1);
        if (GameTime::Instance()->GetTimeStamp() < from) {
            line.Format("%s %d", L("Available from"), GameMaster::Instance()->InternalToDisplayDate(from).GetYear());
            AddLine(text, line);
        }
    }
    const int r = t->GetRenaPercentDependency();
    // Shown while the renatured percentage is below the required r.
    if ((r > 0) && Renaturation::HasInstance() && (Renaturation::Instance()->GetPercentage() < r)) {
        line.Format("%s %s", PercentText(r).Get(), L("of the level must be renaturated"));
        AddLine(text, line);
    }
    return text;
}

//------------------------------------------------------------------------------
//  Script commands.
//------------------------------------------------------------------------------
static xGuiBuildingButton* Self(void* o)
{
    // Script commands receive the object as void*. It is converted to xRoot first and then down to
    // the button.
    return static_cast<xGuiBuildingButton*>(static_cast<xRoot*>(o));
}

static void n_setbuilding(void* o, xCmd* cmd)
{
    const char* b = cmd->In()->GetS();
    // A missing string fails the command and leaves the building unchanged.
    if (!b) {
        cmd->Fail("xguibuildingbutton: no building name");
        return;
    }
    Self(o)->SetBuilding(b);
}

static void n_getbuilding(void* o, xCmd* cmd)
{
    const xString& b = Self(o)->GetBuilding();
    // An empty building name is returned as a null string rather than "".
    cmd->Out()->SetS(b.IsEmpty() ? nullptr : b.Get());
}

void xGuiBuildingButton_initcmds(xClass* cl)
{
    cl->BeginCmds();
    // Per the prototypes, setbuilding takes one string and returns nothing, while getbuilding
    // takes nothing and returns a string, each with its own four-character code.
    cl->AddCmd("v_setbuilding_s", 'SBLD', n_setbuilding);
    cl->AddCmd("s_getbuilding_v", 'GBLD', n_getbuilding);
    cl->EndCmds();
}
