//------------------------------------------------------------------------------
//  The line editor: typing in its modes, deleting and moving by words.
//------------------------------------------------------------------------------
#include "util/xeditline.h"
#include "support/xtestsupport.h"
#include <string>

namespace {

enum Op { Type, Over, FileName, Del, Bs, DelWord, WLeft, WRight };

struct Case {
    const char* what;
    int size;
    const char* text;
    int cursor;
    Op op;
    const char* arg; // the typed characters, or the separators
    const char* expect;
    int expectCursor;
};

} // namespace

TEST(EditLine, TypingDeletingAndWordMoves)
{
    const Case cases[] = {
        {"insert shifts right", 4, "abc", 1, Type, "x", "axb", 2},
        {"full buffer at the end", 4, "abc", 3, Type, "x", "abc", 3},
        {"overwrite replaces", 48, "abc", 1, Over, "x", "axc", 2},
        {"overwrite at the end lengthens", 48, "abc", 3, Over, "d", "abcd", 4},
        {"file name: full stop", 48, "a", 1, FileName, ".", "a", 1},
        {"file name: forbidden set", 48, "a", 1, FileName, "\\/:*?\"<>|", "a", 1},
        {"file name: blank at 0", 48, "abc", 0, FileName, " ", "abc", 0},
        {"file name: blank at 3", 48, "abc", 3, FileName, " ", "abc ", 4},
        {"tab refused", 48, "ab", 2, Type, "\t", "ab", 2},
        {"tab refused in file names", 48, "ab", 2, FileName, "\t", "ab", 2},
        {"228 accepted", 48, "", 0, Type, "\xe4", "\xe4", 1},
        {"delete at the cursor", 48, "abc", 1, Del, "", "ac", 1},
        {"delete at the end", 48, "abc", 3, Del, "", "abc", 3},
        {"backspace", 48, "abc", 1, Bs, "", "bc", 0},
        {"backspace at 0", 48, "abc", 0, Bs, "", "abc", 0},
        {"word left stops after the slash", 48, "sel /usr/lo", 11, DelWord, " /", "sel /usr/", 9},
        {"word left at a separator", 48, "sel /", 5, DelWord, " /", "sel /", 5},
        {"WordLeft over two blanks", 48, "ab  cd", 6, WLeft, "", "ab  cd", 4},
        {"WordLeft to the start", 48, "ab  cd", 4, WLeft, "", "ab  cd", 0},
        {"WordLeft at 0", 48, "ab", 0, WLeft, "", "ab", 0},
        {"WordRight from a word's start", 48, "ab cd ef", 0, WRight, "", "ab cd ef", 3},
        {"WordRight from a word's end", 48, "ab cd ef", 1, WRight, "", "ab cd ef", 6},
        {"WordRight to the length", 48, "ab cd ef", 6, WRight, "", "ab cd ef", 8},
    };
    for (const Case& c : cases) {
        xEditLine e(c.size);
        e.SetContent(c.text);
        e.SetCursorPos(c.cursor);
        switch (c.op) {
        case Over:
            e.ToggleOverwrite();
            e.InsertString(c.arg);
            break;
        case FileName:
            e.SetFileNameMode(true);
            e.InsertString(c.arg);
            break;
        case Type: e.InsertString(c.arg); break;
        case Del: e.Delete(); break;
        case Bs: e.Backspace(); break;
        case DelWord: e.DeleteWordLeft(c.arg); break;
        case WLeft: e.WordLeft(); break;
        case WRight: e.WordRight(); break;
        }
        EXPECT_STREQ(c.expect, e.GetContent()) << c.what;
        EXPECT_EQ(c.expectCursor, e.GetCursorPos()) << c.what;
    }
}

TEST(EditLine, ContentIsCutAndCursorMovesStayInTheText)
{
    xEditLine e(4);
    e.SetContent("abcdef");
    EXPECT_STREQ("abc", e.GetContent());
    EXPECT_EQ(0, e.GetCursorPos());
    e.CursorLeft();
    EXPECT_EQ(0, e.GetCursorPos());
    e.CursorEnd();
    e.CursorRight();
    EXPECT_EQ(3, e.GetCursorPos());
    e.CursorHome();
    e.CursorRight();
    EXPECT_EQ(1, e.GetCursorPos());
    // Inserting before the end of a full buffer drops the last character.
    e.InsertChar('x');
    EXPECT_STREQ("axb", e.GetContent());
    X_EXPECT_FATAL(e.InsertString(nullptr), "str");
    X_EXPECT_FATAL(e.DeleteWordLeft(nullptr), "separators");
}
