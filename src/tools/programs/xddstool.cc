//------------------------------------------------------------------------------
//  xddstool: writes DDS textures (see tools/xddstool.h).
//------------------------------------------------------------------------------
#include "tools/xddstool.h"
#include <cstdio>

// Runs the tool and prints its collected text to standard output when it returns 0, otherwise to
// standard error.
int main(int argc, char** argv)
{
    std::string output;
    int result = xDdsTool::Run(argc, argv, output);
    fputs(output.c_str(), result == 0 ? stdout : stderr);
    return result;
}
