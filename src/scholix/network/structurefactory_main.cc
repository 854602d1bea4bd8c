//------------------------------------------------------------------------------
//  StructureFactory
//------------------------------------------------------------------------------
#include "scholix/network/structurefactory.h"
#include "scholix/network/street.h"
#include "scholix/network/track.h"
#include "scholix/network/bridge.h"
#include "scholix/buildings/structure.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/buildings/building.h"
#include "scholix/buildings/researchestablishment.h"
#include "scholix/economy/product.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xdirectory.h"
#include "xml/xxmlspreadsheet.h"
#include "xml/xxmltable.h"
#include "scholix/economy/shippedtables.h"
#include "scholix/network/lane.h"
#include <cstring>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(StructureFactory, "xroot");

// The constructor sets this pointer and the destructor clears it. Instance asserts it is set.
StructureFactory* StructureFactory::Singleton = 0;

namespace {
const char* const kTemplatesFolder = "data:buildings";
const int kNumProductSlots = 5;

// A cell holding "<invalid>" counts as empty, like a blank one.
bool IsEmptyCell(const xString& text)
{
    return text.IsEmpty() || (text == "<invalid>");
}

// A name that is one object's own: no path separator, not "." or "..".
bool IsPlainName(const xString& name)
{
    // Such a name can be given to a new object directly, without resolving a path.
    return !name.IsEmpty() && (name.FindChar('/') < 0) && (name != ".") && (name != "..");
}

// The file name part of a directory entry: the text after the last "/",
// "\" or ":".
const char* FilePart(const char* entry)
{
    // The part moves past each separator, so "data:buildings/house.x" gives "house.x". An entry
    // with no separator is returned whole.
    const char* part = entry;
    for (const char* p = entry; *p; p++) {
        if (('/' == *p) || ('\\' == *p) || (':' == *p)) part = p + 1;
    }
    return part;
}
}

StructureFactory::StructureFactory() : templatesLoaded(false)
{
    // Only one factory may exist at a time. The six classes are looked up once here, and each must
    // be registered, or the constructor asserts.
    x_assert(0 == Singleton);
    Singleton = this;
    xKernelServer* ks = xKernelServer::Instance();
    this->buildingClass = ks->FindClass("building");
    this->researchEstablishmentClass = ks->FindClass("researchestablishment");
    this->residenceClass = ks->FindClass("residence");
    x_assert(this->buildingClass != 0);
    x_assert(this->researchEstablishmentClass != 0);
    x_assert(this->residenceClass != 0);
    this->streetClass = ks->FindClass("street");
    x_assert(this->streetClass != 0);
    this->trackClass = ks->FindClass("track");
    x_assert(this->trackClass != 0);
    this->bridgeClass = ks->FindClass("bridge");
    x_assert(this->bridgeClass != 0);
}

StructureFactory::~StructureFactory()
{
    x_assert(Singleton);
    Singleton = 0;
}

StructureFactory* StructureFactory::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void StructureFactory::SetRootOfStructures(xRoot* v)
{
    x_assert(v != 0);
    // The factory keeps a reference, so GetRootOfStructures asserts when the root has been deleted
    // since.
    this->refRootOfStructures = v;
}

xRoot* StructureFactory::GetRootOfStructures() const
{
    x_assert(this->refRootOfStructures.isvalid());
    return this->refRootOfStructures.Get();
}

//------------------------------------------------------------------------------
//  loading

void StructureFactory::LoadStructures(const xString& filename)
{
    // Every existing template is released first, so a reload replaces the whole set. The scripts
    // must run before the table, because each table row looks up a template the scripts made.
    // templatesLoaded is false during each phase.
    x_assert(!filename.IsEmpty());
    xRoot* root = this->GetRootOfStructures();
    xRoot* child;
    while (0 != (child = root->GetHead())) {
        child->Remove();
        child->Release();
    }
    this->templatesLoaded = false;
    this->LoadTemplateScripts();
    this->templatesLoaded = true;

    this->templatesLoaded = false;
    this->LoadTable(filename);
    this->CheckBasicSupplyNeeds();
    this->templatesLoaded = true;
}

