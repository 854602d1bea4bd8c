//------------------------------------------------------------------------------
//  The audio player: the sound table, its template sounds, the requests,
//  file sounds and the music scheduler, with and without sound.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "gameutil/recordingaudio.h"
#include "audio3/xsound3.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

// The column titles in the order the sound table needs them. The player checks titles by position:
// a table whose second title is File fails with a message that names Ambient.
const std::vector<std::string> kTitles = {"Name", "Ambient", "Stream", "Loop", "Pri", "Volume",
                                          "Category", "MinDist", "MaxDist", "PlayTime", "Tracks", "File"};

// Builds a spreadsheet XML workbook with one worksheet named "sound", one Row for each entry of
// rows and one Cell for each string. Cell text is pasted in unescaped, so test values must be
// plain text without XML markup characters.
std::string Workbook(const Rows& rows)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"sound\"><Table>";
    for (const auto& r : rows) {
        xml += "<Row>";
        // An empty string becomes an empty Cell. That is how a row with "" in the File column
        // reads as a sound without a filename.
        for (const auto& c : r) xml += c.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + c + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>\n";
}
}

class AudioPlayerTest : public KernelTest {
protected:
    // Each test gets a fresh temporary directory assigned as "data:" with a tables folder in it,
    // so the player reads data:tables/sound.xml from there. The gameutil package is added before
    // New so that the "audioplayer" class can be created.
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->AddPackage(x_addgameutilpackage);
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("data", (dir.Path() + "/").c_str()));
        fs->MakePath((dir.Path() + "/tables").c_str());
        // The player is created but not opened. Tests write the table first and then call Open.
        player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
    }
    // Overwrites the table file. A table written after Open takes effect only on the next Open, as
    // the look-up test shows after its Close.
    void Table(const Rows& rows) { xtest::WriteFile(dir.File("tables/sound.xml"), Workbook(rows)); }

    xtest::TempDir dir;
    AudioPlayer* player = nullptr;
};

TEST_F(AudioPlayerTest, TableColumns)
{
    // Yes words are checked below. "JA", "Yes" and "On" read as yes, while "wahr" and "true" read
    // as no. The third row repeats the name Mail with other values.
    Table({kTitles,
           {"Mail", "JA", "nein", "On", "9", "80", "effect", "1", "100", "0", "3", "effects/mail.wav"},
           {"Song1", "ja", "Yes", "nein", "8", "70", "music", "1.5", "90", "180", "4", "music/song1.ogg"},
           {"Mail", "ein", "wahr", "true", "1", "10", "effect", "0", "0", "0", "2", "effects/other.wav"}});
    // All three rows, the duplicate name included, become entries.
    EXPECT_FALSE(player->IsOpen());
    ASSERT_TRUE(player->Open());
    ASSERT_EQ(3, player->GetNumSounds());
    const AudioPlayer::SoundDesc& mail = player->GetSound(0);
    EXPECT_STREQ("Mail", mail.name.Get());
    EXPECT_TRUE(mail.ambient);
    EXPECT_FALSE(mail.stream);
    EXPECT_TRUE(mail.loop);
    EXPECT_EQ(9, mail.priority);
    // The Volume column is a percentage: 80 becomes 0.8.
    EXPECT_FLOAT_EQ(0.8f, mail.volume);
    EXPECT_EQ(AudioPlayer::Effect, mail.category);
    EXPECT_EQ(3, mail.tracks);
    // The File column is relative, and the player puts "sound:" in front of it.
    EXPECT_STREQ("sound:effects/mail.wav", mail.filename.Get());
    const AudioPlayer::SoundDesc& song = player->GetSound(1);
    EXPECT_TRUE(song.stream);
    EXPECT_EQ(AudioPlayer::Music, song.category);
    EXPECT_FLOAT_EQ(1.5f, song.minDist);
    EXPECT_FLOAT_EQ(90.0f, song.maxDist);
    EXPECT_FLOAT_EQ(180.0f, song.playTime);
    // A streaming sound plays on one track.
    EXPECT_EQ(1, song.tracks);
    // Only the table's own yes words count.
    EXPECT_FALSE(player->GetSound(2).stream);
    EXPECT_FALSE(player->GetSound(2).loop);

    // The first row of a name wins; names are matched exactly.
    EXPECT_EQ(0, player->FindSoundIndex("Mail"));
    EXPECT_EQ(-1, player->FindSoundIndex("mail"));
}

