//------------------------------------------------------------------------------
//  Structure script commands: the common first block of every structure
//  template, and the routine that writes it.
//
//  Template scripts are shipped data, but the same commands serve typed
//  lines and saved files: a value outside its limits refuses the call and
//  changes nothing.
//------------------------------------------------------------------------------
#include "scholix/buildings/structure.h"
#include "scholix/world/ground.h"
#include "scholix/buildings/structurespecialization.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"
#include "kernel/xpersistserver.h"
#include <cfloat>
#include <vector>

static Structure* Self(void* o)
{
    // o must hold an xRoot pointer to a Structure, as the cast goes through xRoot first.
    return static_cast<Structure*>(static_cast<xRoot*>(o));
}

// The specialization of a key, or -1 (refused) when there is none.
static int SpecializationArg(xCmd* cmd, const char* key)
{
    // x_cmdtext fails the command itself, so only -1 needs returning here; the first matching key
    // wins, which gives the lowest index that carries the key.
    if (!x_cmdtext(cmd, key, "specialization")) return -1;
    for (int i = 0; i < StructureSpecialization::NumSpecializations; i++) {
        if (0 == strcmp(key, StructureSpecialization::ToString(i))) return i;
    }
    cmd->Fail("unknown specialization '%s'", key);
    return -1;
}

// A text argument that must be given; null (refused) when it is not.
static const char* TextArg(xCmd* cmd, const char* what)
{
    // Returns null after x_cmdtext has failed the command, so callers only test for null.
    const char* s = cmd->In()->GetS();
    return x_cmdtext(cmd, s, what) ? s : 0;
}

// Resource names of the four looks: the visual binds the new one on next use.
#define VISUAL_SETTER(FUNC, GETTER)                            \
    static void FUNC(void* o, xCmd* cmd)                       \
    {                                                          \
        const char* s = TextArg(cmd, "resource");              \
        if (s) Self(o)->GETTER().SetResource(s, true);          \
    }
// Each setter stores the resource with true as its second argument and refuses a missing name
// through TextArg; none of the four looks has a getter command.
VISUAL_SETTER(n_setvisualrepresentation, GetVisual)
VISUAL_SETTER(n_setbuildanimrepresentation, GetBuildAnimVisual)
VISUAL_SETTER(n_setwreckanimrepresentation, GetWreckAnimVisual)
VISUAL_SETTER(n_setworkingrepresentation, GetWorkingVisual)

// Sound names: loaded when a placed structure is prepared.
#define SOUND_COMMANDS(SETTER, GETTER_CMD, SOUND)              \
    static void SETTER(void* o, xCmd* cmd)                     \
    {                                                          \
        const char* s = TextArg(cmd, "sound name");            \
        if (s) Self(o)->SOUND().SetSoundName(s);               \
    }                                                          \
    static void GETTER_CMD(void* o, xCmd* cmd) { cmd->Out()->SetS(Self(o)->SOUND().GetSoundName().Get()); }
SOUND_COMMANDS(n_setidlesound, n_getidlesound, GetIdleSound)
SOUND_COMMANDS(n_setworkingsound, n_getworkingsound, GetWorkingSound)
SOUND_COMMANDS(n_setbuildsound, n_getbuildsound, GetBuildSound)
SOUND_COMMANDS(n_setwrecksound, n_getwrecksound, GetWreckSound)
SOUND_COMMANDS(n_setdumbsound, n_getdumbsound, GetDumbSound)

static void n_setfootprint(void* o, xCmd* cmd)
{
    // Height comes first, then width, the order SaveCmds writes them in; both are read before
    // either is checked.
    int h = cmd->In()->GetI();
    int w = cmd->In()->GetI();
    // Each side must be at least 1, so a side of 0 refuses the call with nothing changed.
    if (!x_cmdrange(cmd, h, 1, INT32_MAX, "footprint height")) return;
    if (!x_cmdrange(cmd, w, 1, INT32_MAX, "footprint width")) return;
    Self(o)->SetFootprint(h, w);
}

static void n_addgrounddependency(void* o, xCmd* cmd)
{
    const char* name = TextArg(cmd, "ground type");
    if (!name) return;
    // Any name that is no ground type counts as grass.
    int type = Ground::StringToType(xString(name));
    // The duplicate test runs on the mapped type: after an unknown name has added grass, adding
    // grass by name is refused, and the message gives the mapped type's name.
    if (Self(o)->HasGroundDependency(type)) {
        cmd->Fail("ground dependency '%s' is listed already", Ground::TypeToString(type));
        return;
    }
    Self(o)->AddGroundDependency(type);
}

