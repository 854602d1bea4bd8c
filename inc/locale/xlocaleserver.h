#ifndef X_LOCALESERVER_H
#define X_LOCALESERVER_H
//------------------------------------------------------------------------------
//  xLocaleServer (at "/sys/servers/locale", class "xlocaleserver"): turns
//  text identifiers into display texts.
//
//  Tables are XML spreadsheets whose first worksheet has the columns "ID"
//  and "Text" (others are ignored); in a text the sequences backslash-t and
//  backslash-n stand for a tab and a newline. Identifiers are unique across
//  all tables (a repeated one is fatal); a file name added a second time is
//  skipped. A missing identifier yields "Localize: <id>" and a warning.
//
//  Every text handed out, and every placeholder, stays valid as long as
//  the server lives, whatever tables are added later.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xarray.h"
#include "util/xhashmap.h"
#include "util/xstring.h"

class xLocaleServer : public xRoot {
public:
    xLocaleServer();
    virtual ~xLocaleServer();
    static xLocaleServer* Instance();
    // Whether a locale server exists.
    static bool HasInstance() { return 0 != Singleton; }

    bool Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // Reads a locale table (an assigned path). An unreadable file, one
    // without a table or without rows, and a repeated identifier are
    // fatal.
    void AddLocaleTable(const char* filename);
    // The display text of the identifier, or "Localize: " and the
    // identifier when it is unknown.
    const char* GetLocaleText(const char* id);
    // Whether the tables hold the identifier.
    bool HasLocaleText(const char* id) const { return this->idMap.Exists(id); }

    // The number of identifiers.
    int NumTexts() const { return this->textArray.Size(); }

private:
    static xLocaleServer* Singleton;

    // Each text lives in its own block, so that a pointer handed out stays
    // good when the array grows.
    static void SetText(xArray<xString*>& array, int key, const char* text);
    static void FreeTexts(xArray<xString*>& array);

    bool isOpen;
    xHashMap idMap;
    xArray<xString*> textArray;
    xArray<xString> tableFiles;
    // Placeholders of the missing identifiers, by identifier.
    xHashMap missingMap;
    xArray<xString*> placeholders;
};

#endif
