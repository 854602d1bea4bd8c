/*
 * Represents one registered class: its name, its superclass chain, its instance counts and its
 * script commands. Superclass links are reference-counted through AddRef and RemRef. Creating and
 * destroying instances updates the counts of the class and of every ancestor. Commands are
 * registered by calling BeginCmds, then AddCmd for each command, then EndCmds. EndCmds builds an
 * id table holding this class's commands and every inherited one, and reports duplicate ids.
 */
#include "kernel/xclass.h"
#include "kernel/xkernelserver.h"

xClass::xClass(const char* name, xKernelServer* ks, xClassInitFunc initFunc, xClassNewFunc newFunc)
    : xHashNode(name), kernelServer(ks), superClass(nullptr), cmdList(nullptr), cmdTable(nullptr),
      refCount(0), instanceSize(0), singleton(false), numInstances(0), initFunction(initFunc), newFunction(newFunc)
{
    if (this->initFunction) {
        // The init function runs during construction, so it can already register commands for this
        // class.
        this->initFunction(this, ks);
    }
}

xClass::~xClass()
{
    if (this->superClass) {
        // Releases the reference that SetSuperClass took.
        this->superClass->RemRef();
        this->superClass = nullptr;
    }
    x_assert(0 == this->superClass);
    // The count must be zero, meaning no subclass or other holder still references this class.
    x_assert(0 == this->refCount);
    if (this->cmdList) {
        xHashNode* n;
        while (nullptr != (n = this->cmdList->RemHead())) {
            // Each class owns the prototypes in its own list and deletes them. cmdTable only
            // points into the lists of this class and its ancestors, so deleting the table frees
            // no prototypes.
            delete static_cast<xCmdProto*>(n);
        }
        delete this->cmdList;
        this->cmdList = nullptr;
    }
    delete this->cmdTable;
    this->cmdTable = nullptr;
}

void xClass::SetSuperClass(xClass* cl)
{
    if (this->superClass) this->superClass->RemRef();
    this->superClass = cl;
    // The new superclass gains its reference before any later release, and null is allowed.
    if (cl) cl->AddRef();
}

bool xClass::IsA(const xClass* cl) const
{
    // The walk starts at this class itself, so a class IsA itself.
    for (const xClass* c = this; c; c = c->superClass) {
        if (c == cl) return true;
    }
    return false;
}

xRoot* xClass::NewObject()
{
    xRoot* obj = static_cast<xRoot*>(this->newFunction ? this->newFunction() : nullptr);
    // A class without a new function cannot create objects; the assertion catches it.
    x_assert(obj);
    obj->SetClass(this);
    this->InstanceCreated();
    return obj;
}

void xClass::InstanceCreated()
{
    // Every ancestor counts descendant instances too. For C derived from B derived from A, one new
    // C raises the counts of C, B and A each by one.
    for (xClass* c = this; c; c = c->superClass) c->numInstances++;
}

void xClass::InstanceDestroyed()
{
    for (xClass* c = this; c; c = c->superClass) {
        x_assert(c->numInstances > 0);
        c->numInstances--;
    }
}

const xClass* xClass::FindOccupiedSingleton() const
{
    for (const xClass* c = this; c; c = c->superClass) {
        // Returns the nearest class in the chain, starting with this one, that is marked singleton
        // and already has an instance.
        if (c->singleton && c->numInstances > 0) return c;
    }
    return nullptr;
}

void xClass::BeginCmds()
{
    x_assert(0 == this->cmdTable);
    x_assert(0 == this->cmdList);
    // Deeper classes inherit more commands: more buckets.
    int numBuckets = 0;
    // Sixteen buckets are added per level, so a class two levels below the root gets 48.
    for (xClass* c = this; c; c = c->superClass) numBuckets += 16;
    this->cmdList = new xHashList(numBuckets);
}

void xClass::AddCmd(const char* proto_def, xFourCC id, xCmdProc cmd_proc)
{
    x_assert(proto_def);
    x_assert(id);
    x_assert(cmd_proc);
    x_assert(this->cmdList);
    xCmdProtoNative* cp = new xCmdProtoNative(proto_def, id, cmd_proc);
    x_assert(cp);
    this->cmdList->AddTail(cp);
}

void xClass::EndCmds()
{
    x_assert(0 == this->cmdTable);
    x_assert(this->cmdList);
    // The first pass only counts entries, to size the table before the second pass fills it.
    int num = 0;
    for (xClass* c = this; c; c = c->superClass) {
        if (c->cmdList) {
            for (xHashNode* n = c->cmdList->GetHead(); n; n = n->GetSucc()) num++;
        }
    }
    this->cmdTable = new xKeyArray<xCmdProto*>(num);
    // The table holds this class's commands followed by those of its ancestors.
    for (xClass* c = this; c; c = c->superClass) {
        if (c->cmdList) {
            for (xHashNode* n = c->cmdList->GetHead(); n; n = n->GetSucc()) {
                xCmdProto* cp = static_cast<xCmdProto*>(n);
                this->cmdTable->Add((int)cp->GetId(), cp);
            }
        }
    }
    for (int i = 0; i + 1 < this->cmdTable->Size(); i++) {
        xCmdProto* a = this->cmdTable->GetElementAt(i);
        xCmdProto* b = this->cmdTable->GetElementAt(i + 1);
        // Equal ids are looked for only among neighbouring entries. An inherited id reused by a
        // subclass is reported here.
        if (a->GetId() == b->GetId()) {
            x_error("Command id collision in class '%s'\ncmd '%s' and cmd '%s' both have id '0x%lx'\n",
                    this->GetName(), a->GetName(), b->GetName(), (unsigned long)a->GetId());
        }
    }
}

xCmdProto* xClass::FindCmdByName(const char* name)
{
    x_assert(name);
    for (xClass* c = this; c; c = c->superClass) {
        if (c->cmdList) {
            xHashNode* n = c->cmdList->Find(name);
            // Name lookup searches this class first, so a subclass command hides an ancestor's
            // command of the same name.
            if (n) return static_cast<xCmdProto*>(n);
        }
    }
    return nullptr;
}

xCmdProto* xClass::FindCmdById(xFourCC id)
{
    for (xClass* c = this; c; c = c->superClass) {
        if (c->cmdTable) {
            // The first class with a table decides the result, since that table already contains
            // inherited commands. An empty table returns null without a lookup.
            if (c->cmdTable->Size() == 0) return nullptr;
            int index = c->cmdTable->FindIndex((int)id);
            return (index >= 0) ? c->cmdTable->GetElementAt(index) : nullptr;
        }
    }
    return nullptr;
}
