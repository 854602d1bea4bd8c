//------------------------------------------------------------------------------
//  xFilePrefServer: preferences in one text file per company and
//  application below the user's config folder.
//------------------------------------------------------------------------------
#include "misc/xfileprefserver.h"
#include "kernel/xkernelserver.h"
#include "base/xcodepage.h"
#include "platform/os/xosfile.h"
#include "platform/os/xosfolders.h"
#include <cstdio>
#include <cstdlib>

X_IMPLEMENT_CLASS_NOCMDS(xFilePrefServer, "xprefserver");

// Save writes this as the first line. Parse only warns when it is missing, and since it starts
// with '#' it is otherwise skipped as a comment.
static const char* const kHeader = "# xelvar preferences 1";
static const char* const kExtension = ".prefs";

//------------------------------------------------------------------------------
//  Text helpers.
//------------------------------------------------------------------------------

// Windows-1252 case folding: ASCII letters and the code page's accented
// capitals.
static unsigned char FoldCase(unsigned char c)
{
    if ((c >= 'A') && (c <= 'Z')) return (unsigned char)(c + 32);
    // Windows-1252 capitals in this range sit 32 below their small letters, like ASCII. One byte
    // in the range is left as it is.
    if ((c >= 0xC0) && (c <= 0xDE) && (c != 0xD7)) return (unsigned char)(c + 32);
    switch (c) {
    case 0x8A: return 0x9A;  // S caron
    case 0x8C: return 0x9C;  // OE
    case 0x8E: return 0x9E;  // Z caron
    case 0x9F: return 0xFF;  // Y diaeresis
    default: return c;
    }
}

// The form under which a key is indexed: keys that differ only in case
// share it.
static std::string FoldKey(const char* key)
{
    // "Volume" and "VOLUME" both fold to "volume", so FindKey finds either spelling.
    std::string folded(key);
    for (char& c : folded) c = (char)FoldCase((unsigned char)c);
    return folded;
}

// Makes a string fit on one key=value line that Parse reads back unchanged. Backslashes and line
// breaks become two-character escapes. Other control bytes, and a blank at either end, become \xHH
// so TrimBlanks cannot strip them. In keys, '=' and a leading '#' are escaped so the separator
// search and the comment test skip them. Example: key " a=b" becomes "\x20a\=b".
static std::string Escape(const std::string& s, bool isKey)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() + 8);
    for (size_t i = 0; i < s.size(); i++) {
        unsigned char c = (unsigned char)s[i];
        // True for the first and the last byte; a one-byte string is both. A blank in the middle
        // stays plain.
        bool atEnd = (0 == i) || (i + 1 == s.size());
        if ('\\' == c) {
            out += "\\\\";
        } else if ('\n' == c) {
            out += "\\n";
        } else if ('\r' == c) {
            out += "\\r";
        } else if ('\t' == c) {
            out += "\\t";
        } else if ((c < 0x20) || (0x7f == c) || ((' ' == c) && atEnd)) {
            out += "\\x";
            // Upper nibble, then lower, e.g. byte 0x1B becomes "\x1B".
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (isKey && ('=' == c)) {
            out += "\\=";
        } else if (isKey && ('#' == c) && (0 == i)) {
            out += "\\#";
        } else {
            out += (char)c;
        }
    }
    return out;
}

static int HexDigit(char c)
{
    if ((c >= '0') && (c <= '9')) return c - '0';
    if ((c >= 'a') && (c <= 'f')) return c - 'a' + 10;
    if ((c >= 'A') && (c <= 'F')) return c - 'A' + 10;
    return -1;
}

