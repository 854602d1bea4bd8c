#ifndef X_SAVEGAMEARCHIVE_H
#define X_SAVEGAMEARCHIVE_H
//------------------------------------------------------------------------------
//  xSaveGameArchive: saved games as xpk archives with an unnamed root.
//
//  Saving writes the game's parts (files such as "game" and "koval") into
//  a fresh folder beside the saved game, packs that folder into the
//  archive "<saveDir>/<name>" and removes the folder. The archive is
//  written under a temporary name and replaces the previous saved game
//  only when it is complete, so a failed save loses nothing.
//
//  Loading mounts the archive below its own path; its root takes the
//  archive's file name in lower case without extension, so the parts read
//  as "<saveDir>/<name>/<name without extension>/<part>" (any case below
//  the name). Every saved game thus has a folder of its own, even those
//  whose names differ only after a dot or in case, and no folder on disk
//  can stand in for it. The archive's cap on its table's paths is
//  measured from saveDir, where the archive lies, as it was before saved
//  games were mounted below their own path: every save that fits the cap
//  loads. The part "check" holds a checksum over the others; an archive
//  that does not match it is not mounted.
//
//  Requires the archive file server ("xxpkfileserver") to be installed.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include <string>

class xRoot;

class xSaveGameArchive {
public:
    // Writes the parts of one saved game into a folder (an absolute path
    // without trailing '/'); false when a part could not be written.
    class PartWriter {
    public:
        virtual ~PartWriter() {}
        virtual bool WriteParts(const char* folder) = 0;
    };

    enum { MaxNameLength = 200 };

    // True for a saved-game name that stays inside its folder: 1 to
    // MaxNameLength bytes (also in UTF-8) without '/', '\', ':', "..", or
    // control characters (nor the code page's undefined bytes), whose name
    // without extension is not empty. Names are engine text (Windows-1252);
    // Save and Mount name the file on disk in UTF-8.
    static bool IsValidName(const char* name);
    // The name without its extension (cut at the last '.' when something
    // follows it): "My.Save.scholixflorantis" gives "My.Save".
    static xString FolderName(const char* name);

    // What came of a save.
    enum SaveFailure {
        Saved,
        // Refused, or not written (a full disk).
        WriteFailed,
        // Not written: a load could not read that game back (its name is
        // too long for that folder).
        NotLoadable,
    };
    // Saves the game that `writer` writes as "<saveDir>/<name>", e.g.
    // Save("save:", "quicksave.scholixflorantis", &writer). Mounted archives
    // with the name's extension are unmounted first. The new archive takes
    // the name only once it has mounted as Mount mounts it and its parts
    // have matched their checksum; one whose parts' paths would pass the
    // archive's cap is not even built. False (logged, and why in
    // `failure`) for an invalid name or when anything fails; the previous
    // saved game of that name is then unchanged.
    static bool Save(const char* saveDir, const char* name, PartWriter* writer, SaveFailure* failure = nullptr);
    // Writes an object tree as a binary object script "<folder>/<part>";
    // the persistence server's saver class is switched to
    // "xbinscriptserver" for the write and back afterwards (the saver must
    // be resolvable: a script server at "/sys/servers/script" or a saver
    // class chosen before).
    static bool WriteObjectPart(xRoot* obj, const char* folder, const char* part);
    // The same for a part that an owner saves itself: `save` writes the
    // path it is given through the persistence server's saver.
    static bool WriteBinaryPart(const char* folder, const char* part, bool (*save)(void* ctx, const char* path),
                                void* ctx);

    // Mounts a saved game and gives the folder its parts are read from (an
    // absolute path). Without fullPath, name is a saved-game name in
    // saveDir (validated like Save's) and folder is
    // "<saveDir>/<name>/<name without extension, lower case>"; with
    // fullPath, name is the archive's path and folder lies below it in the
    // same way. Archives with the same extension are unmounted first.
    // False (logged) when the archive cannot be mounted.
    static bool Mount(const char* saveDir, const char* name, bool fullPath, xString& folder);

    // Saved games that an earlier version named on disk in the code page's
    // bytes rather than in UTF-8 ("Caf\xe9.scholixflorantis") could be
    // neither listed nor loaded by name: each file in saveDir with the
    // extension whose name is not UTF-8 is renamed once to the UTF-8 form
    // of that name. When that name is taken, " (2)", " (3)", ... go before
    // the extension; nothing is replaced. Returns how many were renamed
    // (each logged). When `follow` (a path or an assigned name, such as a
    // saved game named on the command line) names one of the renamed
    // files by its old name, it is changed to name it by the new one.
    static int AdoptCodePageNames(const char* saveDir, const char* extension, std::string* follow = nullptr);

    // "<dir>/<name>" for a folder given as an assign ("save:") or a path.
    static xString JoinPath(const char* dir, const char* name);

    // The part that holds the checksum over all other parts (format in
    // the source). Save writes it after the writer's parts; Mount refuses
    // an archive whose parts do not match it, and takes one without it (a
    // save of an older program) as it is.
    static const char* const CheckPart;
    static bool WriteCheckPart(const char* folder);
    enum Check { NoCheck, Match, Mismatch };
    static Check CheckParts(const char* folder);
};

#endif
