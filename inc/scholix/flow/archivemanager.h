#ifndef SCHOLIX_ARCHIVEMANAGER_H
#define SCHOLIX_ARCHIVEMANAGER_H
//------------------------------------------------------------------------------
//  ArchiveManager (class "archivemanager", "/game/game/archive"): the event
//  messages that reached the player, as event names of the event table: an
//  incoming list of messages not opened yet (oldest first) and an archived
//  list of opened ones (in the order they were read). A name may stand
//  more than once in either list. The saved game carries both lists; the
//  manager itself saves nothing.
//
//  A message counts as read the moment its window opens: OpenIncomingWindow
//  archives the newest incoming name and opens its event window.
//
//  Windows are made by class name through the GUI server ("xeventwindow",
//  reached through EventView, and "xarchivewindow"), so the game flow does
//  not link the game windows. A name the event table lacks, or a run
//  without GUI, opens nothing and says so in the log.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xarray.h"
#include "util/xstring.h"

class xGuiServer;
class xGuiWidget;

class ArchiveManager : public xRoot {
public:
    ArchiveManager();
    virtual ~ArchiveManager();
    static ArchiveManager* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    void Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    void AddIncoming(const xString& name);
    // Removes the first equal entry; nothing when there is none.
    void RemoveIncoming(const xString& name);
    // Removes the first equal incoming entry (when there is one) and
    // appends the name to the archive (always).
    void MoveEventToArchive(const xString& name);
    const xArray<xString>& GetIncomingEvents() const { return this->incomingEvents; }
    const xArray<xString>& GetArchivedEvents() const { return this->archivedEvents; }

    // Creates and shows the archive list window; null without a GUI.
    xGuiWidget* OpenArchiveWindow();
    // Opens the event window of the named event with a copy of it; true
    // when a window was opened.
    bool OpenEventWindow(const xString& name);
    // Archives the newest incoming name and opens its window; nothing when
    // no message is incoming.
    void OpenIncomingWindow();

private:
    static ArchiveManager* Singleton;

    // The GUI server, when it is open and the class can be made; else
    // null with a log line naming what was to be opened.
    xGuiServer* GuiFor(const char* className, const char* what);

    // Checked for their class where they are used: a script may have put
    // another object at either path.
    xAutoRef<xRoot> refEventManager;
    xAutoRef<xRoot> refGuiServer;
    bool isOpen;
    xArray<xString> incomingEvents;
    xArray<xString> archivedEvents;
};

#endif
