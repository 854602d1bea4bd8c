//------------------------------------------------------------------------------
//  xAnimTool: animation files converted, counted and sampled.
//------------------------------------------------------------------------------
#include "tools/xanimtool.h"
#include "anim2/xanimfile.h"
#include "anim2/xmemoryanimation.h"
#include "kernel/xkernelserver.h"
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

const char* xAnimTool::Usage()
{
    return "usage: xanimtool <input.xanim2|input.xax2> <output.xax2|output.xanim2>\n"
           "       xanimtool --info FILE\n"
           "       xanimtool --sample FILE GROUP CURVE TIME\n";
}

namespace {

// Accepts only a whole decimal string with nothing after it. The errno test and the range check
// reject values outside int, so "99999999999" fails instead of being cut down.
bool ParseInt(const char* text, int& out)
{
    errno = 0;
    char* end = nullptr;
    long v = strtol(text, &end, 10);
    if (end == text || '\0' != *end || errno || v < -0x7fffffffL - 1 || v > 0x7fffffffL) return false;
    out = (int)v;
    return true;
}

// Rejects empty text, trailing characters, infinity and NaN, so a sample time is always a finite
// number.
bool ParseFloat(const char* text, float& out)
{
    char* end = nullptr;
    out = strtof(text, &end);
    return end != text && '\0' == *end && std::isfinite(out);
}

// Curves are summed over all groups, while keys are counted once from the file's shared key array:
// groups of 3 and 4 curves give "groups 2 curves 7 keys N".
std::string Counts(const xAnimFile::Data& data)
{
    int curves = 0;
    for (const xAnimation::Group& g : data.groups) curves += g.GetNumCurves();
    char buf[128];
    snprintf(buf, sizeof(buf), "groups %d curves %d keys %d", (int)data.groups.size(), curves,
             (int)data.keys.size());
    return buf;
}

}  // namespace

// The mode follows from the argument count. --info and a conversion take two arguments, and
// --sample takes five. Any two-argument call whose first argument does not start with '-'
// converts. Returns 2 for usage errors and 1 for read, write or index errors, always appending
// text to output.
int xAnimTool::Run(int argc, const char* const* argv, std::string& output)
{
    const bool info = argc == 3 && 0 == strcmp(argv[1], "--info");
    const bool sample = argc == 6 && 0 == strcmp(argv[1], "--sample");
    const bool convert = argc == 3 && '-' != argv[1][0];
    int group = 0, curve = 0;
    float time = 0.0f;
    if ((!info && !sample && !convert) ||
        (sample && (!ParseInt(argv[3], group) || !ParseInt(argv[4], curve) || !ParseFloat(argv[5], time)))) {
        output += Usage();
        return 2;
    }
    // A kernel of our own when none runs.
    std::unique_ptr<xKernelServer> ownKernel;
    // The unique_ptr deletes this kernel on every return path below.
    if (!xKernelServer::Instance()) ownKernel.reset(new xKernelServer);

    const char* in = (info || sample) ? argv[2] : argv[1];
    xAnimFile::Data data;
    std::string error;
    if (!xAnimFile::Read(in, data, error)) {
        output += error;
        // Adds a line break unless the message already ends in one; an empty message becomes a
        // lone line break.
        if (output.empty() || '\n' != output.back()) output += "\n";
        return 1;
    }
    if (info) {
        output += Counts(data) + "\n";
        return 0;
    }
    if (convert) {
        if (!xAnimFile::Write(argv[2], data, error)) {
            output += error + "\n";
            return 1;
        }
        output += std::string("wrote '") + argv[2] + "': " + Counts(data) + "\n";
        return 0;
    }
    char buf[256];
    // Indices can only be checked after the read, since their range depends on the file.
    if (group < 0 || group >= (int)data.groups.size()) {
        snprintf(buf, sizeof(buf), "'%s' has no group %d\n", in, group);
        output += buf;
        return 1;
    }
    const xAnimation::Group& g = data.groups[group];
    if (curve < 0 || curve >= g.GetNumCurves()) {
        snprintf(buf, sizeof(buf), "group %d of '%s' has no curve %d\n", group, in, curve);
        output += buf;
        return 1;
    }
    vector4 v;
    // Samples one curve of the group at the given time, reading its keys from the shared key
    // array.
    xMemoryAnimation::Sample(g, data.keys, time, curve, 1, &v);
    snprintf(buf, sizeof(buf), "%f %f %f %f\n", v.x, v.y, v.z, v.w);
    output += buf;
    return 0;
}
