#ifndef X_LINEBUFFER_H
#define X_LINEBUFFER_H
//------------------------------------------------------------------------------
//  xLineBuffer: ring of the most recent log lines, shown by the console.
//  Long messages wrap at 79 characters; '\r' restarts the current line.
//------------------------------------------------------------------------------
#include "base/xtypes.h"

class xLineBuffer {
public:
    enum {
        X_NUM_LINES = 256,
        X_LINE_SIZE = 80,
    };

    xLineBuffer();
    ~xLineBuffer();
    void Put(const char* str);
    // Non-empty lines from the newest back to the oldest, at most maxLines.
    int GetLines(const char** array, int maxLines) const;
    int GetHeadLine() const { return this->headLine; }
    int GetTailLine() const { return this->tailLine; }

private:
    struct xLine {
        int size;
        int len;
        char* line;
    };
    void NextLine();

    char* c_buf;
    xLine lines[X_NUM_LINES];
    int headLine;
    int tailLine;
};

#endif
