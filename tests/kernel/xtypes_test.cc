#include "base/xtypes.h"
#include "kernel/xdefaultloghandler.h"
#include "base/xcodepage.h"
#include "platform/os/xosclock.h"
#include "support/xtestsupport.h"
#include <string>
#include <vector>

#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

TEST(StrMatch, Patterns)
{
    struct Case { const char* text; const char* pat; bool match; };
    const Case cases[] = {
        {"abc", "a*", true},
        {"abc", "a?c", true},
        {"abc", "a[a-c]c", true},
        {"abc", "a[c-a]c", true},
        {"abc", "a\\*c", false},
        {"a*c", "a\\*c", true},
        {"abc", "ab", false},
        {"", "a*", false},
        {"", "*", true},
        {"", "", true},
        {"abc", "*c", true},
        {"abc", "*b", false},
        {"abc", "a*b*c", true},
        {"abc", "a[xyz]c", false},
        {"abc", "a[xby]c", true},
        {"abc", "a[b", false},          // set not closed, entry matched: rest skipped
        {"abc", "a[x", false},          // set ends with the pattern: no match
        {"abc", "abc\\", false},        // escape at the pattern's end
        {"ABC", "abc", false},          // case-sensitive
        {"save1.scholixflorantis", "*.scholixflorantis", true},
        {"abcd", "a?c", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.match, x_strmatch(c.text, c.pat)) << c.text << " vs " << c.pat;
    }
}

namespace {

// The matcher as it first was: the rest of the pattern tried recursively at
// every place a '*' could end. Exponential in the number of '*', but the
// results x_strmatch must keep.
bool ReferenceMatch(const char* str, const char* pat)
{
    for (;;) {
        char p = *pat++;
        if (p == 0) return *str == 0;
        if (p == '*') {
            if (*pat == 0) return true;
            for (const char* s = str;; s++) {
                if (ReferenceMatch(s, pat)) return true;
                if (*s == 0) return false;
            }
        }
        if (*str == 0) return false;
        char c = *str++;
        if (p == '?') continue;
        if (p == '[') {
            bool matched = false;
            for (;;) {
                char e = *pat;
                if (e == ']' || e == 0) return false;
                pat++;
                if (*pat == '-' && pat[1] != 0 && pat[1] != ']') {
                    signed char lo = (signed char)e, hi = (signed char)pat[1], sc = (signed char)c;
                    pat += 2;
                    if ((lo <= sc && sc <= hi) || (hi <= sc && sc <= lo)) {
                        matched = true;
                        break;
                    }
                } else if (e == c) {
                    matched = true;
                    break;
                }
            }
            if (!matched) return false;
            while (*pat && *pat != ']') pat++;
            if (*pat == ']') pat++;
            continue;
        }
        if (p == '\\') {
            p = *pat++;
            if (p == 0) return false;
        }
        if (p != c) return false;
    }
}

} // namespace

