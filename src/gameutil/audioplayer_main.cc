//------------------------------------------------------------------------------
//  AudioPlayer
//------------------------------------------------------------------------------
#include "gameutil/audioplayer.h"
#include "xml/xxmlspreadsheet.h"
#include "kernel/xkernelserver.h"
#include "audio3/xaudioserver3.h"
#include "audio3/xsound3.h"
#include <cstring>
#include <strings.h>

X_IMPLEMENT_SINGLETON_CLASS(AudioPlayer, "xroot");

// The constructor sets the pointer and the destructor clears it, and both assert, so only one
// player exists at a time.
AudioPlayer* AudioPlayer::Singleton = 0;

namespace {
const char* const kSoundTable = "data:tables/sound.xml";

// The sound table's own yes words; every other text is no.
const char* const kYesWords[] = {"ja", "yes", "ein", "on"};

// The comparison ignores case, so "YES" and "On" count as yes, while "no", an empty cell or any
// other text counts as no.
bool YesWord(const xString& s)
{
    for (const char* word : kYesWords) {
        if (0 == strcasecmp(s.Get(), word)) {
            return true;
        }
    }
    return false;
}
}

AudioPlayer::AudioPlayer()
    : isOpen(false),
      stopRequested(false),
      musicEnabled(false),
      time(0.0),
      schedulerEnabled(false),
      nextSongTime(0.0)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

AudioPlayer::~AudioPlayer()
{
    x_assert(0 != Singleton);
    Singleton = 0;
    // Destroying an open player closes it, releasing every template and file sound.
    if (this->isOpen) {
        this->Close();
    }
}

AudioPlayer* AudioPlayer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

// The audio server's sound maker, or null in a run without sound.
static xAudioServer3* Server()
{
    return xAudioServer3::HasInstance() ? xAudioServer3::Instance() : 0;
}

bool AudioPlayer::Open()
{
    // Open parses the table before setting isOpen. FindSoundIndex asserts isOpen, and Open asserts
    // it is called only on a closed player.
    x_assert(!this->isOpen);
    this->ParseSoundTable();
    this->stopRequested = false;
    this->isOpen = true;
    return true;
}

void AudioPlayer::Close()
{
    x_assert(this->isOpen);
    for (int i = 0; i < this->sounds.Size(); i++) {
        if (this->sounds[i].isvalid()) {
            this->sounds[i]->Release();
            this->sounds[i].Invalidate();
        }
    }
    this->sounds.SetSize(0);
    // The index is cleared before the descriptions, because its keys point into their name
    // strings.
    this->descIndex.clear();
    this->descs.SetSize(0);
    this->startRequested.SetSize(0);
    this->isOpen = false;
    // File sounds are released from the back, so no erase shifts an entry still to be visited.
    while (this->fileSounds.Size() > 0) {
        this->ReleaseFileSound(this->fileSounds.Size() - 1);
    }
}

