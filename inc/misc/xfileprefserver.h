#ifndef X_FILEPREFSERVER_H
#define X_FILEPREFSERVER_H
//------------------------------------------------------------------------------
//  xFilePrefServer: the preference store of this platform. Every company and
//  application has one text file:
//
//      <config folder>/<company>/<application>.prefs
//
//  where the config folder is $XDG_CONFIG_HOME (else ~/.config). Open reads
//  the file into memory; every write replaces the file as a whole through a
//  temporary file in the same folder that is renamed over the old one only
//  after it has been written and flushed, so a failed write leaves the old
//  file as it was (and the store as it was).
//
//  File format (UTF-8; engine texts are converted on the way):
//
//      # xelvar preferences 1
//      GraphicsSet=2
//      PlayerName=Some one
//
//  One "key=value" line per setting. Blank lines and lines starting with
//  '#' are ignored (and not kept when the file is rewritten); blanks around
//  key and value are dropped. Escapes in keys and values: "\\" for a
//  backslash, "\n" newline, "\r" carriage return, "\t" tab, "\xHH" other
//  control bytes and blanks at either end; in keys also "\=" for '=' and
//  "\#" for a leading '#'.
//
//  Key names compare without regard to case; a key keeps the spelling of
//  its first write. A stored text of 1024 bytes or more reads as "", and
//  writing one is refused.
//
//  A file that cannot be understood line by line is read as far as
//  possible; the lines that cannot be read are logged, and before the file
//  is first rewritten its old content is kept beside it as
//  "<application>.prefs.broken" (or the next free ".broken.2", ...: an
//  earlier copy is never replaced).
//------------------------------------------------------------------------------
#include "misc/xprefserver.h"
#include <string>
#include <unordered_map>
#include <vector>

class xFilePrefServer : public xPrefServer {
public:
    // Texts of this many bytes or more are not handed out.
    static constexpr int MaxValueLength = 1024;

    xFilePrefServer();
    virtual ~xFilePrefServer();

    virtual bool Open();
    virtual void Close();
    virtual bool KeyExists(const xString& key);

    // The file of the open store; "" while closed.
    const char* GetFilePath() const { return this->filePath.c_str(); }

protected:
    virtual bool WriteGeneric(const xString& key, const xString& value);
    virtual xString ReadGeneric(const xString& key);

private:
    struct Entry {
        std::string key;    // engine text
        std::string value;  // engine text
    };

    // The index of the key, compared without case, or -1.
    int FindKey(const char* key) const;
    void AddEntry(const std::string& key, const std::string& value);
    void RemoveLastEntry();
    void ClearEntries();
    // Reads the file into the store; false when it exists but cannot be
    // read (the store must not then replace it).
    bool Load();
    void Parse(const std::string& content);
    // Writes the store to the file; false (and the old file untouched) on
    // failure.
    bool Save();

    std::string filePath;
    // The settings in the order of their first write (the file's order),
    // and their indices by the case-folded key.
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> keyIndex;
    // The loaded file held lines that could not be read; its content is
    // kept beside it before the first rewrite.
    bool damaged;
    std::string brokenContent;
};

#endif