static void n_addstructuredependency(void* o, xCmd* cmd)
{
    // Refused for an unknown key and for a specialization that is listed already; the message
    // gives the canonical key.
    int spec = SpecializationArg(cmd, cmd->In()->GetS());
    if (spec < 0) return;
    if (Self(o)->HasStructureDependency(spec)) {
        cmd->Fail("structure dependency '%s' is listed already", StructureSpecialization::ToString(spec));
        return;
    }
    Self(o)->AddStructureDependency(spec);
}

static void n_removegrounddependencies(void* o, xCmd*)
{
    // Clears only the ground list; the strict flag and the structure dependencies stay.
    Self(o)->RemoveGroundDependencies();
}

static void n_setbuildanimationtime(void* o, xCmd* cmd)
{
    float t = cmd->In()->GetF();
    // Any time from 0 up is accepted and a negative time is refused; the wreck time below follows
    // the same range.
    if (x_cmdrange(cmd, t, 0.0, FLT_MAX, "build animation time")) Self(o)->SetBuildAnimationTime(t);
}

static void n_setwreckanimationtime(void* o, xCmd* cmd)
{
    float t = cmd->In()->GetF();
    if (x_cmdrange(cmd, t, 0.0, FLT_MAX, "wreck animation time")) Self(o)->SetWreckAnimationTime(t);
}

static void n_setspecialization(void* o, xCmd* cmd)
{
    int spec = SpecializationArg(cmd, cmd->In()->GetS());
    // -1 means SpecializationArg has already failed the command, so nothing is set.
    if (spec >= 0) Self(o)->SetSpecialization(spec);
}

static void n_getspecialization(void* o, xCmd* cmd)
{
    // Answers with the key, which the set command accepts back.
    cmd->Out()->SetS(StructureSpecialization::ToString(Self(o)->GetSpecialization()));
}

static void n_setconstructioncosts(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    // Construction costs, like maintenance costs, must be 0 or more.
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "construction costs")) Self(o)->SetConstructionCosts(v);
}

static void n_getconstructioncosts(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetConstructionCosts());
}

static void n_setwreckingcosts(void* o, xCmd* cmd)
{
    // Wrecking costs take any int, negative ones included, both here and in CopyTemplateValues.
    Self(o)->SetWreckingCosts(cmd->In()->GetI());
}

static void n_getwreckingcosts(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetWreckingCosts());
}

static void n_setmaintenancecosts(void* o, xCmd* cmd)
{
    int v = cmd->In()->GetI();
    if (x_cmdrange(cmd, v, 0, INT32_MAX, "maintenance costs")) Self(o)->SetMaintenanceCosts(v);
}

static void n_getmaintenancecosts(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetMaintenanceCosts());
}

static void n_setstrictgrounddependencies(void* o, xCmd* cmd)
{
    Self(o)->SetStrictGroundDependencies(cmd->In()->GetB());
}

static void n_setupgrade(void* o, xCmd* cmd)
{
    const char* name = TextArg(cmd, "upgrade");
    // Both arguments are read before either is checked; the call is refused when the name is
    // missing or the index is negative, and name and index are stored together.
    int index = cmd->In()->GetI();
    if (name && x_cmdrange(cmd, index, 0, INT32_MAX, "upgrade index")) Self(o)->SetUpgrade(name, index);
}

static void n_getupgrade(void* o, xCmd* cmd)
{
    // Only the name is given back; the index has no getter command.
    cmd->Out()->SetS(Self(o)->GetUpgrade().Get());
}

static void n_setdowngrade(void* o, xCmd* cmd)
{
    const char* name = TextArg(cmd, "downgrade");
    int index = cmd->In()->GetI();
    if (name && x_cmdrange(cmd, index, 0, INT32_MAX, "downgrade index")) Self(o)->SetDowngrade(name, index);
}

static void n_getdowngrade(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetDowngrade().Get());
}

static void n_setresourcename(void* o, xCmd* cmd)
{
    const char* name = TextArg(cmd, "resource name");
    if (name) Self(o)->SetResourceName(name);
}

static void n_getresourcename(void* o, xCmd* cmd)
{
    cmd->Out()->SetS(Self(o)->GetResourceName().Get());
}

static void n_setlivingqualityinfluence(void* o, xCmd* cmd)
{
    // The influence itself takes any int, negative included; only its range is bounded.
    Self(o)->SetLivingQualityInfluence(cmd->In()->GetI());
}

