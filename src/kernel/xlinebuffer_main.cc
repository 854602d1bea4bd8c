/*
 * A ring of X_NUM_LINES fixed-size lines in one block keeps the most recent output. Put writes
 * into the head line: a newline moves on, a carriage return clears the line, and a full line wraps
 * to the next. When the head reaches the tail, the oldest line is dropped. GetLines returns
 * non-empty lines newest first.
 */
#include "kernel/xlinebuffer.h"
#include <cstdlib>

xLineBuffer::xLineBuffer() : headLine(0), tailLine(0)
{
    // Zeroed memory makes every line start empty and terminated.
    this->c_buf = (char*)calloc(X_NUM_LINES, X_LINE_SIZE);
    x_assert(this->c_buf);
    for (int i = 0; i < X_NUM_LINES; i++) {
        this->lines[i].size = X_LINE_SIZE;
        this->lines[i].len = 0;
        this->lines[i].line = this->c_buf + i * X_LINE_SIZE;
    }
}

xLineBuffer::~xLineBuffer()
{
    free(this->c_buf);
    this->c_buf = nullptr;
}

void xLineBuffer::NextLine()
{
    this->headLine = (this->headLine + 1) % X_NUM_LINES;
    // The head catching the tail pushes the tail on, so the oldest line is overwritten.
    if (this->headLine == this->tailLine) {
        this->tailLine = (this->tailLine + 1) % X_NUM_LINES;
    }
    xLine& l = this->lines[this->headLine];
    x_assert(l.line);
    l.len = 0;
    l.line[0] = 0;
}

void xLineBuffer::Put(const char* str)
{
    if (!str) return;
    for (const char* p = str; *p; p++) {
        char c = *p;
        xLine* l = &this->lines[this->headLine];
        if (c == '\n') {
            this->NextLine();
        } else if (c == '\r') {
            l->len = 0;
            l->line[0] = 0;
        } else {
            // The last byte of each line is kept for the terminator.
            if (l->len >= l->size - 1) {
                this->NextLine();
                l = &this->lines[this->headLine];
            }
            l->line[l->len++] = c;
            l->line[l->len] = 0;
        }
    }
}

int xLineBuffer::GetLines(const char** array, int maxLines) const
{
    int num = 0;
    int l = this->headLine;
    for (;;) {
        x_assert(l >= 0);
        x_assert(l < X_NUM_LINES);
        if (num >= maxLines) break;
        if (this->lines[l].len > 0) {
            array[num++] = this->lines[l].line;
        }
        if (l == this->tailLine) break;
        // Steps backwards, wrapping from 0 to the last line, until it reaches the tail.
        l = (l == 0) ? X_NUM_LINES - 1 : l - 1;
    }
    return num;
}
