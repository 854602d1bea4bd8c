//------------------------------------------------------------------------------
//  xConServer: the key handler and the edit line.
//------------------------------------------------------------------------------
#include "misc/xconserver.h"
#include "input/xinputserver.h"
#include <cstring>

// The input server's key codes that the console reads.
enum {
    KeyBackspace = 4,
    KeyReturn = 6,
    KeyControl = 8,
    KeyEnd = 16,
    KeyHome = 17,
    KeyLeft = 18,
    KeyUp = 19,
    KeyRight = 20,
    KeyDown = 21,
    KeyInsert = 26,
    KeyDelete = 27,
};

// Backspace, return, shift, control, space, end, home, the arrows, insert,
// delete, the digits, the letters and the number pad: what typing a line
// needs. Every other key still reaches the game while the console is open.
bool xConServer::IsConsoleKey(int code) const
{
    return (code == 4) || (code >= 6 && code <= 8) || (code == 13) || (code >= 16 && code <= 21) ||
           (code == 26) || (code == 27) || (code >= 29 && code <= 64) || (code >= 68 && code <= 83);
}

void xConServer::HandleInput()
{
    if (!this->consoleOpen) return;
    xInputServer* input = this->refInputServer.TryResolve();
    if (!input) return;
    for (xInputEvent* e = input->FirstEvent(); e; e = input->NextEvent(e)) {
        if (this->HandleEvent(e)) e->flags |= xInputEvent::Consumed;
    }
}

bool xConServer::HandleEvent(const xInputEvent* e)
{
    x_assert(e);
    switch (e->type) {
    case xInputEvent::Char:
        // Characters are Windows-1252 bytes; controls are not text.
        if (e->code < 32 || e->code > 255) return false;
        this->PutChar((char)e->code);
        return true;
    case xInputEvent::KeyDown:
        if (!this->IsConsoleKey(e->code)) return false;
        this->HandleKeyDown(e->code);
        return true;
    case xInputEvent::KeyUp:
        if (!this->IsConsoleKey(e->code)) return false;
        if (KeyControl == e->code) this->ctrlDown = false;
        return true;
    default:
        return false;
    }
}

void xConServer::HandleKeyDown(int code)
{
    const int len = (int)strlen(this->editLine);
    switch (code) {
    case KeyBackspace:
        if (this->cursor > 0) {
            this->cursor--;
            this->RemoveChar(this->cursor);
        }
        break;
    case KeyReturn:
        this->Execute();
        break;
    case KeyControl:
        this->ctrlDown = true;
        break;
    case KeyEnd:
        this->cursor = len;
        break;
    case KeyHome:
        this->cursor = 0;
        break;
    case KeyLeft:
        if (this->ctrlDown) {
            this->WordLeft();
        } else if (this->cursor > 0) {
            this->cursor--;
        }
        break;
    case KeyRight:
        if (this->ctrlDown) {
            this->WordRight();
        } else if (this->cursor < len) {
            this->cursor++;
        }
        break;
    case KeyUp:
        if (this->ctrlDown) {
            this->scrollOffset++;
        } else {
            this->RecallHistory(+1);
        }
        break;
    case KeyDown:
        // The view corrects an offset below 0 when it draws.
        if (this->ctrlDown) {
            this->scrollOffset--;
        } else {
            this->RecallHistory(-1);
        }
        break;
    case KeyInsert:
        this->overwrite = !this->overwrite;
        break;
    case KeyDelete:
        this->RemoveChar(this->cursor);
        break;
    default:
        // The other keys of the set arrive as characters.
        break;
    }
}

// The text never grows past MaxLineChars: at that place the cursor stops
// and what insertion pushes beyond it is lost.
void xConServer::PutChar(char c)
{
    if (this->cursor >= MaxLineChars) return;
    int len = (int)strlen(this->editLine);
    if (this->overwrite) {
        if (this->cursor == len) this->editLine[len + 1] = 0;
    } else {
        int newLen = (len < MaxLineChars) ? len + 1 : MaxLineChars;
        for (int i = newLen - 1; i > this->cursor; i--) this->editLine[i] = this->editLine[i - 1];
        this->editLine[newLen] = 0;
    }
    this->editLine[this->cursor++] = c;
}

void xConServer::RemoveChar(int pos)
{
    int len = (int)strlen(this->editLine);
    if (pos < 0 || pos >= len) return;
    memmove(this->editLine + pos, this->editLine + pos + 1, (size_t)(len - pos));
}

// Skip the blanks to the left, then the word.
void xConServer::WordLeft()
{
    while (this->cursor > 0 && ' ' == this->editLine[this->cursor - 1]) this->cursor--;
    while (this->cursor > 0 && ' ' != this->editLine[this->cursor - 1]) this->cursor--;
}

// Past the rest of the word and the blanks after it.
void xConServer::WordRight()
{
    const int len = (int)strlen(this->editLine);
    while (this->cursor < len && ' ' != this->editLine[this->cursor]) this->cursor++;
    while (this->cursor < len && ' ' == this->editLine[this->cursor]) this->cursor++;
}