static void n_getlivingqualityinfluence(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetLivingQualityInfluence());
}

static void n_setlivingqualityinfluencerange(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    // This range must be 0 or more, while the productivity influence and its range below accept
    // any float within ±FLT_MAX, negative ranges included.
    if (x_cmdrange(cmd, v, 0.0, FLT_MAX, "living quality influence range")) {
        Self(o)->SetLivingQualityInfluenceRange(v);
    }
}

static void n_getlivingqualityinfluencerange(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetLivingQualityInfluenceRange());
}

static void n_setproductivityinfluence(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (x_cmdrange(cmd, v, -FLT_MAX, FLT_MAX, "productivity influence")) Self(o)->SetProductivityInfluence(v);
}

static void n_getproductivityinfluence(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetProductivityInfluence());
}

static void n_setproductivityinfluencerange(void* o, xCmd* cmd)
{
    float v = cmd->In()->GetF();
    if (x_cmdrange(cmd, v, -FLT_MAX, FLT_MAX, "productivity influence range")) {
        Self(o)->SetProductivityInfluenceRange(v);
    }
}

static void n_getproductivityinfluencerange(void* o, xCmd* cmd)
{
    cmd->Out()->SetF(Self(o)->GetProductivityInfluenceRange());
}

static void n_setyeardependency(void* o, xCmd* cmd)
{
    // The year and ReNa percentage dependencies take any int, unchecked.
    Self(o)->SetYearDependency(cmd->In()->GetI());
}

static void n_getyeardependency(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetYearDependency());
}

static void n_setrenapercentdependency(void* o, xCmd* cmd)
{
    Self(o)->SetRenaPercentDependency(cmd->In()->GetI());
}

static void n_getrenapercentdependency(void* o, xCmd* cmd)
{
    cmd->Out()->SetI(Self(o)->GetRenaPercentDependency());
}

void Structure_initcmds(xClass* cl)
{
    // Each signature reads as return type, name and argument types, so "v_setupgrade_si" returns
    // nothing and takes a string and an int; SaveCmds writes its commands by the four-letter ids
    // registered here.
    cl->BeginCmds();
    cl->AddCmd("v_setvisualrepresentation_s", 'STVR', n_setvisualrepresentation);
    cl->AddCmd("v_setbuildanimrepresentation_s", 'STBA', n_setbuildanimrepresentation);
    cl->AddCmd("v_setwreckanimrepresentation_s", 'STWA', n_setwreckanimrepresentation);
    cl->AddCmd("v_setworkingrepresentation_s", 'SWKR', n_setworkingrepresentation);
    cl->AddCmd("v_setfootprint_ii", 'STFP', n_setfootprint);
    cl->AddCmd("v_addgrounddependency_s", 'ADGD', n_addgrounddependency);
    cl->AddCmd("v_addstructuredependency_s", 'ADSD', n_addstructuredependency);
    cl->AddCmd("v_removegrounddependencies_v", 'RMGD', n_removegrounddependencies);
    cl->AddCmd("v_setbuildanimationtime_f", 'SBAT', n_setbuildanimationtime);
    cl->AddCmd("v_setwreckanimationtime_f", 'SWAT', n_setwreckanimationtime);
    cl->AddCmd("v_setspecialization_s", 'STSP', n_setspecialization);
    cl->AddCmd("s_getspecialization_v", 'GTSP', n_getspecialization);
    cl->AddCmd("v_setconstructioncosts_i", 'STCC', n_setconstructioncosts);
    cl->AddCmd("i_getconstructioncosts_v", 'GTCC', n_getconstructioncosts);
    cl->AddCmd("v_setwreckingcosts_i", 'STWC', n_setwreckingcosts);
    cl->AddCmd("i_getwreckingcosts_v", 'GTWC', n_getwreckingcosts);
    cl->AddCmd("v_setmaintenancecosts_i", 'STMC', n_setmaintenancecosts);
    cl->AddCmd("i_getmaintenancecosts_v", 'GTMC', n_getmaintenancecosts);
    cl->AddCmd("v_setstrictgrounddependencies_b", 'STSG', n_setstrictgrounddependencies);
    cl->AddCmd("v_setupgrade_si", 'STUG', n_setupgrade);
    cl->AddCmd("s_getupgrade_v", 'GTUG', n_getupgrade);
    cl->AddCmd("v_setdowngrade_si", 'STDG', n_setdowngrade);
    cl->AddCmd("s_getdowngrade_v", 'GTDG', n_getdowngrade);
    cl->AddCmd("v_setresourcename_s", 'STRN', n_setresourcename);
    cl->AddCmd("s_getresourcename_v", 'GTRN', n_getresourcename);
    cl->AddCmd("v_setlivingqualityinfluence_i", 'STLI', n_setlivingqualityinfluence);
    cl->AddCmd("i_getlivingqualityinfluence_v", 'GTLI', n_getlivingqualityinfluence);
    cl->AddCmd("v_setlivingqualityinfluencerange_f", 'SLIR', n_setlivingqualityinfluencerange);
    cl->AddCmd("f_getlivingqualityinfluencerange_v", 'GLIR', n_getlivingqualityinfluencerange);
    cl->AddCmd("v_setproductivityinfluence_f", 'STPI', n_setproductivityinfluence);
    cl->AddCmd("f_getproductivityinfluence_v", 'GTPI', n_getproductivityinfluence);
    cl->AddCmd("v_setproductivityinfluencerange_f", 'STPR', n_setproductivityinfluencerange);
    cl->AddCmd("f_getproductivityinfluencerange_v", 'GTPR', n_getproductivityinfluencerange);
    cl->AddCmd("v_setidlesound_s", 'SIDS', n_setidlesound);
    cl->AddCmd("s_getidlesound_v", 'GIDS', n_getidlesound);
    cl->AddCmd("v_setworkingsound_s", 'SWKS', n_setworkingsound);
    cl->AddCmd("s_getworkingsound_v", 'GWKS', n_getworkingsound);
    cl->AddCmd("v_setbuildsound_s", 'SBDS', n_setbuildsound);
    cl->AddCmd("s_getbuildsound_v", 'GBDS', n_getbuildsound);
    cl->AddCmd("v_setwrecksound_s", 'SWCS', n_setwrecksound);
    cl->AddCmd("s_getwrecksound_v", 'GWCS', n_getwrecksound);
    cl->AddCmd("v_setdumbsound_s", 'SDUS', n_setdumbsound);
    cl->AddCmd("s_getdumbsound_v", 'GDUS', n_getdumbsound);
    cl->AddCmd("v_setyeardependency_i", 'SYDP', n_setyeardependency);
    cl->AddCmd("i_getyeardependency_v", 'GYDP', n_getyeardependency);
    cl->AddCmd("v_setrenapercentdependency_i", 'SRPD', n_setrenapercentdependency);
    cl->AddCmd("i_getrenapercentdependency_v", 'GRPD', n_getrenapercentdependency);
    cl->EndCmds();
}

