#ifndef GAMEUTIL_PROGRAMCONSTANTS_H
#define GAMEUTIL_PROGRAMCONSTANTS_H
//------------------------------------------------------------------------------
//  The program's fixed file names, defined once for every part that uses
//  them: the four videos the application server plays (the publisher's and
//  the maker's logo, the intro and the outro) and the quick-save file,
//  which quick-save, quick-load and the check for a quick-save share.
//------------------------------------------------------------------------------

extern const char* const cutSceneVideoFile;
extern const char* const cutScene2VideoFile;
extern const char* const introVideoFile;
extern const char* const outroVideoFile;
extern const char* const quickSaveFileName;

#endif
