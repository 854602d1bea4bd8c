//------------------------------------------------------------------------------
//  Building script commands: the second block of a building template, and
//  the routine that writes it after the structure's block.
//
//  As for every structure command, a value a script line or a file gives
//  outside its limits refuses the call and changes nothing.
//------------------------------------------------------------------------------
#include "scholix/economy/eventbook.h"
#include "scholix/buildings/building.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"
#include <cfloat>
#include <cmath>
#include <cstring>

// Goods are stocked up to twice a need or a batch, and that must fit.
static const int kMaxQuantity = Product::MaxStock;

static Building* Self(void* o)
{
    return static_cast<Building*>(static_cast<xRoot*>(o));
}

// The product type of a key, or -1 (refused) when there is none.
static int ProductArg(xCmd* cmd, const char* key)
{
    if (!x_cmdtext(cmd, key, "product")) return -1;
    int type = Product::StringToType(key);
    if (Product::InvalidType == type) {
        cmd->Fail("unknown product '%s'", key);
        return -1;
    }
    return type;
}

static void n_addincomingproduct(void* o, xCmd* cmd)
{
    int type = ProductArg(cmd, cmd->In()->GetS());
    int need = cmd->In()->GetI();
    if (type < 0 || !x_cmdrange(cmd, need, 0, kMaxQuantity, "need")) return;
    if (Self(o)->HasIncomingProduct(type)) {
        cmd->Fail("product '%s' is an input already", Product::TypeToString(type));
        return;
    }
    Product p(type);
    p.SetQuantity(need);
    Self(o)->AddIncomingProduct(p);
}

static void n_setoutgoingproduct(void* o, xCmd* cmd)
{
    int type = ProductArg(cmd, cmd->In()->GetS());
    int quantity = cmd->In()->GetI();
    int price = cmd->In()->GetI();
    if (type < 0 || !x_cmdrange(cmd, quantity, 0, kMaxQuantity, "quantity")) return;
    if (!x_cmdrange(cmd, price, 0, INT32_MAX, "price")) return;
    Product p(type);
    p.SetQuantity(quantity);
    p.SetPrice(price);
    Self(o)->SetOutgoingProduct(p);
}

static void n_operating(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Operating());
}

static void n_producing(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->Producing());
}

static void n_addtask(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (!x_cmdnonempty(cmd, name, "task")) return;
    // A click on the building opens the task's event: it must be one.
    if (EventBook::Current() && !EventBook::Current()->HasEvent(xString(name))) {
        cmd->Fail("there is no event '%s'", name);
        return;
    }
    if (Self(o)->HasTask(name)) {
        cmd->Fail("task '%s' is queued already", name);
        return;
    }
    Self(o)->AddTask(name);
}

static void n_remtask(void* o, xCmd* cmd)
{
    const char* name = cmd->In()->GetS();
    if (x_cmdtext(cmd, name, "task")) Self(o)->RemoveTask(name);
}

static void n_gettaskqueue(void* o, xCmd* cmd)
{
    Building* b = Self(o);
    const int num = b->GetNumTasks();
    xArg* list = (num > 0) ? new xArg[num] : nullptr;
    for (int i = 0; i < num; i++) list[i].SetS(b->GetTask(i).Get());
    cmd->Out()->SetL(list, num);
}

static void n_setaurarange(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (x_cmdrange(cmd, v, 0.0, FLT_MAX, "aura range")) Self(o)->SetAuraRange(v);
}

static void n_setproductivitybonus(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "productivity bonus")) Self(o)->SetProductivityBonus(v);
}

static void n_getwindowbrush(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetWindowBrush().Get());
}

static void n_setwindowbrush(void* o, xCmd* cmd)
{
    const char* s = cmd->In()->GetS();
    if (!x_cmdtext(cmd, s, "window brush")) return;
    // The command appends, so repeated lines could outgrow a string.
    if (strlen(s) + Self(o)->GetWindowBrush().Length() > xString::MaxLength) {
        cmd->Fail("window brush would be longer than %u characters", xString::MaxLength);
        return;
    }
    Self(o)->SetWindowBrush(s);
}

static void n_setsingleton(void* o, xCmd* cmd)
{
    Self(o)->SetSingleton(cmd->In()->GetB());
}

static void n_issingleton(void* o, xCmd* cmd)
{
    cmd->Out()->SetB(Self(o)->IsSingleton());
}

static void n_setflammable(void* o, xCmd* cmd)
{
    Self(o)->SetFlammable(cmd->In()->GetB());
}