TEST(StrMatch, SameResultsAsTheRecursiveMatcher)
{
    // Patterns with every special character, sets that are ranges, reversed,
    // unclosed, empty or hold ']' and '-', escapes (also of '*' and at the
    // end), and several '*' around each of these.
    const char* patterns[] = {
        "", "*", "**", "?", "a", "*a", "a*", "*a*", "a*b", "*ab*", "a*b*a", "*a*b*", "??*", "*?a?*", "*a?b*",
        "[ab]", "[b-a]*", "*[a-b]c", "[^a]", "[]a]", "[a-]", "[-a]*", "[a", "[a-", "*[ab", "a[]", "[*]*", "[?]",
        "\\*", "*\\*", "a\\", "\\?*", "*\\[*", "*]", "*-*", "a*a*a*b", "*b*b*b*", "*[c-a]*[a-c]*c",
        "*\\a*\\**", "?*?*?*?", "*[a-b]-*]",
    };
    // Every text of up to five characters over a small alphabet that holds
    // the special characters too.
    const char alphabet[] = "ab*-]c";
    std::vector<std::string> texts = {""};
    for (size_t begin = 0, len = 1; len <= 5; len++) {
        size_t end = texts.size();
        for (size_t i = begin; i < end; i++) {
            for (const char* a = alphabet; *a; a++) texts.push_back(texts[i] + *a);
        }
        begin = end;
    }
    for (const char* pat : patterns) {
        int mismatches = 0;
        for (const std::string& text : texts) {
            if (ReferenceMatch(text.c_str(), pat) != x_strmatch(text.c_str(), pat) && ++mismatches <= 3) {
                ADD_FAILURE() << "'" << text << "' vs '" << pat << "'";
            }
        }
    }

    // Many '*' against a long text that fails at the end: the recursive
    // matcher would run for hours.
    std::string text(200, 'a');
    EXPECT_FALSE(x_strmatch(text.c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(x_strmatch((text + "b").c_str(), "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b"));
}

TEST(FourCC, ByteOrders)
{
    xFourCC code = x_strtofourcc("ABCD");
    EXPECT_EQ('A', (int)(code & 0xff));
    EXPECT_EQ('D', (int)(code >> 24));
    EXPECT_STREQ("ABCD", x_fourcctostring(code));
    // Command codes written as letters put the first letter in the most
    // significant byte, so they print reversed.
    EXPECT_EQ(0x47524354u, (xFourCC)'GRCT');
    EXPECT_STREQ("TCRG", x_fourcctostring('GRCT'));
    X_EXPECT_FATAL(x_strtofourcc("ABC"), "strlen\\(str\\) == 4");
}

TEST(StringHelpers, CopyAndConcat)
{
    char buf[8];
    EXPECT_STREQ("abc", x_strncpy(buf, "abcdef", 4));
    char guard[4] = {'x', 'y', 'z', 0};
    x_strncpy(guard, "abc", 0);
    EXPECT_STREQ("xyz", guard);  // size 0 writes nothing

    char cat[8] = "ab";
    x_strcat(cat, "cde", sizeof(cat));
    EXPECT_STREQ("abcde", cat);
    X_EXPECT_FATAL({ char small[4] = "ab"; x_strcat(small, "c", sizeof(small)); }, "l < dest_size");

    char* d = x_strdup("text");
    EXPECT_STREQ("text", d);
    free(d);
    EXPECT_FLOAT_EQ(0.0f, x_saturate(-1.5f));
    EXPECT_FLOAT_EQ(0.25f, x_saturate(0.25f));
    EXPECT_FLOAT_EQ(1.0f, x_saturate(3.0f));
}

TEST(Fatal, AssertionBanner)
{
    X_EXPECT_FATAL(x_assert(1 == 2),
                   "\\*\\*\\* XELVAR ASSERTION \\*\\*\\*\nexpression: 1 == 2\nfile: .*xtypes_test.cc\nline: [0-9]+");
    X_EXPECT_FATAL(x_assert2(false, "no way"),
                   "programmer says: no way\nexpression: false\nfile: ");
}

// A handler whose fatal path fails an assertion of its own.
class FailingErrorHandler : public xDefaultLogHandler {
public:
    void Error(const char* fmt, va_list args) override
    {
        xDefaultLogHandler::Error(fmt, args);
        x_assert(this->windowHandleFound);
    }
    bool windowHandleFound = false;
};

TEST(Fatal, ErrorDoesNotRecurse)
{
    X_EXPECT_FATAL(
        {
            static FailingErrorHandler handler;
            handler.Open();
            x_setloghandler(&handler);
            x_error("first fatal\n");
        },
        "first fatal\n\\*\\*\\* XELVAR ASSERTION \\*\\*\\*\nexpression: this->windowHandleFound");
}

TEST(LogHandler, OpenCloseAndPrint)
{
    xDefaultLogHandler handler;
    EXPECT_FALSE(handler.IsOpen());
    EXPECT_TRUE(handler.Open());
    X_EXPECT_FATAL(handler.Open(), "!this->isOpen");
    x_setloghandler(&handler);
    testing::internal::CaptureStdout();
    x_printf("value %d\n", 42);
    x_message("hello");
    std::string out = testing::internal::GetCapturedStdout();
    x_setloghandler(nullptr);
    EXPECT_EQ("value 42\nhello", out);
    const char* lines[4];
    ASSERT_EQ(2, handler.GetLineBuffer()->GetLines(lines, 4));
    EXPECT_STREQ("hello", lines[0]);
    EXPECT_STREQ("value 42", lines[1]);
    handler.Close();
    X_EXPECT_FATAL(handler.Close(), "this->isOpen");
    std::string longFmt(1024, 'x');
    X_EXPECT_FATAL({ handler.Open(); x_setloghandler(&handler); x_printf("%s", longFmt.c_str()); x_printf(longFmt.c_str()); },
                   "strlen\\(msg\\) < 1024");
}

TEST(LineBuffer, WrapsLongMessages)
{
    xLineBuffer lb;
    std::string msg(100, 'a');
    lb.Put(msg.c_str());
    const char* lines[8];
    ASSERT_EQ(2, lb.GetLines(lines, 8));
    EXPECT_EQ(21u, strlen(lines[0]));
    EXPECT_EQ(79u, strlen(lines[1]));
    // The second line stays open: the next text continues it.
    lb.Put("bb\n");
    ASSERT_EQ(2, lb.GetLines(lines, 8));
    EXPECT_EQ(std::string(21, 'a') + "bb", lines[0]);
}

TEST(LineBuffer, CarriageReturnRestartsLine)
{
    xLineBuffer lb;
    lb.Put("abc\rxy\n");
    const char* lines[4];
    ASSERT_EQ(1, lb.GetLines(lines, 4));
    EXPECT_STREQ("xy", lines[0]);
    lb.Put(nullptr);
    EXPECT_EQ(1, lb.GetLines(lines, 4));
}

TEST(LineBuffer, RingKeepsNewest)
{
    xLineBuffer lb;
    for (int i = 0; i < 300; i++) {
        std::string s = "line " + std::to_string(i) + "\n";
        lb.Put(s.c_str());
    }
    std::vector<const char*> lines(400);
    int n = lb.GetLines(lines.data(), 400);
    ASSERT_EQ(255, n);
    EXPECT_STREQ("line 299", lines[0]);
    EXPECT_STREQ("line 45", lines[254]);
    EXPECT_EQ(3, lb.GetLines(lines.data(), 3));
}

TEST(Random, SeededSequence)
{
    x_srand(1);
    int a = x_rand(), b = x_rand(), c = x_rand();
    EXPECT_EQ(41, a);
    EXPECT_EQ(18467, b);
    EXPECT_EQ(6334, c);
    x_srand(1);
    EXPECT_EQ(41, x_rand());
    for (int i = 0; i < 1000; i++) {
        int r = x_rand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, X_RAND_MAX);
    }
}

// A generator on the caller's state gives the same sequence and leaves
// the game's one where it was.
TEST(Random, OwnStateLeavesTheSequenceAlone)
{
    x_srand(1);
    uint32_t own = 1;
    EXPECT_EQ(41, x_rand(own));
    EXPECT_EQ(18467, x_rand(own));
    EXPECT_EQ(41, x_rand());
    EXPECT_EQ(6334, x_rand(own));
    EXPECT_EQ(18467, x_rand());
}

TEST(CodePage, RoundTrip)
{
    const char cp[] = "Gr\xFC\xDF" "e \x80 \xC4\xD6\xDC \x84x\x93";
    std::string utf8 = x_cp1252toutf8(cp);
    EXPECT_EQ("Grüße € ÄÖÜ „x“", utf8);
    EXPECT_EQ(std::string(cp), x_utf8tocp1252(utf8.c_str()));
    // Characters outside the code page and broken sequences become '?'.
    EXPECT_EQ("a?b?", x_utf8tocp1252("a\xE2\x86\x92" "b\xC3"));
    EXPECT_EQ("", x_cp1252toutf8(nullptr));
}

TEST(Sleep, Waits)
{
    xOsSleep(0.0);
    xOsSleep(-1.0);
    xOsSleep(0.001);
}
