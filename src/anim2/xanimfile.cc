//------------------------------------------------------------------------------
//  xAnimFile: validating readers and the writers of the xanim2 and xax2
//  animation formats.
//------------------------------------------------------------------------------
#include "anim2/xanimfile.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "kernel/xfile.h"
#include "kernel/xlefileio.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// X_PRINTF lets the compiler check the arguments against the format string.
std::string Format(const char* fmt, ...) X_PRINTF(1, 2);
std::string Format(const char* fmt, ...)
{
    // Messages longer than 1023 characters are cut by vsnprintf, which always ends the buffer with
    // a zero.
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    return buf;
}

// The whole file, or false when it does not open or cannot be read.
bool ReadWhole(const char* filename, const char* mode, std::string& bytes)
{
    xFile* file = xKernelServer::Instance()->GetFileServer()->NewFileObject();
    x_assert2(file, "file");
    if (!file->Open(filename, mode)) {
        file->Release();
        return false;
    }
    bytes.clear();
    char buf[65536];
    bool ok = true;
    for (;;) {
        // Reads 64 KiB pieces until Read reports 0 (the end) or a negative count (an error).
        int got = file->Read(buf, (int)sizeof(buf));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        bytes.append(buf, (size_t)got);
        // A file the size of the address space is no animation.
        if (bytes.size() > 0x40000000u) {
            ok = false;
            break;
        }
    }
    // Close and Release run on every path after a successful Open, so the file object is given
    // back whether or not reading failed.
    file->Close();
    file->Release();
    return ok;
}

bool WriteWhole(const char* filename, const std::string& bytes, std::string& error)
{
    xFile* file = xKernelServer::Instance()->GetFileServer()->NewFileObject();
    x_assert2(file, "file");
    if (!file->Open(filename, "wb")) {
        file->Release();
        error = Format("could not write '%s'", filename);
        return false;
    }
    // A short write counts as failure; Close still runs and its result is combined in, so an error
    // only seen when flushing is reported too.
    bool ok = (int)bytes.size() == file->Write(bytes.data(), (int)bytes.size());
    ok = file->Close() && ok;
    file->Release();
    if (!ok) error = Format("could not write all of '%s'", filename);
    return ok;
}

// The checks both formats share, on what a file announced and held. `where`
// names the record for the message (its line in a text file).
bool CheckGroup(const xAnimation::Group& g, const std::string& where, std::string& error)
{
    // These are the rules TimeToIndex asserts: at least one key per curve and a key time that a
    // time can be divided by.
    if (g.numKeys <= 0) {
        error = where + Format("a group needs keys (keys per curve %d)", g.numKeys);
        return false;
    }
    // Written as !(keyTime > 0) so that NaN fails too; isfinite also refuses infinity, which would
    // make every time fall on key 0.
    if (!(g.keyTime > 0.0f) || !std::isfinite(g.keyTime)) {
        error = where + Format("a group's key time must be above 0 (%f)", g.keyTime);
        return false;
    }
    // A stride of 0 passes: every key of such a curve is then the same key.
    if (g.keyStride < 0) {
        error = where + Format("a group's key stride must not be negative (%d)", g.keyStride);
        return false;
    }
    return true;
}

bool CheckCurve(const xAnimation::Group& g, const xAnimation::Curve& c, int numKeys, const std::string& where,
                std::string& error)
{
    // A first key of -1 marks a curve without keys; it is accepted with no further checks.
    if (-1 == c.firstKeyIndex) return true;
    // A curve without interpolation is a constant: the sampler has no way
    // to read keys for it.
    if (xAnimation::Curve::None == c.ipolType) {
        error = where + Format("a curve of type none holds no keys (first key %d)", c.firstKeyIndex);
        return false;
    }
    // The last key a curve reads is firstKeyIndex + (numKeys - 1) * keyStride, in long long so
    // large values cannot overflow. Example: first key 2, 10 keys, stride 3: last 29, which needs
    // at least 30 keys.
    long long last = (long long)c.firstKeyIndex + (long long)(g.numKeys - 1) * g.keyStride;
    if (c.firstKeyIndex < 0 || last >= numKeys) {
        error = where + Format("curve keys %d to %lld lie outside the %d keys", c.firstKeyIndex, last, numKeys);
        return false;
    }
    return true;
}

