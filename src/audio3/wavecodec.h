#ifndef AUDIO3_WAVECODEC_H
#define AUDIO3_WAVECODEC_H
//------------------------------------------------------------------------------
//  The wave reader's decoders: whole input blocks into 16-bit PCM. Private to
//  the module.
//------------------------------------------------------------------------------
#include "audio3/dsutil.h"
#include <cstdint>
#include <vector>

namespace xwave {

// Checks that the format record (and its extra bytes) describes data that
// Decode can read; the reason when it does not, else null. Gives the
// samples per block (frames for the unblocked formats: 1).
const char* CheckFormat(const xWaveFormat& f, const std::vector<uint8_t>& extra, int& samplesPerBlock);

// Decodes numBytes (whole input blocks) into dst, which holds room for
// OutputSize(numBytes); returns the bytes written.
int Decode(const xWaveFormat& f, const std::vector<uint8_t>& extra, int samplesPerBlock,
           const uint8_t* src, int numBytes, uint8_t* dst);

// Bytes of 16-bit output for numBytes of whole input blocks.
int OutputSize(const xWaveFormat& f, int samplesPerBlock, int numBytes);

// Averages the two channels of 8- or 16-bit frames into one; the format
// becomes mono.
void MixDownToMono(std::vector<uint8_t>& data, xWaveFormat& fmt);

} // namespace xwave

#endif
