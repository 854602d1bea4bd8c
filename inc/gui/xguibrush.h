#ifndef X_GUIBRUSH_H
#define X_GUIBRUSH_H
//------------------------------------------------------------------------------
//  xGuiBrush: a widget's handle on a skin brush by name. It resolves the
//  name in the current skin the first time it is used, failing that in the
//  other skin (the system skin, or the saved user skin while the system
//  GUI is on), and keeps the record's address. The skin's records never
//  move; a brush whose skin died or emptied its table since (the skin's
//  generation) resolves again.
//------------------------------------------------------------------------------
#include "kernel/xref.h"
#include "util/xstring.h"

class xGuiSkin;
class xGuiResource;

class xGuiBrush {
public:
    xGuiBrush();
    ~xGuiBrush();

    // A new name forgets the resolved record.
    void SetName(const char* name);
    const char* GetName() const { return this->name.Get(); }
    bool IsEmpty() const { return this->name.IsEmpty(); }

    // Resolves the name; false for an empty name or one that no skin knows
    // (logged once per name).
    bool Load();
    void Unload();
    // Resolved, with its skin alive and unchanged since.
    bool IsLoaded() const;
    // The record, resolved when needed and marked as drawn in this frame;
    // null when it does not resolve.
    xGuiResource* GetGuiResource();

private:
    xString name;
    xRef<xGuiSkin> refSkin;
    xGuiResource* guiResource;
    unsigned generation;
    // The name did not resolve: not tried again until the name or any
    // skin's brushes (the skins' epoch) change.
    bool failed;
    unsigned failedGeneration;
};

#endif