//--- xanim2 ---------------------------------------------------------------

// An integer: its leading optionally signed digits (0 without any); values
// beyond int are held at its ends, where every check refuses them.
int LeadingInt(const std::string& s)
{
    // strtoll stops at the first character that is not a digit: "-5x" gives -5, and "99999999999"
    // is held at 2147483647.
    long long v = strtoll(s.c_str(), nullptr, 10);
    if (v > 0x7fffffff) return 0x7fffffff;
    if (v < -0x7fffffffll - 1) return (int)(-0x7fffffffll - 1);
    return (int)v;
}

// A float: its leading decimal number with optional fraction and exponent
// (0 without one). Only that form: no hex, no "inf" or "nan" words.
float LeadingFloat(const std::string& s)
{
    // Scans sign, integer digits and fraction digits by hand to find where the number ends; at
    // least one digit is needed, so "." or "-" alone give 0.
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) i++;
    size_t digits = 0;
    while (i < n && isdigit((unsigned char)s[i])) i++, digits++;
    if (i < n && s[i] == '.') {
        i++;
        while (i < n && isdigit((unsigned char)s[i])) i++, digits++;
    }
    if (0 == digits) return 0.0f;
    // An exponent counts only when a digit follows the e and its sign: in "1e" or "2e+" the e is
    // left off and the value is 1 or 2.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) j++;
        if (j < n && isdigit((unsigned char)s[j])) {
            while (j < n && isdigit((unsigned char)s[j])) j++;
            i = j;
        }
    }
    // strtof is handed only the scanned prefix, so it never sees anything past the form checked
    // above.
    return strtof(s.substr(0, i).c_str(), nullptr);
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && strchr(" \t\r\n", line[i]) && line[i]) i++;
        size_t start = i;
        while (i < line.size() && !(strchr(" \t\r\n", line[i]) && line[i])) i++;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

const char* const Xanim2 = "xMemoryAnimation::LoadXanim2(): ";

}  // namespace

bool xAnimFile::HasExtension(const char* filename, const char* ext)
{
    if (!filename || !ext) return false;
    size_t n = strlen(filename), e = strlen(ext);
    // Needs a dot right before the extension and at least one character before it: "a.xax2" and
    // ".xax2" match "xax2", "axax2" does not, and the test is case-sensitive, so "a.XAX2" does not
    // either.
    return n > e && '.' == filename[n - e - 1] && 0 == strcmp(filename + n - e, ext);
}

bool xAnimFile::Read(const char* filename, Data& data, std::string& error)
{
    // The format is chosen by the extension alone; the file's contents are not looked at.
    if (HasExtension(filename, "xanim2")) return ReadXanim2(filename, data, error);
    if (HasExtension(filename, "xax2")) return ReadXax2(filename, data, error);
    error = Format("'%s' is neither an xanim2 nor an xax2 file", filename);
    return false;
}

bool xAnimFile::Write(const char* filename, const Data& data, std::string& error)
{
    if (HasExtension(filename, "xanim2")) return WriteXanim2(filename, data, error);
    if (HasExtension(filename, "xax2")) return WriteXax2(filename, data, error);
    error = Format("'%s' is neither an xanim2 nor an xax2 file", filename);
    return false;
}