// Undoes Escape. Returns false when the text holds an escape that Escape
// never writes; what could be read is in out all the same.
static bool Unescape(const std::string& s, std::string& out)
{
    bool ok = true;
    out.clear();
    for (size_t i = 0; i < s.size(); i++) {
        char c = s[i];
        if ('\\' != c) {
            out += c;
            continue;
        }
        // A backslash at the very end sets ok to false and is dropped.
        if (i + 1 >= s.size()) {
            ok = false;
            break;
        }
        char e = s[++i];
        switch (e) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '=': out += '='; break;
        case '#': out += '#'; break;
        case 'x': {
            // When a digit is missing or not hex, or the pair is 00, only the 'x' is kept and the
            // following characters are read as plain text. For example, "\xZ1" gives "xZ1" and
            // false.
            int hi = (i + 1 < s.size()) ? HexDigit(s[i + 1]) : -1;
            int lo = (i + 2 < s.size()) ? HexDigit(s[i + 2]) : -1;
            if ((hi < 0) || (lo < 0) || ((0 == hi) && (0 == lo))) {
                ok = false;
                out += e;
            } else {
                out += (char)(hi * 16 + lo);
                // Skips the two digits; the loop's increment then moves past the escape.
                i += 2;
            }
            break;
        }
        default:
            // An unknown escape keeps its letter without the backslash, e.g. "\q" gives "q".
            ok = false;
            out += e;
            break;
        }
    }
    return ok;
}

