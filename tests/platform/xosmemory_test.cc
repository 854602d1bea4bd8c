//------------------------------------------------------------------------------
//  The process's memory figures that the kernel publishes and confined
//  script loads are limited by.
//------------------------------------------------------------------------------
#include "platform/os/xosmemory.h"
#include "support/xtestsupport.h"
#include <cstdlib>
#include <cstring>

TEST(OsMemory, FiguresFollowABlockThatIsTouched)
{
    const size_t size = 64u << 20;
    int reader = xOsResidentOpen();
    ASSERT_GE(reader, 0);
    long long residentBefore = xOsResidentBytes(reader);
    long long heapBefore = xOsHeapBytesInUse();
    EXPECT_GT(residentBefore, 0);

    char* block = static_cast<char*>(malloc(size));
    ASSERT_NE(nullptr, block);
    memset(block, 1, size);
    EXPECT_GE(xOsResidentBytes(reader) - residentBefore, (long long)size / 2);
    EXPECT_GE(xOsHeapBytesInUse() - heapBefore, (long long)size);
    // Keeps the writes from being dropped as dead.
    EXPECT_EQ(1, block[size - 1]);
    free(block);
    xOsResidentClose(reader);

    EXPECT_EQ(-1, xOsResidentBytes(-1));
    xOsResidentClose(-1);
}
