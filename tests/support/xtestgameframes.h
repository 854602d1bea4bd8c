#ifndef XTESTGAMEFRAMES_H
#define XTESTGAMEFRAMES_H
//------------------------------------------------------------------------------
//  Frames of the game program run in the test's process.
//------------------------------------------------------------------------------
#include "app/gameprogram.h"
#include "shell/scholixserver.h"

namespace xtest {

// Runs n frames; false when the program's loop ended first.
inline bool RunFrames(xGameProgram& program, int n)
{
    for (int i = 0; i < n; i++) {
        if (!program.Frame()) return false;
    }
    return true;
}

// Runs frames until the application server is in the state; false when
// the loop ended first or the state did not come within `max` frames.
inline bool RunFramesUntil(xGameProgram& program, int state, int max)
{
    for (int i = 0; i < max; i++) {
        if (ScholixServer::Instance()->GetState() == state) return true;
        if (!program.Frame()) return false;
    }
    return ScholixServer::Instance()->GetState() == state;
}

}  // namespace xtest

#endif
