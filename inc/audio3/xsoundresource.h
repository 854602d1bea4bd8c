#ifndef AUDIO3_XSOUNDRESOURCE_H
#define AUDIO3_XSOUNDRESOURCE_H
//------------------------------------------------------------------------------
//  xSoundResource (class "xsoundresource", pool SoundResource, named by its
//  file): the loaded data of one sound file, shared by every sound object
//  that plays the file. The first sound that loads it gives it its tracks,
//  ambient, streaming and looping values. Abstract: the back end holds the
//  device data.
//------------------------------------------------------------------------------
#include "resource/xresource.h"

class xSoundResource : public xResource {
public:
    xSoundResource();
    virtual ~xSoundResource();

    bool LoadResource() override;
    void UnloadResource() override;

    void SetNumTracks(int n) { this->numTracks = n; }
    int GetNumTracks() const { return this->numTracks; }
    void SetAmbient(bool b) { this->ambient = b; }
    bool GetAmbient() const { return this->ambient; }
    void SetStreaming(bool b) { this->streaming = b; }
    bool GetStreaming() const { return this->streaming; }
    void SetLooping(bool b) { this->looping = b; }
    bool GetLooping() const { return this->looping; }

private:
    int numTracks;
    bool ambient;
    bool streaming;
    bool looping;
};

#endif