// The player remembers the row it found last: repeated and alternating
// look-ups, a name that is not there and a table read again after a
// close all find what a fresh search finds.
TEST_F(AudioPlayerTest, LookUpsStayRightAcrossRepeatsAndReopens)
{
    Table({kTitles,
           {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", "effects/mail.wav"},
           {"BuildingFire", "nein", "nein", "ja", "8", "90", "effect", "5", "120", "0", "4", "effects/fire.wav"},
           {"Mail", "ja", "nein", "nein", "1", "10", "effect", "0", "0", "0", "2", "effects/other.wav"}});
    ASSERT_TRUE(player->Open());
    // Repeats, alternations, a miss that is part of a real name ("Fire" in "BuildingFire") and a
    // case variant. Each must give what a fresh search gives, so a remembered last hit must never
    // answer for another name.
    const struct {
        const char* name;
        int index;
    } lookUps[] = {{"BuildingFire", 1}, {"BuildingFire", 1}, {"Mail", 0}, {"Mail", 0},
                   {"Fire", -1},        {"BuildingFire", 1}, {"mail", -1}, {"Mail", 0}};
    // The name is streamed into the failure message so a failing look-up shows which entry broke.
    for (const auto& l : lookUps) EXPECT_EQ(l.index, player->FindSoundIndex(l.name)) << l.name;
    player->Close();

    // The same name in another row after the table changed.
    Table({kTitles,
           {"BuildingFire", "nein", "nein", "ja", "8", "90", "effect", "5", "120", "0", "4", "effects/fire.wav"},
           {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", "effects/mail.wav"}});
    // Mail has moved from row 0 to row 1. A row index remembered from before the Close would still
    // answer 0.
    ASSERT_TRUE(player->Open());
    EXPECT_EQ(1, player->FindSoundIndex("Mail"));
    EXPECT_EQ(0, player->FindSoundIndex("BuildingFire"));
    // The request flag and the position both land on the row found by name, index 1 here, and not
    // on row 0.
    player->StartSoundAtPosition("Mail", vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(player->IsStartRequested(1));
    EXPECT_FALSE(player->IsStartRequested(0));
    EXPECT_TRUE(player->GetSound(1).hasPosition);
}

TEST_F(AudioPlayerTest, RequestsLastUntilTheNextTrigger)
{
    Table({kTitles,
           {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", "effects/mail.wav"},
           {"BuildingFire", "nein", "nein", "ja", "8", "90", "effect", "5", "120", "0", "4", "effects/fire.wav"}});
    player->Open();
    // Requests are flags kept per row, plus one stop flag. Starting Mail twice sets the same flag
    // once, and Trigger clears every flag.
    player->StartSound("Mail");
    player->StartSound("Mail");
    player->StartSoundAtPosition("BuildingFire", vector3(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(player->IsStartRequested(0));
    EXPECT_TRUE(player->IsStartRequested(1));
    EXPECT_TRUE(player->GetSound(1).hasPosition);
    EXPECT_FLOAT_EQ(3.0f, player->GetSound(1).position.z);
    player->StopAll();
    EXPECT_TRUE(player->IsStopRequested());
    player->Trigger();
    EXPECT_FALSE(player->IsStartRequested(0));
    EXPECT_FALSE(player->IsStartRequested(1));
    EXPECT_FALSE(player->IsStopRequested());
    // Starting an unknown name from code is fatal through the index assertion. From a script line
    // the same name only makes Dispatch return false, as below.
    X_EXPECT_FATAL(player->StartSound("Unbekannt"), "index >= 0");

    // Script lines name sounds that may not exist.
    xtest::Call(player, "start").S("Mail").Run();
    EXPECT_TRUE(player->IsStartRequested(0));
    xtest::Call unknown(player, "start");
    unknown.S("Unbekannt");
    EXPECT_FALSE(player->Dispatch(unknown.cmd));
    // startatposition takes the name and then x, y and z as floats.
    xtest::Call(player, "startatposition").S("BuildingFire").F(4.0f).F(0.0f).F(-1.0f).Run();
    EXPECT_FLOAT_EQ(4.0f, player->GetSound(1).position.x);
}

TEST_F(AudioPlayerTest, BrokenTablesAreFatal)
{
    // With no table file at all, Open is fatal and names the data: path.
    X_EXPECT_FATAL(player->Open(), "AudioPlayer: failed to load 'data:tables/sound.xml'");
    const struct {
        Rows rows;
        const char* fatal;
    } cases[] = {
        {{kTitles}, "numRows > 1"},
        {{kTitles, {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", ""}},
         "AudioPlayer::ParseSoundTable\\(\\): sound 'Mail' has no filename!"},
        {{kTitles, {"Mail", "ja", "nein", "nein", "9", "80", "effekt", "1", "100", "0", "1", "a.wav"}},
         "xAudioServer3: Invalid category string 'effekt'"},
        {{{"Name", "File"}, {"Mail", "a.wav"}}, "invalid column title 'Ambient'"},
    };
    for (const auto& c : cases) {
        Table(c.rows);
        X_EXPECT_FATAL(player->Open(), c.fatal);
    }
}

TEST_F(AudioPlayerTest, ShippedTableHasTheEconomysSounds)
{
    // Points data: at the shipped data directory so that the real table is read. Every name the
    // game uses must be found in it.
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (std::string(X_HOME_DIR) + "/data/").c_str()));
    ASSERT_TRUE(player->Open());
    for (const char* name :
         {"MainTheme", "Ambient1", "Song1", "BuildRoad", "BuildTrack", "BuildingProfit", "BuildingTask", "Message",
          "Mail", "Attention", "TestEffect", "BuildingStrike", "BuildingFire", "ProductBread", "ProductCheese",
          "ProductCow", "ProductFruit", "ProductGrain", "ProductHerbs", "ProductMedicine", "ProductSausage",
          "ProductSwine"}) {
        EXPECT_GE(player->FindSoundIndex(name), 0) << name;
    }
    // A second audioplayer under another path is refused while /game/audioplayer exists: NewNoFail
    // returns nullptr.
    EXPECT_EQ(nullptr, ks->NewNoFail("audioplayer", "/second"));
}

//------------------------------------------------------------------------------
//  The player over an audio server that records its calls.
//------------------------------------------------------------------------------
class AudioPlayerSoundTest : public AudioPlayerTest {
protected:
    void SetUp() override
    {
        AudioPlayerTest::SetUp();
        // The recording server is installed before Open, so Open makes one template sound per row
        // on it: four rows give four sounds, the second Mail included.
        audio = RecordingAudioServer::Install(ks);
        Table({kTitles,
               {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "3", "effects/mail.wav"},
               {"Song1", "ja", "ja", "nein", "8", "70", "music", "5", "500", "0", "4", "music/song1.ogg"},
               {"Ambient1", "ja", "ja", "ja", "5", "60", "music", "5", "500", "0", "1", "music/ambient1.ogg"},
               {"Mail", "nein", "nein", "nein", "1", "10", "effect", "0", "0", "0", "2", "effects/other.wav"}});
        ASSERT_TRUE(player->Open());
    }
    // The player is released before the server is uninstalled, so the player's sounds go back
    // while the server still exists. audio can already be null because the scheduler test
    // uninstalls it part way through.
    void TearDown() override
    {
        player->Release();
        player = nullptr;
        if (audio) audio->Uninstall();
        AudioPlayerTest::TearDown();
    }
    RecordingAudioServer* audio = nullptr;
};

TEST_F(AudioPlayerSoundTest, EachRowBecomesATemplateSound)
{
    // FindSound returns the template of the first row with that name, so the ambient, priority and
    // volume checked below come from row 0.
    xSound3* mail = player->FindSound("Mail");
    ASSERT_TRUE(mail);
    // The first row of a name wins.
    EXPECT_TRUE(mail->GetAmbient());
    EXPECT_EQ(9, mail->GetPriority());
    EXPECT_FLOAT_EQ(0.8f, mail->GetVolume());
    EXPECT_EQ(1.0f, mail->GetMinDist());
    EXPECT_EQ(100.0f, mail->GetMaxDist());
    EXPECT_EQ(3, mail->GetNumTracks());
    EXPECT_STREQ("sound:effects/mail.wav", mail->GetFilename().Get());
    EXPECT_TRUE(mail->IsValid());
    xSound3* song = player->FindSound("Song1");
    ASSERT_TRUE(song);
    EXPECT_TRUE(song->GetStreaming());
    EXPECT_EQ(1, song->GetNumTracks());   // a streamed row's Tracks are ignored
    EXPECT_EQ(1, song->GetCategory());
    EXPECT_TRUE(player->FindSound("Ambient1")->GetLooping());
    EXPECT_EQ(nullptr, player->FindSound("mail"));
    EXPECT_EQ(4, (int)audio->Sounds().size());

    // A positional request places the template and returns it.
    EXPECT_EQ(mail, player->StartSoundAtPosition("Mail", vector3(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(vector3(1.0f, 2.0f, 3.0f), mail->GetTransform().GetTranslation());
    EXPECT_TRUE(mail->Get3DPropsDirty());

    // Close lets the templates go.
    player->Close();
    EXPECT_TRUE(audio->Sounds().empty());
}

TEST_F(AudioPlayerSoundTest, StopAllComesBeforeTheStartsOfItsFrame)
{
    // Start plays a file sound at once, without waiting for Trigger.
    ASSERT_TRUE(player->Start("sound:speech/a.wav"));
    player->StartSound("Mail");
    player->Trigger();
    RecordingSound* mail = static_cast<RecordingSound*>(player->FindSound("Mail"));
    EXPECT_TRUE(mail->playing);
    // Cleared so that only the calls of the next frame are compared.
    audio->calls.clear();

    player->StartSound("Mail");
    player->StopAll();
    player->StartSound("Mail");   // twice in a frame: one start
    player->Trigger();
    // Within one frame Trigger carries out the stop before the starts, so a StopAll between two
    // requests still leaves Mail playing. Two requests in one frame give a single start call.
    EXPECT_EQ((std::vector<std::string>{"stop sound:speech/a.wav", "start sound:effects/mail.wav"}), audio->calls);
    EXPECT_TRUE(mail->playing);
    // Two starts: one from each of the two Triggers.
    EXPECT_EQ(2, mail->starts);
    // The stopped file sound has also left the player's list.
    EXPECT_EQ(0, player->GetNumFileSounds());
    EXPECT_FALSE(player->IsStopRequested());
}

TEST_F(AudioPlayerSoundTest, FileSoundsPlayOnceAndLeaveAfterTheyEnded)
{
    ks->SetLogHandler(nullptr);
    // Category 0 at half volume. The file sound's own volume below stays at 1.0, so the half is
    // applied once, by the device.
    audio->SetCategoryVolume(0, 0.5f);
    ASSERT_TRUE(player->Start("sound:speech/a.wav"));
    EXPECT_EQ(std::vector<std::string>{"start sound:speech/a.wav"}, audio->calls);
    std::vector<RecordingSound*> sounds = audio->Sounds();
    RecordingSound* file = sounds.back();
    EXPECT_TRUE(file->GetStreaming());
    EXPECT_TRUE(file->GetAmbient());
    EXPECT_FALSE(file->GetLooping());
    EXPECT_EQ(1, file->GetNumTracks());
    EXPECT_EQ(0, file->GetCategory());
    // Its own volume stays full: the category's half applies once, on the
    // device.
    EXPECT_EQ(1.0f, file->GetVolume());

    EXPECT_TRUE(player->IsFilePlaying("sound:speech/a.wav"));
    // File names are matched exactly, case included.
    EXPECT_FALSE(player->IsFilePlaying("sound:speech/A.wav"));
    player->StopFile("sound:speech/a.wav");
    EXPECT_FALSE(file->playing);
    EXPECT_EQ("stop sound:speech/a.wav", audio->calls.back());
    // StopFile stops the sound at once, but its record stays until the next Trigger removes it.
    EXPECT_TRUE(player->IsFilePlaying("sound:speech/a.wav"));   // until the next Trigger
    player->Trigger();
    EXPECT_FALSE(player->IsFilePlaying("sound:speech/a.wav"));

    // A file that ends on its own leaves too.
    ASSERT_TRUE(player->Start("sound:speech/b.wav"));
    player->Trigger();
    EXPECT_TRUE(player->IsFilePlaying("sound:speech/b.wav"));
    // Ends every playing sound on the recording server. The next Trigger drops the ended file
    // sound, leaving no file sounds.
    audio->FinishAll();
    player->Trigger();
    EXPECT_EQ(0, player->GetNumFileSounds());

    audio->failLoads.insert("sound:speech/c.wav");
    // A file the server fails to load is fatal, and the message names the file.
    X_EXPECT_FATAL(player->Start("sound:speech/c.wav"), "AudioPlayer::Start\\(\\): could not load sound 'sound:speech/c.wav'!");
}

TEST_F(AudioPlayerSoundTest, CategoryVolumesGoToTheServer)
{
    // Passed through to the server, which stores the value and marks that category changed.
    player->SetCategoryVolume(1, 0.25f);
    EXPECT_EQ(0.25f, audio->GetCategoryVolume(1));
    EXPECT_TRUE(audio->IsCategoryChanged(1));
}

TEST_F(AudioPlayerSoundTest, TypedCommandsFailOnUnknownNamesAndMissingFiles)
{
    // "snd:" points at the temporary directory, where the test files below are written.
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("snd", (dir.Path() + "/").c_str()));
    // 100 frames of silence.
    auto le = [](uint32_t v, int n) { std::string s; for (int i = 0; i < n; i++) s += (char)((v >> (8 * i)) & 0xff); return s; };
    // The RIFF size 36 + 200 = 236 counts the header after that field plus the 200 zero data
    // bytes.
    xtest::WriteFile(dir.File("speech.wav"), "RIFF" + le(36 + 200, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                                                 le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" +
                                                 le(200, 4) + std::string(200, '\0'));
    // Files that exist but hold no sound. Both the .wav and the .ogg one are refused with "can't
    // be played".
    xtest::WriteFile(dir.File("text.wav"), "no sound at all");
    xtest::WriteFile(dir.File("text.ogg"), "no sound at all");
    // Refuse runs the command, expects it to fail and returns the error text. Each text must name
    // the cause or the missing file.
    EXPECT_NE(std::string::npos, xtest::Call(player, "start").S("Nope").Refuse().find("Nope"));
    EXPECT_NE(std::string::npos,
              xtest::Call(player, "startatposition").S("Nope").F(0).F(0).F(0).Refuse().find("Nope"));
    EXPECT_NE(std::string::npos, xtest::Call(player, "startfile").S("snd:missing.wav").Refuse().find("missing.wav"));
    EXPECT_NE(std::string::npos, xtest::Call(player, "startfile").S("").Refuse().find("does not exist"));
    EXPECT_NE(std::string::npos, xtest::Call(player, "startfile").S("snd:text.wav").Refuse().find("can't be played"));
    EXPECT_NE(std::string::npos, xtest::Call(player, "startfile").S("snd:text.ogg").Refuse().find("can't be played"));
    // The valid file plays and is tracked under the name it was given.
    xtest::Call(player, "startfile").S("snd:speech.wav").Run();
    EXPECT_TRUE(player->IsFilePlaying("snd:speech.wav"));
    xtest::Call(player, "start").S("Mail").Run();
    EXPECT_TRUE(player->IsStartRequested(0));
}

// The music scheduler, with and without sound: the same schedule.
TEST_F(AudioPlayerSoundTest, TheSchedulerRepeatsSong1WithPauses)
{
    // The same schedule is checked twice. The second pass removes the server and opens a new
    // player on the same table file, so every expected value must also hold without sound.
    for (bool sound : {true, false}) {
        SCOPED_TRACE(sound ? "with sound" : "without sound");
        if (!sound) {
            player->Release();
            audio->Uninstall();
            audio = nullptr;
            player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
            ASSERT_TRUE(player->Open());
        }
        player->SetTime(0.0);
        player->SetSchedulerEnabled(true);
        // Music is off by default. Enabling the scheduler at time 0 still picks a current song and
        // a next song time.
        EXPECT_STREQ("Ambient1", player->GetCurrentSong().Get());
        EXPECT_EQ(5.0, player->GetNextSongTime());
        // Music off: the scheduler stands still.
        for (double t = 0.0; t < 10.0; t += 0.125) {
            player->SetTime(t);
            player->Trigger();
        }
        EXPECT_STREQ("Ambient1", player->GetCurrentSong().Get());
        player->SetMusicEnabled(true);
        player->SetTime(0.0);
        player->SetSchedulerEnabled(true);
        double requested = -1.0;
        // The pause is predicted by drawing once from the same seed with the same formula, giving
        // 40 to 79 seconds. Reseeding makes the scheduler's own draw repeat that value.
        x_srand(4242);
        const int pause = x_rand() % 40 + 40;
        x_srand(4242);
        // Steps time in eighths of a second until Song1, row 1, is requested or 6 s pass.
        for (double t = 0.0; t < 6.0 && requested < 0.0; t += 0.125) {
            player->SetTime(t);
            player->Trigger();
            if (player->IsStartRequested(1)) requested = t;
        }
        // The first step past 5 s empties the slot; the next one requests.
        EXPECT_EQ(5.25, requested);
        EXPECT_STREQ("Song1", player->GetCurrentSong().Get());
        // Play time 0: 300 s and the pause.
        EXPECT_EQ(5.25 + pause + 300.0, player->GetNextSongTime());
        // The request set at 5.25 reaches the sound only at the following Trigger, so starts goes
        // from 0 to 1.
        if (sound) {
            EXPECT_EQ(0, static_cast<RecordingSound*>(player->FindSound("Song1"))->starts);
            player->Trigger();
            EXPECT_EQ(1, static_cast<RecordingSound*>(player->FindSound("Song1"))->starts);
        }
    }
}

TEST_F(AudioPlayerTest, WithoutAnAudioServerThePlayerKeepsItsRecords)
{
    Table({kTitles, {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "3", "effects/mail.wav"}});
    ASSERT_TRUE(player->Open());
    // Without a server the table still loads, but no template sounds exist. A positional start
    // returns nullptr and still records its request.
    EXPECT_EQ(nullptr, player->FindSound("Mail"));
    EXPECT_EQ(nullptr, player->StartSoundAtPosition("Mail", vector3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(player->IsStartRequested(0));
    // Start reports success, but no file sound is kept, so IsFilePlaying is false.
    EXPECT_TRUE(player->Start("sound:speech/a.wav"));
    EXPECT_FALSE(player->IsFilePlaying("sound:speech/a.wav"));
    player->StopFile("sound:speech/a.wav");
    player->SetCategoryVolume(0, 0.5f);
    player->StopAll();
    // StopFile, the category volume and StopAll change no sound here. Trigger still clears the
    // recorded start and stop flags.
    player->Trigger();
    EXPECT_FALSE(player->IsStartRequested(0));
    EXPECT_FALSE(player->IsStopRequested());
    // The failing lines fail alike.
    EXPECT_NE(std::string::npos, xtest::Call(player, "startfile").S("data:missing.wav").Refuse().find("missing.wav"));
}
