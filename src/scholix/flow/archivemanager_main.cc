//------------------------------------------------------------------------------
//  ArchiveManager
//------------------------------------------------------------------------------
#include "scholix/flow/archivemanager.h"
#include "scholix/flow/eventmanager.h"
#include "scholix/flow/eventview.h"
#include "gui/xguiserver.h"
#include "kernel/xkernelserver.h"

X_IMPLEMENT_SINGLETON_CLASS(ArchiveManager, "xroot");

ArchiveManager* ArchiveManager::Singleton = nullptr;

// The event manager and the GUI server are referenced by path and resolved only when needed.
ArchiveManager::ArchiveManager()
    : refEventManager("/game/game/event"),
      refGuiServer("/sys/servers/gui"),
      isOpen(false),
      incomingEvents(0, 16),
      archivedEvents(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

ArchiveManager::~ArchiveManager()
{
    // Closing first keeps the assertion in Close satisfied; unlike the other singletons, Singleton
    // is cleared here without an assertion.
    if (this->isOpen) this->Close();
    Singleton = nullptr;
}

ArchiveManager* ArchiveManager::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void ArchiveManager::Open()
{
    x_assert(!this->isOpen);
    this->isOpen = true;
}

void ArchiveManager::Close()
{
    x_assert(this->isOpen);
    this->isOpen = false;
}

void ArchiveManager::AddIncoming(const xString& name)
{
    // Names are appended as they come, duplicates included.
    this->incomingEvents.Append(name);
}

void ArchiveManager::RemoveIncoming(const xString& name)
{
    // Only the first matching entry is removed; a name that is missing leaves the list unchanged.
    for (int i = 0; i < this->incomingEvents.Size(); i++) {
        if (this->incomingEvents[i] == name) {
            this->incomingEvents.Erase(i);
            return;
        }
    }
}

void ArchiveManager::MoveEventToArchive(const xString& name)
{
    // The name may be an entry of the incoming list: copied first.
    xString n = name;
    // The name is moved even if it was not in the incoming list, so it is always appended to the
    // archive.
    this->RemoveIncoming(n);
    this->archivedEvents.Append(n);
}

xGuiServer* ArchiveManager::GuiFor(const char* className, const char* what)
{
    // A GUI server is returned only when the path resolves to an open xguiserver and the window
    // class is registered; otherwise a message is printed and null returned.
    xRoot* o = this->refGuiServer.TryResolve();
    xGuiServer* gui = (o && o->IsA("xguiserver")) ? static_cast<xGuiServer*>(o) : nullptr;
    if (!gui || !gui->IsOpen()) {
        x_printf("ArchiveManager: no open GUI server, %s not shown\n", what);
        return nullptr;
    }
    if (!xKernelServer::Instance()->FindClass(className)) {
        x_printf("ArchiveManager: no window class '%s', %s not shown\n", className, what);
        return nullptr;
    }
    return gui;
}

xGuiWidget* ArchiveManager::OpenArchiveWindow()
{
    xGuiServer* gui = this->GuiFor("xarchivewindow", "the archive");
    return gui ? gui->NewWindow("xarchivewindow", true) : nullptr;
}

bool ArchiveManager::OpenEventWindow(const xString& name)
{
    // Scripts and saved games name the event: one the table lacks opens
    // nothing instead of ending the game.
    xRoot* o = this->refEventManager.TryResolve();
    EventManager* events = (o && o->IsA("eventmanager")) ? static_cast<EventManager*>(o) : nullptr;
    const Event* event = events ? events->FindEvent(name) : nullptr;
    if (!event) {
        x_printf("ArchiveManager: no event '%s' in the event table, no window opened\n", name.Get());
        return false;
    }
    xString what;
    what.Format("the message '%s'", name.Get());
    xGuiServer* gui = this->GuiFor("xeventwindow", what.Get());
    if (!gui) return false;
    xGuiWidget* window = gui->NewWindow("xeventwindow", false);
    EventView* view = dynamic_cast<EventView*>(window);
    // A window of class xeventwindow must be an EventView; the event is set on it before it is
    // shown.
    x_assert(view);
    view->SetEvent(*event);
    window->Show();
    return true;
}

void ArchiveManager::OpenIncomingWindow()
{
    // Takes the most recently added incoming event.
    if (0 == this->incomingEvents.Size()) return;
    // The name is copied before MoveEventToArchive erases the list entry it came from; the event
    // is archived even if its window then fails to open.
    xString name = this->incomingEvents.Back();
    this->MoveEventToArchive(name);
    this->OpenEventWindow(name);
}
