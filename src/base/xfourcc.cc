//------------------------------------------------------------------------------
//  Four-character codes: the first character in the lowest byte.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include <cstring>

// The string must be exactly four characters. For example, "ABCD" gives 0x44434241.
xFourCC x_strtofourcc(const char* str)
{
    x_assert(str);
    x_assert(strlen(str) == 4);
    return (xFourCC)(uchar)str[0] | ((xFourCC)(uchar)str[1] << 8) |
           ((xFourCC)(uchar)str[2] << 16) | ((xFourCC)(uchar)str[3] << 24);
}

const char* x_fourcctostring(xFourCC fourcc)
{
    // The buffer is static, so each call overwrites the text returned by the previous one.
    static char buf[5];
    buf[0] = (char)(fourcc & 0xff);
    buf[1] = (char)((fourcc >> 8) & 0xff);
    buf[2] = (char)((fourcc >> 16) & 0xff);
    buf[3] = (char)((fourcc >> 24) & 0xff);
    buf[4] = 0;
    return buf;
}