void StructureFactory::LoadTemplateScripts()
{
    xKernelServer* ks = xKernelServer::Instance();
    // With the root of structures as the working object, each loaded script creates its object
    // below that root.
    ks->PushCwd(this->GetRootOfStructures());
    xDirectory* dir = xFileServer2::Instance()->NewDirectoryObject();
    // A missing or empty template folder is fatal.
    if (!dir->Open(kTemplatesFolder)) {
        x_error("Directory `%s' does not exists. Aborting.\n", kTemplatesFolder);
    }
    if (dir->IsEmpty()) {
        x_error("Directory `%s' is empty. Aborting.\n", kTemplatesFolder);
    }
    do {
        // Inside a do-while, continue jumps to the loop condition, so skipped entries still
        // advance to the next one.
        if (xDirectory::DIRECTORY == dir->GetEntryType()) continue;
        xString fileName(FilePart(dir->GetEntryName()));
        const char* dot = strrchr(fileName.Get(), '.');
        // Only names ending in exactly ".x" after their last dot are loaded. "house.xml" and names
        // without a dot are skipped.
        if ((0 == dot) || (0 != strcmp(dot + 1, "x"))) continue;
        xString stem;
        stem.Set(fileName.Get(), int(dot - fileName.Get()));
        xString path(kTemplatesFolder);
        path += "/";
        path += fileName;
        // The object takes the file's stem as its name and resource name, e.g. "factory.x" becomes
        // "factory".
        Structure* newStructure = static_cast<Structure*>(ks->LoadAs(path.Get(), stem.Get()));
        x_assert(newStructure != 0);
        newStructure->SetResourceName(stem.Get());
    } while (dir->SetToNextEntry());
    dir->Close();
    delete dir;
    ks->PopCwd();
}

void StructureFactory::LoadTable(const xString& filename)
{
    // A broken table stops the game, saying whether the file is missing
    // or what is wrong with the file that is there.
    xString error;
    std::shared_ptr<const xXmlSpreadSheet> xmlSpreadSheet = ShippedWorkbook(filename.Get(), error);
    if (!xmlSpreadSheet) {
        // A missing file and an unreadable one end with different messages. x_error does not
        // return here, so the second call is reached only when the file exists.
        if (!xFileServer2::Instance()->FileExists(filename.Get())) {
            x_error("StructureFactory::LoadStructures(): File `%s' could not be found.\n", filename.Get());
        }
        x_error("StructureFactory::LoadStructures(): File `%s' is no readable workbook: %s.\n", filename.Get(),
                error.Get());
    }
    if (xmlSpreadSheet->NumTables() <= 0) {
        x_error("StructureFactory::LoadStructures(): File `%s' holds no worksheet.\n", filename.Get());
    }
    const xXmlTable* table = xmlSpreadSheet->GetTable(0);
    // Row 0 holds the column titles. Cells are read by title, so the order of the columns in the
    // workbook does not matter.
    for (int r = 1; r < table->NumRows(); r++) {
        const xString& name = table->Cell(r, "Name").GetText();
        // An empty or unknown name stops the load. FindTemplate also accepts a specialization name
        // in place of a resource name.
        Structure* t = IsEmptyCell(name) ? 0 : this->FindTemplate(name);
        if (0 == t) {
            x_error("StructureFactory::LoadStructures(): Don't found structure '%s' - row '%i'\n", name.Get(), r);
        }
        t->SetConstructionCosts(table->Cell(r, "Baukosten").GetInt());
        t->SetWreckingCosts(table->Cell(r, "Abrisskosten").GetInt());
        t->SetMaintenanceCosts(table->Cell(r, "Wartungskosten").GetInt());
        // The depth ("Tiefe") is passed before the width ("Breite").
        t->SetFootprint(table->Cell(r, "Tiefe").GetInt(), table->Cell(r, "Breite").GetInt());
        t->SetLivingQualityInfluenceRange(table->Cell(r, "WQ-Radius").GetFloat());
        t->SetLivingQualityInfluence(table->Cell(r, "WQ-Einfluss").GetInt());
        t->SetProductivityInfluenceRange(table->Cell(r, "Prod-Radius").GetFloat());
        t->SetProductivityInfluence(table->Cell(r, "Prod-Einfluss").GetFloat());
        // An empty sound cell leaves that sound as the template's script set it.
        static const struct {
            const char* column;
            AudioObject& (Structure::*sound)();
        } kSounds[] = {
            {"WorkingSound", &Structure::GetWorkingSound},
            {"IdleSound", &Structure::GetIdleSound},
            {"BuildSound", &Structure::GetBuildSound},
            {"WreckSound", &Structure::GetWreckSound},
            {"DumbSound", &Structure::GetDumbSound},
        };
        for (const auto& s : kSounds) {
            const xString& text = table->Cell(r, s.column).GetText();
            if (!IsEmptyCell(text)) (t->*s.sound)().SetSoundName(text.Get());
        }
        // Rows for structures that are not buildings stop after the common columns.
        if (!t->IsA(this->buildingClass)) continue;

        Building* b = static_cast<Building*>(t);
        const xString& endName = table->Cell(r, "Endprodukt Name").GetText();
        if (!IsEmptyCell(endName)) {
            Product p(Product::StringToType(endName.Get()));
            p.SetQuantity(table->Cell(r, "Endprodukt Menge").GetInt());
            b->SetOutgoingProduct(p);
        }
        // The product columns are numbered 1 to 5, e.g. "Produkt #2 Name" and "Produkt #2 Menge".
        // An empty name skips its slot, and a type listed twice for one building asserts.
        for (int n = 1; n <= kNumProductSlots; n++) {
            char nameTitle[32], quantityTitle[32];
            snprintf(nameTitle, sizeof(nameTitle), "Produkt #%d Name", n);
            snprintf(quantityTitle, sizeof(quantityTitle), "Produkt #%d Menge", n);
            const xString& key = table->Cell(r, nameTitle).GetText();
            if (IsEmptyCell(key)) continue;
            Product p(Product::StringToType(key.Get()));
            p.SetQuantity(table->Cell(r, quantityTitle).GetInt());
            x_assert(!b->HasIncomingProduct(p.GetType()));
            b->AddIncomingProduct(p);
        }
    }
    xmlSpreadSheet.reset();
}

