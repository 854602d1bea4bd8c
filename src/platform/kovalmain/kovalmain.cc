//------------------------------------------------------------------------------
//  libkovalmain.so: the learning-content library. It offers the four
//  entry points of the content library's call surface
//  (inc/koval/xkovalabi.h) and nothing of the engine: the game loads it
//  with dlopen and talks to it only through those calls.
//
//  It finds its page folder through "KovalDBRT.ini" beside itself (the
//  game writes that file at every start), keeps the named page variables,
//  hands a page's texts to the game (notification 5) for the game to draw,
//  takes the player's answer (sub-command 7), and carries its variables
//  into and out of saved games in a block of its own format.
//------------------------------------------------------------------------------
// The call surface is the one header both sides share; the library links
// nothing of the engine.
#include "../../../inc/koval/xkovalabi.h"
#include <dlfcn.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#define KOVAL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A state block: the magic, the version, the number of variables, then per
// variable the name's length, the name's bytes and the value; all numbers
// 32-bit little-endian.
const unsigned char kStateMagic[4] = {'K', 'V', 'S', 'T'};
const uint32_t kStateVersion = 1;
// Names longer than this are refused on either side.
const uint32_t kMaxNameLength = 255;

enum Status {
    Ok = 0,
    BadArgument = 1,
    NotFound = 2,
    Damaged = 3,
    BadTag = 4,
    NoMemory = 5,
};

struct Answer {
    int32_t result = 0;
    std::string text;
    std::vector<std::pair<std::string, int32_t>> sets;
};

struct Page {
    int number = -1;
    std::string title, text, question;
    // Shown after a right (result 2) or a wrong (result 3) answer before
    // the page closes.
    std::string right, wrong;
    // Variables that tell how the page was left ("reset=" line): each one
    // that exists goes back to 0 when the page closes, before the chosen
    // answer sets its own. A reader then never acts on what an earlier
    // page asked for.
    std::vector<std::string> resets;
    std::vector<Answer> answers;
};

struct Instance {
    xKovalNotifyFunc notify = nullptr;
    std::string pageFolder;
    std::map<std::string, int32_t> variables;
    int volume = 75;
    bool hostShown = false;
    Page page; // number -1: none shown
    std::string logLine;
    xKovalPageTexts texts;
};

void Notify(Instance* in, uint32_t type, void* data)
{
    if (in->notify) in->notify(type, data, 0);
}

void Log(Instance* in, const std::string& text)
{
    in->logLine = text;
    Notify(in, X_KOVAL_NOTE_LOG, const_cast<char*>(in->logLine.c_str()));
}

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) a++;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) b--;
    return s.substr(a, b - a);
}

bool ParseInt(const std::string& s, int32_t& out)
{
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (*end || v < INT32_MIN || v > INT32_MAX) return false;
    out = (int32_t)v;
    return true;
}

// "name=1;other=2" (may be empty).
bool ParseSets(const std::string& s, std::vector<std::pair<std::string, int32_t>>& sets)
{
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(';', start);
        if (end == std::string::npos) end = s.size();
        const std::string item = Trim(s.substr(start, end - start));
        start = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        const std::string name = Trim(item.substr(0, eq));
        int32_t value = 0;
        if (name.empty() || name.size() > kMaxNameLength || !ParseInt(Trim(item.substr(eq + 1)), value)) return false;
        sets.emplace_back(name, value);
    }
    return true;
}

// "name;other" (may be empty).
bool ParseNames(const std::string& s, std::vector<std::string>& names)
{
    size_t start = 0;
    while (start < s.size()) {
        size_t end = s.find(';', start);
        if (end == std::string::npos) end = s.size();
        const std::string name = Trim(s.substr(start, end - start));
        start = end + 1;
        if (name.empty()) continue;
        if (name.size() > kMaxNameLength || name.find('=') != std::string::npos) return false;
        names.push_back(name);
    }
    return true;
}