void AudioPlayer::ParseSoundTable()
{
    xXmlSpreadSheet xmlSpreadSheet;
    // A missing file, or one with no table, is reported through x_error.
    if (!xmlSpreadSheet.Open(kSoundTable) || (xmlSpreadSheet.NumTables() < 1)) {
        x_error("AudioPlayer: failed to load '%s'", kSoundTable);
    }
    const xXmlTable* table = xmlSpreadSheet.GetTable(0);
    int numRows = table->NumRows();
    // Row 0 is the header. Rows 1 to numRows-1 become entries 0 to numRows-2, so a header and
    // three rows give three sounds. The three arrays share that size, so one index is valid in all
    // of them.
    x_assert(numRows > 1);
    this->startRequested.SetSize(numRows - 1);
    this->startRequested.Fill(false);
    this->sounds.SetSize(numRows - 1);
    this->descs.SetSize(numRows - 1);

    xAudioServer3* server = Server();
    for (int row = 1; row < numRows; row++) {
        SoundDesc& snd = this->descs[row - 1];
        snd.name = table->Cell(row, "Name").GetText();
        snd.ambient = YesWord(table->Cell(row, "Ambient").GetText());
        snd.stream = YesWord(table->Cell(row, "Stream").GetText());
        snd.loop = YesWord(table->Cell(row, "Loop").GetText());
        snd.priority = table->Cell(row, "Pri").GetInt();
        // The cell holds a percentage: 80 becomes 0.8.
        snd.volume = table->Cell(row, "Volume").GetFloat() * 0.01f;
        snd.category = xAudioServer3::StringToCategory(table->Cell(row, "Category").GetText());
        snd.minDist = table->Cell(row, "MinDist").GetFloat();
        snd.maxDist = table->Cell(row, "MaxDist").GetFloat();
        snd.playTime = table->Cell(row, "PlayTime").GetFloat();
        // A streaming sound always gets one track, whatever its Tracks cell says.
        snd.tracks = snd.stream ? 1 : table->Cell(row, "Tracks").GetInt();
        const xString& file = table->Cell(row, "File").GetText();
        // The spreadsheet marks an empty cell so.
        if (file.IsEmpty() || (file == "<invalid>")) {
            x_error("AudioPlayer::ParseSoundTable(): sound '%s' has no filename!", snd.name.Get());
        }
        snd.filename = "sound:";
        // For example, a File cell "door.wav" gives the path "sound:door.wav".
        snd.filename.Append(file);

        // Without a server the row keeps its description but no template. FindSound then returns
        // null, which lets AudioObject::Load tell a run without sound from an unknown name.
        xSound3* sound = server ? server->NewSound() : 0;
        if (!sound) continue;
        sound->SetAmbient(snd.ambient);
        sound->SetStreaming(snd.stream);
        sound->SetLooping(snd.loop);
        sound->SetPriority(snd.priority);
        sound->SetVolume(snd.volume);
        sound->SetCategory(snd.category);
        sound->SetMinDist(snd.minDist);
        sound->SetMaxDist(snd.maxDist);
        sound->SetPlayTime(snd.playTime);
        sound->SetNumTracks(snd.tracks);
        sound->SetFilename(snd.filename);
        x_assert(!sound->IsValid());
        if (!sound->Load()) {
            x_assertfailmsg("loaded", snd.filename.Get(), __FILE__, __LINE__);
        }
        this->sounds[row - 1] = sound;
    }
    xmlSpreadSheet.Close();
    this->descIndex.clear();
    for (int i = 0; i < this->descs.Size(); i++) {
        // The index is built after every description is in place, because the string_view keys
        // point into the names' buffers. With a duplicate name, emplace keeps the first row.
        this->descIndex.emplace(std::string_view(this->descs[i].name.Get(), this->descs[i].name.Length()), i);
    }
}

int AudioPlayer::FindSoundIndex(const char* name) const
{
    x_assert(this->isOpen);
    x_assert(name);
    const auto found = this->descIndex.find(std::string_view(name));
    // An unknown name gives -1.
    return (found == this->descIndex.end()) ? -1 : found->second;
}

xSound3* AudioPlayer::FindSound(const char* name) const
{
    int i = this->FindSoundIndex(name);
    // Also null for a known name whose row has no template.
    return i < 0 ? 0 : this->sounds[i].get_unsafe();
}

const AudioPlayer::SoundDesc& AudioPlayer::GetSound(int index) const
{
    return this->descs[index];
}

void AudioPlayer::StartSound(const char* name)
{
    x_assert(name);
    // The name must be in the table; the script commands check this with FindSoundIndex first. The
    // sound starts on the next Trigger, and repeated requests within one frame start it once.
    this->startRequested[this->FindSoundIndex(name)] = true;
}

// Buildings start their sounds here every day: the name is looked up once.
xSound3* AudioPlayer::StartSoundAtPosition(const char* name, const vector3& pos)
{
    x_assert(name);
    const int i = this->FindSoundIndex(name);
    this->startRequested[i] = true;
    SoundDesc& snd = this->descs[i];
    // The position is kept in the description even when there is no template to carry it.
    snd.hasPosition = true;
    snd.position = pos;
    xSound3* sound = this->sounds[i].get_unsafe();
    if (sound) {
        matrix44 m;
        m.SetTranslation(pos);
        sound->SetTransform(m);
    }
    return sound;
}

bool AudioPlayer::IsStartRequested(int index) const
{
    return this->startRequested[index];
}

void AudioPlayer::SetCategoryVolume(int category, float volume)
{
    if (xAudioServer3* server = Server()) {
        server->SetCategoryVolume(category, volume);
    }
}

void AudioPlayer::SetSchedulerEnabled(bool b)
{
    this->schedulerEnabled = b;
    // Either call, enabling or disabling, restarts the schedule with "Ambient1" as the current
    // song and the switch due 5 time units later.
    this->currentSong = "Ambient1";
    this->nextSongTime = this->time + 5.0;
}

