/*
 * Checks the string class against its storage rules: text up to LocalLength characters sits inside
 * the object, longer text in a heap block, and IsLocal tells the two apart by address. The tests
 * drive each group of methods with ordinary, empty, null and oversized input. They also use
 * sources that point into the string's own text, where the old buffer may be replaced while it is
 * still being read. X_EXPECT_FATAL takes a regular expression matched against the assertion text,
 * which is why parentheses and plus signs are escaped.
 */
#include "util/xstring.h"
#include "support/xtestsupport.h"
#include <climits>
#include <string>

namespace {

// True when the text lives in the object rather than in a heap block.
bool IsLocal(const xString& s)
{
    // The text pointer is compared with the object's own byte range. A pointer inside [&s, &s +
    // sizeof(s)) can only be the local buffer, so no knowledge of the class layout is needed.
    const char* obj = reinterpret_cast<const char*>(&s);
    return (s.Get() >= obj) && (s.Get() < obj + sizeof(s));
}

} // namespace

TEST(String, StorageAcrossTheLocalBuffer)
{
    struct Case { size_t len; bool local; };
    const size_t L = xString::LocalLength;
    // L and L + 1 pin down exactly where the storage kind switches; 1 and 200 lie well inside each
    // side.
    const Case cases[] = { {1, true}, {L, true}, {L + 1, false}, {200, false} };
    for (const Case& c : cases) {
        std::string text(c.len, 'x');
        xString s(text.c_str());
        EXPECT_EQ(text, s.Get()) << c.len;
        EXPECT_EQ((int)c.len, s.Length()) << c.len;
        EXPECT_EQ(c.local, IsLocal(s)) << c.len;
        // A copy chooses its storage by length too, so a short string's copy stays local and a
        // long one's goes to the heap.
        xString copy(s);
        EXPECT_EQ(text, copy.Get());
        EXPECT_EQ(c.local, IsLocal(copy)) << c.len;
    }
}

TEST(String, AppendMovesToTheHeapPastTheLocalBuffer)
{
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int L = (int)xString::LocalLength;
    // The alphabet has 52 letters and the steps below need more than L + 4 of them, so L must stay
    // below 48 for the slices to exist.
    ASSERT_LT(L + 4, (int)alphabet.size());
    // L - 1 letters plus one more gives exactly L, which still fits locally; the next single
    // letter makes L + 1 and must move the text to the heap with every letter kept.
    xString s(alphabet.substr(0, L - 1).c_str());
    s.Append(alphabet.substr(L - 1, 1).c_str());
    EXPECT_TRUE(IsLocal(s));
    EXPECT_EQ(L, s.Length());
    s += alphabet.substr(L, 1).c_str();
    EXPECT_FALSE(IsLocal(s));
    EXPECT_EQ(alphabet.substr(0, L + 1), s.Get());
    EXPECT_EQ(L + 1, s.Length());
    // The source is the whole rest of the alphabet, but the count of 3 limits what is taken, so
    // the length grows from L + 1 to L + 4.
    s.AppendRange(alphabet.substr(L + 1).c_str(), 3);
    EXPECT_EQ(alphabet.substr(0, L + 4), s.Get());
    EXPECT_EQ(L + 4, s.Length());

    // Appending to an empty string, and appending nothing.
    xString e;
    // A zero count leaves an empty string empty.
    e.AppendRange("hello", 0);
    EXPECT_TRUE(e.IsEmpty());
    e.AppendRange("hello", 4);
    EXPECT_STREQ("hell", e.Get());
    // A count beyond the text stops at its end: the length stays true.
    e.AppendRange("!?", 10);
    EXPECT_STREQ("hell!?", e.Get());
    EXPECT_EQ(6, e.Length());
}

