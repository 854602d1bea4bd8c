//------------------------------------------------------------------------------
//  xmeshtool: builds the edges of a mesh file and writes it as xvx2 or
//  x3d2 (see tools/xmeshtool.h).
//------------------------------------------------------------------------------
#include "tools/xmeshtool.h"
#include <cstdio>

int main(int argc, char** argv)
{
    std::string output;
    int result = xMeshTool::Run(argc, argv, output);
    fputs(output.c_str(), result == 0 ? stdout : stderr);
    return result;
}