bool AudioPlayer::Start(const char* fileName)
{
    x_assert(fileName);
    xAudioServer3* server = Server();
    xSound3* sound = server ? server->NewSound() : 0;
    // Without sound the file has ended as soon as it started.
    if (!sound) return true;
    sound->SetStreaming(true);
    sound->SetNumTracks(1);
    sound->SetLooping(false);
    sound->SetAmbient(true);
    sound->SetFilename(fileName);
    // The sound keeps its own full volume: the device multiplies by the
    // category's volume, which would count twice if it were copied here.
    sound->SetVolume(1.0f);
    sound->SetCategory(Effect);
    if (!sound->Load()) {
        x_error("AudioPlayer::Start(): could not load sound '%s'!", fileName);
    }
    server->StartSound(sound);
    // The list keeps the sound until Trigger finds it no longer playing and releases it.
    this->fileSounds.Append(xRef<xSound3>(sound));
    return true;
}

void AudioPlayer::StopFile(const char* fileName)
{
    x_assert(fileName);
    xAudioServer3* server = Server();
    for (int i = 0; i < this->fileSounds.Size(); i++) {
        xSound3* sound = this->fileSounds[i].get_unsafe();
        // Every file sound with this filename is stopped. The entries stay in the list until the
        // next Trigger drops them.
        if (server && sound && (sound->GetFilename() == fileName)) {
            server->StopSound(sound);
        }
    }
}

bool AudioPlayer::IsFilePlaying(const char* fileName) const
{
    x_assert(fileName);
    for (int i = 0; i < this->fileSounds.Size(); i++) {
        const xSound3* sound = this->fileSounds[i].get_unsafe();
        // A file counts as playing while it is still in the list, that is, until a Trigger after
        // it stops.
        if (sound && (sound->GetFilename() == fileName)) {
            return true;
        }
    }
    return false;
}

void AudioPlayer::ReleaseFileSound(int index)
{
    xSound3* sound = this->fileSounds[index].get_unsafe();
    // The entry is erased before the sound is released.
    this->fileSounds.Erase(index);
    if (sound) sound->Release();
}

void AudioPlayer::Trigger()
{
    xAudioServer3* server = Server();
    // A stop request silences everything on the server, then stops and releases each file sound.
    if (this->stopRequested) {
        if (server) server->StopAllSounds();
        this->stopRequested = false;
        while (this->fileSounds.Size() > 0) {
            xSound3* sound = this->fileSounds.Back().get_unsafe();
            if (server && sound) server->StopSound(sound);
            this->ReleaseFileSound(this->fileSounds.Size() - 1);
        }
    }
    // Each flag is cleared even when no server or template exists, so a request never outlives one
    // Trigger.
    for (int i = 0; i < this->startRequested.Size(); i++) {
        if (this->startRequested[i]) {
            if (server && this->sounds[i].isvalid()) server->StartSound(this->sounds[i].get_unsafe());
            this->startRequested[i] = false;
        }
    }
    if (this->schedulerEnabled && this->musicEnabled) {
        this->ScheduleMusic();
    }
    // The loop walks backwards, so erasing entry i leaves the entries still to visit in place.
    for (int i = this->fileSounds.Size() - 1; i >= 0; i--) {
        xSound3* sound = this->fileSounds[i].get_unsafe();
        if (!sound || !sound->IsPlaying()) this->ReleaseFileSound(i);
    }
}

void AudioPlayer::ScheduleMusic()
{
    x_assert(this->schedulerEnabled);
    // A current song stays until nextSongTime has passed; then it is cleared, and the next call
    // starts "Song1" again.
    if (!this->currentSong.IsEmpty()) {
        if (this->time > this->nextSongTime) this->currentSong = "";
        return;
    }
    this->currentSong = "Song1";
    // The song's play time from its template, or from its row when the
    // run has no sound: the schedule is the same either way.
    const xSound3* song = this->FindSound("Song1");
    // "Song1" must be in the table, because its index is used without a check.
    const float p = song ? song->GetPlayTime() : this->descs[this->FindSoundIndex("Song1")].playTime;
    // The next switch comes 40 to 79 units later (for a non-negative x_rand) plus the play time,
    // or 300 when the play time is 0.1 or less. For example, a draw of 7 with a play time of 180
    // gives time + 47 + 180.
    this->nextSongTime = this->time + (x_rand() % 40 + 40) + (p > 0.1 ? p : 300.0);
    this->StartSound("Song1");
}