TEST(String, EmptyAndNull)
{
    // A null source reads as empty text, and Get still returns a valid empty C string rather than
    // null.
    xString a(nullptr);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_STREQ("", a.Get());
    EXPECT_EQ(0, a.Length());

    xString b("a text longer than thirteen");
    // The null pointer wins over the count of 5: nothing is read from it, and the long text held
    // before is dropped.
    b.Set(nullptr, 5);
    EXPECT_STREQ("", b.Get());
    EXPECT_EQ(0, b.Length());

    xString c("another long text here");
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(0, c.Length());
    c = "x";
    // The cast selects the C string assignment; a null there clears the string just as it does in
    // the constructor.
    c = (const char*)nullptr;
    EXPECT_TRUE(c.IsEmpty());

    // Comparison treats an empty string, "" and a null pointer as equal.
    EXPECT_TRUE(xString() == "");
    EXPECT_TRUE(xString() == (const char*)nullptr);
    EXPECT_FALSE(xString() != "");
}

TEST(String, SetFromOwnText)
{
    // Short text taken from a long one and the other way round, and
    // appending a string to itself.
    xString s("/some/long/path/name.ext");
    // The new text is read from the string's own buffer. "/some/" is 6 characters, so the result
    // is "long/path/name.ext", and the old text must stay readable until the copy is done.
    s = s.Get() + 6;
    EXPECT_STREQ("long/path/name.ext", s.Get());
    // "long/path/" is 10 characters, leaving "name.ext".
    s = s.Get() + 10;
    EXPECT_STREQ("name.ext", s.Get());
    s.Set(s.Get() + 1, 3);
    EXPECT_STREQ("ame", s.Get());
    // Appending a string to itself reads the source while the target grows. Each step doubles the
    // length, 3, 6, 12, 24 and 48, so a step may reallocate the very text being read.
    s += s;
    EXPECT_STREQ("ameame", s.Get());
    s += s;
    EXPECT_STREQ("ameameameame", s.Get());
    s += s;
    EXPECT_STREQ("ameameameameameameameame", s.Get());
    s += s;
    EXPECT_EQ(48, s.Length());
    // Self-assignment must keep the text, not lose it before copying.
    s = s;
    EXPECT_EQ(48, s.Length());
}

TEST(String, LengthLimit)
{
    // 65535 is the largest length accepted; one more character fails the constructor's length
    // check.
    std::string max(65535, 'a');
    xString s(max.c_str());
    EXPECT_EQ(65535, s.Length());
    EXPECT_EQ(max, s.Get());

    std::string over(65536, 'a');
    X_EXPECT_FATAL(xString t(over.c_str()), "expression: length <= MaxLength");
    // The string is already at the limit, so 65535 + 1 exceeds MaxLength.
    X_EXPECT_FATAL(s.Append("b"), "expression: \\(this->strLen \\+ n\\) <= MaxLength");
    // Self-append would need 131070 characters.
    X_EXPECT_FATAL(s += s, "expression: \\(this->strLen \\+ n\\) <= MaxLength");
    xString half(std::string(40000, 'b').c_str());
    // Doubling each of 40000 characters would give 80000, over the 65535 limit, so the
    // replacement's final length is checked.
    X_EXPECT_FATAL(half.ReplaceAll("b", "bb"), "MaxLength");
    X_EXPECT_FATAL(xString("x").Append(over.c_str()), "MaxLength");
}

TEST(String, IndexAndCompare)
{
    xString s("abc");
    EXPECT_EQ('a', s[0]);
    EXPECT_EQ('c', s[2]);
    // Index Length() is allowed and reads the terminator; only 4 and beyond, or below 0, are
    // fatal.
    EXPECT_EQ('\0', s[3]);
    X_EXPECT_FATAL(s[4], "expression: \\(0 <= i\\) && \\(i <= strLen\\)");
    X_EXPECT_FATAL(s[-1], "expression: \\(0 <= i\\) && \\(i <= strLen\\)");

    EXPECT_TRUE(xString("abc") == xString("abc"));
    EXPECT_TRUE(xString("abc") != "abd");
    EXPECT_TRUE("abc" == xString("abc"));
    EXPECT_FALSE("abc" != xString("abc"));
    EXPECT_TRUE(xString("abc") != xString("abcd"));
    // Bytes compare unsigned.
    EXPECT_TRUE(xString("a") < xString("\xe4"));
    EXPECT_FALSE(xString("\xe4") < xString("a"));

    xString sum = xString("left") + xString(" and right");
    EXPECT_STREQ("left and right", sum.Get());
}