// Drops blanks at both ends (a carriage return too, for files edited
// elsewhere). Escaped blanks are not blanks here.
static std::string TrimBlanks(const std::string& s)
{
    // A line of blanks only gives an empty string. "  a=b \r" gives "a=b".
    size_t b = s.find_first_not_of(" \t\r");
    if (std::string::npos == b) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The index of the first '=' that is not escaped, or npos.
static size_t FindSeparator(const std::string& line)
{
    for (size_t i = 0; i < line.size(); i++) {
        if ('\\' == line[i]) {
            // Skips the byte after each backslash, so "\=" is never the separator. "a\=b=c" gives
            // 4.
            i++;
        } else if ('=' == line[i]) {
            return i;
        }
    }
    return std::string::npos;
}

// Replaces the file at path with the content; on any failure the old
// file stays as it was.
static bool WriteFileAtomically(const std::string& path, const std::string& content)
{
    std::string error;
    if (!xOsReplaceFile(path.c_str(), content.data(), content.size(), &error)) {
        x_printf("xFilePrefServer: %s\n", error.c_str());
        return false;
    }
    return true;
}

// A company or application name must be one plain folder or file name.
static bool IsPlainName(const std::string& name)
{
    // Refuses an empty name, ".", ".." and any name holding '/', so the file stays one level below
    // the config folder.
    return !name.empty() && (name != ".") && (name != "..") && (std::string::npos == name.find('/'));
}

//------------------------------------------------------------------------------
//  xFilePrefServer
//------------------------------------------------------------------------------

xFilePrefServer::xFilePrefServer() : damaged(false)
{
}

xFilePrefServer::~xFilePrefServer()
{
    // Close asserts an open server, so it is only called when IsOpen is true.
    if (this->IsOpen()) {
        this->Close();
    }
}

bool xFilePrefServer::Open()
{
    if (!xPrefServer::Open()) {
        return false;
    }
    // Close clears the path, so a second Open after Close starts clean.
    x_assert(this->filePath.empty());
    std::string company = x_cp1252toutf8(this->GetCompanyName().Get());
    std::string application = x_cp1252toutf8(this->GetApplicationName().Get());
    // The names are checked after conversion to UTF-8, the form used in the path.
    if (!IsPlainName(company) || !IsPlainName(application)) {
        x_printf("xFilePrefServer::Open(): '%s'/'%s' cannot name a preference file\n",
                 this->GetCompanyName().Get(), this->GetApplicationName().Get());
        // Every failure after the base Open closes it again, so a failed Open leaves the server
        // closed.
        xPrefServer::Close();
        return false;
    }
    std::string folder;
    if (!xOsGetFolder(xOsFolder::Config, folder, false) || !xOsMakeDirs(folder + "/" + company)) {
        x_printf("xFilePrefServer::Open(): could not create the folder of '%s' below the config folder '%s'\n",
                 company.c_str(), folder.c_str());
        xPrefServer::Close();
        return false;
    }
    // The file is <config>/<company>/<application>.prefs.
    this->filePath = folder + "/" + company + "/" + application + kExtension;
    if (!this->Load()) {
        // A failed Load leaves no entries and no path behind.
        this->ClearEntries();
        this->filePath.clear();
        xPrefServer::Close();
        return false;
    }
    return true;
}

void xFilePrefServer::Close()
{
    // Close resets every member Open or Load set, so the server can be opened again.
    x_assert(this->isOpen);
    x_assert(!this->filePath.empty());
    this->ClearEntries();
    this->filePath.clear();
    this->brokenContent.clear();
    this->damaged = false;
    xPrefServer::Close();
}

int xFilePrefServer::FindKey(const char* key) const
{
    // Returns the entry's index in entries, or -1. The lookup goes through the folded key, so case
    // does not matter.
    auto it = this->keyIndex.find(FoldKey(key));
    return (it == this->keyIndex.end()) ? -1 : (int)it->second;
}

void xFilePrefServer::AddEntry(const std::string& key, const std::string& value)
{
    Entry e;
    e.key = key;
    e.value = value;
    // entries.size() before push_back is the new entry's index. Callers check FindKey first,
    // because a second entry under the same folded key would take over the index slot. The key
    // keeps its spelling in entries; only the index key is folded.
    this->keyIndex[FoldKey(key.c_str())] = this->entries.size();
    this->entries.push_back(e);
}

void xFilePrefServer::RemoveLastEntry()
{
    // Only undoes the entry AddEntry has just pushed, which is how WriteGeneric rolls back an
    // added key.
    x_assert(!this->entries.empty());
    this->keyIndex.erase(FoldKey(this->entries.back().key.c_str()));
    this->entries.pop_back();
}

void xFilePrefServer::ClearEntries()
{
    this->entries.clear();
    this->keyIndex.clear();
}

bool xFilePrefServer::KeyExists(const xString& key)
{
    x_assert(this->isOpen);
    x_assert(!key.IsEmpty());
    return this->FindKey(key.Get()) >= 0;
}

bool xFilePrefServer::WriteGeneric(const xString& key, const xString& value)
{
    x_assert(this->isOpen);
    x_assert(!key.IsEmpty());
    // A value must stay below MaxValueLength, i.e. at most MaxValueLength - 1 bytes, the most
    // ReadGeneric returns.
    if (value.Length() >= MaxValueLength) {
        // It could never be read back.
        x_printf("xFilePrefServer::WriteGeneric(): the value of '%s' is %d bytes long, the limit is %d; not written\n",
                 key.Get(), value.Length(), MaxValueLength - 1);
        return false;
    }
    int index = this->FindKey(key.Get());
    std::string oldValue;
    if (index >= 0) {
        // The old value is kept to restore it if Save fails. The stored key keeps its spelling:
        // writing "VOLUME" over "Volume" leaves "Volume" in the file.
        oldValue = this->entries[index].value;
        this->entries[index].value = value.Get();
    } else {
        this->AddEntry(key.Get(), value.Get());
    }
    // Each write saves the whole file.
    if (this->Save()) {
        return true;
    }
    // The store keeps matching the file.
    if (index >= 0) {
        this->entries[index].value = oldValue;
    } else {
        this->RemoveLastEntry();
    }
    return false;
}

xString xFilePrefServer::ReadGeneric(const xString& key)
{
    x_assert(this->isOpen);
    x_assert(!key.IsEmpty());
    int index = this->FindKey(key.Get());
    if (index < 0) {
        // A missing key reads as an empty string.
        return xString();
    }
    const std::string& value = this->entries[index].value;
    // Parse does not check lengths, so a hand-edited file can hold longer values. They read as
    // empty, matching the limit in WriteGeneric.
    if (value.size() >= (size_t)MaxValueLength) {
        x_printf("xFilePrefServer::ReadGeneric(): the value of '%s' is %d bytes long, the limit is %d; ignored\n",
                 key.Get(), (int)value.size(), MaxValueLength - 1);
        return xString();
    }
    return xString(value.c_str());
}

bool xFilePrefServer::Load()
{
    // Loading starts from an empty store, so nothing from an earlier file survives.
    this->ClearEntries();
    this->brokenContent.clear();
    this->damaged = false;

    std::string content;
    std::string error;
    switch (xOsReadFile(this->filePath.c_str(), content, &error)) {
    case xOsReadResult::Ok:
        break;
    case xOsReadResult::Missing:
        // A missing file is an empty store, so Open succeeds before anything was ever saved.
        return true;  // nothing stored yet
    case xOsReadResult::NotAFile:
    case xOsReadResult::Failed:
        x_printf("xFilePrefServer::Open(): %s\n", error.c_str());
        return false;
    }
    this->Parse(content);
    if (this->damaged) {
        // The unreadable text is kept so the next Save can set it aside before overwriting the
        // file.
        this->brokenContent = content;
    }
    return true;
}

// Splits the content at '\n' and reads one key=value per line, skipping blank and '#' lines. A
// line with a zero byte, no separator or an empty key is dropped, and an unknown escape still
// keeps what was read; each of these marks the file as damaged. Keys and values are turned from
// UTF-8 into Windows-1252.
void xFilePrefServer::Parse(const std::string& content)
{
    const char* path = this->filePath.c_str();
    size_t pos = 0;
    // A byte order mark written by an editor.
    if (0 == content.compare(0, 3, "\xEF\xBB\xBF")) {
        pos = 3;
    }
    int lineNo = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (std::string::npos == end) end = content.size();
        std::string line = content.substr(pos, end - pos);
        // Past the last byte when the last line has no '\n', which ends the loop. A final '\n'
        // adds no empty line.
        pos = end + 1;
        lineNo++;

        // Checked only on the first line, after the byte order mark. A mismatch is only logged.
        if ((1 == lineNo) && (TrimBlanks(line) != kHeader)) {
            x_printf("xFilePrefServer: '%s' does not start with \"%s\"; reading it anyway\n", path, kHeader);
        }
        std::string trimmed = TrimBlanks(line);
        // A '#' as the first visible byte makes the line a comment, which is why Escape escapes a
        // leading '#' in keys.
        if (trimmed.empty() || ('#' == trimmed[0])) {
            continue;
        }
        // Comes after the comment test, so a comment holding a zero byte is skipped without
        // marking damage.
        if (std::string::npos != line.find('\0')) {
            x_printf("xFilePrefServer: '%s' line %d holds a zero byte; ignored\n", path, lineNo);
            this->damaged = true;
            continue;
        }
        size_t sep = FindSeparator(line);
        if (std::string::npos == sep) {
            x_printf("xFilePrefServer: '%s' line %d has no '='; ignored\n", path, lineNo);
            this->damaged = true;
            continue;
        }
        std::string key, value;
        // Key and value are trimmed before unescaping, so blanks around '=' are dropped while
        // escaped blanks survive.
        bool keyOk = Unescape(TrimBlanks(line.substr(0, sep)), key);
        bool valueOk = Unescape(TrimBlanks(line.substr(sep + 1)), value);
        if (!keyOk || !valueOk) {
            x_printf("xFilePrefServer: '%s' line %d holds an unknown escape; read as far as possible\n", path, lineNo);
            this->damaged = true;
        }
        if (key.empty()) {
            x_printf("xFilePrefServer: '%s' line %d has no key; ignored\n", path, lineNo);
            this->damaged = true;
            continue;
        }
        std::string engineKey = x_utf8tocp1252(key.c_str(), key.size());
        std::string engineValue = x_utf8tocp1252(value.c_str(), value.size());
        // Keys differing only in case collapse into one entry: "a=1" then "A=2" gives entry "a"
        // with value "2".
        int index = this->FindKey(engineKey.c_str());
        if (index >= 0) {
            this->entries[index].value = engineValue;  // a later line wins
        } else {
            this->AddEntry(engineKey, engineValue);
        }
    }
}

bool xFilePrefServer::Save()
{
    // Keep what could not be read before it is overwritten.
    if (this->damaged) {
        std::string brokenPath, error;
        if (!xOsSetAside(this->filePath.c_str(), this->brokenContent.data(), this->brokenContent.size(), brokenPath,
                         &error)) {
            x_printf("xFilePrefServer: the unreadable preference file could not be set aside (%s)\n",
                     error.c_str());
            return false;
        }
        x_printf("xFilePrefServer: kept the unreadable preference file as '%s'\n", brokenPath.c_str());
        // Cleared only after success, so the content is set aside once.
        this->damaged = false;
        this->brokenContent.clear();
    }
    // Writes the header, then every entry in the order it was first added.
    std::string content = kHeader;
    content += "\n";
    for (const Entry& e : this->entries) {
        // Entries go back to UTF-8 and are escaped; keys also get their '=' and leading '#'
        // escaped.
        content += Escape(x_cp1252toutf8(e.key.c_str(), e.key.size()), true);
        content += "=";
        content += Escape(x_cp1252toutf8(e.value.c_str(), e.value.size()), false);
        content += "\n";
    }
    return WriteFileAtomically(this->filePath, content);
}