//------------------------------------------------------------------------------
//  Saving: the order of a template file's first block.

static void PutString(xPersistServer* ps, xRoot* o, xFourCC id, const char* s)
{
    // Each helper fetches the command by id for o, fills in the arguments in the order the command
    // reads them, and hands the command back to the persist server.
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetS(s);
    ps->PutCmd(cmd);
}

static void PutInt(xPersistServer* ps, xRoot* o, xFourCC id, int v)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetI(v);
    ps->PutCmd(cmd);
}

static void PutFloat(xPersistServer* ps, xRoot* o, xFourCC id, float v)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetF(v);
    ps->PutCmd(cmd);
}

static void PutStringInt(xPersistServer* ps, xRoot* o, xFourCC id, const char* s, int v)
{
    xCmd* cmd = ps->GetCmd(o, id);
    cmd->In()->SetS(s);
    cmd->In()->SetI(v);
    ps->PutCmd(cmd);
}

// Only a sound that has a name is written.
static void PutSound(xPersistServer* ps, xRoot* o, xFourCC id, const AudioObject& sound)
{
    // An empty name is not written, so on load that sound keeps the name it already had.
    if (!sound.GetSoundName().IsEmpty()) PutString(ps, o, id, sound.GetSoundName().Get());
}

bool Structure::SaveCmds(xPersistServer* ps)
{
    // The base class's commands come first, and a failure there writes nothing of this block.
    if (!xRoot::SaveCmds(ps)) return false;
    PutString(ps, this, 'STVR', this->visual.GetResourceName().Get());
    PutString(ps, this, 'STBA', this->buildAnimVisual.GetResourceName().Get());
    PutString(ps, this, 'STWA', this->wreckAnimVisual.GetResourceName().Get());
    PutString(ps, this, 'SWKR', this->workingVisual.GetResourceName().Get());

    // The times are written as floats, so a value finer than float precision comes back rounded on
    // load; CopyTemplateValues casts them the same way.
    PutFloat(ps, this, 'SBAT', (float)this->buildAnimationTime);
    PutFloat(ps, this, 'SWAT', (float)this->wreckAnimationTime);

    xCmd* cmd = ps->GetCmd(this, 'STFP');
    // The current footprint is saved, height before width, as the command reads them.
    cmd->In()->SetI(this->currentFootprint.GetHeight());
    cmd->In()->SetI(this->currentFootprint.GetWidth());
    ps->PutCmd(cmd);

    PutString(ps, this, 'STSP', StructureSpecialization::ToString(this->specialization));

    PutInt(ps, this, 'STCC', this->constructionCosts);
    PutInt(ps, this, 'STWC', this->wreckingCosts);
    PutInt(ps, this, 'STMC', this->maintenanceCosts);

    cmd = ps->GetCmd(this, 'STSG');
    cmd->In()->SetB(this->strictGroundDependencies);
    ps->PutCmd(cmd);

    // One command per listed ground type, written by name; on load each name maps back through
    // StringToType, and a repeat is refused.
    for (int i = 0; i < this->groundDependencies.Size(); i++) {
        PutString(ps, this, 'ADGD', Ground::TypeToString(this->groundDependencies[i]));
    }
    for (int i = 0; i < this->structureDependencies.Size(); i++) {
        PutString(ps, this, 'ADSD', StructureSpecialization::ToString(this->structureDependencies[i]));
    }

    PutInt(ps, this, 'SYDP', this->yearDependency);
    PutInt(ps, this, 'SRPD', this->renaPercentDependency);

    // Name and index travel in one command, because the set command reads both.
    PutStringInt(ps, this, 'STUG', this->upgrade.Get(), this->upgradeIndex);
    PutStringInt(ps, this, 'STDG', this->downgrade.Get(), this->downgradeIndex);

    PutString(ps, this, 'STRN', this->resourceName.Get());

    // The influences are written as stored; on load a negative living-quality range is refused by
    // its command.
    PutInt(ps, this, 'STLI', this->livingQualityInfluence);
    PutFloat(ps, this, 'SLIR', this->livingQualityInfluenceRange);
    PutFloat(ps, this, 'STPI', this->productivityInfluence);
    PutFloat(ps, this, 'STPR', this->productivityInfluenceRange);

    PutSound(ps, this, 'SIDS', this->idleSound);
    PutSound(ps, this, 'SWKS', this->workingSound);
    PutSound(ps, this, 'SBDS', this->buildSound);
    PutSound(ps, this, 'SWCS', this->wreckSound);
    PutSound(ps, this, 'SDUS', this->dumbSound);
    return true;
}

