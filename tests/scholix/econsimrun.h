#ifndef TESTS_SCHOLIX_ECONSIMRUN_H
#define TESTS_SCHOLIX_ECONSIMRUN_H
//------------------------------------------------------------------------------
//  Runs the headless simulator as a program for the tests: its exit
//  status, standard output and standard error.
//------------------------------------------------------------------------------
#include "support/xtestprocess.h"
#include "support/xtestsupport.h"
#include <sstream>
#include <string>
#include <vector>

namespace econsimtest {

using SimRun = xtest::RunResult;

// Runs econsim with the arguments in a temporary home.
inline SimRun Econsim(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {X_HOME_DIR "/bin/linux/econsim"};
    argv.insert(argv.end(), args.begin(), args.end());
    xtest::RunOptions options;
    options.tempHome = true;
    return xtest::Run(argv, options);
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
