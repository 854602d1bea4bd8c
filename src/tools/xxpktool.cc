//------------------------------------------------------------------------------
//  xXpkTool
//------------------------------------------------------------------------------
#include "tools/xxpktool.h"
#include "file/xxpkfileserver.h"
#include "file/xxpkfilewrapper.h"
#include "file/xxpktoc.h"
#include "kernel/xkernelserver.h"
#include "base/xloghandler.h"
#include "platform/os/xosfolders.h"
#include <cstdio>
#include <cstring>
#include <memory>

const char* xXpkTool::Usage()
{
    return "usage: xpk build <folder> <archive> [-noname]\n"
           "       xpk list <archive>\n"
           "\n"
           "  build  packs the folder and everything below it into the archive, which\n"
           "         is replaced only when the new one is complete; the archive's root\n"
           "         is the folder's name in lower case, or \"<noname>\" with -noname\n"
           "         (the root then takes the archive's name when it is mounted)\n"
           "  list   prints the archive's table of contents: \"d <folder>/\" and\n"
           "         \"f <file> <bytes>\" lines\n"
           "\n"
           "Exit status: 0 on success, 1 when the work failed, 2 for a wrong command line.\n";
}

// An absolute path without trailing '/'.
static std::string Absolute(const char* path)
{
    // When the current folder cannot be found, a relative path stays relative.
    std::string p(path);
    if (p.empty() || p[0] != '/') {
        std::string cwd;
        if (xOsCurrentDir(cwd)) p = cwd + "/" + p;
    }
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Writes one line per entry, depth first, with each folder's path as its children's prefix: a root
// "data" holding "x.txt" of 12 bytes gives "d data/" and "f data/x.txt 12". A null name counts as
// empty.
static void ListEntry(xXpkTocEntry* entry, const std::string& prefix, std::string& output)
{
    std::string name = prefix + (entry->GetName() ? entry->GetName() : "");
    if (entry->GetType() == xXpkTocEntry::DIR) {
        output += "d " + name + "/\n";
        for (xXpkTocEntry* c = entry->GetFirstChild(); c; c = c->GetNextSibling()) {
            ListEntry(c, name + "/", output);
        }
    } else {
        output += "f " + name + " " + std::to_string(entry->GetFileLength()) + "\n";
    }
}

// Splits the absolute folder into its parent and last name, as "/home/u/Assets" into "/home/u" and
// "Assets", and packs it into the archive. "/" itself is refused because it has no last name.
static int Build(xXpkFileServer* fs, const char* folder, const char* archive, bool noname, std::string& output)
{
    std::string src = Absolute(folder);
    size_t slash = src.rfind('/');
    if (slash == std::string::npos || slash + 1 >= src.size()) {
        output += std::string("cannot pack '") + folder + "'\n";
        return 1;
    }
    // A folder directly under the root, as "/data", has "/" as its parent.
    std::string parent = (slash == 0) ? "/" : src.substr(0, slash);
    std::string name = src.substr(slash + 1);
    std::string target = Absolute(archive);
    if (!fs->BuildArchive(parent.c_str(), name.c_str(), target.c_str(), noname)) {
        output += "could not write '" + target + "'\n";
        return 1;
    }
    output += "wrote '" + target + "'\n";
    return 0;
}

// Opens the archive with its containing folder and prints its table of contents. The wrapper is
// released on both paths, and the return is 0 only when it opened.
static int List(xXpkFileServer* fs, const char* archive, std::string& output)
{
    std::string path = Absolute(archive);
    size_t slash = path.rfind('/');
    std::string folder = (slash == 0) ? "/" : path.substr(0, slash);
    xXpkFileWrapper* wrapper = new xXpkFileWrapper;
    int result = 1;
    if (wrapper->Open(fs, folder.c_str(), path.c_str())) {
        ListEntry(wrapper->GetToc()->GetRootEntry(), "", output);
        result = 0;
    } else {
        output += "could not read '" + path + "'\n";
    }
    wrapper->Release();
    return result;
}

// build takes four or five arguments, the fifth only "-noname"; list takes exactly three. When the
// current file server is not the xpk one, the class is registered if needed and made the file
// server.
int xXpkTool::Run(int argc, const char* const* argv, std::string& output)
{
    bool build = argc >= 4 && argc <= 5 && 0 == strcmp(argv[1], "build") &&
                 (argc == 4 || 0 == strcmp(argv[4], "-noname"));
    bool list = argc == 3 && 0 == strcmp(argv[1], "list");
    if (!build && !list) {
        output += Usage();
        return 2;
    }

    // A kernel of our own when none runs.
    std::unique_ptr<xKernelServer> ownKernel;
    xKernelServer* ks = xKernelServer::Instance();
    if (!ks) {
        ownKernel.reset(new xKernelServer);
        ks = ownKernel.get();
    }
    xXpkFileServer* fs = xXpkFileServer::Current();
    if (!fs) {
        if (!ks->FindClass("xxpkfileserver")) {
            X_ADD_MODULE(ks, xXpkFileServer, "xxpkfileserver");
        }
        ks->ReplaceFileServer("xxpkfileserver");
        fs = xXpkFileServer::Current();
    }
    x_assert(fs);
    // argc 5 can only mean "-noname" was given, as checked above.
    return build ? Build(fs, argv[2], argv[3], argc == 5, output) : List(fs, argv[2], output);
}

namespace {

// The engine's messages are the tool's diagnostics: they go to standard
// error, so that a listing on standard output stays clean.
class StderrLogHandler : public xLogHandler {
public:
    // Flushing after each message keeps diagnostics in order with the tool's own output.
    void Print(const char* fmt, va_list args) override
    {
        vfprintf(stderr, fmt, args);
        fflush(stderr);
    }
    void Message(const char* fmt, va_list args) override { this->Print(fmt, args); }
    void Error(const char* fmt, va_list args) override { this->Print(fmt, args); }
};

} // namespace

// "-h" or "--help" alone prints the usage and returns 0. Otherwise Run runs under a kernel logging
// to standard error, and its collected output goes to standard output on success and to standard
// error otherwise.
int xXpkTool::Main(int argc, const char* const* argv)
{
    if (argc == 2 && (0 == strcmp(argv[1], "-h") || 0 == strcmp(argv[1], "--help"))) {
        fputs(Usage(), stdout);
        return 0;
    }
    // Declared before the kernel's block, the handler outlives the kernel that holds a pointer to
    // it.
    StderrLogHandler log;
    int result;
    std::string output;
    {
        xKernelServer ks;
        ks.SetLogHandler(&log);
        result = Run(argc, argv, output);
        // The kernel goes first and puts its own handler back.
    }
    fputs(output.c_str(), result == 0 ? stdout : stderr);
    return result;
}
