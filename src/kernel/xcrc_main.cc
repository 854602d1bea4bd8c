/*
 * Computes a table-driven CRC-32 over bytes, most significant bit first, using polynomial
 * 0x04C11DB7. The register starts at 0, and the input and output are neither reflected nor xored.
 * The 256-entry table is a function-local static, built on the first call to Table.
 */
#include "kernel/xcrc.h"

namespace {
const uint kPolynomial = 0x04C11DB7;

struct CrcTable {
    uint entries[256];
    CrcTable()
    {
        for (uint i = 0; i < 256; i++) {
            // The byte is shifted into the top 8 bits, then divided bit by bit.
            uint value = i << 24;
            for (int bit = 0; bit < 8; bit++) {
                if (value & 0x80000000u) value = (value << 1) ^ kPolynomial;
                else value <<= 1;
            }
            this->entries[i] = value;
        }
    }
};
}

xCrc::xCrc()
{
}

xCrc::~xCrc()
{
}

const uint* xCrc::Table()
{
    static const CrcTable table;
    return table.entries;
}

uint xCrc::Checksum(const uchar* data, uint numBytes)
{
    x_assert(data || 0 == numBytes);
    const uint* table = Table();
    uint value = 0;
    for (uint i = 0; i < numBytes; i++) {
        value = table[(data[i] ^ (value >> 24)) & 0xff] ^ (value << 8);
    }
    return value;
}
