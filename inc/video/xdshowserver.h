#ifndef X_DSHOWSERVER_H
#define X_DSHOWSERVER_H
//------------------------------------------------------------------------------
//  xDShowServer (class "xdshowserver", at "/sys/servers/video"): the video
//  server the game plays its videos with. The picture is drawn through the
//  graphics server over the whole back buffer (the rest black), scaled to
//  the display or centred at its own size; the sound plays through the
//  sound device when an audio server is open. While a video plays the
//  graphics server is in dialog-box mode (the game draws no scene) and the
//  mouse cursor is hidden.
//
//  Trigger, once per frame: decodes what is due, stops at the end of the
//  video (once its last picture has had its time), draws, and stops on the
//  first key-down of esc or space among the input server's events, except
//  in the first Trigger after PlayFile (the key that started the video
//  must not end it).
//
//  A file that does not play is fatal for C++ callers (the game's videos
//  are shipped data); a script line gets false and the message in the log.
//------------------------------------------------------------------------------
#include "video/xvideoserver.h"
#include "video/xvideostream.h"
#include "kernel/xref.h"

class xInputServer;
class xEnv;

class xDShowServer : public xVideoServer {
public:
    xDShowServer();
    virtual ~xDShowServer();

    bool Open() override;
    void Close() override;
    // Stops a playing video, blanks the display and starts the file. False
    // (nothing plays) when the graphics server cannot begin a scene.
    bool PlayFile(const char* fileName) override;
    bool PlayFileFromLine(const char* fileName) override;
    bool RestartsPlayback() const override { return true; }
    void Stop() override;
    void Trigger() override;

    // Where a picture of videoW x videoH goes in a display of W x H: the
    // whole display with scaling, else centred at its own size.
    static xVideoRect ComputePlacement(int displayW, int displayH, int videoW, int videoH, bool scaling);
    const xVideoRect& GetPlacement() const { return this->placement; }
    bool IsFirstFrame() const { return this->firstFrame; }
    const xVideoStream& GetStream() const { return this->stream; }

private:
    bool Play(const char* fileName, bool fatal);

    xAutoRef<xEnv> refWindow;
    xAutoRef<xInputServer> refInputServer;
    xVideoStream stream;
    xVideoRect placement;
    bool firstFrame;
    bool inDialogBoxMode;
    int savedCursorVisibility;
};

#endif
