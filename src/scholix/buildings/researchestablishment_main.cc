//------------------------------------------------------------------------------
//  ResearchEstablishment and its script commands, after the building's.
//------------------------------------------------------------------------------
#include "scholix/buildings/researchestablishment.h"
#include "kernel/xcmd.h"
#include "kernel/xkernelserver.h"
#include "kernel/xpersistserver.h"
#include "scholix/economy/knowledge.h"

X_IMPLEMENT_CLASS(ResearchEstablishment, "consumer");

static ResearchEstablishment* Self(void* o)
{
    // The void* goes back through xRoot before the subclass cast, so it must hold an xRoot pointer
    // to a ResearchEstablishment.
    return static_cast<ResearchEstablishment*>(static_cast<xRoot*>(o));
}

static void n_setresearcharea(void* o, xCmd* cmd)
{
    const char* key = cmd->In()->GetS();
    // A null key skips the loop and fails with empty text; otherwise the lowest area index whose
    // key matches is set.
    for (int i = 0; key && (i < Knowledge::NumKnowledgeTypes); i++) {
        if (0 == strcmp(key, Knowledge::TypeToString(i))) {
            Self(o)->SetResearchArea(i);
            return;
        }
    }
    cmd->Fail("unknown knowledge area '%s'", key ? key : "");
}

static void n_getresearcharea(void* o, xCmd* cmd)
{
    // Answers with the localized name, not with the key that the set command takes.
    cmd->Out()->SetS(Knowledge::TypeToLocalizedName(Self(o)->GetResearchArea()));
}

void ResearchEstablishment_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_setresearcharea_s", 'SRSA', n_setresearcharea);
    cl->AddCmd("s_getresearcharea_v", 'GRSA', n_getresearcharea);
    cl->EndCmds();
}

bool ResearchEstablishment::SaveCmds(xPersistServer* ps)
{
    if (!Consumer::SaveCmds(ps)) return false;
    // With no area nothing is written, so loading leaves the area as the new object had it; the
    // consumer's commands always come first.
    if (NoArea == this->researchArea) return true;
    xCmd* cmd = ps->GetCmd(this, 'SRSA');
    cmd->In()->SetS(Knowledge::TypeToString(this->researchArea));
    ps->PutCmd(cmd);
    return true;
}

bool ResearchEstablishment::CopyTemplateValues(const Building& b)
{
    if (!Consumer::CopyTemplateValues(b)) return false;
    // The template must be a ResearchEstablishment, because the static cast does not check.
    const int area = static_cast<const ResearchEstablishment&>(b).researchArea;
    if (NoArea == area) return true;
    // The first area whose key matches, as the command finds it.
    const char* key = Knowledge::TypeToString(area);
    for (int i = 0; key && (i < Knowledge::NumKnowledgeTypes); i++) {
        if (0 == strcmp(key, Knowledge::TypeToString(i))) {
            this->SetResearchArea(i);
            return true;
        }
    }
    // No area carries this key, so the copy is refused, as the command would fail.
    return false;
}
