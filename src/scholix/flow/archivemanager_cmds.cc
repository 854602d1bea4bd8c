//------------------------------------------------------------------------------
//  ArchiveManager script commands. Lists come back in list order.
//------------------------------------------------------------------------------
#include "scholix/flow/archivemanager.h"
#include "kernel/xcmd.h"
#include "kernel/xcmdcheck.h"

static ArchiveManager* Self(void* o)
{
    // The handlers get the object as void*, so it is cast through xRoot, the class it was
    // registered as.
    return static_cast<ArchiveManager*>(static_cast<xRoot*>(o));
}

// The commands that take one event name share their check.
template <class R> static void WithName(void* o, xCmd* cmd, R (ArchiveManager::*op)(const xString&))
{
    // The operation runs only when x_cmdtext accepts the argument as an event name; otherwise
    // nothing is called.
    const char* name = cmd->In()->GetS();
    if (x_cmdtext(cmd, name, "event name")) (Self(o)->*op)(xString(name));
}

static void n_addincoming(void* o, xCmd* cmd)
{
    WithName(o, cmd, &ArchiveManager::AddIncoming);
}

static void n_remincoming(void* o, xCmd* cmd)
{
    WithName(o, cmd, &ArchiveManager::RemoveIncoming);
}

static void SetList(xCmd* cmd, const xArray<xString>& names)
{
    // The list keeps the order of the names; an empty array gives a null list with size 0.
    const int num = names.Size();
    xArg* list = (num > 0) ? new xArg[num] : nullptr;
    for (int i = 0; i < num; i++) list[i].SetS(names[i].Get());
    cmd->Out()->SetL(list, num);
}

static void n_getincomingevents(void* o, xCmd* cmd)
{
    SetList(cmd, Self(o)->GetIncomingEvents());
}

static void n_getarchivedevents(void* o, xCmd* cmd)
{
    SetList(cmd, Self(o)->GetArchivedEvents());
}

static void n_hasincomingevent(void* o, xCmd* cmd)
{
    // True when at least one event waits in the incoming list.
    cmd->Out()->SetB(Self(o)->GetIncomingEvents().Size() > 0);
}

static void n_moveeventtoarchive(void* o, xCmd* cmd)
{
    WithName(o, cmd, &ArchiveManager::MoveEventToArchive);
}

static void n_openarchivebrowser(void* o, xCmd*)
{
    Self(o)->OpenArchiveWindow();
}

static void n_openeventwindow(void* o, xCmd* cmd)
{
    WithName(o, cmd, &ArchiveManager::OpenEventWindow);
}

static void n_openincomingwindow(void* o, xCmd*)
{
    Self(o)->OpenIncomingWindow();
}

void ArchiveManager_initcmds(xClass* cl)
{
    // In each command name, the prefix matches the output its handler sets (v none, l a list, b a
    // bool) and the suffix its input (s one string, v none).
    cl->BeginCmds();
    cl->AddCmd("v_addincoming_s", 'ADIN', n_addincoming);
    cl->AddCmd("v_remincoming_s", 'RMIN', n_remincoming);
    cl->AddCmd("l_getincomingevents_v", 'GIEV', n_getincomingevents);
    cl->AddCmd("l_getarchivedevents_v", 'GAEV', n_getarchivedevents);
    cl->AddCmd("b_hasincomingevent_v", 'HIEV', n_hasincomingevent);
    cl->AddCmd("v_moveeventtoarchive_s", 'MVTA', n_moveeventtoarchive);
    cl->AddCmd("v_openarchivebrowser_v", 'OPAB', n_openarchivebrowser);
    cl->AddCmd("v_openeventwindow_s", 'OPEW', n_openeventwindow);
    cl->AddCmd("v_openincomingwindow_v", 'OPIW', n_openincomingwindow);
    cl->EndCmds();
}