//------------------------------------------------------------------------------
//  Copying a template: what SaveCmds and the set commands above do
//  together, in the same order, with the values passing through the same
//  argument types.

namespace {
bool InRange(double value, double lo, double hi)
{
    // Finite and inside the bounds, so NaN and infinities fail; every int converts to double
    // exactly, which keeps the int checks exact too.
    return std::isfinite(value) && (value >= lo) && (value <= hi);
}

// The specialization a key names (first match), or -1.
int SpecializationOfKey(const char* key)
{
    // Lowest index first, like SpecializationArg, but it returns -1 without a command to fail.
    for (int i = 0; i < StructureSpecialization::NumSpecializations; i++) {
        if (0 == strcmp(key, StructureSpecialization::ToString(i))) return i;
    }
    return -1;
}

// The specialization that spec's key names, as a command given that key
// finds it. The keys are fixed, so the answers are worked out once: every
// street, track and building copies its template's.
int SpecializationOfKeyOf(int spec)
{
    // Built once, on the first call, by asking for each specialization which index its key first
    // names; if two specializations shared a key, both would map to the lower index.
    static const std::vector<int> firsts = [] {
        std::vector<int> v(StructureSpecialization::NumSpecializations);
        for (int i = 0; i < StructureSpecialization::NumSpecializations; i++) {
            v[i] = SpecializationOfKey(StructureSpecialization::ToString(i));
        }
        return v;
    }();
    // A value outside the table is refused: the script way then meets it.
    if ((spec < 0) || (spec >= (int)firsts.size())) return -1;
    // When every key is distinct, the answer is spec itself.
    return firsts[spec];
}
} // namespace

