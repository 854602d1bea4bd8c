#ifndef X_VIDEOSERVER2_H
#define X_VIDEOSERVER2_H
//------------------------------------------------------------------------------
//  xVideoServer2 (class "xvideoserver2"): any number of videos at once,
//  each played by a video controller the server owns, either in a
//  rectangle of the display or into a texture. The game creates no such
//  server; the player back end is xDShowServer2.
//
//  Trigger, once per frame while open: the first key-down of esc or space
//  among the input server's events sets the stop request of every running
//  interruptible controller; then every running controller is triggered,
//  in the order they were made.
//
//  xVideoController (not an engine object): one file, a rectangle in
//  display-relative units (0..1, default the whole display), the flags
//  interruptible, loop and scaling, and an optional render target. The
//  stop request stays set until the next Start: a controller started
//  again runs until it is asked again.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "resource/xtexture2.h"
#include "util/xstring.h"
#include <vector>

class xInputServer;

class xVideoController {
public:
    xVideoController();
    // Asserts that the controller is not running.
    virtual ~xVideoController();

    // The subclass does its work first, then calls these.
    virtual void Start();
    virtual void Stop();
    virtual void Trigger();

    // A name with assigns; must not be empty.
    void SetFilename(const char* name);
    const char* GetFilename() const { return this->fileName.Get(); }
    // The file name with its assigns expanded.
    xString GetMangledFilename() const;

    void SetRect(float left, float top, float right, float bottom);
    const float* GetRect() const { return this->rect; }
    void SetStopRequest(bool b) { this->stopRequest = b; }
    bool GetStopRequest() const { return this->stopRequest; }
    void SetInterruptible(bool b) { this->interruptible = b; }
    bool IsInterruptible() const { return this->interruptible; }
    void SetLoop(bool b) { this->loop = b; }
    bool GetLoop() const { return this->loop; }
    void SetScaling(bool b) { this->scaling = b; }
    bool GetScaling() const { return this->scaling; }
    bool Running() const { return this->running; }
    // The texture the video plays into (null: the display). Not owned;
    // the reference clears when the texture goes.
    void SetRenderTarget(xTexture2* tex) { this->renderTarget = tex; }
    bool HasRenderTarget() const { return this->renderTarget.isvalid(); }
    xTexture2* GetRenderTarget() const;

protected:
    float rect[4];
    xString fileName;
    bool stopRequest;
    bool interruptible;
    bool loop;
    bool running;
    bool scaling;
    xRef<xTexture2> renderTarget;
};

class xVideoServer2 : public xRoot {
public:
    xVideoServer2();
    virtual ~xVideoServer2();
    static xVideoServer2* Instance();
    static bool HasInstance() { return nullptr != Singleton; }

    virtual bool Open();
    // Stops every running controller and deletes them all.
    virtual void Close();
    virtual void Trigger();
    // A new controller for the file, owned by the server and triggered
    // from then on (the base makes none: it asserts).
    virtual xVideoController* NewVideoController(const char* fileName);

    bool IsOpen() const { return this->isOpen; }
    int CountVideos() const { return (int)this->controllers.size(); }
    xVideoController* GetVideoAt(int index) const;

protected:
    // Puts a controller into the server's list; the server deletes it.
    void AddVideoController(xVideoController* controller);
    void DeleteVideoControllers();

private:
    static xVideoServer2* Singleton;

    xAutoRef<xInputServer> refInputServer;
    std::vector<xVideoController*> controllers;
    bool isOpen;
};

#endif
