#ifndef X_ANIMFILE_H
#define X_ANIMFILE_H
//------------------------------------------------------------------------------
//  xAnimFile: the two animation file formats, read and written through the
//  file server.
//
//  xanim2 (text, lines of up to 1023 characters, tokens split at blanks,
//  tabs, CR and LF, blank lines skipped):
//    type xanim2
//    numgroups G
//    numkeys K
//    group numCurves startKey numKeys keyStride keyTime repeat|clamp
//    curve none|step|quat|linear firstKeyIndex x y z w     (of the group above)
//    key x y z w
//  An integer is its leading signed digits, a float its leading decimal
//  number; what follows them in a token is ignored.
//
//  xax2 (binary, little-endian): the bytes '2','X','A','X', the group and
//  key counts (int32); 24 bytes per group (curves, start key, keys per
//  curve, stride: int32; seconds per key: float32; loop type: int32, 0
//  clamp, 1 repeat); then every group's curves, 22 bytes each (type: int16;
//  first key: int32; constant: four float32); then 16 bytes per key.
//
//  The readers trust nothing: counts must be what the file can hold and
//  what it holds, each group needs keys and a positive key time, each
//  curve a known type and keys inside the key array. On any fault they
//  return false with a message that names the file (and the line of a text
//  file), and the data is left incomplete.
//------------------------------------------------------------------------------
#include "anim2/xanimation.h"
#include <string>
#include <vector>

class xAnimFile {
public:
    struct Data {
        std::vector<xAnimation::Group> groups;
        std::vector<vector4> keys;
    };

    // By the extension: "xanim2" or "xax2" (case-sensitive). False with a
    // message for any other name, and when the file is broken.
    static bool Read(const char* filename, Data& data, std::string& error);
    static bool ReadXanim2(const char* filename, Data& data, std::string& error);
    static bool ReadXax2(const char* filename, Data& data, std::string& error);
    static bool Write(const char* filename, const Data& data, std::string& error);
    static bool WriteXanim2(const char* filename, const Data& data, std::string& error);
    static bool WriteXax2(const char* filename, const Data& data, std::string& error);

    // Whether the name ends in ".ext", compared case-sensitively.
    static bool HasExtension(const char* filename, const char* ext);

    enum {
        Magic = 0x58415832,  // 'XAX2'
        HeaderSize = 12,
        GroupSize = 24,
        CurveSize = 22,
        KeySize = 16,
        MaxLineLength = 1024,
    };
};

#endif
