//------------------------------------------------------------------------------
//  AudioPlayer
//------------------------------------------------------------------------------
#include "gameutil/audioplayer.h"
#include "xml/xxmlspreadsheet.h"
#include "kernel/xkernelserver.h"
#include <cstring>
#include <strings.h>

X_IMPLEMENT_SINGLETON_CLASS(AudioPlayer, "xroot");

AudioPlayer* AudioPlayer::Singleton = 0;

namespace {
const char* const kSoundTable = "data:tables/sound.xml";

// The sound table's own yes words; every other text is no.
const char* const kYesWords[] = {"ja", "yes", "ein", "on"};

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

AudioPlayer::AudioPlayer() : isOpen(false), stopRequested(false)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

AudioPlayer::~AudioPlayer()
{
    x_assert(0 != Singleton);
    Singleton = 0;
    if (this->isOpen) {
        this->Close();
    }
}

AudioPlayer* AudioPlayer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool AudioPlayer::Open()
{
    x_assert(!this->isOpen);
    this->ParseSoundTable();
    this->stopRequested = false;
    this->isOpen = true;
    return true;
}

void AudioPlayer::Close()
{
    x_assert(this->isOpen);
    this->sounds.SetSize(0);
    this->startRequested.SetSize(0);
    this->isOpen = false;
}

int AudioPlayer::StringToCategory(const char* s)
{
    if (0 == strcmp(s, "effect")) return Effect;
    if (0 == strcmp(s, "music")) return Music;
    return -1;
}

void AudioPlayer::ParseSoundTable()
{
    xXmlSpreadSheet xmlSpreadSheet;
    if (!xmlSpreadSheet.Open(kSoundTable) || (xmlSpreadSheet.NumTables() < 1)) {
        x_error("AudioPlayer: failed to load '%s'", kSoundTable);
    }
    const xXmlTable* table = xmlSpreadSheet.GetTable(0);
    int numRows = table->NumRows();
    x_assert(numRows > 1);
    this->startRequested.SetSize(numRows - 1);
    this->startRequested.Fill(false);
    this->sounds.SetSize(numRows - 1);

    for (int row = 1; row < numRows; row++) {
        SoundDesc& snd = this->sounds[row - 1];
        snd.name = table->Cell(row, "Name").GetText();
        snd.ambient = YesWord(table->Cell(row, "Ambient").GetText());
        snd.stream = YesWord(table->Cell(row, "Stream").GetText());
        snd.loop = YesWord(table->Cell(row, "Loop").GetText());
        snd.priority = table->Cell(row, "Pri").GetInt();
        snd.volume = table->Cell(row, "Volume").GetFloat() * 0.01f;
        const xString& category = table->Cell(row, "Category").GetText();
        snd.category = StringToCategory(category.Get());
        if (snd.category < 0) {
            x_error("AudioPlayer::ParseSoundTable(): sound '%s' has the unknown category '%s' (effect or music)!",
                    snd.name.Get(), category.Get());
        }
        snd.minDist = table->Cell(row, "MinDist").GetFloat();
        snd.maxDist = table->Cell(row, "MaxDist").GetFloat();
        snd.playTime = table->Cell(row, "PlayTime").GetFloat();
        snd.tracks = snd.stream ? 1 : table->Cell(row, "Tracks").GetInt();
        const xString& file = table->Cell(row, "File").GetText();
        // The spreadsheet marks an empty cell so.
        if (file.IsEmpty() || (file == "<invalid>")) {
            x_error("AudioPlayer::ParseSoundTable(): sound '%s' has no filename!", snd.name.Get());
        }
        snd.filename = "sound:";
        snd.filename.Append(file);
    }
    xmlSpreadSheet.Close();
}

int AudioPlayer::FindSoundIndex(const char* name) const
{
    x_assert(this->isOpen);
    x_assert(name);
    for (int i = 0; i < this->sounds.Size(); i++) {
        if (this->sounds[i].name == name) {
            return i;
        }
    }
    return -1;
}

const AudioPlayer::SoundDesc& AudioPlayer::GetSound(int index) const
{
    return this->sounds[index];
}

void AudioPlayer::StartSound(const char* name)
{
    x_assert(name);
    this->startRequested[this->FindSoundIndex(name)] = true;
}

void AudioPlayer::StartSoundAtPosition(const char* name, const vector3& pos)
{
    this->StartSound(name);
    SoundDesc& snd = this->sounds[this->FindSoundIndex(name)];
    snd.hasPosition = true;
    snd.position = pos;
}

bool AudioPlayer::IsStartRequested(int index) const
{
    return this->startRequested[index];
}

void AudioPlayer::Trigger()
{
    this->stopRequested = false;
    if (this->startRequested.Size() > 0) {
        this->startRequested.Fill(false);
    }
}

void AudioPlayer::StartFile(const char* fileName)
{
    x_assert(fileName);
    this->fileStarts.Append(xString(fileName));
}

void AudioPlayer::StopFile(const char* fileName)
{
    x_assert(fileName);
    this->fileStops.Append(xString(fileName));
}

bool AudioPlayer::IsFilePlaying(const char* /*fileName*/) const
{
    return false;
}
