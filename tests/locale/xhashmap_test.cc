/*
 * xHashMap gives each new string key the next index from 0 and returns the same index on later
 * lookups. Exists tests a key without adding it. The table starts with 128 buckets and doubles on
 * rehashing, keeping every index. HashSum weights each byte, taken as unsigned, by its 1-based
 * position: "ab" is 97*1 + 98*2 = 293. Keys with one sum collide at every table size, so such
 * collisions must not make the table grow.
 */
#include "util/xhashmap.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

TEST(HashMap, IndicesInInsertionOrder)
{
    xHashMap map;
    EXPECT_EQ(128, map.NumBuckets());
    EXPECT_EQ(293u, xHashMap::HashSum("ab"));
    EXPECT_FALSE(map.Exists("ab"));
    // GetIndex adds a missing key, which is why Exists turns true afterwards.
    EXPECT_EQ(0, map.GetIndex("ab"));
    EXPECT_EQ(1, map.GetIndex("Ab"));
    // The empty string is an ordinary key.
    EXPECT_EQ(2, map.GetIndex(""));
    EXPECT_EQ(0, map.GetIndex("ab"));
    EXPECT_TRUE(map.Exists("ab"));
    EXPECT_FALSE(map.Exists("AB"));
    EXPECT_EQ(3, map.Size());
    EXPECT_STREQ("Ab", map.GetKey(1));
    // Bytes from 0x80 up count as unsigned values.
    EXPECT_EQ(0xE4u * 1 + 'x' * 2, xHashMap::HashSum("\xE4x"));
    X_EXPECT_FATAL(map.GetIndex(nullptr), "indexString");
}

TEST(HashMap, KeepsIndicesThroughRehashing)
{
    xHashMap map;
    std::vector<std::string> keys;
    for (int i = 0; i < 2000; i++) {
        keys.push_back("key " + std::to_string(i * 7919) + (i % 2 ? " odd" : ""));
    }
    // Rehashing logs to stdout; the log is captured so its first line can be checked.
    testing::internal::CaptureStdout();
    for (int i = 0; i < 2000; i++) {
        ASSERT_EQ(i, map.GetIndex(keys[i].c_str()));
    }
    std::string log = testing::internal::GetCapturedStdout();
    // Position 0 means the first output is the first doubling, 128 to 256.
    EXPECT_EQ(0u, log.find("xHashMap: rehashing to size 256\n")) << log;
    EXPECT_GT(map.NumBuckets(), 128);

    testing::internal::CaptureStdout();
    // Reverse order shows indices given before the growth still hold after it.
    for (int i = 1999; i >= 0; i--) {
        ASSERT_TRUE(map.Exists(keys[i].c_str()));
        ASSERT_EQ(i, map.GetIndex(keys[i].c_str()));
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(2000, map.Size());
}

TEST(HashMap, KeysOfOneHashSumDoNotGrowTheTable)
{
    // Two-letter keys c0 + 2 * c1 = 300 share one sum, so no table size
    // separates them; lookups must not keep doubling the table.
    xHashMap map;
    std::vector<std::string> keys;
    for (int c1 = 90; c1 <= 120; c1++) {
        std::string k;
        // c1 from 90 to 120 gives first bytes from 120 down to 60, so 31 distinct keys.
        k += char(300 - 2 * c1);
        k += char(c1);
        keys.push_back(k);
    }
    for (size_t i = 0; i < keys.size(); i++) {
        ASSERT_EQ(300u, xHashMap::HashSum(keys[i].c_str()));
        ASSERT_EQ((int)i, map.GetIndex(keys[i].c_str()));
    }
    for (int round = 0; round < 100; round++) {
        ASSERT_EQ(5, map.GetIndex(keys[5].c_str()));
    }
    EXPECT_EQ(128, map.NumBuckets());
}