// A basic-supply input with a need of 0 would divide the supply factor by
// zero on the first working day; the data is refused while loading.
void StructureFactory::CheckBasicSupplyNeeds() const
{
    // Only the template list is checked, so this must run after the table has set the inputs.
    for (xRoot* c = this->GetRootOfStructures()->GetHead(); c; c = c->GetSucc()) {
        if (!c->IsA(this->buildingClass)) continue;
        Building* b = static_cast<Building*>(c);
        for (int i = 0; i < b->GetNumIncomingProducts(); i++) {
            const Product& p = b->GetIncomingProduct(i);
            if (Building::IsBasicSupply(p.GetType()) && (p.GetQuantity() < 1)) {
                x_error("StructureFactory::LoadStructures(): structure '%s' needs 0 of '%s'\n",
                        b->GetResourceName().Get(), Product::TypeToString(p.GetType()));
            }
        }
    }
}

//------------------------------------------------------------------------------
//  lookups

namespace {
// The 32-bit FNV-1a hash of the name. An empty name gives the starting value, and a null text is
// treated as empty.
uint32_t NameHash(const xString& name)
{
    uint32_t h = 2166136261u;
    for (const char* p = name.Get(); p && *p; p++) h = (h ^ (unsigned char)*p) * 16777619u;
    return h;
}
} // namespace

// The index counts as current while the child count, first and last child and template revision
// all match what Reindex saw. A change that keeps all four the same is not noticed here.
bool StructureFactory::IndexIsCurrent(const xRoot* root) const
{
    const TemplateIndex& x = this->templateIndex;
    return (x.count == root->GetNumChildren()) && (x.revision == Structure::GetTemplateRevision()) &&
           (x.head == root->GetHead()) && (x.tail == root->GetTail());
}

