#ifndef GAMEUTIL_AUDIOPLAYER_H
#define GAMEUTIL_AUDIOPLAYER_H
//------------------------------------------------------------------------------
//  AudioPlayer (class "audioplayer", one instance, "/game/audioplayer"): the
//  game's sound front end. Open reads the sound table
//  "data:tables/sound.xml" (one sound per row after the title row) into one
//  template sound per row; any part of the game then asks for a sound by
//  its name, optionally at a world position, and the requests take effect
//  at the next Trigger. Files started by path play once and stay in the
//  player until they have ended. A music scheduler repeats "Song1" with
//  pauses.
//
//  Sound table columns: "Name", "Ambient", "Stream", "Loop" (yes words:
//  "ja", "yes", "ein", "on" in any case), "Pri", "Volume" (percent),
//  "Category" ("effect" or "music"), "MinDist", "MaxDist", "PlayTime",
//  "Tracks" (a streaming sound has one), "File" (below "sound:").
//
//  Without an audio server, or with one that makes no sounds (the base
//  "xaudioserver3"), the player keeps the table's records and the requests
//  and runs the scheduler on the rows' play times, but plays nothing: a
//  file started by path has ended at once. Headless runs work so, and
//  their results never depend on sound timing.
//------------------------------------------------------------------------------
#include "kernel/xroot.h"
#include "kernel/xref.h"
#include "mathlib/vector.h"
#include "util/xfixedarray.h"
#include "util/xarray.h"
#include "util/xstring.h"
#include <string_view>
#include <unordered_map>

class xSound3;

class AudioPlayer : public xRoot {
public:
    enum Category {
        Effect = 0,
        Music = 1,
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
    // Releases the template sounds, then every file sound.
    void Close();
    bool IsOpen() const { return this->isOpen; }

    // The first row of exactly that name, or -1.
    int FindSoundIndex(const char* name) const;
    // The template sound of the first row of exactly that name; null when
    // there is none or the run has no sound.
    xSound3* FindSound(const char* name) const;
    int GetNumSounds() const { return this->descs.Size(); }
    const SoundDesc& GetSound(int index) const;

    // Marks the named sound to be started at the next Trigger; the name
    // must be in the table.
    void StartSound(const char* name);
    // The same, with the template placed at a world position; returns the
    // template (null without sound).
    xSound3* StartSoundAtPosition(const char* name, const vector3& pos);
    bool IsStartRequested(int index) const;

    // Plays a file once ("sound:<name>.wav"), streamed, as an effect at its
    // own full volume (the category's volume applies on the device). A file
    // that does not load is fatal.
    bool Start(const char* fileName);
    // Stops the file's sounds at once; they leave the player at the next
    // Trigger.
    void StopFile(const char* fileName);
    // Whether the player holds a sound of exactly that file name.
    bool IsFilePlaying(const char* fileName) const;
    int GetNumFileSounds() const { return this->fileSounds.Size(); }

    // Requests everything to stop at the next Trigger.
    void StopAll() { this->stopRequested = true; }
    bool IsStopRequested() const { return this->stopRequested; }

    // Forwards to the audio server (nothing without one).
    void SetCategoryVolume(int category, float volume);

    // The application's time, written every frame before Trigger.
    void SetTime(double t) { this->time = t; }
    double GetTime() const { return this->time; }
    void SetMusicEnabled(bool b) { this->musicEnabled = b; }
    bool IsMusicEnabled() const { return this->musicEnabled; }
    // Puts "Ambient1" in the song slot for 5 seconds.
    void SetSchedulerEnabled(bool b);
    bool IsSchedulerEnabled() const { return this->schedulerEnabled; }
    const xString& GetCurrentSong() const { return this->currentSong; }
    double GetNextSongTime() const { return this->nextSongTime; }

    // Per frame, between the audio server's BeginScene and EndScene: a
    // stop request first, then the requested starts, one step of the
    // music scheduler, and the file sounds that have ended leave.
    void Trigger();

private:
    static AudioPlayer* Singleton;

    void ParseSoundTable();
    void ScheduleMusic();
    void ReleaseFileSound(int index);

    xFixedArray<bool> startRequested;
    xFixedArray<xRef<xSound3> > sounds;
    bool isOpen;
    bool stopRequested;
    bool musicEnabled;
    double time;
    bool schedulerEnabled;
    double nextSongTime;
    xString currentSong;
    xArray<xRef<xSound3> > fileSounds;
    // The table's rows, readable in every run.
    xFixedArray<SoundDesc> descs;
    // Each name's first row (the names are views of the rows' own texts,
    // which stay put until the table is read again or closed): every
    // world object asks for its sound by name when it is made.
    std::unordered_map<std::string_view, int> descIndex;
};

#endif
