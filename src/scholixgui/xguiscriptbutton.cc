//------------------------------------------------------------------------------
//  xGuiScriptButton
//------------------------------------------------------------------------------
#include "scholixgui/xguiscriptbutton.h"
#include "kernel/xcmd.h"
#include "kernel/xkernelserver.h"
#include "kernel/xscriptserver.h"
#include "scholix/network/structurefactory.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/network/techtreemanager.h"

X_IMPLEMENT_CLASS(xGuiScriptButton, "xguibuildingbutton");

const char* const xGuiScriptButton::ReNaScript = "/game/game.startbuildrena";

xGuiScriptButton::xGuiScriptButton()
{
}

xGuiScriptButton::~xGuiScriptButton()
{
}

void xGuiScriptButton::UpdateEnabled()
{
    if (!this->building.IsEmpty()) {
        xGuiBuildingButton::UpdateEnabled();
    } else if (this->script == ReNaScript) {
        // The button of the level's renaturation area. A level that names
        // none (or no template: the level table reads an empty cell as a
        // marker text) has nothing to evaluate: the button stays disabled
        // rather than asking itself again.
        GameMaster* gm = GameMaster::HasInstance() ? GameMaster::Instance() : nullptr;
        const bool level = gm && (gm->GetCurrentLevel() >= 0) && (gm->GetCurrentLevel() < gm->GetNumLevels());
        const xString area = level ? gm->GetReNaAreaName() : xString();
        if (area.IsEmpty() || !GameReady() || !StructureFactory::Instance()->FindTemplateOrNull(area)) {
            this->SetEnabledState(false);
            return;
        }
        this->building = area;
        xGuiBuildingButton::UpdateEnabled();
    } else {
        // A pure script button is always enabled.
        this->SetEnabledState(true);
    }
}

void xGuiScriptButton::Execute()
{
    if (!this->script.IsEmpty()) {
        xRoot* o = xKernelServer::Instance()->Lookup("/sys/servers/script");
        if (o) {
            // A failing line is the script server's to report; the click
            // goes on.
            xString result;
            static_cast<xScriptServer*>(o)->Run(this->script.Get(), result);
        }
    }
    if (!this->building.IsEmpty() && GameReady()) {
        TechTreeManager::Instance()->MarkStructureSeen(this->building);
    }
}

//------------------------------------------------------------------------------
//  Script commands.
//------------------------------------------------------------------------------
static xGuiScriptButton* Self(void* o)
{
    return static_cast<xGuiScriptButton*>(static_cast<xRoot*>(o));
}

static void n_setscript(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (!s) {
        cmd->Fail("xguiscriptbutton: no script");
        return;
    }
    Self(o)->SetScript(s);
}

static void n_getscript(void* o, xCmd* cmd)
{
    const xString& s = Self(o)->GetScript();
    cmd->Out()->SetS(s.IsEmpty() ? nullptr : s.Get());
}

void xGuiScriptButton_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setscript_s", 'STSC', n_setscript);
    cl->AddCmd("s_getscript_v", 'GTSC', n_getscript);
    cl->EndCmds();
}