bool xAnimFile::ReadXanim2(const char* filename, Data& data, std::string& error)
{
    // Both arrays are emptied up front; after a failure they hold whatever was read before the bad
    // line.
    data.groups.clear();
    data.keys.clear();
    std::string text;
    if (!ReadWhole(filename, "r", text)) {
        error = Format("%sCould not open file %s\n", Xanim2, filename);
        return false;
    }
    // No count can exceed the bytes that would have to hold its lines.
    const long long limit = (long long)text.size();
    bool haveGroups = false, haveKeys = false;
    int numGroups = 0, numKeys = 0;
    int groupsRead = 0, keysRead = 0, curvesRead = 0;
    std::vector<int> groupLines, curveLines;
    int lineNo = 0;
    size_t pos = 0;
    // fail uses lineNo as it stands, so a message names the line being read; it returns false so
    // each check can return fail(...) directly.
    auto fail = [&](const std::string& what) {
        error = Format("%s%s line %d: ", Xanim2, filename, lineNo) + what + "\n";
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (std::string::npos == end) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // pos steps past the newline; a last line without one ends the loop because pos then lies
        // beyond the text.
        pos = end + 1;
        lineNo++;
        if (line.size() >= MaxLineLength) return fail("line longer than 1023 characters");
        std::vector<std::string> tok = Tokens(line);
        // Blank lines and lines of only whitespace are skipped but still counted, so line numbers
        // in messages stay true.
        if (tok.empty()) continue;
        const std::string& kw = tok[0];
        const size_t n = tok.size() - 1;
        // A type line may appear anywhere, more than once or not at all; each one must say xanim2.
        if ("type" == kw) {
            std::string word = n >= 1 ? tok[1] : std::string();
            if ("xanim2" != word) {
                error = Format("%sInvalid type %s, must be 'xanim2' in xanim2 file %s\n", Xanim2, word.c_str(),
                               filename);
                return false;
            }
        } else if ("numgroups" == kw) {
            if (n < 1) return fail("numgroups without a count");
            if (haveGroups) return fail("numgroups given twice");
            numGroups = LeadingInt(tok[1]);
            // A count above the file's byte count cannot be real, so what is allocated stays
            // bounded by the file's size.
            if (numGroups < 0 || numGroups > limit) return fail(Format("impossible group count %d", numGroups));
            data.groups.assign((size_t)numGroups, xAnimation::Group());
            groupLines.assign((size_t)numGroups, 0);
            haveGroups = true;
        } else if ("numkeys" == kw) {
            if (n < 1) return fail("numkeys without a count");
            if (haveKeys) return fail("numkeys given twice");
            numKeys = LeadingInt(tok[1]);
            if (numKeys < 0 || numKeys > limit) return fail(Format("impossible key count %d", numKeys));
            data.keys.assign((size_t)numKeys, vector4(0.0f, 0.0f, 0.0f, 0.0f));
            haveKeys = true;
        } else if ("group" == kw) {
            // Six fields must follow the keyword; any further tokens are ignored.
            if (n < 6) return fail("group needs curves, start key, keys, stride, key time and loop type");
            // A new group may start only once the one before it has all its curves, so each curve
            // line belongs to the nearest group line above it.
            if (groupsRead > 0 && curvesRead < data.groups[groupsRead - 1].GetNumCurves()) {
                return fail(Format("the group before has %d of its %d curves", curvesRead,
                                   data.groups[groupsRead - 1].GetNumCurves()));
            }
            if (groupsRead >= numGroups) return fail(Format("more groups than the %d announced", numGroups));
            xAnimation::Group& g = data.groups[groupsRead];
            int numCurves = LeadingInt(tok[1]);
            if (numCurves < 0 || numCurves > limit) return fail(Format("impossible curve count %d", numCurves));
            g.startKey = LeadingInt(tok[2]);
            g.numKeys = LeadingInt(tok[3]);
            g.keyStride = LeadingInt(tok[4]);
            g.keyTime = LeadingFloat(tok[5]);
            // Any loop word other than "repeat" clamps, by StringToLoopType's rule.
            g.loopType = xAnimation::Group::StringToLoopType(tok[6].c_str());
            g.curves.assign((size_t)numCurves, xAnimation::Curve());
            // CheckGroup gets an empty location because fail adds the file and line itself.
            if (!CheckGroup(g, "", error)) return fail(error);
            groupLines[groupsRead] = lineNo;
            groupsRead++;
            curvesRead = 0;
        } else if ("curve" == kw) {
            // Without a numgroups line numGroups stays 0, and the check above already refuses any
            // group line.
            if (0 == groupsRead) return fail("curve before any group");
            if (n < 6) return fail("curve needs type, first key and four constant values");
            xAnimation::Group& g = data.groups[groupsRead - 1];
            if (curvesRead >= g.GetNumCurves()) {
                return fail(Format("more curves than the %d of its group", g.GetNumCurves()));
            }
            // curvesRead counts the curves of the latest group only; each group line resets it to
            // 0.
            xAnimation::Curve& c = g.curves[curvesRead++];
            c.ipolType = xAnimation::Curve::StringToIpolType(tok[1].c_str());
            c.firstKeyIndex = LeadingInt(tok[2]);
            c.constValue = vector4(LeadingFloat(tok[3]), LeadingFloat(tok[4]), LeadingFloat(tok[5]),
                                   LeadingFloat(tok[6]));
            // The key count may come later; the key range is checked at
            // the end, against this line.
            curveLines.push_back(lineNo);
        } else if ("key" == kw) {
            if (n < 4) return fail("key needs four values");
            // If numkeys has not been given yet, numKeys is still 0 and every key line fails here.
            if (keysRead >= numKeys) return fail(Format("more keys than the %d announced", numKeys));
            data.keys[keysRead++] =
                vector4(LeadingFloat(tok[1]), LeadingFloat(tok[2]), LeadingFloat(tok[3]), LeadingFloat(tok[4]));
        } else {
            error = Format("%sUnknown keyword %s in xanim2 file %s\n", Xanim2, kw.c_str(), filename);
            return false;
        }
    }
    // lineNo moves past the last line so that end-of-file messages point just after it.
    lineNo++;
    // Checked after the loop, so a count is enforced whether its line came before or after the
    // lines it counts.
    if (groupsRead < numGroups) return fail(Format("the file ends after %d of %d groups", groupsRead, numGroups));
    if (groupsRead > 0 && curvesRead < data.groups[groupsRead - 1].GetNumCurves()) {
        return fail(Format("the file ends after %d of the last group's %d curves", curvesRead,
                           data.groups[groupsRead - 1].GetNumCurves()));
    }
    if (keysRead < numKeys) return fail(Format("the file ends after %d of %d keys", keysRead, numKeys));
    // Curve key ranges are checked only now, when numKeys is final; lineNo is set back to each
    // curve's own line so its message points there.
    size_t k = 0;
    for (const xAnimation::Group& g : data.groups) {
        for (const xAnimation::Curve& c : g.curves) {
            lineNo = curveLines[k++];
            if (!CheckCurve(g, c, numKeys, "", error)) return fail(error);
        }
    }
    return true;
}

