#ifndef X_ANIMTOOL_H
#define X_ANIMTOOL_H
//------------------------------------------------------------------------------
//  xAnimTool: converts, describes and samples animation files.
//
//    <input.xanim2|input.xax2> <output.xax2|output.xanim2>
//                    converts by the extensions (either way, or to the same
//                    format)
//    --info FILE     "groups G curves C keys K"
//    --sample FILE GROUP CURVE T
//                    the curve's value at time T: "x y z w"
//
//  Files are read by the validating readers of the animation module; a
//  broken file gives their message, which names the file. Paths are file
//  system paths (or assigned paths). Run uses the running kernel server,
//  or makes one for the call; what it reports goes to `output`.
//------------------------------------------------------------------------------
#include <string>

class xAnimTool {
public:
    // 0 on success, 1 when the work failed, 2 for a wrong command line.
    static int Run(int argc, const char* const* argv, std::string& output);
    static const char* Usage();
};

#endif
