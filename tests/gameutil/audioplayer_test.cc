//------------------------------------------------------------------------------
//  The audio player: the sound table and the start requests.
//------------------------------------------------------------------------------
#include "kernel/kernelfixture.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "gameutil/gameutilpackage.h"
#include "gameutil/audioplayer.h"
#include "support/xtestkernel.h"
#include "support/xtestsupport.h"

namespace {
using Rows = std::vector<std::vector<std::string>>;

const std::vector<std::string> kTitles = {"Name", "Ambient", "Stream", "Loop", "Pri", "Volume",
                                          "Category", "MinDist", "MaxDist", "PlayTime", "Tracks", "File"};

std::string Workbook(const Rows& rows)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                      "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"><Worksheet ss:Name=\"sound\"><Table>";
    for (const auto& r : rows) {
        xml += "<Row>";
        for (const auto& c : r) xml += c.empty() ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + c + "</Data></Cell>";
        xml += "</Row>";
    }
    return xml + "</Table></Worksheet></Workbook>\n";
}
}

class AudioPlayerTest : public KernelTest {
protected:
    void SetUp() override
    {
        KernelTest::SetUp();
        ks->AddPackage(x_addgameutilpackage);
        xFileServer2* fs = xFileServer2::Instance();
        ASSERT_TRUE(fs->SetAssign("data", (dir.Path() + "/").c_str()));
        fs->MakePath((dir.Path() + "/tables").c_str());
        player = static_cast<AudioPlayer*>(ks->New("audioplayer", "/game/audioplayer"));
    }
    void Table(const Rows& rows) { xtest::WriteFile(dir.File("tables/sound.xml"), Workbook(rows)); }

    xtest::TempDir dir;
    AudioPlayer* player = nullptr;
};

TEST_F(AudioPlayerTest, TableColumns)
{
    Table({kTitles,
           {"Mail", "JA", "nein", "On", "9", "80", "effect", "1", "100", "0", "3", "effects/mail.wav"},
           {"Song1", "ja", "Yes", "nein", "8", "70", "music", "1.5", "90", "180", "4", "music/song1.ogg"},
           {"Mail", "ein", "wahr", "true", "1", "10", "effect", "0", "0", "0", "2", "effects/other.wav"}});
    EXPECT_FALSE(player->IsOpen());
    ASSERT_TRUE(player->Open());
    ASSERT_EQ(3, player->GetNumSounds());
    const AudioPlayer::SoundDesc& mail = player->GetSound(0);
    EXPECT_STREQ("Mail", mail.name.Get());
    EXPECT_TRUE(mail.ambient);
    EXPECT_FALSE(mail.stream);
    EXPECT_TRUE(mail.loop);
    EXPECT_EQ(9, mail.priority);
    EXPECT_FLOAT_EQ(0.8f, mail.volume);
    EXPECT_EQ(AudioPlayer::Effect, mail.category);
    EXPECT_EQ(3, mail.tracks);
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

TEST_F(AudioPlayerTest, RequestsLastUntilTheNextTrigger)
{
    Table({kTitles,
           {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", "effects/mail.wav"},
           {"BuildingFire", "nein", "nein", "ja", "8", "90", "effect", "5", "120", "0", "4", "effects/fire.wav"}});
    player->Open();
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
    X_EXPECT_FATAL(player->StartSound("Unbekannt"), "index >= 0");

    // Script lines name sounds that may not exist.
    xtest::Call(player, "start").S("Mail").Run();
    EXPECT_TRUE(player->IsStartRequested(0));
    xtest::Call unknown(player, "start");
    unknown.S("Unbekannt");
    EXPECT_FALSE(player->Dispatch(unknown.cmd));
    xtest::Call(player, "startatposition").S("BuildingFire").F(4.0f).F(0.0f).F(-1.0f).Run();
    EXPECT_FLOAT_EQ(4.0f, player->GetSound(1).position.x);
}

TEST_F(AudioPlayerTest, BrokenTablesAreFatal)
{
    X_EXPECT_FATAL(player->Open(), "AudioPlayer: failed to load 'data:tables/sound.xml'");
    const struct {
        Rows rows;
        const char* fatal;
    } cases[] = {
        {{kTitles}, "numRows > 1"},
        {{kTitles, {"Mail", "ja", "nein", "nein", "9", "80", "effect", "1", "100", "0", "1", ""}},
         "AudioPlayer::ParseSoundTable\\(\\): sound 'Mail' has no filename!"},
        {{kTitles, {"Mail", "ja", "nein", "nein", "9", "80", "effekt", "1", "100", "0", "1", "a.wav"}},
         "sound 'Mail' has the unknown category 'effekt'"},
        {{{"Name", "File"}, {"Mail", "a.wav"}}, "invalid column title 'Ambient'"},
    };
    for (const auto& c : cases) {
        Table(c.rows);
        X_EXPECT_FATAL(player->Open(), c.fatal);
    }
}

TEST_F(AudioPlayerTest, ShippedTableHasTheEconomysSounds)
{
    ASSERT_TRUE(xFileServer2::Instance()->SetAssign("data", (std::string(X_HOME_DIR) + "/data/").c_str()));
    ASSERT_TRUE(player->Open());
    for (const char* name :
         {"MainTheme", "Ambient1", "Song1", "BuildRoad", "BuildTrack", "BuildingProfit", "BuildingTask", "Message",
          "Mail", "Attention", "TestEffect", "BuildingStrike", "BuildingFire", "ProductBread", "ProductCheese",
          "ProductCow", "ProductFruit", "ProductGrain", "ProductHerbs", "ProductMedicine", "ProductSausage",
          "ProductSwine"}) {
        EXPECT_GE(player->FindSoundIndex(name), 0) << name;
    }
    EXPECT_EQ(nullptr, ks->NewNoFail("audioplayer", "/second"));
}
