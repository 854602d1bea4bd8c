//------------------------------------------------------------------------------
//  wavecodec.cc
//------------------------------------------------------------------------------
#include "wavecodec.h"
#include <cmath>
#include <cstring>

namespace xwave {
namespace {

// Reads two bytes as a little-endian signed 16-bit value. Callers that need an unsigned count,
// such as the samples per block in CheckFormat, cast the result back to uint16_t.
int16_t LE16(const uint8_t* p) { return (int16_t)(uint16_t)(p[0] | (p[1] << 8)); }

// Writes the low 16 bits of v in little-endian order. Values outside the 16-bit range would wrap,
// but every caller here passes values already within it.
void Put16(uint8_t* p, int v)
{
    p[0] = (uint8_t)(v & 0xff);
    p[1] = (uint8_t)((v >> 8) & 0xff);
}

int Clamp16(int v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// Scales a float by 32767 and truncates toward zero, so 0.5 gives 16383 and -1.0 gives -32767.
// Anything beyond the range saturates: 2.0 gives 32767 and -2.0 gives -32768.
int FromFloat(float x)
{
    // NaN would survive the clamps below as an undefined conversion.
    if (!(x == x)) return 0;
    double v = std::trunc((double)x * 32767.0);
    if (v < -32768.0) return -32768;
    if (v > 32767.0) return 32767;
    return (int)v;
}

// Inverts the stored byte, then rebuilds the magnitude from the 4-bit mantissa, shifted by the
// 3-bit segment, and removes the added bias. Trace for 0xFF: u is 0, t is 0x84, and the result is
// 0. Trace for 0x00: u is 0xFF, t is 252 << 7 = 32256, the sign bit is set, and the result is
// -32124.
int FromMuLaw(uint8_t u)
{
    u = (uint8_t)~u;
    int t = (((u & 0x0f) << 3) + 0x84) << ((u & 0x70) >> 4);
    return (u & 0x80) ? (0x84 - t) : (t - 0x84);
}

// A set top bit gives a positive sample. Trace for 0xD5: a is 0x80, the mantissa is 0 and the
// segment is 0, so t is 8 and the result is +8. Segments above 0 add the implicit leading bit
// (0x108) before shifting.
int FromALaw(uint8_t a)
{
    a ^= 0x55;
    int t = (a & 0x0f) << 4;
    int seg = (a & 0x70) >> 4;
    if (seg == 0) {
        t += 8;
    } else {
        t += 0x108;
        t <<= seg - 1;
    }
    return (a & 0x80) ? t : -t;
}

// The step-index change for each nibble. The second half repeats the first, so a nibble's sign bit
// never affects the index.
const int ImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
// Holds 89 entries, indexed 0 to 88. Next and DecodeImaBlock keep the index inside that range.
const int ImaStepTable[89] = {
    7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60, 66, 73,
    80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371, 408, 449,
    494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707, 1878, 2066, 2272,
    2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132, 7845, 8630, 9493,
    10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Per-channel decoder state: predictor is the last decoded sample, and index selects the current
// step size.
struct ImaState {
    int predictor;
    int index;
    // Builds the difference from the step: step/8, plus step, step/2 and step/4 for nibble bits 4,
    // 2 and 1; bit 8 makes it negative. Example: with index 0 (step 7) and nibble 7, diff is
    // 0+7+3+1 = 11, the predictor rises by 11, and the index moves to 8.
    int Next(int nibble)
    {
        int step = ImaStepTable[this->index];
        int diff = step >> 3;
        if (nibble & 4) diff += step;
        if (nibble & 2) diff += step >> 1;
        if (nibble & 1) diff += step >> 2;
        this->predictor = Clamp16((nibble & 8) ? this->predictor - diff : this->predictor + diff);
        this->index += ImaIndexTable[nibble & 15];
        if (this->index < 0) this->index = 0;
        if (this->index > 88) this->index = 88;
        return this->predictor;
    }
};

// One block: per channel a 4-byte header (first sample, step index), then
// 4-byte words per channel in turn, each 8 samples, low nibble first.
void DecodeImaBlock(const uint8_t* src, int channels, int samplesPerBlock, int16_t* out)
{
    // A fixed array is enough because CheckFormat rejects IMA ADPCM with more than 256 channels.
    ImaState st[256];
    for (int c = 0; c < channels; c++) {
        // The header's first two bytes give the starting sample; byte 2 gives the step index.
        st[c].predictor = LE16(src + 4 * c);
        int index = src[4 * c + 2];
        // A damaged index must not reach past the step table.
        st[c].index = index > 88 ? 88 : index;
        // The header sample is output frame 0, so the nibbles produce frames 1 through
        // samplesPerBlock-1.
        out[c] = (int16_t)st[c].predictor;
    }
    const uint8_t* p = src + 4 * channels;
    // Each pass covers 8 frames, because one 4-byte word per channel holds 8 samples. CheckFormat
    // makes samplesPerBlock-1 a multiple of 8. Example: mono with blockAlign 36 gives 65 samples
    // per block, so s runs 1, 9, ..., 57, and 8 passes plus the header yield 65 frames.
    for (int s = 1; s < samplesPerBlock; s += 8) {
        for (int c = 0; c < channels; c++) {
            for (int k = 0; k < 8; k++) {
                // k>>1 picks the byte, and k&1 picks its low nibble first, then its high nibble.
                int nibble = (p[k >> 1] >> ((k & 1) * 4)) & 15;
                out[(s + k) * channels + c] = (int16_t)st[c].Next(nibble);
            }
            p += 4;
        }
    }
}

const int MsAdaptTable[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// One block: per channel the predictor index, then per channel the delta,
// the second and the first sample (each 16 bits); then nibbles, high first,
// channels interleaved.
void DecodeMsBlock(const uint8_t* src, int channels, int samplesPerBlock, const std::vector<int>& coefs,
                   int16_t* out)
{
    // coefs holds pairs, so numCoef counts pairs and not values.
    int numCoef = (int)coefs.size() / 2;
    // Two-element arrays suffice because CheckFormat allows MS ADPCM only with one or two
    // channels.
    int c1[2], c2[2], delta[2], s1[2], s2[2];
    for (int c = 0; c < channels; c++) {
        int pred = src[c];
        // A damaged predictor index picks the first pair instead of
        // reading past the table.
        if (pred >= numCoef) pred = 0;
        c1[c] = coefs[2 * pred];
        c2[c] = coefs[2 * pred + 1];
        // The header is laid out as predictor bytes at 0, deltas at channels, second samples at
        // 3*channels and first samples at 5*channels: 7 bytes per channel in all.
        delta[c] = LE16(src + channels + 2 * c);
        s1[c] = LE16(src + 3 * channels + 2 * c);
        s2[c] = LE16(src + 5 * channels + 2 * c);
        // The older sample s2 is output first and s1 second, so the header supplies the block's
        // first two frames.
        out[c] = (int16_t)s2[c];
        out[channels + c] = (int16_t)s1[c];
    }
    const uint8_t* p = src + 7 * channels;
    // Counts the remaining samples of all channels. Nibbles are interleaved by channel, so
    // i%channels picks the channel and i>>1 picks the byte.
    int total = (samplesPerBlock - 2) * channels;
    for (int i = 0; i < total; i++) {
        int c = i % channels;
        // Even i takes the high nibble. In stereo, byte 0's high nibble is left and its low nibble
        // is right.
        int nibble = (i & 1) ? (p[i >> 1] & 15) : (p[i >> 1] >> 4);
        int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        // Wide arithmetic: coefficients and deltas come from the file.
        int64_t wide = (((int64_t)s1[c] * c1[c] + (int64_t)s2[c] * c2[c]) >> 8) + (int64_t)signedNibble * delta[c];
        // Saturates the prediction to 16 bits. The clamped value also becomes the history for the
        // next sample.
        int pred = wide < -32768 ? -32768 : (wide > 32767 ? 32767 : (int)wide);
        s2[c] = s1[c];
        s1[c] = pred;
        out[2 * channels + i] = (int16_t)pred;
        // Adapts delta by the table entry over 256, bounded to 16 through 0x100000. Example: delta
        // 16 with nibble 0 gives 230*16>>8 = 14, which is raised back to 16.
        delta[c] = (MsAdaptTable[nibble] * delta[c]) >> 8;
        if (delta[c] < 16) delta[c] = 16;
        if (delta[c] > 0x100000) delta[c] = 0x100000;
    }
}

// Reads the pair count at offset 2, then 2*numCoef signed 16-bit values from offset 4. It is
// called only for a format that CheckFormat accepted, and CheckFormat checked that extra holds
// 4+4*numCoef bytes.
std::vector<int> MsCoefs(const std::vector<uint8_t>& extra)
{
    std::vector<int> coefs;
    int numCoef = LE16(extra.data() + 2);
    for (int i = 0; i < 2 * numCoef; i++) coefs.push_back(LE16(extra.data() + 4 + 2 * i));
    return coefs;
}

} // namespace

// Returns a reason string for each rejection and null for a decodable format. For unblocked
// formats, blockAlign is one frame and samplesPerBlock stays 1, so OutputSize and Decode can treat
// every format as whole blocks.
const char* CheckFormat(const xWaveFormat& f, const std::vector<uint8_t>& extra, int& samplesPerBlock)
{
    samplesPerBlock = 1;
    int ch = f.channels;
    switch (f.formatTag) {
    case X_WAVE_PCM:
        if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 && f.bitsPerSample != 32)
            return "PCM sample size other than 8, 16, 24 or 32 bits";
        // A PCM block must be exactly one frame, for example 4 bytes for 16-bit stereo.
        if (f.blockAlign != ch * f.bitsPerSample / 8) return "block alignment does not match the PCM format";
        return nullptr;
    case X_WAVE_FLOAT:
        if (f.bitsPerSample != 32) return "float samples other than 32 bits";
        if (f.blockAlign != ch * 4) return "block alignment does not match the float format";
        return nullptr;
    case X_WAVE_ALAW:
    case X_WAVE_MULAW:
        if (f.bitsPerSample != 8) return "companded samples other than 8 bits";
        if (f.blockAlign != ch) return "block alignment does not match the companded format";
        return nullptr;
    case X_WAVE_IMAADPCM: {
        if (f.bitsPerSample != 4) return "IMA ADPCM other than 4 bits";
        if (ch > 256) return "too many channels";
        if (extra.size() < 2) return "IMA ADPCM format without samples per block";
        int spb = (uint16_t)LE16(extra.data());
        // Header of 4 bytes per channel, then 8 samples per 4-byte word.
        if (f.blockAlign <= 4 * ch || (f.blockAlign - 4 * ch) % (4 * ch) != 0)
            return "IMA ADPCM block alignment does not hold whole sample words";
        // Example: stereo with blockAlign 72 leaves 64 data bytes, a multiple of 8, and needs
        // 64*2/2+1 = 65 samples per block.
        if (spb != (f.blockAlign - 4 * ch) * 2 / ch + 1) return "IMA ADPCM samples per block do not match the block";
        samplesPerBlock = spb;
        return nullptr;
    }
    case X_WAVE_MSADPCM: {
        if (f.bitsPerSample != 4) return "MS ADPCM other than 4 bits";
        if (ch != 1 && ch != 2) return "MS ADPCM with other than one or two channels";
        if (extra.size() < 4) return "MS ADPCM format without its coefficients";
        int spb = (uint16_t)LE16(extra.data());
        int numCoef = LE16(extra.data() + 2);
        // numCoef is read as signed, so a negative count is rejected here too. Each coefficient
        // pair takes 4 bytes after the 4-byte prefix.
        if (numCoef < 1 || extra.size() < (size_t)(4 + 4 * numCoef)) return "MS ADPCM coefficient table short";
        if (f.blockAlign < 7 * ch) return "MS ADPCM block shorter than its header";
        // Example: mono with blockAlign 256 has 249 nibble bytes and needs 249*2+2 = 500 samples
        // per block.
        if (spb < 2 || spb != (f.blockAlign - 7 * ch) * 2 / ch + 2)
            return "MS ADPCM samples per block do not match the block";
        samplesPerBlock = spb;
        return nullptr;
    }
    default:
        return "format not decoded";
    }
}

// Any partial trailing block is dropped. Example: IMA mono with blockAlign 36 and 65 samples per
// block, given 100 bytes, is 2 blocks, so 2*65*1*2 = 260 bytes. Example: 16-bit stereo PCM, given
// 1000 bytes, is 250 frames, which also gives 1000 bytes.
int OutputSize(const xWaveFormat& f, int samplesPerBlock, int numBytes)
{
    int blocks = numBytes / f.blockAlign;
    return blocks * samplesPerBlock * f.channels * 2;
}

int Decode(const xWaveFormat& f, const std::vector<uint8_t>& extra, int samplesPerBlock, const uint8_t* src,
           int numBytes, uint8_t* dst)
{
    int blocks = numBytes / f.blockAlign;
    int out = OutputSize(f, samplesPerBlock, numBytes);
    // The number of 16-bit output samples across all channels. For unblocked formats this equals
    // the number of input samples.
    int values = out / 2;
    switch (f.formatTag) {
    case X_WAVE_PCM:
        for (int i = 0; i < values; i++) {
            int v;
            switch (f.bitsPerSample) {
            // 8-bit PCM is unsigned around 128, so 0 becomes -32768 and 255 becomes 32512.
            case 8: v = (src[i] - 128) * 256; break;
            case 16: v = LE16(src + 2 * i); break;
            // 24-bit and 32-bit samples keep only their two most significant bytes; the lower
            // bytes are dropped.
            case 24: v = LE16(src + 3 * i + 1); break;
            default: v = LE16(src + 4 * i + 2); break;
            }
            Put16(dst + 2 * i, v);
        }
        break;
    case X_WAVE_FLOAT:
        for (int i = 0; i < values; i++) {
            const uint8_t* p = src + 4 * i;
            // Assembles the bits in little-endian order before the memcpy, so the file's byte
            // order is read the same on any host.
            uint32_t bits = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
            float x;
            static_assert(sizeof(x) == sizeof(bits), "float is 32 bits");
            memcpy(&x, &bits, sizeof(x));
            Put16(dst + 2 * i, FromFloat(x));
        }
        break;
    case X_WAVE_ALAW:
        for (int i = 0; i < values; i++) Put16(dst + 2 * i, FromALaw(src[i]));
        break;
    case X_WAVE_MULAW:
        for (int i = 0; i < values; i++) Put16(dst + 2 * i, FromMuLaw(src[i]));
        break;
    case X_WAVE_IMAADPCM:
    case X_WAVE_MSADPCM: {
        // One block's decoded frames, reused for every block and then copied out as 16-bit
        // little-endian.
        std::vector<int16_t> pcm((size_t)samplesPerBlock * f.channels);
        std::vector<int> coefs;
        if (f.formatTag == X_WAVE_MSADPCM) coefs = MsCoefs(extra);
        for (int b = 0; b < blocks; b++) {
            const uint8_t* block = src + (size_t)b * f.blockAlign;
            if (f.formatTag == X_WAVE_IMAADPCM)
                DecodeImaBlock(block, f.channels, samplesPerBlock, pcm.data());
            else
                DecodeMsBlock(block, f.channels, samplesPerBlock, coefs, pcm.data());
            // Block b's output begins at b times samplesPerBlock times channels times 2 bytes,
            // which matches OutputSize.
            uint8_t* d = dst + (size_t)b * pcm.size() * 2;
            for (size_t i = 0; i < pcm.size(); i++) Put16(d + 2 * i, pcm[i]);
        }
        break;
    }
    default:
        // An unknown tag writes nothing and reports 0 bytes. CheckFormat already rejects such a
        // format.
        return 0;
    }
    return out;
}

} // namespace xwave
