#ifndef X_LEFILEIO_H
#define X_LEFILEIO_H
//------------------------------------------------------------------------------
//  Little-endian integers on files of the file server, field by field.
//  Four-character codes are 32-bit values whose most significant byte is
//  their first letter ('XPK0' is stored as the bytes 0 K P X).
//------------------------------------------------------------------------------
#include "kernel/xfile.h"
#include <cstdint>

inline void x_storeu32le(uchar* p, uint32_t v)
{
    p[0] = (uchar)(v & 0xff);
    p[1] = (uchar)((v >> 8) & 0xff);
    p[2] = (uchar)((v >> 16) & 0xff);
    p[3] = (uchar)((v >> 24) & 0xff);
}

inline uint32_t x_loadu32le(const uchar* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

// True when all four bytes were written.
inline bool x_writei32le(xFile* file, int32_t v)
{
    uchar b[4];
    x_storeu32le(b, (uint32_t)v);
    return 4 == file->Write(b, 4);
}

inline bool x_writeu16le(xFile* file, uint16_t v)
{
    uchar b[2] = { (uchar)(v & 0xff), (uchar)((v >> 8) & 0xff) };
    return 2 == file->Write(b, 2);
}

inline bool x_writei16le(xFile* file, int16_t v)
{
    return x_writeu16le(file, (uint16_t)v);
}

// True when all bytes could be read; v is then set.
inline bool x_readi32le(xFile* file, int32_t& v)
{
    uchar b[4];
    if (4 != file->Read(b, 4)) return false;
    v = (int32_t)x_loadu32le(b);
    return true;
}

inline bool x_readu16le(xFile* file, uint16_t& v)
{
    uchar b[2];
    if (2 != file->Read(b, 2)) return false;
    v = (uint16_t)((uint16_t)b[0] | ((uint16_t)b[1] << 8));
    return true;
}

inline bool x_readi16le(xFile* file, int16_t& v)
{
    uint16_t u;
    if (!x_readu16le(file, u)) return false;
    v = (int16_t)u;
    return true;
}

#endif
