//------------------------------------------------------------------------------
//  HighscoreEntry and Highscore
//------------------------------------------------------------------------------
#include "gameutil/highscore.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "platform/os/xosclock.h"
#include "platform/os/xosfile.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cstdio>

const char* const Highscore::StatusFileName = "appdata:status";

namespace {
// A line's number field as an int: what atoi reads, held to the int range.
int ToInt(const char* s)
{
    long v = strtol(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

// Splits at any of the separators; empty parts are skipped.
std::vector<std::string> Split(const std::string& s, const char* separators)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find_first_of(separators, pos);
        if (std::string::npos == end) end = s.size();
        if (end > pos) parts.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return parts;
}

// A text field as the line holds it: the separators and line ends become
// blanks, and an empty text one blank, so that the line keeps its fields.
std::string Field(const char* text)
{
    std::string s(text ? text : "");
    for (char& c : s) {
        if ((',' == c) || ('\n' == c) || ('\r' == c)) c = ' ';
    }
    if (s.empty()) s = " ";
    return s;
}

xFileServer2* FileServer()
{
    return xKernelServer::Instance()->GetFileServer();
}

// The table and its status are one: where either of them cannot be read,
// the disk path of that one, with `why`; empty when both can be read or
// are missing. A file stands out of this program's reach (another user's
// file), or something that is no file stands at its name (a folder, a
// named pipe, a link to a device): that is no damaged table either, but
// one the player may yet make readable again. Only looked at, never
// opened, so that nothing waits on a pipe.
std::string UnreadablePart(const char* fileName, std::string& why)
{
    for (const char* name : {fileName, Highscore::StatusFileName}) {
        const xString path = FileServer()->ManglePath(name);
        if (xFileServer2::IsUnresolved(path.Get())) continue;
        if (xOsIsUnreadableFile(path.Get(), &why)) return path.Get();
        xOsFileStamp stamp;
        if (xOsPathKind::None != xOsGetPathKind(path.Get()) && !xOsGetFileStamp(path.Get(), stamp)) {
            why = std::string("'") + path.Get() + "' is no file";
            return path.Get();
        }
    }
    return std::string();
}
}

//------------------------------------------------------------------------------
HighscoreEntry::HighscoreEntry() : name(" "), tstamp(" "), rankName(" "), rankIcon(""), uploaded(false)
{
    for (int& k : this->knowledge) k = 0;
    for (int& a : this->attributes) a = 0;
}

void HighscoreEntry::SetName(const char* s)
{
    x_assert(s && *s);
    this->name = s;
}

void HighscoreEntry::SetTimeStamp(const char* s)
{
    x_assert(s && *s);
    this->tstamp = s;
}

void HighscoreEntry::SetRankName(const char* s)
{
    x_assert(s);
    this->rankName = s;
}

void HighscoreEntry::SetRankIcon(const char* s)
{
    x_assert(s);
    this->rankIcon = s;
}

void HighscoreEntry::SetAttr(int attr, int value)
{
    x_assert(attr >= 0 && attr < NumAttr);
    this->attributes[attr] = value;
}

int HighscoreEntry::GetAttr(int attr) const
{
    x_assert(attr >= 0 && attr < NumAttr);
    return this->attributes[attr];
}

void HighscoreEntry::SetKnowledge(int i, int value)
{
    x_assert(i >= 0 && i < NumKnowledges);
    this->knowledge[i] = value;
}

int HighscoreEntry::GetKnowledge(int i) const
{
    x_assert(i >= 0 && i < NumKnowledges);
    return this->knowledge[i];
}

//------------------------------------------------------------------------------
Highscore::Highscore(int numEntries)
{
    x_assert(numEntries > 0);
    this->entries.resize((size_t)numEntries);
}

HighscoreEntry& Highscore::GetEntry(int i)
{
    x_assert((i >= 0) && (i < this->GetNumEntries()));
    return this->entries[(size_t)i];
}

int Highscore::CountEntries() const
{
    int n = 0;
    while ((n < this->GetNumEntries()) && (this->entries[(size_t)n].GetAttr(HighscoreEntry::AttrScore) > 0)) n++;
    return n;
}

bool Highscore::Insert(HighscoreEntry entry)
{
    const int score = entry.GetAttr(HighscoreEntry::AttrScore);
    const int num = this->GetNumEntries();
    int slot = 0;
    while ((slot < num) && !(this->entries[(size_t)slot].GetAttr(HighscoreEntry::AttrScore) < score)) slot++;
    if (slot == num) return false;

    int day, month, year;
    xOsLocalDate(day, month, year);
    char date[64];
    snprintf(date, sizeof(date), "%02d.%02d.%04d", day, month, year);
    entry.SetTimeStamp(date);

    for (int i = num - 1; i > slot; i--) this->entries[(size_t)i] = this->entries[(size_t)(i - 1)];
    this->entries[(size_t)slot] = entry;
    return true;
}

void Highscore::Clear()
{
    for (HighscoreEntry& e : this->entries) e = HighscoreEntry();
}

std::string Highscore::Format() const
{
    std::string text;
    const int used = this->CountEntries();
    for (int i = 0; i < used; i++) {
        const HighscoreEntry& e = this->entries[(size_t)i];
        text += Field(e.GetName()) + "," + Field(e.GetTimeStamp()) + "," + Field(e.GetRankName()) + "," +
                Field(e.GetRankIcon()) + ",(";
        for (int a = 0; a < HighscoreEntry::NumAttr; a++) text += std::to_string(e.GetAttr(a)) + "|";
        text += "),(";
        for (int k = 0; k < HighscoreEntry::NumKnowledges; k++) text += std::to_string(e.GetKnowledge(k)) + ".";
        text += "),";
        text += e.IsUploaded() ? "1" : "0";
        text += "\n";
    }
    return text;
}

bool Highscore::Save(const char* fileName)
{
    x_assert(fileName);
    this->unsavedFile.clear();
    xFileServer2* fs = FileServer();
    const xString path = fs->ManglePath(fileName);
    if (xFileServer2::IsUnresolved(path.Get())) {
        x_printf("Highscore::Save(): '%s' names no folder\n", fileName);
        return false;
    }
    // The previous table, to put back should its status not be written:
    // a table without its status would load as an empty one.
    std::string previous, why;
    const xOsReadResult read = xOsReadFile(path.Get(), previous, &why);
    if (xOsReadResult::Failed == read || !UnreadablePart(fileName, why).empty()) {
        // Results this program cannot see (another user's table, or its
        // status, without which the table would load as an empty one) are
        // no reason to lose them: the table stays as it is.
        x_printf("Highscore::Save(): '%s' was not written: the table there could not be read (%s)\n", fileName,
                 why.c_str());
        return false;
    }
    const bool readPrevious = xOsReadResult::Ok == read;
    const bool hadPrevious = readPrevious && this->CheckStatus(fileName);
    if (readPrevious && !hadPrevious && !previous.empty()) {
        // A table refused for its status holds the player's results all
        // the same (a status lost or written by an older program): it is
        // kept beside the new one, or the new one is not written.
        std::string broken;
        if (!this->KeepRefused(path.Get(), &previous, "Save", broken)) return false;
    }

    const std::string text = this->Format();
    std::string error;
    const bool written = xOsReplaceFile(path.Get(), text.data(), text.size(), &error);
    if (!written) x_printf("Highscore::Save(): '%s' could not be written (%s)\n", fileName, error.c_str());
    const bool stamped = written && this->WriteStatus(fileName);
    if (!stamped && written) {
        // A table without its status is no saved table (the next load
        // refuses it): the pair goes back to what it was.
        if (readPrevious ? !xOsReplaceFile(path.Get(), previous.data(), previous.size(), &error)
                         : !xOsRemoveFile(path.Get())) {
            x_printf("Highscore::Save(): the previous '%s' could not be put back (%s)\n", fileName,
                     readPrevious ? error.c_str() : "the new one stays");
        }
    }
    // The player is told at the end (a full disk), and what stands there.
    if (written && stamped) return true;
    this->unsavedFile = path.Get();
    std::string now;
    const xOsReadResult after = xOsReadFile(path.Get(), now);
    if (readPrevious) {
        this->unsavedLeft = (xOsReadResult::Ok == after && now == previous) ? UnsavedFile::AsItWas : UnsavedFile::Other;
    } else if (xOsReadResult::Missing == read) {
        this->unsavedLeft = (xOsReadResult::Missing == after) ? UnsavedFile::NoFile : UnsavedFile::Other;
    } else {
        // Something that is no file (a folder) took no table.
        this->unsavedLeft = (read == after) ? UnsavedFile::AsItWas : UnsavedFile::Other;
    }
    return false;
}

bool Highscore::WriteStatus(const char* fileName)
{
    x_assert(fileName);
    xFileServer2* fs = FileServer();
    uint crc = 0;
    if (!fs->Checksum(fileName, crc)) return false;
    const xString path = fs->ManglePath(StatusFileName);
    if (xFileServer2::IsUnresolved(path.Get())) {
        x_printf("Highscore::WriteStatus(): '%s' names no folder\n", StatusFileName);
        return false;
    }
    const unsigned char bytes[4] = {(unsigned char)(crc & 0xff), (unsigned char)((crc >> 8) & 0xff),
                                    (unsigned char)((crc >> 16) & 0xff), (unsigned char)((crc >> 24) & 0xff)};
    std::string error;
    if (!xOsReplaceFile(path.Get(), bytes, sizeof(bytes), &error)) {
        x_printf("Highscore::WriteStatus(): '%s' could not be written (%s)\n", StatusFileName, error.c_str());
        return false;
    }
    return true;
}

bool Highscore::CheckStatus(const char* fileName)
{
    x_assert(fileName);
    xFileServer2* fs = FileServer();
    xFile* file = fs->NewFileObject();
    bool valid = false;
    if (file->Open(StatusFileName, "rb")) {
        unsigned char bytes[5] = {0, 0, 0, 0, 0};
        // Exactly four bytes: a fifth one makes it no status file.
        if ((4 == file->Read(bytes, 5))) {
            const uint stored = (uint)bytes[0] | ((uint)bytes[1] << 8) | ((uint)bytes[2] << 16) | ((uint)bytes[3] << 24);
            uint crc = 0;
            valid = fs->Checksum(fileName, crc) && (crc == stored);
        }
        file->Close();
    }
    file->Release();
    return valid;
}

bool Highscore::ParseLine(const char* line, HighscoreEntry& entry)
{
    const std::vector<std::string> fields = Split(line, ",");
    if (7 != fields.size()) return false;
    const std::vector<std::string> attrs = Split(fields[4], "(|)");
    // Every figure has its place; a line that lacks some is not a result.
    if (attrs.size() < HighscoreEntry::NumAttr) return false;
    // An entry without a score would end the list before the entries
    // behind it.
    if (ToInt(attrs[0].c_str()) <= 0) return false;
    const std::vector<std::string> know = Split(fields[5], "(.)");
    entry = HighscoreEntry();
    entry.SetName(fields[0].c_str());
    entry.SetTimeStamp(fields[1].c_str());
    entry.SetRankName(fields[2].c_str());
    entry.SetRankIcon(fields[3].c_str());
    for (int a = 0; a < HighscoreEntry::NumAttr; a++) entry.SetAttr(a, ToInt(attrs[(size_t)a].c_str()));
    for (int k = 0; k < HighscoreEntry::NumKnowledges && k < (int)know.size(); k++) {
        entry.SetKnowledge(k, ToInt(know[(size_t)k].c_str()));
    }
    entry.SetUploaded(1 == ToInt(fields[6].c_str()));
    return true;
}

bool Highscore::KeepRefused(const std::string& path, const std::string* bytes, const char* who,
                            std::string& broken)
{
    // The table this object set aside already, still as it was, is not
    // set aside twice (the save at the end follows the load at the start)
    // while its copy is there: known by its stamp, without reading a byte.
    xOsFileStamp stamp, copy;
    const bool stamped = xOsGetFileStamp(path.c_str(), stamp);
    if (stamped && !this->keptCopy.empty() && path == this->keptFrom && stamp.SameFile(this->keptStamp) &&
        xOsGetFileStamp(this->keptCopy.c_str(), copy) && copy.size == stamp.size) {
        broken = this->keptCopy;
        return true;
    }
    std::string error;
    const bool kept = bytes ? xOsSetAside(path.c_str(), bytes->data(), bytes->size(), broken, &error)
                            : xOsSetAsideFile(path.c_str(), path.c_str(), broken, &error);
    if (!kept) {
        x_printf("Highscore::%s(): the refused '%s' could not be set aside (%s); it stays\n", who, path.c_str(),
                 error.c_str());
        return false;
    }
    x_printf("Highscore::%s(): kept the refused table '%s' as '%s'\n", who, path.c_str(), broken.c_str());
    if (stamped) {
        this->keptFrom = path;
        this->keptStamp = stamp;
        this->keptCopy = broken;
    }
    return true;
}

bool Highscore::Load(const char* fileName)
{
    x_assert(fileName);
    this->brokenCopy.clear();
    this->unkeptFile.clear();
    this->unreadableFile.clear();
    if (!this->CheckStatus(fileName)) {
        // The player is told at once why the list is empty, and where the
        // results went (or that they stay where they are: the save then
        // leaves them alone).
        const xString path = FileServer()->ManglePath(fileName);
        xOsFileStamp stamp;
        std::string broken, why;
        if (xFileServer2::IsUnresolved(path.Get())) return false;
        const std::string unreadable = UnreadablePart(fileName, why);
        if (!unreadable.empty()) {
            // Not damaged: only out of this program's reach (a readable
            // table whose status is not can't be checked either).
            x_printf("Highscore::Load(): %s; the table stays as it is\n", why.c_str());
            this->unreadableFile = unreadable;
        } else if (xOsGetFileStamp(path.Get(), stamp) && stamp.size > 0) {
            if (this->KeepRefused(path.Get(), nullptr, "Load", broken)) this->brokenCopy = broken;
            else this->unkeptFile = path.Get();
        }
        return false;
    }
    this->Clear();
    xFile* file = FileServer()->NewFileObject();
    if (!file->Open(fileName, "r")) {
        file->Release();
        return false;
    }
    char buf[LineBufferSize];
    int slot = 0;
    while (slot < this->GetNumEntries()) {
        if (!file->GetS(buf, sizeof(buf))) {
            if (file->Eof() || ('\0' == buf[0])) break;
            // Longer than any entry: the rest of the line goes with it.
            x_printf("Invalid Highscore entry: '%s'\n", buf);
            char rest[LineBufferSize];
            while (!file->GetS(rest, sizeof(rest)) && !file->Eof() && ('\0' != rest[0])) {
            }
            continue;
        }
        HighscoreEntry entry;
        if (ParseLine(buf, entry)) this->entries[(size_t)slot++] = entry;
        else x_printf("Invalid Highscore entry: '%s'\n", buf);
    }
    file->Close();
    file->Release();
    return true;
}
