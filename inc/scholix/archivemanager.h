#ifndef SCHOLIX_ARCHIVEMANAGER_H
#define SCHOLIX_ARCHIVEMANAGER_H
//------------------------------------------------------------------------------
//  ArchiveManager (class "archivemanager", one instance,
//  "/game/game/archive"): the event messages that reached the player, the
//  incoming ones not yet read and the archived ones. The game creates it
//  and opens it last; closing the game closes it.
//
//  This version opens and closes; the message lists, their windows and
//  their commands come with the message archive.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"

class ArchiveManager : public xRoot {
public:
    ArchiveManager();
    virtual ~ArchiveManager();
    static ArchiveManager* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // Asserts "!this->isOpen".
    void Open();
    // Asserts "this->isOpen".
    void Close();
    bool IsOpen() const { return this->isOpen; }

private:
    static ArchiveManager* Singleton;

    bool isOpen;
};

#endif
