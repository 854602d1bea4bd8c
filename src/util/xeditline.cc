//------------------------------------------------------------------------------
//  xEditLine
//------------------------------------------------------------------------------
#include "util/xeditline.h"
#include "base/xtypes.h"
#include <cstring>

// The zeroed buffer starts as an empty string; size must leave room for one character and the
// terminator.
xEditLine::xEditLine(int size) : bufferSize(size), buffer(nullptr), cursorPos(0), overwrite(false), fileNameMode(false)
{
    x_assert(size >= 2);
    this->buffer = new char[size];
    memset(this->buffer, 0, size);
}

xEditLine::~xEditLine()
{
    delete[] this->buffer;
}

int xEditLine::GetLength() const
{
    return (int)strlen(this->buffer);
}

// Keeps at most bufferSize minus one characters and puts the cursor at the start.
void xEditLine::SetContent(const char* str)
{
    x_assert(str);
    strncpy(this->buffer, str, this->bufferSize - 1);
    this->buffer[this->bufferSize - 1] = 0;
    this->cursorPos = 0;
}

// Clamps into 0 to the current length, so -3 gives 0.
void xEditLine::SetCursorPos(int pos)
{
    const int len = this->GetLength();
    this->cursorPos = (pos < 0) ? 0 : ((pos > len) ? len : pos);
}

// Control characters below 32 are refused; in file name mode so are the path and wildcard
// characters and the dot.
bool xEditLine::Takes(uchar ch, bool fileNameMode)
{
    if (ch < 32) return false;
    return !(fileNameMode && strchr("\\/:*?\"<>|.", ch));
}

void xEditLine::InsertChar(uchar ch)
{
    if (!Takes(ch, this->fileNameMode)) return;
    // In file name mode a name cannot begin with a blank.
    if (this->fileNameMode && (' ' == ch) && (0 == this->cursorPos)) return;
    const int last = this->bufferSize - 1;
    if (this->overwrite) {
        // Replacing the terminator at the end of the text needs a new one after the character.
        if ((0 == this->buffer[this->cursorPos]) && (this->cursorPos < last)) {
            this->buffer[this->cursorPos + 1] = 0;
        }
    } else if (this->cursorPos < last) {
        // Shifts up to the byte before the terminator's place; a full
        // buffer's last character falls off.
        memmove(this->buffer + this->cursorPos + 1, this->buffer + this->cursorPos, last - 1 - this->cursorPos);
    }
    this->buffer[this->cursorPos] = (char)ch;
    this->cursorPos++;
    if (this->cursorPos > last) this->cursorPos = last;
    // The last byte is forced to zero every time, so the buffer always stays a terminated string.
    this->buffer[last] = 0;
}

void xEditLine::InsertString(const char* str)
{
    x_assert(str);
    for (const char* p = str; *p; p++) this->InsertChar((uchar)*p);
}

// Moves the rest of the text with its terminator one place left: "abc" with cursor 1 becomes "ac".
// At the end of the text nothing happens.
void xEditLine::Delete()
{
    const int len = this->GetLength();
    if (this->cursorPos < len) {
        memmove(this->buffer + this->cursorPos, this->buffer + this->cursorPos + 1, len - this->cursorPos);
    }
}

void xEditLine::Backspace()
{
    if (this->cursorPos > 0) {
        this->cursorPos--;
        this->Delete();
    }
}

// Deletes leftwards until the character before the cursor is a separator or the start is reached;
// the separator stays.
void xEditLine::DeleteWordLeft(const char* separators)
{
    x_assert(separators);
    while ((this->cursorPos > 0) && !strchr(separators, this->buffer[this->cursorPos - 1])) {
        this->Backspace();
    }
}

void xEditLine::CursorLeft()
{
    if (this->cursorPos > 0) this->cursorPos--;
}

void xEditLine::CursorRight()
{
    if (this->cursorPos < this->GetLength()) this->cursorPos++;
}

void xEditLine::CursorHome()
{
    this->cursorPos = 0;
}

void xEditLine::CursorEnd()
{
    this->cursorPos = this->GetLength();
}

// Skips blanks to the left, then the word, landing on its first character: "ab cd" with cursor 5
// goes to 3, and cursor 3 goes to 0.
void xEditLine::WordLeft()
{
    int p = this->cursorPos - 1;
    while ((p >= 0) && (' ' == this->buffer[p])) p--;
    if (p >= 0) {
        p--;
        while ((p >= 0) && (' ' != this->buffer[p])) p--;
    }
    p++;
    this->cursorPos = (p < 0) ? 0 : p;
}

void xEditLine::WordRight()
{
    const int len = this->GetLength();
    int p = this->cursorPos;
    // Three runs: blanks, a word, blanks; each takes its first step even
    // at the end, so the result is cut to the length afterwards.
    p++;
    while ((p < len) && (' ' == this->buffer[p])) p++;
    p++;
    while ((p < len) && (' ' != this->buffer[p])) p++;
    p++;
    while ((p < len) && (' ' == this->buffer[p])) p++;
    // With "ab cd" and cursor 0, the steps go to 1, 2 and 3, landing on "cd".
    this->cursorPos = (p > len) ? len : p;
}
