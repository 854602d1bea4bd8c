#ifndef X_DSHOWSERVER2_H
#define X_DSHOWSERVER2_H
//------------------------------------------------------------------------------
//  xDShowServer2 (class "xdshowserver2") and its controllers: videos that
//  play in a rectangle of the display or into a texture, each decoded,
//  scaled and uploaded in the controller's Trigger on the main thread.
//
//  A windowed controller draws its picture in its rectangle of the back
//  buffer: inside the scene its caller has begun, or, triggered outside a
//  scene, in a scene of its own that it presents (over what the back
//  buffer holds, not cleared). With scaling the picture fills the
//  rectangle; without, it keeps its own size, centred on the rectangle's
//  centre. A controller with a render target writes each new picture,
//  scaled without filtering, into its rectangle of the texture (a
//  four-byte texture format) and leaves the rest of the texture as it is.
//
//  At the end of its video a controller stops and, when it loops, starts
//  again at once; then an interruptible controller whose stop request is
//  set and that still runs stops.
//------------------------------------------------------------------------------
#include "video/xvideoserver2.h"
#include "video/xvideostream.h"

class xDShowController : public xVideoController {
public:
    xDShowController();
    ~xDShowController() override;

    // Opens the file; a file that does not play is logged and the
    // controller does not run.
    void Start() override;
    void Stop() override;
    void Trigger() override;

    // The rectangle in back-buffer pixels for a display of W x H and a
    // picture of videoW x videoH; rect is left, top, right, bottom in 0..1.
    static xVideoRect ComputeWindowRect(int displayW, int displayH, const float rect[4], int videoW, int videoH,
                                        bool scaling);
    // The rectangle in texture pixels for a texture of W x H.
    static xVideoRect ComputeTextureRect(int textureW, int textureH, const float rect[4]);
    const xVideoStream& GetStream() const { return this->stream; }

private:
    void Present(bool fresh);

    xVideoStream stream;
    bool written;
};

class xDShowServer2 : public xVideoServer2 {
public:
    xDShowServer2();
    ~xDShowServer2() override;
    // A stopped controller for the file, in the server's list.
    xVideoController* NewVideoController(const char* fileName) override;
};

#endif
