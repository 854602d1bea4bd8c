//------------------------------------------------------------------------------
//  xKovalServer script commands.
//------------------------------------------------------------------------------
#include "koval/xkovalserver.h"
#include "kernel/xcmd.h"

// Casting through xRoot first turns the untyped pointer, which points at the xRoot part, into the
// derived type.
static xKovalServer* Self(void* o)
{
    return static_cast<xKovalServer*>(static_cast<xRoot*>(o));
}

static void n_setproductname(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    // A missing string fails the command and leaves the product name unchanged.
    if (!name) {
        cmd->Fail("a product name is needed");
        return;
    }
    Self(o)->SetProductName(name);
}

static void n_getproductname(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetProductName());
}

static void n_setpagemode(void* o, xCmd* cmd)
{
    const int mode = cmd->In()->GetI();
    xKovalServer* self = Self(o);
    // Only the no-library and scripted modes can be set from a script; library mode is refused.
    if ((mode != xKovalServer::NoInstance) && (mode != xKovalServer::ScriptedPages)) {
        cmd->Fail("page mode %d: 0 (no content library) or 1 (scripted pages)", mode);
        return;
    }
    // The mode stays fixed while a library exists or a page is open, so an open page never sees
    // its mode change.
    if (self->HasLibrary()) {
        cmd->Fail("the content library shows the pages");
        return;
    }
    if (self->IsPageOpen()) {
        cmd->Fail("a content page is open");
        return;
    }
    self->SetPageMode(static_cast<xKovalServer::PageMode>(mode));
}

static void n_getpagemode(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetPageMode());
}

static void n_openpage(void* o, xCmd* cmd)
{
    const int page = cmd->In()->GetI();
    xKovalServer* self = Self(o);
    // Opening over an open page fails the command; otherwise the output tells whether OpenPage
    // succeeded.
    if (self->IsPageOpen()) {
        cmd->Fail("a content page is open already");
        return;
    }
    cmd->Out()->SetB(self->OpenPage(page));
}

static void n_ispageopen(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsPageOpen());
}

static void n_deliverpageresult(void* o, xCmd* cmd)
{
    const int code = cmd->In()->GetI();
    xKovalServer* self = Self(o);
    if (!self->IsPageOpen()) {
        cmd->Fail("no content page is open");
        return;
    }
    // In library mode a result comes only through the window's answer path, not from this command.
    if (xKovalServer::LibraryPages == self->GetPageMode()) {
        cmd->Fail("a library page is answered in its window (answerpage)");
        return;
    }
    self->DeliverPageResult(code);
}

static void n_answerpage(void* o, xCmd* cmd)
{
    const int answer = cmd->In()->GetI();
    xKovalServer* self = Self(o);
    // Needs both a library and an open page; the output is AnswerPage's result.
    if (!self->HasLibrary() || !self->IsPageOpen()) {
        cmd->Fail("no library page is open");
        return;
    }
    cmd->Out()->SetB(self->AnswerPage(answer));
}

static void n_haslibrary(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->HasLibrary());
}

void xKovalServer_initcmds(xClass* cl)
{
    // Each signature reads output type, name, input type (v none, f float, i int, s string, b
    // bool), next to its four-character id.
    cl->BeginCmds();
    cl->AddCmd("v_setproductname_s", 'SPDN', n_setproductname);
    cl->AddCmd("s_getproductname_v", 'GPDN', n_getproductname);
    cl->AddCmd("v_setpagemode_i", 'SPGM', n_setpagemode);
    cl->AddCmd("i_getpagemode_v", 'GPGM', n_getpagemode);
    cl->AddCmd("b_openpage_i", 'OPPG', n_openpage);
    cl->AddCmd("b_ispageopen_v", 'ISPO', n_ispageopen);
    cl->AddCmd("v_deliverpageresult_i", 'DPRS', n_deliverpageresult);
    cl->AddCmd("b_answerpage_i", 'ANPG', n_answerpage);
    cl->AddCmd("b_haslibrary_v", 'HLIB', n_haslibrary);
    cl->EndCmds();
}
