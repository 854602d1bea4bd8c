//------------------------------------------------------------------------------
//  xanimtool: converts animation files between xanim2 and xax2, prints
//  their counts or samples a curve (see tools/xanimtool.h).
//------------------------------------------------------------------------------
#include "tools/xanimtool.h"
#include <cstdio>

int main(int argc, char** argv)
{
    std::string output;
    int result = xAnimTool::Run(argc, argv, output);
    fputs(output.c_str(), result == 0 ? stdout : stderr);
    return result;
}
