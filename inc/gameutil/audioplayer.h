#ifndef GAMEUTIL_AUDIOPLAYER_H
#define GAMEUTIL_AUDIOPLAYER_H
//------------------------------------------------------------------------------
//  AudioPlayer (class "audioplayer", one instance, "/game/audioplayer"): the
//  game's sound front end. Open reads the sound table
//  "data:tables/sound.xml" (one sound per row after the title row); any
//  part of the game then asks for a sound by its name, optionally at a
//  world position, and the requests take effect at the next Trigger.
//
//  Sound table columns: "Name", "Ambient", "Stream", "Loop" (yes words:
//  "ja", "yes", "ein", "on" in any case), "Pri", "Volume" (percent),
//  "Category" ("effect" or "music"), "MinDist", "MaxDist", "PlayTime",
//  "Tracks" (a streaming sound has one), "File" (below "sound:").
//
//  This version keeps the table and the requests; Trigger clears them.
//  Loading and playing the sounds, files started by path and the music
//  scheduler come with the audio server.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "mathlib/vector.h"
#include "util/xfixedarray.h"
#include "util/xarray.h"
#include "util/xstring.h"

class AudioPlayer : public xRoot {
public:
    enum Category {
        Effect = 0,
        Music = 1,
        NumCategories = 2,
    };

    // One row of the sound table.
    struct SoundDesc {
        SoundDesc()
            : ambient(false), stream(false), loop(false), priority(0), volume(0.0f), category(Effect),
              minDist(0.0f), maxDist(0.0f), playTime(0.0f), tracks(1), hasPosition(false)
        {
        }
        xString name;
        bool ambient;
        bool stream;
        bool loop;
        int priority;
        float volume;
        int category;
        float minDist;
        float maxDist;
        float playTime;
        int tracks;
        // "sound:" and the table's file name.
        xString filename;
        // Where the latest positional request put the sound.
        bool hasPosition;
        vector3 position;
    };

    AudioPlayer();
    virtual ~AudioPlayer();
    static AudioPlayer* Instance();
    static bool HasInstance() { return 0 != Singleton; }

    bool Open();
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // The first row of exactly that name, or -1.
    int FindSoundIndex(const char* name) const;
    int GetNumSounds() const { return this->sounds.Size(); }
    const SoundDesc& GetSound(int index) const;

    // Marks the named sound to be started at the next Trigger; the name
    // must be in the table.
    void StartSound(const char* name);
    // The same, with the sound placed at a world position.
    void StartSoundAtPosition(const char* name, const vector3& pos);
    bool IsStartRequested(int index) const;

    // Speech files started by their full name ("sound:<name>.wav"). With
    // no sound device nothing plays, so a started file has stopped at once.
    void StartFile(const char* fileName);
    void StopFile(const char* fileName);
    bool IsFilePlaying(const char* fileName) const;
    // The files started and stopped so far, in call order.
    int GetNumFileStarts() const { return this->fileStarts.Size(); }
    const xString& GetFileStart(int i) const { return this->fileStarts[i]; }
    int GetNumFileStops() const { return this->fileStops.Size(); }
    const xString& GetFileStop(int i) const { return this->fileStops[i]; }

    // Requests everything to stop at the next Trigger.
    void StopAll() { this->stopRequested = true; }
    bool IsStopRequested() const { return this->stopRequested; }

    // Per frame: carries out the requests and forgets them.
    void Trigger();

    // "effect" 0, "music" 1, else -1.
    static int StringToCategory(const char* s);

private:
    static AudioPlayer* Singleton;

    void ParseSoundTable();

    xFixedArray<bool> startRequested;
    xFixedArray<SoundDesc> sounds;
    xArray<xString> fileStarts;
    xArray<xString> fileStops;
    bool isOpen;
    bool stopRequested;
};

#endif
