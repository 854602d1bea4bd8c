#ifndef X_PERSISTSERVER_H
#define X_PERSISTSERVER_H
//------------------------------------------------------------------------------
//  xPersistServer (at "/sys/servers/persist"): saves objects as the script
//  commands that rebuild them, through a saver script server; clones
//  objects by carrying those commands out on a new object; loads object
//  files through the script server their header names.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "util/xstack.h"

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

    bool BeginObject(xRoot* obj, const char* name);
    // False when the file could not be written completely.
    bool EndObject();
    xCmd* GetCmd(xRoot* obj, xFourCC id);
    void PutCmd(xCmd* cmd);

    void SetSaveMode(int mode) { this->saveMode = mode; }
    int GetSaveMode() const { return this->saveMode; }
    xRoot* GetClone() const { return this->cloneTarget; }
    void SetSaveLevel(int level) { this->saveLevel = level; }
    int GetSaveLevel() const { return this->saveLevel; }
    void SetSaverClass(const char* className);
    const char* GetSaverClass();

    xRoot* LoadObject(const char* fileName, const char* objName);
    // The value of a "$key:value$" tag in the first 256 bytes of a file.
    bool ReadHeaderTag(const char* fileName, const char* key, char* buf, int bufSize);

private:
    bool LoadFromFile(const char* fileName, const char* objName, bool& scriptFailed);
    xScriptServer* GetLoader(const char* parserName);

    xAutoRef<xFileServer2> refFileServer;
    xAutoRef<xScriptServer> refSaver;
    xFile* file;
    xStack<xRoot*> objectStack;
    int saveMode;
    xRoot* cloneTarget;
    xRoot* origCwd;
    int saveLevel;
    // Set when any write of the current file failed.
    bool writeFailed;
};

#endif
