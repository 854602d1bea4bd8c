//------------------------------------------------------------------------------
//  Fuzz target: an animation file read by the reader the resource and the
//  tool share; the first byte chooses the text or the binary form. What it
//  accepts is sampled at every curve, at times inside, outside and at the
//  ends of each group: nothing it accepts may end the program there.
//------------------------------------------------------------------------------
#include "fuzzenv.h"
#include "anim2/xanimfile.h"
#include "anim2/xmemoryanimation.h"
#include <cmath>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::App();
    if (size < 1) return 0;
    const std::string file = fuzz::Dir() + ((data[0] & 1) ? "/fuzz.xax2" : "/fuzz.xanim2");
    fuzz::WriteFile(file, data + 1, size - 1);
    xAnimFile::Data anim;
    std::string error;
    if (!xAnimFile::Read(file.c_str(), anim, error)) return 0;
    for (const xAnimation::Group& g : anim.groups) {
        const float span = g.keyTime * (float)g.numKeys;
        for (float t : {0.0f, g.keyTime * 0.5f, span, span * 2.5f, -span, NAN, INFINITY, 1e30f}) {
            for (int c = 0; c < g.GetNumCurves(); c++) {
                vector4 out;
                xMemoryAnimation::Sample(g, anim.keys, t, c, 1, &out);
            }
        }
    }
    return 0;
}