//--- xax2 -----------------------------------------------------------------

namespace {

// A cursor over the file's bytes that never reads past them.
struct Reader {
    // A reference: the string must outlive the Reader.
    const std::string& bytes;
    size_t pos = 0;
    explicit Reader(const std::string& b) : bytes(b) {}
    // Written as size - pos >= n rather than pos + n <= size so a large n cannot wrap around; the
    // getters below do no check of their own, so each read must follow a Has that covers it.
    bool Has(size_t n) const { return bytes.size() - pos >= n; }
    uint32_t U32()
    {
        uint32_t v = x_loadu32le(reinterpret_cast<const uchar*>(bytes.data() + pos));
        pos += 4;
        return v;
    }
    int I32() { return (int)U32(); }
    int I16()
    {
        const uchar* p = reinterpret_cast<const uchar*>(bytes.data() + pos);
        pos += 2;
        // Builds a little-endian 16-bit value and sign-extends it through short: bytes FF FF give
        // -1.
        return (int)(short)(ushort)(p[0] | (p[1] << 8));
    }
    float F32()
    {
        uint32_t u = U32();
        float f;
        // memcpy moves the bits into a float without breaking aliasing rules.
        memcpy(&f, &u, 4);
        return f;
    }
};

void PutU32(std::string& out, uint32_t v)
{
    uchar b[4];
    x_storeu32le(b, v);
    out.append(reinterpret_cast<const char*>(b), 4);
}

void PutF32(std::string& out, float f)
{
    uint32_t u;
    memcpy(&u, &f, 4);
    PutU32(out, u);
}

const char* const Xax2 = "xMemoryAnimation::LoadXax2(): ";

}  // namespace

