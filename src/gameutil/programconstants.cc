//------------------------------------------------------------------------------
//  The program's fixed file names.
//------------------------------------------------------------------------------
#include "gameutil/programconstants.h"

const char* const cutSceneVideoFile = "data:avi/tarnholm.avi";
const char* const cutScene2VideoFile = "data:avi/quennicklabs.avi";
const char* const introVideoFile = "data:avi/intro.avi";
const char* const outroVideoFile = "data:avi/extro.avi";
// Unlike the four videos above, the quick save is a bare file name with no "data:" prefix.
const char* const quickSaveFileName = "quicksave.scholixflorantis";
