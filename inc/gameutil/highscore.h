#ifndef GAMEUTIL_HIGHSCORE_H
#define GAMEUTIL_HIGHSCORE_H
//------------------------------------------------------------------------------
//  HighscoreEntry and Highscore: the five best results of finished levels
//  on this machine, sorted by descending score, kept in the table file
//  ("appdata:highscore.bin") beside a status file ("appdata:status") that
//  holds the table file's checksum, so the table cannot be edited by hand.
//
//  One line per used entry:
//      name,tstamp,rankName,rankIcon,(a0|...|a7|),(k0.k1.k2.k3.k4.),u
//  Text fields never hold a comma, a line feed or a carriage return (they
//  are written as blanks) nor stay empty (written as one blank), so every
//  line has its seven fields. Loading fills the valid lines into
//  consecutive slots in file order; a bad line loses only itself.
//
//  Both files are replaced whole (temporary file, then rename), the table
//  before the status; a failed write leaves the previous pair, which still
//  loads.
//
//  Plain classes, owned by the application server.
//------------------------------------------------------------------------------
#include "gameutil/unsavedfile.h"
#include "platform/os/xosfile.h"
#include "util/xstring.h"
#include <string>
#include <vector>

class HighscoreEntry {
public:
    enum {
        NumAttr = 8,
        NumKnowledges = 5,
    };
    // Attribute indices.
    enum {
        AttrScore = 0,
        AttrYear = 1,
        AttrSales = 2,
        AttrMoney = 3,
        AttrRenaturated = 4,
        AttrContaminations = 5,
        AttrResidents = 6,
        AttrBuildings = 7,
    };

    // Name, time stamp and rank name a single blank, no rank icon, not
    // uploaded, every figure 0.
    HighscoreEntry();

    void SetName(const char* s);
    const char* GetName() const { return this->name.Get(); }
    void SetTimeStamp(const char* s);
    const char* GetTimeStamp() const { return this->tstamp.Get(); }
    void SetRankName(const char* s);
    const char* GetRankName() const { return this->rankName.Get(); }
    void SetRankIcon(const char* s);
    const char* GetRankIcon() const { return this->rankIcon.Get(); }
    void SetUploaded(bool b) { this->uploaded = b; }
    bool IsUploaded() const { return this->uploaded; }
    void SetAttr(int attr, int value);
    int GetAttr(int attr) const;
    void SetKnowledge(int i, int value);
    int GetKnowledge(int i) const;

private:
    xString name;
    xString tstamp;
    xString rankName;
    xString rankIcon;
    bool uploaded;
    int knowledge[NumKnowledges];
    int attributes[NumAttr];
};

class Highscore {
public:
    explicit Highscore(int numEntries);

    int GetNumEntries() const { return (int)this->entries.size(); }
    HighscoreEntry& GetEntry(int i);
    // The used entries: from slot 0 up to the first whose score is 0 or
    // less.
    int CountEntries() const;
    // Puts the entry, dated today ("%d.%m.%Y", local time), into the first
    // slot whose score is lower (an equal score goes below); the last
    // entry falls out. False when no slot takes it.
    bool Insert(HighscoreEntry entry);
    void Clear();

    // Writes the table file, then the status; false when either could not
    // be written (GetUnsavedFile; a previous pair then stays). A previous
    // table that its status refuses is first set aside (xOsSetAside:
    // "<file>.broken", ".broken.2", ...) unless this object set it aside already;
    // when that cannot be written, nothing is. Nor is anything written
    // over a previous table that cannot be read, or whose status cannot.
    bool Save(const char* fileName);
    // Reads the table when the status matches it; false (the table as it
    // was) when it does not or the file cannot be opened. A table that its
    // status refuses is set aside the same way (GetBrokenCopy), or, when
    // that fails, stays as it is (GetUnkeptFile). One that cannot be read
    // at all, or whose status cannot (the pair is one table), is left as
    // it is (GetUnreadableFile): another user's file, and anything at
    // either name that is no file (a folder, a named pipe, a link to a
    // device).
    bool Load(const char* fileName);
    // Where the last Load kept a refused table (a disk path), so that the
    // player can be told; empty when it kept none.
    const char* GetBrokenCopy() const { return this->brokenCopy.c_str(); }
    // The refused table (a disk path) that the last Load could not set
    // aside; empty when none.
    const char* GetUnkeptFile() const { return this->unkeptFile.c_str(); }
    // The file of the table (a disk path: the table or its status) that
    // the last Load could not read, or the name where something that is
    // no file stands; empty when none.
    const char* GetUnreadableFile() const { return this->unreadableFile.c_str(); }
    // The table file (a disk path) that the last Save tried to write with
    // its status and could not (a full disk); empty when it wrote both, or
    // left the table alone on purpose (one it could not read or set aside).
    const char* GetUnsavedFile() const { return this->unsavedFile.c_str(); }
    // What the last Save left there when it could not write the pair: the
    // table as it was (written back when its status failed), no table
    // (there was none), or another (a new table without its status, when
    // the old one could not be written back).
    UnsavedFile GetUnsavedLeft() const { return this->unsavedLeft; }
    // Writes and checks the checksum of the table file in the status file.
    bool WriteStatus(const char* fileName);
    bool CheckStatus(const char* fileName);

    static const char* const StatusFileName;
    enum { LineBufferSize = 1024 };

private:
    // The table file's text.
    std::string Format() const;
    // One line into an entry; false when it is no valid entry.
    static bool ParseLine(const char* line, HighscoreEntry& entry);
    // Sets a refused table file (disk path) aside: its bytes, or the
    // file's own without them. False (logged) when they could not be kept.
    // `broken` is the copy's path.
    bool KeepRefused(const std::string& path, const std::string* bytes, const char* who, std::string& broken);

    std::vector<HighscoreEntry> entries;
    std::string brokenCopy;
    std::string unkeptFile;
    std::string unreadableFile;
    std::string unsavedFile;
    UnsavedFile unsavedLeft = UnsavedFile::AsItWas;
    // The last table this object set aside: where it was, as it was, and
    // its copy.
    std::string keptFrom;
    xOsFileStamp keptStamp;
    std::string keptCopy;
};

#endif