TEST(String, FindCharAndExtractRange)
{
    // An empty string answers -1 even for start 0. On the length-5 string below, a start of 5
    // fails the start-index check.
    EXPECT_EQ(-1, xString().FindChar('a', 0));
    xString s("a.b.c");
    EXPECT_EQ(1, s.FindChar('.', 0));
    EXPECT_EQ(3, s.FindChar('.', 2));
    EXPECT_EQ(-1, s.FindChar('x', 0));
    X_EXPECT_FATAL(s.FindChar('.', 5), "expression: startIndex < this->Length\\(\\)");

    xString p("0123456789abcdefghij");
    EXPECT_STREQ("234", p.ExtractRange(2, 3).Get());
    // from may equal the length when the count is 0, giving an empty result; 21 on a length-20
    // string is fatal.
    EXPECT_STREQ("", p.ExtractRange(20, 0).Get());
    EXPECT_STREQ("456789abcdefghij", p.ExtractRange(4, 16).Get());
    X_EXPECT_FATAL(p.ExtractRange(21, 0), "expression: from <= this->strLen");
    // 18 + 3 = 21 runs past the end of the 20 characters.
    X_EXPECT_FATAL(p.ExtractRange(18, 3), "expression: \\(from \\+ numChars\\) <= this->strLen");
    // A count that would wrap around in 32 bits.
    X_EXPECT_FATAL(p.ExtractRange(2, 0xffffffffu), "expression: \\(from \\+ numChars\\) <= this->strLen");
}

TEST(String, FormatAndNumbers)
{
    xString s;
    s.Format("%s-%d", "abc", 42);
    EXPECT_STREQ("abc-42", s.Get());
    // Formatting from the string's own text.
    s.Format("%s/%s", s.Get(), "a long tail for the heap");
    EXPECT_STREQ("abc-42/a long tail for the heap", s.Get());
    // Output is cut at 1023 characters.
    std::string big(2000, 'z');
    s.Format("%s", big.c_str());
    EXPECT_EQ(1023, s.Length());

    // INT_MIN is the one int whose negation overflows, so it checks the digits at the bottom of
    // the range.
    s.SetInt(INT_MIN);
    EXPECT_STREQ("-2147483648", s.Get());
    // AppendInt adds digits after the current text rather than replacing it.
    s.AppendInt(17);
    EXPECT_STREQ("-214748364817", s.Get());
    s = " 12";
    // Leading blanks are skipped when the number is read.
    EXPECT_EQ(12, s.AsInt());
    s = "2.5";
    EXPECT_FLOAT_EQ(2.5f, s.AsFloat());
}

TEST(String, Tokenize)
{
    xArray<xString> tokens;
    // Tokenize appends without clearing the array. The entry added here stays first, and the
    // return value counts only the new tokens.
    tokens.Append("kept");
    // Runs of separators give no empty tokens: leading, doubled and trailing blanks yield just
    // "one" and "two".
    EXPECT_EQ(2, xString("  one  two ").Tokenize(" ", tokens));
    ASSERT_EQ(3, tokens.Size());
    EXPECT_STREQ("kept", tokens[0].Get());
    EXPECT_STREQ("one", tokens[1].Get());
    EXPECT_STREQ("two", tokens[2].Get());

    xArray<xString> none;
    EXPECT_EQ(0, xString().Tokenize(" ", none));
    // The separator argument is a set of characters; a text made only of them yields nothing.
    EXPECT_EQ(0, xString(" ;; ").Tokenize(" ;", none));
    EXPECT_EQ(0, none.Size());

    xArray<xString> parts;
    // Only ';' separates here, so blanks inside a part are kept, including the leading one of "
    // e".
    EXPECT_EQ(3, xString("a b;c d; e").Tokenize(";", parts));
    EXPECT_STREQ("a b", parts[0].Get());
    EXPECT_STREQ("c d", parts[1].Get());
    EXPECT_STREQ(" e", parts[2].Get());

    // The string may be an element of the array that grows.
    xArray<xString> self(1, 1);
    self.Append("w1 w2 w3 w4 and some more words");
    // self[0] is tokenized into its own array while that array grows, so the source must not be
    // read through storage the growth moves. The text has 8 words, and the last one appended is
    // "words".
    EXPECT_EQ(8, self[0].Tokenize(" ", self));
    EXPECT_STREQ("words", self.Back().Get());
}