void StructureFactory::Reindex(xRoot* root) const
{
    TemplateIndex& x = this->templateIndex;
    x.revision = Structure::GetTemplateRevision();
    x.count = root->GetNumChildren();
    x.head = root->GetHead();
    x.tail = root->GetTail();
    x.unique = true;
    // The table size is a power of two, at least 16 and at least twice the template count, so it
    // is at most half full and every probe ends at an empty slot. 20 templates give 16, then 32,
    // then 64.
    size_t size = 16;
    while (size < 2 * (size_t)x.count) size *= 2;
    x.slots.assign(size, TemplateSlot{nullptr, 0});
    const size_t mask = size - 1;
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        Structure* s = static_cast<Structure*>(c);
        const uint32_t hash = NameHash(s->GetResourceName());
        size_t i = hash & mask;
        // Linear probing. A second template with the same name still gets its own slot but clears
        // unique, which sends every lookup to the list walk.
        for (; x.slots[i].t; i = (i + 1) & mask) {
            if ((x.slots[i].hash == hash) && (x.slots[i].t->GetResourceName() == s->GetResourceName())) {
                x.unique = false;
            }
        }
        x.slots[i] = TemplateSlot{s, hash};
    }
}

Structure* StructureFactory::FindByResourceName(const xString& name) const
{
    xRoot* root = this->GetRootOfStructures();
    if (!this->IndexIsCurrent(root)) this->Reindex(root);
    const TemplateIndex& x = this->templateIndex;
    if (x.unique) {
        const uint32_t hash = NameHash(name);
        const size_t mask = x.slots.size() - 1;
        size_t i = hash & mask;
        // The probe ends at the matching slot or at the first empty one, whose template is null.
        for (; x.slots[i].t; i = (i + 1) & mask) {
            if ((x.slots[i].hash == hash) && (x.slots[i].t->GetResourceName() == name)) break;
        }
        // A template moved elsewhere in between is no template any more.
        Structure* t = x.slots[i].t;
        if (t && (t->GetParent() == root)) return t;
    }
    // No template of that name as indexed (or names twice): the list
    // itself answers, and the index is made anew when it missed one that
    // came in unseen.
    for (xRoot* c = root->GetHead(); c; c = c->GetSucc()) {
        if (static_cast<Structure*>(c)->GetResourceName() == name) {
            // A name found by the walk but missed by a unique index invalidates the index through
            // its count, so the next lookup rebuilds it.
            if (x.unique) this->templateIndex.count = -1;
            return static_cast<Structure*>(c);
        }
    }
    return 0;
}

Structure* StructureFactory::FindTemplate(const xString& name) const
{
    Structure* t = this->FindByResourceName(name);
    if (t) return t;
    // The specialization lookup is used as a fallback when no resource name matches.
    return this->FindTemplateBySpecialization(StructureSpecialization::FromString(name));
}

Structure* StructureFactory::FindTemplateOrNull(const xString& name) const
{
    Structure* t = this->FindByResourceName(name);
    if (t) return t;
    // A negative result means the name is no specialization, and the lookup gives 0 without
    // searching.
    int spec = StructureSpecialization::Find(name);
    return (spec < 0) ? 0 : this->FindTemplateBySpecialization(spec);
}

Structure* StructureFactory::FindTemplateBySpecialization(int spec) const
{
    for (xRoot* c = this->GetRootOfStructures()->GetHead(); c; c = c->GetSucc()) {
        // The first template in child order with that specialization wins.
        if (static_cast<Structure*>(c)->GetSpecialization() == spec) return static_cast<Structure*>(c);
    }
    return 0;
}

Structure* StructureFactory::FindResearchLabOrNull(int type) const
{
    for (xRoot* c = this->GetRootOfStructures()->GetHead(); c; c = c->GetSucc()) {
        // The class must match exactly. A subclass of the research establishment class is not
        // taken.
        if (c->GetClass() != this->researchEstablishmentClass) continue;
        ResearchEstablishment* lab = static_cast<ResearchEstablishment*>(c);
        if (lab->GetResearchArea() == type) return lab;
    }
    return 0;
}

Structure* StructureFactory::FindResearchLabByKnowledgeType(int type) const
{
    Structure* lab = this->FindResearchLabOrNull(type);
    // No lab is fatal. Callers that can do without one use FindResearchLabOrNull.
    if (!lab) x_error("StructureFactory::FindResearchLabByKnowledgeType(): no research lab for knowledge type!");
    return lab;
}

