//------------------------------------------------------------------------------
//  xGfxServer2: word wrapping in the current font.
//------------------------------------------------------------------------------
#include "gfx2/xgfxserver2.h"
#include "kernel/xkernelserver.h"
#include <string>

void xGfxServer2::BreakLines(const xString& inText, const float rect[4], xString& result)
{
    x_assert2(!inText.IsEmpty(), "!inText.IsEmpty()");
    x_assert2(this->refFont.isvalid(), "this->refFont.isvalid()");
    // Measuring needs no device: a font that is lost with the device
    // measures as well as a valid one.
    x_assert2(this->refFont->IsLoaded(), "this->refFont->IsLoaded()");
    const int textLength = inText.Length();
    x_assert2(textLength > 0, "textLength > 0");
    const float available = rect[2] - rect[0];

    std::string work(inText.Get(), (size_t)textLength);
    int lastBreak = 0;
    int lastSpace = -1;
    int pos = 0;
    bool lastPass = false;
    do {
        size_t found = (pos < textLength) ? work.find(' ', (size_t)pos) : std::string::npos;
        // A blank at the very start breaks nothing.
        if (0 == found) found = work.find(' ', 1);
        int next = (std::string::npos == found) ? -1 : (int)found;
        if (next < 0) {
            pos = textLength;
            lastPass = true;
        } else {
            pos = next;
        }
        if (pos > 0) {
            // Up to pos, earlier breaks included: the widest line counts.
            float width = this->GetTextExtent(work.substr(0, (size_t)pos).c_str()).x;
            if (available > width) {
                lastSpace = pos;
                pos++;
            } else if (lastSpace > 0 && lastSpace != lastBreak) {
                // Break at the last blank that fitted; the current word is
                // measured again on its new line.
                work[(size_t)lastSpace] = '\n';
                lastBreak = lastSpace;
            } else {
                if (pos < textLength) work[(size_t)pos] = '\n';
                lastBreak = lastSpace = pos;
                x_printf("xGfxServer2::BreakLines(): found a part in the text that don't fit into one line. Please "
                         "insert a new line manual!\n                             Text: '%s'\n",
                         work.c_str());
            }
        }
    } while (!lastPass);
    result = work.c_str();
}

vector2 xGfxServer2::GetGlyphRows(const char* chars)
{
    x_assert(chars);
    // One line: line breaks take no room and start no line.
    std::string line;
    for (const char* p = chars; *p; p++) {
        if ('\n' != *p && '\r' != *p) line += *p;
    }
    const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float ink[4], clip[4];
    if (line.empty() || !this->GetTextInkBox(line.c_str(), rect, Left | Top | NoClip, ink, clip)) {
        return vector2(0.0f, 0.0f);
    }
    return vector2(ink[1], ink[3]);
}
