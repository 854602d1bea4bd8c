#ifndef X_EDITLINE_H
#define X_EDITLINE_H
//------------------------------------------------------------------------------
//  xEditLine: a fixed-size line of single-byte characters with a cursor, for
//  text entries and the command line. The buffer holds size - 1 characters
//  and always its terminator. Typed characters are inserted (a full buffer
//  loses its last character) or, in overwrite mode, replace the one at the
//  cursor; typing at the end of a full buffer changes nothing. In file-name
//  mode the characters no file name may hold are refused, and so is a
//  blank at the start. Control characters (below 32) are always refused;
//  bytes from 128 up are accepted.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xEditLine {
public:
    // size counts the terminator and must be at least 2.
    explicit xEditLine(int size);
    ~xEditLine();
    xEditLine(const xEditLine&) = delete;
    xEditLine& operator=(const xEditLine&) = delete;

    // Keeps the first size - 1 characters; the cursor goes to 0.
    void SetContent(const char* str);
    const char* GetContent() const { return this->buffer; }
    int GetBufferSize() const { return this->bufferSize; }
    int GetLength() const;

    // Whether InsertChar can take the character at all in the mode (room
    // and, for a blank in file-name mode, its place aside).
    static bool Takes(uchar ch, bool fileNameMode);
    void InsertChar(uchar ch);
    void InsertString(const char* str);
    void Delete();
    void Backspace();
    // Deletes left of the cursor up to (not including) the nearest
    // character of `separators`.
    void DeleteWordLeft(const char* separators);
    void CursorLeft();
    void CursorRight();
    void CursorHome();
    void CursorEnd();
    // To the start of the word before the cursor (blanks separate words).
    void WordLeft();
    // To the start of the next word.
    void WordRight();
    void ToggleOverwrite() { this->overwrite = !this->overwrite; }

    int GetCursorPos() const { return this->cursorPos; }
    void SetCursorPos(int pos);
    bool GetOverwrite() const { return this->overwrite; }
    void SetFileNameMode(bool b) { this->fileNameMode = b; }
    bool GetFileNameMode() const { return this->fileNameMode; }

private:
    int bufferSize;
    char* buffer;
    int cursorPos;
    bool overwrite;
    bool fileNameMode;
};

#endif