//------------------------------------------------------------------------------
//  creating

Structure* StructureFactory::CloneTo(Structure* t, const xString& name, xRoot* parent)
{
    // Streets, tracks and buildings are a town's pieces: they copy their
    // template's values directly, which gives the same piece as running
    // the template's script on it at a fraction of the cost. Anything
    // else, or a template with a value its commands would refuse, goes
    // the script way.
    xClass* cl = t->GetClass();
    // The quick copy applies only to exact street or track classes or to any building class, and
    // only to templates without children, since a copy of values brings no children along.
    const bool lane = (cl == this->streetClass) || (cl == this->trackClass);
    if ((lane || t->IsA(this->buildingClass)) && !t->GetHead()) {
        // A plain name is made right below the parent (no path to walk);
        // anything else goes through the kernel's path rules.
        xRoot* o;
        // The 1 counts the separator between the parent's full name and the new name, so the
        // finished full name fits the kernel's limit.
        if (IsPlainName(name) &&
            (parent->GetFullNameLength() + 1 + (uint)name.Length() <= xRoot::MaxFullNameLength)) {
            o = cl->NewObject();
            o->SetName(name.Get());
        } else {
            o = xKernelServer::Instance()->New(cl->GetName(), name.Get());
            x_assert(o);
            // The new object is taken out of where New placed it. It joins the parent only after
            // its values have been copied.
            o->Remove();
        }
        const bool copied = lane ? static_cast<Lane*>(o)->CopyTemplateValues(*static_cast<Lane*>(t))
                                 : static_cast<Building*>(o)->CopyTemplateValues(*static_cast<Building*>(t));
        if (copied) {
            parent->AddTail(o);
            o->Initialize();
            return static_cast<Structure*>(o);
        }
        // A refused copy releases the half-made object, and the template's script clone is made
        // instead.
        o->Release();
    }
    xRoot* result = t->Clone(name.Get());
    x_assert(result != 0);
    result->Remove();
    parent->AddTail(result);
    return static_cast<Structure*>(result);
}

Structure* StructureFactory::CloneOfClass(xClass* cl, const xString& templateName, const xString& name,
                                          xRoot* parent)
{
    x_assert(!templateName.IsEmpty());
    x_assert(!name.IsEmpty());
    x_assert(parent != 0);
    x_assert(this->refRootOfStructures.isvalid());
    Structure* t = this->FindTemplateOrNull(templateName);
    // An unknown template, or one of another class, gives 0 without creating anything.
    if ((0 == t) || !t->IsA(cl)) return 0;
    Structure* s = this->CloneTo(t, name, parent);
    // The instance records the template's object name, which may differ from the name it was asked
    // for by, e.g. a specialization name.
    if (s) s->SetTemplateName(t->GetName());
    return s;
}

Building* StructureFactory::CreateBuilding(const xString& templateName, const xString& name, xRoot* parent)
{
    Building* b = static_cast<Building*>(this->CloneOfClass(this->buildingClass, templateName, name, parent));
    // A building is always initialized as an instance. Streets and tracks are initialized only
    // when init is set.
    if (b) b->InitInstance();
    return b;
}

Street* StructureFactory::CreateStreet(const xString& templateName, const xString& name, xRoot* parent, bool init)
{
    Street* s = static_cast<Street*>(this->CloneOfClass(this->streetClass, templateName, name, parent));
    if (s && init) s->InitInstance();
    return s;
}

Track* StructureFactory::CreateTrack(const xString& templateName, const xString& name, xRoot* parent, bool init)
{
    Track* t = static_cast<Track*>(this->CloneOfClass(this->trackClass, templateName, name, parent));
    if (t && init) t->InitInstance();
    return t;
}

Bridge* StructureFactory::CreateBridge(const xString& templateName, const xString& name, xRoot* parent)
{
    Bridge* b = static_cast<Bridge*>(this->CloneOfClass(this->bridgeClass, templateName, name, parent));
    // The bridge needs the factory to resolve its piece templates. Without one, BuildPieces makes
    // no pieces.
    if (b) b->SetFactory(this);
    return b;
}