bool xAnimFile::ReadXax2(const char* filename, Data& data, std::string& error)
{
    data.groups.clear();
    data.keys.clear();
    std::string bytes;
    // Mode "rb" keeps the bytes unchanged where a text mode would translate line ends.
    if (!ReadWhole(filename, "rb", bytes)) {
        error = Format("%sCould not open file %s!", Xax2, filename);
        return false;
    }
    Reader r(bytes);
    // The first four bytes, read little-endian, must equal Magic; a shorter file or other bytes
    // mean it is not an xax2 file.
    if (!r.Has(4) || Magic != r.U32()) {
        error = Format("%sFile %s is not a XAX2 file!", Xax2, filename);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = Format("%sFile %s: ", Xax2, filename) + what;
        return false;
    };
    if (!r.Has(8)) return fail("the header is cut short");
    int numGroups = r.I32();
    int numKeys = r.I32();
    // Each count is checked against the bytes left after the header, times the size of one record,
    // before anything is allocated; the products are in long long so a count near INT_MAX cannot
    // overflow.
    if (numGroups < 0 || (long long)numGroups * GroupSize > (long long)(bytes.size() - r.pos)) {
        return fail(Format("%d groups do not fit the file", numGroups));
    }
    if (numKeys < 0 || (long long)numKeys * KeySize > (long long)(bytes.size() - r.pos)) {
        return fail(Format("%d keys do not fit the file", numKeys));
    }
    data.groups.assign((size_t)numGroups, xAnimation::Group());
    long long totalCurves = 0;
    // These group reads need no Has: the check above showed that numGroups records of GroupSize
    // bytes remain.
    for (int i = 0; i < numGroups; i++) {
        xAnimation::Group& g = data.groups[i];
        int numCurves = r.I32();
        g.startKey = r.I32();
        g.numKeys = r.I32();
        g.keyStride = r.I32();
        g.keyTime = r.F32();
        int loop = r.I32();
        std::string where = Format("group %d: ", i);
        if (numCurves < 0) return fail(where + Format("negative curve count %d", numCurves));
        // totalCurves is the running sum over the groups read so far, so all their curves must fit
        // in what remains; this bounds the curve allocation before it happens.
        totalCurves += numCurves;
        if (totalCurves * CurveSize > (long long)(bytes.size() - r.pos)) {
            return fail(where + Format("%d curves do not fit the file", numCurves));
        }
        // The loop type is stored as its enum number; only the numbers of Clamp and Repeat are
        // accepted.
        if (xAnimation::Clamp != loop && xAnimation::Repeat != loop) {
            return fail(where + Format("unknown loop type %d", loop));
        }
        g.loopType = (xAnimation::LoopType)loop;
        if (!CheckGroup(g, where, error)) return fail(error);
        // Curves are allocated only after the group passed its checks.
        g.curves.assign((size_t)numCurves, xAnimation::Curve());
    }
    // All curve records follow all group records, in group order and then curve order.
    for (int i = 0; i < numGroups; i++) {
        for (int k = 0; k < data.groups[i].GetNumCurves(); k++) {
            if (!r.Has(CurveSize)) return fail("the curves are cut short");
            xAnimation::Curve& c = data.groups[i].curves[k];
            std::string where = Format("group %d curve %d: ", i, k);
            // The interpolation type takes 2 bytes, unlike the 4-byte fields; accepted numbers run
            // from None to Linear in enum order.
            int ipol = r.I16();
            if (ipol < xAnimation::Curve::None || ipol > xAnimation::Curve::Linear) {
                return fail(where + Format("unknown interpolation type %d", ipol));
            }
            c.ipolType = (xAnimation::Curve::IpolType)ipol;
            c.firstKeyIndex = r.I32();
            c.constValue.x = r.F32();
            c.constValue.y = r.F32();
            c.constValue.z = r.F32();
            c.constValue.w = r.F32();
            // The key range can be checked at once because the key count came in the header.
            if (!CheckCurve(data.groups[i], c, numKeys, where, error)) return fail(error);
        }
    }
    // Any bytes after the keys are ignored.
    if (!r.Has((size_t)numKeys * KeySize)) return fail("the keys are cut short");
    data.keys.resize((size_t)numKeys);
    for (vector4& key : data.keys) {
        key.x = r.F32();
        key.y = r.F32();
        key.z = r.F32();
        key.w = r.F32();
    }
    return true;
}

