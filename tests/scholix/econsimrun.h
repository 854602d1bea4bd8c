#ifndef TESTS_SCHOLIX_ECONSIMRUN_H
#define TESTS_SCHOLIX_ECONSIMRUN_H
//------------------------------------------------------------------------------
//  Runs the headless simulator as a program for the tests: its exit
//  status, standard output and standard error.
//------------------------------------------------------------------------------
#include "support/xtestsupport.h"
#include <sys/wait.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace econsimtest {

struct SimRun {
    int status;
    std::string out;
    std::string err;
};

// Runs econsim with the arguments (each quoted for the shell) in a
// temporary home.
inline SimRun Econsim(const std::vector<std::string>& args)
{
    xtest::TempDir dir;
    std::string cmd = "HOME='" + dir.Path() + "' XDG_CONFIG_HOME= XDG_DATA_HOME= '" X_HOME_DIR "/bin/linux/econsim'";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " >'" + dir.File("out.txt") + "' 2>'" + dir.File("err.txt") + "'";
    int rc = std::system(cmd.c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, xtest::ReadFile(dir.File("out.txt")),
            xtest::ReadFile(dir.File("err.txt"))};
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}

#endif