TEST(String, ReplaceAndTrim)
{
    // Matches are taken left to right without overlap: the first two a's become b and the third
    // stays, giving "ba".
    EXPECT_STREQ("ba", xString("aaa").ReplaceAll("aa", "b").Get());
    // In the C source each pair of backslashes is one two-character match, replaced by a single
    // '/'.
    EXPECT_STREQ("x/y/z", xString("x\\\\y\\\\z").ReplaceAll("\\\\", "/").Get());
    // A replacement longer than the text grows 3 characters to 23 + 1 + 23 = 47.
    EXPECT_STREQ("a long replacement text.a long replacement text",
                 xString("%.%").ReplaceAll("%", "a long replacement text").Get());
    EXPECT_STREQ("abc", xString("abc").ReplaceAll("x", "y").Get());
    EXPECT_STREQ("", xString().ReplaceAll("x", "y").Get());
    // A null pointer or an empty match string is fatal.
    X_EXPECT_FATAL(xString("a").ReplaceAll(nullptr, "b"), "expression: matchStr && substStr");
    X_EXPECT_FATAL(xString("a").ReplaceAll("", "b"), "expression: 0 != matchStr\\[0\\]");

    // The argument is a set of characters: any mix of blanks and tabs is removed, at that end
    // only.
    EXPECT_STREQ("  ab", xString("  ab \t ").TrimRight(" \t").Get());
    EXPECT_STREQ("ab \t ", xString("  ab \t ").TrimLeft(" \t").Get());
    EXPECT_STREQ("ab", xString("  ab \t ").Trim(" \t").Get());
    // A text made only of trim characters becomes empty.
    EXPECT_STREQ("", xString("   ").Trim(" ").Get());
    EXPECT_STREQ("", xString().TrimRight(" ").Get());
    X_EXPECT_FATAL(xString("a").TrimRight(nullptr), "expression: charSet");
}

TEST(String, CaseAndLatin1)
{
    xString s("Mixed Case Text With Umlaut \xc4");
    // Case change touches ASCII letters only; the byte above 127 comes through unchanged both
    // ways.
    s.ToLower();
    EXPECT_STREQ("mixed case text with umlaut \xc4", s.Get());
    s.ToUpper();
    EXPECT_STREQ("MIXED CASE TEXT WITH UMLAUT \xc4", s.Get());

    xString l("a\xe4z\xff");
    // Each byte above 127 becomes two bytes, so two of the four bytes grow the length from 4 to 6.
    l.Latin1ToUtf8();
    EXPECT_STREQ("a\xc3\xa4z\xc3\xbf", l.Get());
    EXPECT_EQ(6, l.Length());
    // An empty string is fatal here rather than a no-op.
    X_EXPECT_FATAL(xString().Latin1ToUtf8(), "expression: !this->IsEmpty\\(\\)");
}

TEST(String, GetLastSlashAndFileName)
{
    struct Case { const char* path; int slash; const char* file; };
    // slash is the offset GetLastSlash finds, -1 for none, and file is what ExtractFileName leaves
    // after it. Without '/' or '\' a ':' counts as the separator, as in "home:x".
    const Case cases[] = {
        {"a/b\\c", 1, "b\\c"},          // a '/' wins over a later '\'
        {"a\\b\\c", 3, "c"},
        {"home:x", 4, "x"},
        {"home:dir/file.txt", 8, "file.txt"},
        {"plain", -1, "plain"},
        {"dir/", 3, ""},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        xString s(c.path);
        const char* p = s.GetLastSlash();
        // The pointer result becomes an offset, so a null result compares as -1.
        EXPECT_EQ(c.slash, p ? int(p - s.Get()) : -1) << c.path;
        EXPECT_STREQ(c.file, s.ExtractFileName().Get()) << c.path;
    }
}