bool xAnimFile::WriteXax2(const char* filename, const Data& data, std::string& error)
{
    std::string out;
    PutU32(out, Magic);
    // The layout mirrors ReadXax2: header, every group record, then every curve record, then the
    // keys.
    PutU32(out, (uint32_t)data.groups.size());
    PutU32(out, (uint32_t)data.keys.size());
    for (const xAnimation::Group& g : data.groups) {
        PutU32(out, (uint32_t)g.GetNumCurves());
        PutU32(out, (uint32_t)g.startKey);
        PutU32(out, (uint32_t)g.numKeys);
        PutU32(out, (uint32_t)g.keyStride);
        PutF32(out, g.keyTime);
        PutU32(out, (uint32_t)g.loopType);
    }
    for (const xAnimation::Group& g : data.groups) {
        for (const xAnimation::Curve& c : g.curves) {
            // The interpolation type goes out as two little-endian bytes, the 16-bit field that
            // I16 reads back.
            uint16_t t = (uint16_t)(short)c.ipolType;
            out.push_back((char)(t & 0xff));
            out.push_back((char)(t >> 8));
            PutU32(out, (uint32_t)c.firstKeyIndex);
            PutF32(out, c.constValue.x);
            PutF32(out, c.constValue.y);
            PutF32(out, c.constValue.z);
            PutF32(out, c.constValue.w);
        }
    }
    for (const vector4& k : data.keys) {
        PutF32(out, k.x);
        PutF32(out, k.y);
        PutF32(out, k.z);
        PutF32(out, k.w);
    }
    // Nothing is validated here: data that CheckGroup or CheckCurve would refuse is written, and
    // refused only when read back.
    return WriteWhole(filename, out, error);
}

bool xAnimFile::WriteXanim2(const char* filename, const Data& data, std::string& error)
{
    // Nine significant digits bring every float back unchanged.
    std::string out = "type xanim2\n";
    out += Format("numgroups %d\n", (int)data.groups.size());
    out += Format("numkeys %d\n", (int)data.keys.size());
    for (const xAnimation::Group& g : data.groups) {
        // Loop and interpolation types are written as words, which the reader maps back through
        // the same string functions.
        out += Format("group %d %d %d %d %.9g %s\n", g.GetNumCurves(), g.startKey, g.numKeys, g.keyStride,
                      (double)g.keyTime, xAnimation::Group::LoopTypeToString(g.loopType));
        for (const xAnimation::Curve& c : g.curves) {
            out += Format("curve %s %d %.9g %.9g %.9g %.9g\n", xAnimation::Curve::IpolTypeToString(c.ipolType),
                          c.firstKeyIndex, (double)c.constValue.x, (double)c.constValue.y, (double)c.constValue.z,
                          (double)c.constValue.w);
        }
    }
    // Keys come after all groups and curves; the reader would also take key lines between them.
    for (const vector4& k : data.keys) {
        out += Format("key %.9g %.9g %.9g %.9g\n", (double)k.x, (double)k.y, (double)k.z, (double)k.w);
    }
    return WriteWhole(filename, out, error);
}