// A page file: "key=value" lines; "answer=<result>|<variables>|<text>"
// once per answer, in order.
bool LoadPage(const std::string& folder, int number, Page& page, std::string& why)
{
    const std::string path = folder + "/page" + std::to_string(number) + ".txt";
    std::ifstream f(path);
    if (!f) {
        why = "no page file " + path;
        return false;
    }
    page = Page();
    page.number = number;
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? line : line.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : line.substr(eq + 1);
        if (key == "title") {
            page.title = value;
        } else if (key == "text") {
            page.text = value;
        } else if (key == "question") {
            page.question = value;
        } else if (key == "right") {
            page.right = value;
        } else if (key == "wrong") {
            page.wrong = value;
        } else if (key == "reset") {
            if (!ParseNames(value, page.resets)) {
                why = path + ":" + std::to_string(lineNo) + ": bad reset line";
                return false;
            }
        } else if (key == "answer") {
            const size_t a = value.find('|');
            const size_t b = a == std::string::npos ? a : value.find('|', a + 1);
            Answer ans;
            if (b == std::string::npos || !ParseInt(Trim(value.substr(0, a)), ans.result) ||
                !ParseSets(value.substr(a + 1, b - a - 1), ans.sets) || page.answers.size() >= 4) {
                why = path + ":" + std::to_string(lineNo) + ": bad answer line";
                return false;
            }
            ans.text = value.substr(b + 1);
            page.answers.push_back(ans);
        } else {
            why = path + ":" + std::to_string(lineNo) + ": unknown key '" + key + "'";
            return false;
        }
    }
    if (page.title.empty()) {
        why = path + ": the page has no title";
        return false;
    }
    return true;
}

// The folder this library was loaded from.
bool OwnFolder(std::string& folder)
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname) return false;
    folder = info.dli_fname;
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return true;
}

// The "DB=" line of "KovalDBRT.ini" beside the library.
bool FindPageFolder(std::string& pageFolder)
{
    std::string folder;
    if (!OwnFolder(folder)) return false;
    std::ifstream f(folder + "/KovalDBRT.ini");
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, 3, "DB=") == 0) {
            pageFolder = line.substr(3);
            struct stat st;
            return !pageFolder.empty() && 0 == stat(pageFolder.c_str(), &st) && S_ISDIR(st.st_mode);
        }
    }
    return false;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for (int i = 0; i < 4; i++) out.push_back((unsigned char)(v >> (8 * i)));
}

bool GetU32(const unsigned char* data, size_t size, size_t& pos, uint32_t& v)
{
    if (size - pos < 4) return false;
    v = 0;
    for (int i = 0; i < 4; i++) v |= (uint32_t)data[pos + i] << (8 * i);
    pos += 4;
    return true;
}

void FreeState(xKovalMemBlock* block)
{
    if (!block) return;
    std::free(block->data);
    std::free(block);
}

int32_t SaveState(Instance* in, uintptr_t argument)
{
    xKovalMemBlock** out = reinterpret_cast<xKovalMemBlock**>(argument);
    if (!out) return BadArgument;
    *out = nullptr;
    // Nothing to keep: the game removes an older content part.
    if (in->variables.empty()) return Ok;
    std::vector<unsigned char> bytes(kStateMagic, kStateMagic + 4);
    PutU32(bytes, kStateVersion);
    PutU32(bytes, (uint32_t)in->variables.size());
    for (const auto& v : in->variables) {
        PutU32(bytes, (uint32_t)v.first.size());
        bytes.insert(bytes.end(), v.first.begin(), v.first.end());
        PutU32(bytes, (uint32_t)v.second);
    }
    xKovalMemBlock* block = static_cast<xKovalMemBlock*>(std::calloc(1, sizeof(xKovalMemBlock)));
    void* data = std::malloc(bytes.size());
    if (!block || !data) {
        std::free(block);
        std::free(data);
        return NoMemory;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    block->dwSize = (uint32_t)bytes.size();
    block->data = data;
    block->pfFreeKovalMem = FreeState;
    *out = block;
    return Ok;
}

// Every length is checked before it is used; the variables change only
// when the whole block has been read.
int32_t LoadState(Instance* in, uintptr_t argument)
{
    const xKovalMemBlock* block = reinterpret_cast<const xKovalMemBlock*>(argument);
    if (!block || (block->dwSize && !block->data)) return BadArgument;
    const unsigned char* data = static_cast<const unsigned char*>(block->data);
    const size_t size = block->dwSize;
    if (size < 12 || 0 != std::memcmp(data, kStateMagic, 4)) return Damaged;
    size_t pos = 4;
    uint32_t version = 0, count = 0;
    GetU32(data, size, pos, version);
    GetU32(data, size, pos, count);
    if (version != kStateVersion || count > (size - pos) / 9) return Damaged;
    std::map<std::string, int32_t> vars;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t len = 0, value = 0;
        if (!GetU32(data, size, pos, len) || len == 0 || len > kMaxNameLength || size - pos < len) return Damaged;
        std::string name(reinterpret_cast<const char*>(data + pos), len);
        pos += len;
        if (name.find('\0') != std::string::npos || !GetU32(data, size, pos, value)) return Damaged;
        if (!vars.emplace(name, (int32_t)value).second) return Damaged;
    }
    if (pos != size) return Damaged;
    in->variables.swap(vars);
    return Ok;
}

