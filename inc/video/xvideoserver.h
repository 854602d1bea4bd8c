#ifndef X_VIDEOSERVER_H
#define X_VIDEOSERVER_H
//------------------------------------------------------------------------------
//  xVideoServer (class "xvideoserver", at "/sys/servers/video"): plays one
//  video file at a time over the whole application window. The application
//  calls Trigger every frame and moves on when the server no longer
//  reports playing. With scaling off a video keeps its own size, centred.
//
//  Starting a video while one plays (unless the server restarts, see
//  RestartsPlayback), stopping when none plays, and opening or closing
//  twice are broken invariants of C++ callers; script lines are refused
//  instead.
//
//  The base decodes nothing: it keeps the state, and its Trigger ends a
//  playing video at the next frame, which is what a headless run wants
//  (tools and tests have no window to show it in). The player that the
//  game creates is xDShowServer.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "util/xstring.h"

class xVideoServer : public xRoot {
public:
    xVideoServer();
    virtual ~xVideoServer();
    static xVideoServer* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    virtual bool Open();
    virtual void Close();
    // Starts the file (a name with assigns); true when it plays.
    virtual bool PlayFile(const char* fileName);
    // PlayFile for a script line: a file that does not play is reported,
    // never fatal.
    virtual bool PlayFileFromLine(const char* fileName);
    // Whether PlayFile may be called while a video plays (it then stops
    // that video first). The base cannot restart.
    virtual bool RestartsPlayback() const { return false; }
    virtual void Stop();
    // Once per frame while open.
    virtual void Trigger();

    bool IsOpen() const { return this->isOpen; }
    bool IsPlaying() const { return this->isPlaying; }
    // The file of the video that plays or played last.
    const char* GetFileName() const { return this->fileName.Get(); }
    void SetEnableScaling(bool b) { this->enableScaling = b; }
    bool GetEnableScaling() const { return this->enableScaling; }

private:
    static xVideoServer* Singleton;

    bool isOpen;
    bool isPlaying;
    bool enableScaling;
    xString fileName;
};

// The stop keys of both video servers: esc and space.
enum { xVideoKeyEscape = 12, xVideoKeySpace = 13 };

class xKernelServer;

// The video part of a headless tool's start-up (tests, econsim, xscript):
// the assign "video:" ("home:data/videos/", where the game's videos live)
// and an open video server at "/sys/servers/video", each unless it is
// there already (the video package is registered when it is not). The
// tool's frame then calls the server's Trigger, which ends a started video
// at once.
xVideoServer* x_headlessvideo(xKernelServer* ks);

#endif
