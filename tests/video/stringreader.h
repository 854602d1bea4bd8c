/*
 * Serves a video decoder from a byte string held in memory. Read copies from the current position
 * and advances it, and Seek moves it anywhere from 0 to the size. A non-negative failAfter makes
 * every read fail once the position has reached it.
 */
#ifndef TEST_VIDEO_STRINGREADER_H
#define TEST_VIDEO_STRINGREADER_H
//------------------------------------------------------------------------------
//  A video reader over a byte string held in memory, which can be made to
//  fail after some bytes.
//------------------------------------------------------------------------------
#include "platform/video/xosvideo.h"
#include <algorithm>
#include <cstring>
#include <string>

namespace xtest {

class StringReader : public xOsVideoReader {
public:
    explicit StringReader(std::string d, int64_t failAfter = -1) : data(std::move(d)), failAfter(failAfter) {}
    int Read(void* buffer, int size) override
    {
        // The check uses the position before the copy, so with failAfter 100 a first read of 4096
        // bytes succeeds in full and the next one returns -1.
        if (failAfter >= 0 && pos >= failAfter) return -1;
        int64_t n = std::min<int64_t>(size, (int64_t)data.size() - pos);
        // At or past the end, or for a size of zero or less, 0 means no bytes.
        if (n <= 0) return 0;
        memcpy(buffer, data.data() + pos, (size_t)n);
        pos += n;
        return (int)n;
    }
    int64_t Seek(int64_t offset, Origin origin) override
    {
        int64_t base = (Start == origin) ? 0 : (Current == origin) ? pos : (int64_t)data.size();
        // An out-of-range seek returns -1 and keeps the old position; seeking exactly to the end
        // is allowed.
        if (base + offset < 0 || base + offset > (int64_t)data.size()) return -1;
        pos = base + offset;
        return pos;
    }
    int64_t Size() override { return (int64_t)data.size(); }

private:
    std::string data;
    int64_t failAfter;
    int64_t pos = 0;
};

}  // namespace xtest

#endif
