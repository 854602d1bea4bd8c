#ifndef X_XPKTOOL_H
#define X_XPKTOOL_H
//------------------------------------------------------------------------------
//  xXpkTool: the archive builder as a command-line tool.
//
//    build <folder> <archive> [-noname]   packs the folder into the archive
//                                         (the root is the folder's name in
//                                         lower case, or "<noname>")
//    list <archive>                       shows the table of contents
//
//  Paths are file system paths, relative ones taken from the working
//  directory. Run uses the running kernel server, or makes one for the
//  call; what it reports goes to `output`, one line each. Main is the
//  program bin/linux/xpk: "-h" or "--help" prints the usage; the report
//  goes to standard output on success and to standard error otherwise,
//  together with the engine's messages.
//------------------------------------------------------------------------------
#include <string>

class xXpkTool {
public:
    // 0 on success, 1 when the work failed, 2 for a wrong command line.
    static int Run(int argc, const char* const* argv, std::string& output);
    // The program: exit status as for Run.
    static int Main(int argc, const char* const* argv);
    // The command-line help.
    static const char* Usage();
};

#endif
