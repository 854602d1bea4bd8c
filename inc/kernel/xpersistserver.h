#ifndef X_PERSISTSERVER_H
#define X_PERSISTSERVER_H
//------------------------------------------------------------------------------
//  xPersistServer (at "/sys/servers/persist"): saves objects as the script
//  commands that rebuild them, through a saver script server; clones
//  objects by carrying those commands out on a new object; loads object
//  files through the script server their header names.
//
//  Object files carry "$key:value$" tags in their first 256 bytes, at
//  least "parser" (the registry name of the script server class that reads
//  the file) and "class" (the registry name of the saved object's class).
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include <string>
#include <vector>

class xFile;
class xFileServer2;
class xScriptServer;

class xPersistServer : public xRoot {
public:
    enum SaveMode {
        SAVEMODE_FILE = 0,
        SAVEMODE_CLONE = 1,
    };

    xPersistServer();
    virtual ~xPersistServer();

    // File mode: the outermost object opens the file `name` through the
    // saver (false, logged, when it cannot be opened); nested objects are
    // written as children of the open one. A disk file is written under a
    // temporary name beside it and replaces the old file only when the
    // whole save succeeded (EndObject): a failed save leaves the old file
    // as it was. Clone mode: creates the clone
    // `name` below the working object and makes it the working object.
    bool BeginObject(xRoot* obj, const char* name);
    // False when the file could not be written completely (reported by
    // the outermost object's EndObject).
    bool EndObject();
    // A command of the object's class by code, for a SaveCmds to fill in;
    // an unknown code ends the program.
    xCmd* GetCmd(xRoot* obj, xFourCC id);
    // Writes (file mode) or carries out (clone mode) a filled command from
    // GetCmd and gives it back, unless the save level drops it.
    void PutCmd(xCmd* cmd);

    void SetSaveMode(int mode) { this->saveMode = mode; }
    int GetSaveMode() const { return this->saveMode; }
    xRoot* GetClone() const { return this->cloneTarget; }
    // Commands are put at level 0; a save level above 0 drops them and
    // saves only the object structure.
    void SetSaveLevel(int level) { this->saveLevel = level; }
    int GetSaveLevel() const { return this->saveLevel; }
    // Chooses the script server class that writes files: the server at
    // "/sys/servers/script" when it is of that class, else a child of this
    // server named after the class, created when needed. False (logged,
    // saver unchanged) when the name is no script server class.
    bool SetSaverClass(const char* className);
    const char* GetSaverClass();

    // Loads an object file (or "<path>/_main.x2" when the path names a
    // directory) under `objName`, or under the file's stem when it is
    // null. The object is created below the working object. Null (logged)
    // when the file cannot be loaded; a half-built object is removed.
    // Null (logged) also when an object of that name exists already.
    xRoot* LoadObject(const char* fileName, const char* objName);
    // Loads a user file (saved game, level, options) confined: the caller
    // names the parser and the class; a file whose header names others
    // fails. The file's script runs inside the new object's subtree and
    // may not reach out of it (see the confinement in xkernelserver.h);
    // a text script runs under the Tcl server's load limits. A refusal
    // or any error fails the load: the half-built object is removed and
    // null returned, with a log line naming the file and the refusal.
    // `rootAnyClass` lets the file command the object it builds although
    // its class is denied in confinement (a singleton such as a level's
    // terrain); its creation still has to pass an outer confinement.
    xRoot* LoadConfined(const char* fileName, const char* objName, const char* parserName,
                        const char* className, bool rootAnyClass = false);
    // The value of a "$key:value$" tag in the first 256 bytes of a file
    // (at most 127 characters, and at most bufSize - 1). A damaged tag is
    // logged, never shown in a box: the file may be a player's.
    bool ReadHeaderTag(const char* fileName, const char* key, char* buf, int bufSize);

private:
    // The loaded object, or null; scriptFailed tells that the file was an
    // object file whose script failed (no other file is tried then).
    // `expectParser` and `expectClass` (both or neither) are the header
    // a confined load requires.
    xRoot* LoadFromFile(const char* fileName, const char* objName, const char* expectParser,
                        const char* expectClass, bool rootAnyClass, bool& scriptFailed);
    xRoot* Load(const char* fileName, const char* objName, const char* expectParser, const char* expectClass,
                bool rootAnyClass);
    // The saver, or null (logged) when it was deleted.
    xScriptServer* GetSaver();
    // The script server of a class: "/sys/servers/script" when it is of
    // that class, else a child of this server of that name (created when
    // needed). Null (logged) when the class is no script server class.
    xScriptServer* GetLoader(const char* parserName);
    // Starts the replacement of the file `name` by a temporary file
    // (tempPath) when it is a disk file; false (logged) when no temporary
    // file can be made beside it.
    bool BeginReplace(const char* name);
    // Puts the temporary file in place of the target, or removes it; false
    // (logged) when the commit failed.
    bool EndReplace(bool commit);
    // Notes the outcome of one write of the current file.
    void CheckWrite(bool ok);

    xAutoRef<xFileServer2> refFileServer;
    xAutoRef<xScriptServer> refSaver;
    xFile* file;
    // A vector rather than a list: a save pushes and pops once per object.
    std::vector<xRoot*> objectStack;
    int saveMode;
    xRoot* cloneTarget;
    xRoot* origCwd;
    int saveLevel;
    // Set when any write of the current file failed.
    bool writeFailed;
    // The file being written stands in for `savePath` (the file system
    // path of the target) until the save is complete; both empty when the
    // saver writes the target in place.
    std::string tempPath;
    std::string savePath;
};

#endif