bool Structure::CopyTemplateValues(const Structure& t)
{
    // Shared before any check, so a copy that returns false later still holds the template's
    // looks; every false return leaves in place the values set before it.
    this->visual.ShareResource(t.visual, true);
    this->buildAnimVisual.ShareResource(t.buildAnimVisual, true);
    this->wreckAnimVisual.ShareResource(t.wreckAnimVisual, true);
    this->workingVisual.ShareResource(t.workingVisual, true);

    // Cast to float first, as SaveCmds writes the times and the command reads them, so the copy
    // gets the values a save followed by a load would give.
    const float buildTime = (float)t.buildAnimationTime;
    const float wreckTime = (float)t.wreckAnimationTime;
    if (!InRange(buildTime, 0.0, FLT_MAX) || !InRange(wreckTime, 0.0, FLT_MAX)) return false;
    this->SetBuildAnimationTime(buildTime);
    this->SetWreckAnimationTime(wreckTime);

    const int h = t.currentFootprint.GetHeight();
    const int w = t.currentFootprint.GetWidth();
    // Same bounds as the command, so a template footprint 0 wide refuses the copy.
    if (!InRange(h, 1, INT32_MAX) || !InRange(w, 1, INT32_MAX)) return false;
    this->SetFootprint(h, w);

    const int spec = SpecializationOfKeyOf(t.specialization);
    if (spec < 0) return false;
    this->SetSpecialization(spec);

    // Construction and maintenance costs are bounded like their commands; wrecking costs pass
    // unchecked, as they do through the command.
    if (!InRange(t.constructionCosts, 0, INT32_MAX) || !InRange(t.maintenanceCosts, 0, INT32_MAX)) return false;
    this->SetConstructionCosts(t.constructionCosts);
    this->SetWreckingCosts(t.wreckingCosts);
    this->SetMaintenanceCosts(t.maintenanceCosts);
    this->SetStrictGroundDependencies(t.strictGroundDependencies);

    for (int i = 0; i < t.groundDependencies.Size(); i++) {
        // The type goes through its name and back, as a saved file's would, so a type whose name
        // StringToType does not know arrives as grass, and a repeat after mapping refuses the
        // copy.
        const int type = Ground::StringToType(xString(Ground::TypeToString(t.groundDependencies[i])));
        // The test runs against this structure's list as it stands, including any types it held
        // before the copy.
        if (this->HasGroundDependency(type)) return false;
        this->AddGroundDependency(type);
    }
    for (int i = 0; i < t.structureDependencies.Size(); i++) {
        const int dep = SpecializationOfKeyOf(t.structureDependencies[i]);
        if ((dep < 0) || this->HasStructureDependency(dep)) return false;
        this->AddStructureDependency(dep);
    }
    this->SetYearDependency(t.yearDependency);
    this->SetRenaPercentDependency(t.renaPercentDependency);

    // The indexes follow the commands' 0-or-more rule, while the names are copied without the
    // commands' text check.
    if (!InRange(t.upgradeIndex, 0, INT32_MAX) || !InRange(t.downgradeIndex, 0, INT32_MAX)) return false;
    this->SetUpgrade(t.upgrade.Get(), t.upgradeIndex);
    this->SetDowngrade(t.downgrade.Get(), t.downgradeIndex);
    this->SetResourceName(t.resourceName.Get());

    const float lqRange = t.livingQualityInfluenceRange;
    const float productivity = t.productivityInfluence;
    const float productivityRange = t.productivityInfluenceRange;
    // Same bounds as the three float commands; the living-quality influence itself has no bound
    // there either.
    if (!InRange(lqRange, 0.0, FLT_MAX) || !InRange(productivity, -FLT_MAX, FLT_MAX) ||
        !InRange(productivityRange, -FLT_MAX, FLT_MAX)) {
        return false;
    }
    // Set without the setters' word to the registry: a fresh structure is
    // in no influence index yet.
    this->livingQualityInfluence = t.livingQualityInfluence;
    this->livingQualityInfluenceRange = lqRange;
    this->productivityInfluence = productivity;
    this->productivityInfluenceRange = productivityRange;

    const AudioObject* from[] = {&t.idleSound, &t.workingSound, &t.buildSound, &t.wreckSound, &t.dumbSound};
    AudioObject* to[] = {&this->idleSound, &this->workingSound, &this->buildSound, &this->wreckSound, &this->dumbSound};
    // Five sounds, in the order SaveCmds writes them; an empty name is skipped, so the copy keeps
    // its own sound name, as loading a save would.
    for (int i = 0; i < 5; i++) {
        if (!from[i]->GetSoundName().IsEmpty()) to[i]->SetSoundName(from[i]->GetSoundName().Get());
    }
    return true;
}