int32_t ShowPage(Instance* in, int number)
{
    Page page;
    std::string why;
    if (!LoadPage(in->pageFolder, number, page, why)) {
        Log(in, "page " + std::to_string(number) + " cannot be shown: " + why);
        return NotFound;
    }
    in->page = page;
    xKovalPageTexts& t = in->texts;
    std::memset(&t, 0, sizeof(t));
    t.page = number;
    t.numAnswers = (int32_t)in->page.answers.size();
    t.title = in->page.title.c_str();
    t.text = in->page.text.c_str();
    t.question = in->page.question.c_str();
    static const char empty[] = "";
    for (size_t i = 0; i < in->page.answers.size(); i++) {
        const Answer& a = in->page.answers[i];
        t.answers[i] = a.text.c_str();
        t.feedback[i] = 2 == a.result ? in->page.right.c_str() : (3 == a.result ? in->page.wrong.c_str() : empty);
    }
    Notify(in, X_KOVAL_NOTE_SHOWPAGE, &t);
    return Ok;
}

// Answer 1..4, or 0: the page was closed without an answer (result 1).
int32_t AnswerPage(Instance* in, uint32_t answer)
{
    if (in->page.number < 0) return NotFound;
    if (answer > in->page.answers.size()) return BadArgument;
    int32_t result = 1;
    for (const auto& name : in->page.resets) {
        auto it = in->variables.find(name);
        if (it != in->variables.end()) it->second = 0;
    }
    if (answer > 0) {
        const Answer& a = in->page.answers[answer - 1];
        for (const auto& s : a.sets) in->variables[s.first] = s.second;
        result = a.result;
    }
    in->page = Page();
    Notify(in, X_KOVAL_NOTE_PAGECLOSED, &result);
    return Ok;
}

int32_t Parameter(Instance* in, bool get, uintptr_t argument)
{
    xKovalParamBlock* p = reinterpret_cast<xKovalParamBlock*>(argument);
    if (!p) return BadArgument;
    if (p->tag != X_KOVAL_TAG) return BadTag;
    xKovalVariable* var = reinterpret_cast<xKovalVariable*>(p->extra);
    if (get) {
        if (X_KOVAL_SUB_GETVAR != p->subCommand || !var || !var->name) return BadArgument;
        auto it = in->variables.find(var->name);
        if (it == in->variables.end()) return NotFound;
        var->value = it->second;
        var->status = 0;
        return Ok;
    }
    switch (p->subCommand) {
    case X_KOVAL_SUB_VOLUME:
        if (p->value > 75) return BadArgument;
        in->volume = (int)p->value;
        return Ok;
    case X_KOVAL_SUB_PAGECLOSED:
    case X_KOVAL_SUB_GAMESTART:
        return Ok;
    case X_KOVAL_SUB_SETVAR:
        if (!var || !var->name || !var->name[0] || std::strlen(var->name) > kMaxNameLength) return BadArgument;
        in->variables[var->name] = var->value;
        var->status = 0;
        return Ok;
    case X_KOVAL_SUB_CALLBACK:
        in->notify = reinterpret_cast<xKovalNotifyFunc>(p->extra);
        return Ok;
    case X_KOVAL_SUB_ANSWER:
        return AnswerPage(in, p->value);
    default:
        return BadArgument;
    }
}

} // namespace

KOVAL_EXPORT void* CreateMainKovalInstance(xKovalStartBlock* start)
{
    // A 32-bit caller's block is smaller: refused.
    if (!start || start->size != sizeof(xKovalStartBlock)) return nullptr;
    Instance* in = new Instance;
    if (!FindPageFolder(in->pageFolder)) {
        delete in;
        return nullptr;
    }
    in->notify = start->notify;
    return in;
}

KOVAL_EXPORT void FreeMainKovalInstance(void* instance)
{
    delete static_cast<Instance*>(instance);
}

KOVAL_EXPORT int32_t SetKovalServerParameter(void* instance, uint32_t request, uintptr_t argument)
{
    Instance* in = static_cast<Instance*>(instance);
    if (!in) return BadArgument;
    switch (request) {
    case X_KOVAL_REQ_SHOWHOST:
        in->hostShown = argument != 0;
        return Ok;
    case X_KOVAL_REQ_SHOWPAGE:
        return ShowPage(in, (int)argument);
    case X_KOVAL_REQ_LOADSTATE:
        return LoadState(in, argument);
    case X_KOVAL_REQ_SAVESTATE:
        return SaveState(in, argument);
    case X_KOVAL_REQ_SET:
        return Parameter(in, false, argument);
    case X_KOVAL_REQ_GET:
        return Parameter(in, true, argument);
    default:
        return BadArgument;
    }
}

KOVAL_EXPORT void KovalDoIdleProcessing(void*)
{
}
