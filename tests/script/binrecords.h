/*
 * Builds byte strings for hand-made binary object files: little-endian 16- and 32-bit integers,
 * strings prefixed with a 16-bit length, floats by their bit pattern, the file header, and records
 * made of a tag and a block.
 */
#ifndef TEST_BINRECORDS_H
#define TEST_BINRECORDS_H
#include <cstdint>
#include <cstring>
#include <string>

namespace binrec {

// Builders for hand-made binary object files.
inline std::string U16(unsigned v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff)};
}
inline std::string U32(uint32_t v)
{
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}
inline std::string Str(const std::string& s)
{
    return U16((unsigned)s.size()) + s;
}
inline std::string F32(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, 4);
    return U32(bits);
}
inline std::string Header(const char* cls)
{
    return "0BOX" + Str(std::string("$parser:xbinscriptserver$ $class:") + cls + "$");
}
inline std::string New(const char* cls, const char* name)
{
    return "wen_" + Str(cls) + Str(name);
}
inline std::string Sel(const char* path)
{
    return "les_" + Str(path);
}
inline std::string Cmd(const char* tagInFileOrder, const std::string& block)
{
    // The 16-bit length counts only the block, not the tag or the length itself.
    return std::string(tagInFileOrder) + U16((unsigned)block.size()) + block;
}

} // namespace binrec

#endif
