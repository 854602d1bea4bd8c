#ifndef X_CRC_H
#define X_CRC_H
//------------------------------------------------------------------------------
//  xCrc: CRC-32 with the polynomial 0x04C11DB7, most significant bit first,
//  start value 0, no final xor and no bit reflection ("123456789" gives
//  0x89A1897F). The table is built once per process on first use.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xCrc {
public:
    xCrc();
    ~xCrc();
    uint Checksum(const uchar* data, uint numBytes);

private:
    static const uint* Table();
};

#endif
