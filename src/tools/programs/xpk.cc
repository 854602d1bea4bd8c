//------------------------------------------------------------------------------
//  xpk: builds a folder into an xpk archive, or lists an archive. See
//  tools/xxpktool.h, or run "xpk --help".
//------------------------------------------------------------------------------
#include "tools/xxpktool.h"

int main(int argc, char** argv)
{
    return xXpkTool::Main(argc, argv);
}
