#ifndef GAMEUTIL_PREFERENCES_H
#define GAMEUTIL_PREFERENCES_H
//------------------------------------------------------------------------------
//  Preferences: the player's options as typed values below "/options",
//  one `xenv` child per option, named by its key. The application server
//  owns the one store (Instance), sets the defaults, loads the options
//  file over them and saves it at shut-down; everyone else reads and
//  writes options through that store.
//
//  An option that does not exist yet is created on first access with the
//  zero of the accessor's type (0, 0.0, ""). A value keeps the type under
//  which it was created. The options file is the player's file: loading
//  it takes over only the values that fit their options, and a file that
//  does not load leaves the options as they were.
//
//  A plain class, not an engine class: it has no script commands; scripts
//  reach the options as the `xenv` objects they are.
//------------------------------------------------------------------------------
#include "gameutil/unsavedfile.h"
#include "kernel/xref.h"
#include "kernel/xarg.h"
#include <string>

class xKernelServer;
class xRoot;
class xEnv;

class Preferences {
public:
    explicit Preferences(xKernelServer* kernelServer);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The application server's store.
    static Preferences* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    // The application server's defaults, in their order: "PlayerName"
    // "Unbenannt", "EffectVolume" 100, "MusicVolume" 100, "GraphicsSet" 2,
    // "Fullscreen" 1, "MusicEnabled" 1, "GameSpeed" 1.0.
    void SetDefaults();
    // Sets one of those options to its default; false for another key.
    bool SetDefault(const char* key);

    void SetInt(const char* key, int value);
    int GetInt(const char* key);
    void SetFloat(const char* key, float value);
    float GetFloat(const char* key);
    void SetString(const char* key, const char* value);
    const char* GetString(const char* key);

    // Saves "/options" as an object file; false when it could not be
    // written (the old file then stays as it was). Over a damaged file
    // that Load could not set aside, it first sets it aside; when that
    // fails again, nothing is written; nor over a file it cannot read.
    bool Save(const char* fileName);
    // Takes over from the file every value whose type is its option's
    // type; an option the file lacks, gives in another type or gives as a
    // "PlayerName" that is no name (IsPlayerName) keeps its current value
    // (the first few dropped values are logged one by one, the rest
    // counted), one of the defaults' options given outside its range takes
    // its default (logged), and options the program does not know are kept
    // for the next save. A file whose script fails is kept as
    // "<file>.broken" (or the next free ".broken.2", ...) and read again
    // line by line, without running it:
    // each line that is not one of the saver's plain option lines is
    // refused (logged) and the values of the others are taken. False
    // (logged) when the file is missing, cannot be read (GetUnreadableFile)
    // or nothing of it can be taken, and then the options stay as they were.
    bool Load(const char* fileName);

    // The options node, "/options".
    xRoot* GetOptionsNode() const { return this->refOptionsDir.get_unsafe(); }

    // Where the last Load kept a damaged options file (the copy's disk
    // path), so that the player can be told; empty when it kept none.
    const char* GetBrokenCopy() const { return this->brokenCopy.c_str(); }
    // The damaged options file (a disk path) that the last Load could not
    // set aside and that Save therefore leaves alone; empty when none.
    const char* GetUnkeptFile() const { return this->unkeptFile.c_str(); }
    // The options file (a disk path) that the last Load could not read
    // and that Save leaves alone while it cannot; empty when none.
    const char* GetUnreadableFile() const { return this->unreadableFile.c_str(); }
    // The options file (a disk path) that the last Save tried to write and
    // could not (a full disk); empty when it wrote it, or left it alone on
    // purpose (a file the last Load could not read or set aside).
    const char* GetUnsavedFile() const { return this->unsavedFile.c_str(); }
    // What the last Save left there when it could not write it.
    UnsavedFile GetUnsavedLeft() const { return this->unsavedLeft; }

    // Whether the text can name a player: highscore entries and saved
    // games need a name one can see, so a name of blanks only (spaces,
    // tabs, other control characters, no-break spaces) is none.
    static bool IsPlayerName(const char* name);

private:
    static Preferences* Singleton;

    // Creation types of the get-or-create step.
    enum OptionType {
        Int = 0,
        Float = 1,
        Bool = 2,
        String = 3,
    };
    // "/options", made again when a script deleted it.
    xRoot* OptionsNode();
    // Takes the loaded file's values over into the options.
    void Merge(xRoot* loaded, const char* fileName);
    // False (logged, the option set to its default) when a known option's
    // value lies outside its range.
    bool InRange(const char* key, const xEnv* value, const char* fileName);
    // Sets the file aside (GetBrokenCopy), or notes it as unkept
    // (GetUnkeptFile); logged.
    void KeepBroken(const char* fileName);
    // Sets the file at the disk path aside; false (logged) when it could
    // not be.
    bool SetAside(const char* path, const char* who);
    // The file's sound option lines as a loaded node named like the
    // confined load's, or null when none is sound.
    xRoot* Salvage(const char* fileName);
    // The option `key`, created with the zero of `type` when missing.
    xEnv* GetOrCreate(const char* key, OptionType type);
    // True when the value holds `want`; else logged.
    bool HasType(const char* key, xEnv* env, xArg::ArgType want);
    // Makes the value of another type ready for a setter of `want`.
    void Retype(const char* key, xEnv* env, xArg::ArgType want);

    xKernelServer* kernelServer;
    xRef<xRoot> refOptionsDir;
    std::string brokenCopy;
    std::string unkeptFile;
    std::string unreadableFile;
    std::string unsavedFile;
    UnsavedFile unsavedLeft = UnsavedFile::AsItWas;
};

#endif
