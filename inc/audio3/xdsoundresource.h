#ifndef AUDIO3_XDSOUNDRESOURCE_H
#define AUDIO3_XDSOUNDRESOURCE_H
//------------------------------------------------------------------------------
//  xDSoundResource (class "xdsoundresource"): the loaded data of one sound
//  file on the device: a static sound with one source per track, or a
//  stream (Ogg Vorbis for the extension "ogg" or "OGG", else wave). Static
//  sounds are always read as wave files.
//------------------------------------------------------------------------------
#include "audio3/xsoundresource.h"
#include "kernel/xref.h"

class xDSoundServer3;
class CSound;
class CStreamingSound;

class xDSoundResource : public xSoundResource {
public:
    xDSoundResource();
    virtual ~xDSoundResource();

    // A file that cannot be made into a device sound is fatal.
    bool LoadResource() override;
    void UnloadResource() override;

    // Whether a file opens as the stream LoadResource makes of it, by the
    // same extension rule; the reader's reason when not. For files named
    // by outside input, which must fail without ending the program.
    static bool CanStream(const char* fileName, xString* why);

    CSound* GetSound() const { return this->dsSound; }
    CStreamingSound* GetStreamingSound() const { return this->dsStreamingSound; }

private:
    xAutoRef<xDSoundServer3> refAudioServer;
    CSound* dsSound;
    CStreamingSound* dsStreamingSound;
};

#endif