void Building_initcmds(xClass* cl)
{
    cl->BeginCmds();
    cl->AddCmd("v_addincomingproduct_si", 'ADIP', n_addincomingproduct);
    cl->AddCmd("v_setoutgoingproduct_sii", 'STOP', n_setoutgoingproduct);
    cl->AddCmd("b_operating_v", 'BDOP', n_operating);
    cl->AddCmd("b_producing_v", 'BDPR', n_producing);
    cl->AddCmd("v_addtask_s", 'ADTK', n_addtask);
    cl->AddCmd("v_remtask_s", 'RMTK', n_remtask);
    cl->AddCmd("l_gettaskqueue_v", 'GTKQ', n_gettaskqueue);
    cl->AddCmd("v_setaurarange_f", 'STAR', n_setaurarange);
    cl->AddCmd("v_setproductivitybonus_i", 'STPB', n_setproductivitybonus);
    cl->AddCmd("s_getwindowbrush_v", 'GTWB', n_getwindowbrush);
    cl->AddCmd("v_setwindowbrush_s", 'STWB', n_setwindowbrush);
    cl->AddCmd("v_setsingleton_b", 'STSI', n_setsingleton);
    cl->AddCmd("b_issingleton_v", 'ISSI', n_issingleton);
    cl->AddCmd("v_setflammable_b", 'SFLA', n_setflammable);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
//  Saving: after the structure's block. Stocks, fire, strike, power outage
//  and tasks are left out, so a clone of a template starts without them;
//  saved games carry them with commands of their own.

static void PutBool(xPersistServer* ps, xRoot* o, xFourCC id, bool b)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetB(b);
    ps->PutCmd(cmd);
}

bool Building::SaveCmds(xPersistServer* ps)
{
    if (!Structure::SaveCmds(ps)) return false;
    for (int i = 0; i < this->incoming.Size(); i++) {
        xCmd* cmd = ps->GetCmd(this, 'ADIP');
        cmd->In()->SetS(this->incoming[i].GetTypeName().Get());
        cmd->In()->SetI(this->incoming[i].GetQuantity());
        ps->PutCmd(cmd);
    }
    if (this->HasOutgoingProduct()) {
        xCmd* cmd = ps->GetCmd(this, 'STOP');
        cmd->In()->SetS(this->outgoing.GetTypeName().Get());
        cmd->In()->SetI(this->outgoing.GetQuantity());
        cmd->In()->SetI(this->outgoing.GetPrice());
        ps->PutCmd(cmd);
    }
    xCmd* cmd = ps->GetCmd(this, 'STAR');
    cmd->In()->SetF(this->auraRange);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'STPB');
    cmd->In()->SetI(this->productivityBonus);
    ps->PutCmd(cmd);
    cmd = ps->GetCmd(this, 'STWB');
    cmd->In()->SetS(this->windowBrush.Get());
    ps->PutCmd(cmd);
    PutBool(ps, this, 'STSI', this->singleton);
    PutBool(ps, this, 'SFLA', this->flammable);
    return true;
}

//------------------------------------------------------------------------------
//  Copying a template: what SaveCmds and the commands above do together,
//  in the same order, with the values passing through the same argument
//  types and checks.

namespace {
bool InRange(double value, double lo, double hi)
{
    return std::isfinite(value) && (value >= lo) && (value <= hi);
}

// The type a product's key names, as the commands look it up, or -1.
int ProductOfKey(const Product& p)
{
    const xString key = p.GetTypeName();
    if (!key.Get()) return -1;
    const int type = Product::StringToType(key.Get());
    return (Product::InvalidType == type) ? -1 : type;
}
} // namespace

bool Building::CopyTemplateValues(const Building& t)
{
    if (!Structure::CopyTemplateValues(t)) return false;
    for (int i = 0; i < t.incoming.Size(); i++) {
        const int type = ProductOfKey(t.incoming[i]);
        const int need = t.incoming[i].GetQuantity();
        if ((type < 0) || !InRange(need, 0, kMaxQuantity) || this->HasIncomingProduct(type)) return false;
        Product p(type);
        p.SetQuantity(need);
        this->AddIncomingProduct(p);
    }
    if (t.HasOutgoingProduct()) {
        const int type = ProductOfKey(t.outgoing);
        const int quantity = t.outgoing.GetQuantity();
        const int price = t.outgoing.GetPrice();
        if ((type < 0) || !InRange(quantity, 0, kMaxQuantity) || !InRange(price, 0, INT32_MAX)) return false;
        Product p(type);
        p.SetQuantity(quantity);
        p.SetPrice(price);
        this->SetOutgoingProduct(p);
    }
    if (!InRange(t.auraRange, 0.0, FLT_MAX) || !InRange(t.productivityBonus, 0, INT32_MAX)) return false;
    this->SetAuraRange(t.auraRange);
    this->SetProductivityBonus(t.productivityBonus);
    // The command appends to the (fresh, empty) brush.
    const char* brush = t.windowBrush.Get();
    if (!brush || (strlen(brush) + this->windowBrush.Length() > xString::MaxLength)) return false;
    this->SetWindowBrush(brush);
    this->SetSingleton(t.singleton);
    this->SetFlammable(t.flammable);
    return true;
}