TEST(String, GetDirectoryPart)
{
    struct Case { const char* path; const char* dir; };
    // A trailing slash is ignored first, then the text up to and including the last separator is
    // kept. "a/b/" gives "a/", while "a/" has no separator left and gives "a"; a text without one
    // comes back whole.
    const Case cases[] = {
        {"a/b/", "a/"},
        {"a/b", "a/"},
        {"a/", "a"},
        {"a", "a"},
        {"data:levels/one.x2", "data:levels/"},
        {"data:levels", "data:"},
        {"c:\\games\\x", "c:\\games\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.dir, xString(c.path).GetDirectoryPart().Get()) << c.path;
    }
}

TEST(String, CutExtension)
{
    struct Case { const char* path; const char* rest; const char* ext; };
    // ext is what CutExtension returns, null when there is no dot, and rest is the text it leaves.
    // A trailing dot stays with an empty extension, and a leading dot leaves an empty name.
    const Case cases[] = {
        {"file.txt", "file", "txt"},
        {"a.long.file.name.extension", "a.long.file.name", "extension"},
        {"file.", "file.", ""},
        {"file", "file", nullptr},
        {".hidden", "", "hidden"},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        xString s(c.path);
        const char* ext = s.CutExtension();
        EXPECT_STREQ(c.rest, s.Get()) << c.path;
        // Length() must follow the cut, not only the written terminator.
        EXPECT_EQ((int)strlen(c.rest), s.Length()) << c.path;
        if (c.ext) EXPECT_STREQ(c.ext, ext) << c.path;
        else EXPECT_EQ(nullptr, ext) << c.path;
    }

    // A heap text cut short stays correct when copied and appended to.
    xString h("somewhat_long_name.extension");
    h.CutExtension();
    // The copy and the append rely on the stored length; one left at the old 28 would carry text
    // past the cut.
    xString copy(h);
    EXPECT_STREQ("somewhat_long_name", copy.Get());
    h.Append(".x");
    EXPECT_STREQ("somewhat_long_name.x", h.Get());
}

TEST(String, SlashesAndExtensions)
{
    xString s("c:\\dir\\sub\\");
    s.ConvertBackslashes();
    EXPECT_STREQ("c:/dir/sub/", s.Get());
    // One trailing '/' is removed; a second call finds none and changes nothing, and a trailing
    // '\' is removed the same way.
    s.StripTrailingSlash();
    EXPECT_STREQ("c:/dir/sub", s.Get());
    EXPECT_EQ(10, s.Length());
    s.StripTrailingSlash();
    EXPECT_STREQ("c:/dir/sub", s.Get());
    xString b("dir\\");
    b.StripTrailingSlash();
    EXPECT_STREQ("dir", b.Get());
    xString e;
    e.StripTrailingSlash();
    EXPECT_TRUE(e.IsEmpty());

    struct Case { const char* path; const char* ext; bool match; };
    const Case cases[] = {
        {"level.x2", "x2", true},
        {"level.X2", "x2", false},
        {"archive.tar.xpk", "xpk", true},
        {"archive.tar.xpk", "tar", false},
        {"noext", "", false},
        {"dot.", "", false},
    };
    for (const Case& c : cases) {
        // Only the last extension counts, and case matters, so "X2" fails "x2". An empty extension
        // matches neither a text without a dot nor one ending in a dot.
        EXPECT_EQ(c.match, xPathString(c.path).CheckExtension(c.ext)) << c.path;
    }
    X_EXPECT_FATAL(xPathString("a.b").CheckExtension(nullptr), "expression: ext");
}
