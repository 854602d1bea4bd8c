//------------------------------------------------------------------------------
//  Observer and game time on the locked kernel clock, with a client that
//  records what it hears.
//------------------------------------------------------------------------------
#include "scholix/economyfixture.h"
#include "scholix/economy/observer.h"
#include "scholix/economy/gametime.h"
#include "kernel/xkernelserver.h"

// Turns each observer notification into text, for example day 5 into "day 5", so the tests can
// compare whole sequences.
class RecordingClient : public ObserverClient {
public:
    void OnNewDay(int day) override { Hear("day " + std::to_string(day)); }
    void OnNewMonth(int month) override { Hear("month " + std::to_string(month)); }
    void OnNewYear() override { Hear("year"); }
    // Appends to this client's own list, and also to the shared journal when one is set, prefixed
    // with the object's name, so the order across clients can be checked.
    void Hear(const std::string& what)
    {
        heard.push_back(what);
        if (journal) journal->push_back(std::string(GetName()) + ": " + what);
    }
    std::vector<std::string> heard;
    // What all clients heard, in order.
    static std::vector<std::string>* journal;
};
// The journal stays null unless a test points it at a local vector, and
// ObserverKeepsRegistrationOrder sets it back to null before that vector goes out of scope.
std::vector<std::string>* RecordingClient::journal = nullptr;
// Declares RecordingClient to the kernel as an "observerclient" class without script commands, so
// that after X_ADD_MODULE ks->New can create it by name.
X_IMPLEMENT_CLASS_NOCMDS(RecordingClient, "observerclient");

class GameTimeTest : public EconomyTest {
protected:
    void SetUp() override
    {
        EconomyTest::SetUp();
        X_ADD_MODULE(ks, RecordingClient, "recordingclient");
        // The observer is created and opened before any client registers; notifying through a
        // closed observer is fatal, as ObserverKeepsRegistrationOrder shows.
        observer = static_cast<Observer*>(ks->New("observer", "/game/game/observer"));
        observer->Open();
        gt = static_cast<GameTime*>(ks->New("gametime", "/game/game/time"));
        client = NewClient("/game/client");
        // The first frame only starts the frame clock.
        gt->Trigger();
        // Whatever was heard during that first trigger is dropped, so each test starts with an
        // empty list.
        client->heard.clear();
    }
    void TearDown() override
    {
        // Releasing a client while it is registered is fatal, so each client that is still
        // registered is taken off before the fixture tears down.
        for (RecordingClient* c : clients) {
            if (c->IsRegistered()) c->Unregister();
        }
        EconomyTest::TearDown();
    }
    // Creates a client, registers it and keeps it in clients so that TearDown can unregister it.
    RecordingClient* NewClient(const char* path)
    {
        auto* c = static_cast<RecordingClient*>(ks->New("recordingclient", path));
        c->Register();
        clients.push_back(c);
        return c;
    }
    // One frame: the kernel clock moves on, then the game time.
    void Frame(double seconds)
    {
        Step(seconds);
        gt->Trigger();
    }
    // Puts the clock at the start of a day of the given date.
    void SetDate(int year, int month, int day)
    {
        gt->SetYear(year);
        gt->SetMonth(month);
        gt->SetDay(day);
        // Setting the clock to its own value moves the day start up to it, so the new date starts
        // with a whole day ahead.
        gt->SetSystemTime(gt->GetSystemTime());
    }

    Observer* observer = nullptr;
    GameTime* gt = nullptr;
    RecordingClient* client = nullptr;
    // Holds every client made through NewClient, including unregistered ones, for TearDown.
    std::vector<RecordingClient*> clients;
};

using Heard = std::vector<std::string>;

TEST_F(GameTimeTest, StartsOnTheFirstDay)
{
    GameTime* fresh = gt;
    EXPECT_EQ(0, fresh->GetYear());
    EXPECT_EQ(1, fresh->GetMonth());
    EXPECT_EQ(1, fresh->GetDay());
    EXPECT_DOUBLE_EQ(0.25, fresh->GetDayInReal());
    EXPECT_FLOAT_EQ(1.0f, fresh->GetFactor());
    EXPECT_FALSE(fresh->Paused());
    // The first frame is measured from the first trigger: the clock moved
    // by the least step only.
    EXPECT_DOUBLE_EQ(0.0001, fresh->GetSystemTime());
    // AsString prints the day plus one, so day 1 reads as "2".
    EXPECT_STREQ("2 Januar 0", fresh->AsString().Get());
    // Only one game time may exist; asking for a second one gives null.
    EXPECT_EQ(nullptr, ks->NewNoFail("gametime", "/second"));
}

// The date string is kept from frame to frame: a frame inside a day
// leaves it, a date set from outside or a new day changes it.
TEST_F(GameTimeTest, DateStringFollowsTheDate)
{
    // A day lasts 0.05 s, so a 0.001 s frame stays inside the day and the text is unchanged.
    gt->SetDayInReal(0.05f);
    Frame(0.001);
    EXPECT_STREQ("2 Januar 0", gt->AsString().Get());
    SetDate(3, 5, 9);
    Frame(0.001);
    // SetDate(3, 5, 9) is printed with day 9 shown as 10.
    EXPECT_STREQ("10 Mai 3", gt->AsString().Get());
    gt->SetYear(4);
    Frame(0.001);
    // A year set on its own also shows up after one frame.
    EXPECT_STREQ("10 Mai 4", gt->AsString().Get());
    // 0.06 s is longer than the 0.05 s day, so day 10 becomes 11.
    Frame(0.06);
    EXPECT_STREQ("11 Mai 4", gt->AsString().Get());
}

TEST_F(GameTimeTest, CalendarBoundaries)
{
    gt->SetDayInReal(0.05f);
    const struct {
        int year, month, day;
        Heard heard;
        int newYear, newMonth, newDay;
    } cases[] = {
        {2, 12, 28, {"year", "month 1", "day 1"}, 3, 1, 1},
        {0, 4, 27, {"day 28"}, 0, 4, 28},
        {0, 4, 28, {"month 5", "day 1"}, 0, 5, 1},
        // Days 29 and 30 may be set; the next change still starts a month.
        {1, 6, 30, {"month 7", "day 1"}, 1, 7, 1},
    };
    for (const auto& c : cases) {
        SetDate(c.year, c.month, c.day);
        client->heard.clear();
        // With factor 1, a 0.06 s frame passes exactly one 0.05 s day.
        Frame(0.06);
        EXPECT_EQ(c.heard, client->heard) << c.month << "/" << c.day;
        EXPECT_EQ(c.newYear, gt->GetYear());
        EXPECT_EQ(c.newMonth, gt->GetMonth());
        EXPECT_EQ(c.newDay, gt->GetDay());
    }
    // Day 31 and month 13 are fatal assertions, while day 30 is allowed, as the last case shows.
    X_EXPECT_FATAL(gt->SetDay(31), "ValidDay\\(v\\)");
    X_EXPECT_FATAL(gt->SetMonth(13), "ValidMonth\\(v\\)");
}

TEST_F(GameTimeTest, FrameTimeIsClampedAndScaled)
{
    // The day is long enough that no day passes, and factor 2 doubles each frame's advance.
    gt->SetDayInReal(1000.0f);
    gt->SetFactor(2.0f);
    double before = gt->GetSystemTime();
    Frame(5.0);
    // The bound is the single-precision 0.1.
    EXPECT_EQ(before + 2.0 * (double)0.1f, gt->GetSystemTime());
    before = gt->GetSystemTime();
    Frame(0.0);
    // A zero frame still moves by the least step of 0.0001, doubled to 0.0002.
    EXPECT_DOUBLE_EQ(before + 2.0 * 0.0001, gt->GetSystemTime());
    before = gt->GetSystemTime();
    Frame(0.03);
    EXPECT_NEAR(before + 2.0 * 0.03, gt->GetSystemTime(), 1e-9);
    EXPECT_TRUE(client->heard.empty());
    // Factors of 5 and 0.2 are outside the allowed range and end in a fatal assertion.
    X_EXPECT_FATAL(gt->SetFactor(5.0f), "ValidFactor\\(v\\)");
    X_EXPECT_FATAL(gt->SetFactor(0.2f), "ValidFactor\\(v\\)");
}

TEST_F(GameTimeTest, SeveralDaysInOneFrameDropTheRemainder)
{
    gt->SetDayInReal(0.125f);
    gt->SetFactor(4.0f);
    SetDate(0, 1, 10);
    gt->SetSystemTime(10.0);
    // The 0.5 s frame is clamped to 0.1 and multiplied by 4, which gives the 0.4 s.
    Frame(0.5);
    // 0.4 s of clock: three days of 0.125 pass, the last 0.025 is dropped.
    EXPECT_EQ((Heard{"day 11", "day 12", "day 13"}), client->heard);
    // The day start equals the clock after the remainder is dropped, so the next frame's 0.03 × 4
    // = 0.12 s stays under the 0.125 s day.
    EXPECT_EQ(gt->GetSystemTime(), gt->GetDayStartTime());
    client->heard.clear();
    Frame(0.03);
    EXPECT_TRUE(client->heard.empty());
}

TEST_F(GameTimeTest, PauseStopsTheClockAndUnpauseMeasuresAfresh)
{
    gt->SetDayInReal(0.05f);
    gt->Pause();
    double clock = gt->GetSystemTime();
    // Twenty frames of 0.1 s while paused leave the clock and the client untouched.
    for (int i = 0; i < 20; i++) Frame(0.1);
    EXPECT_EQ(clock, gt->GetSystemTime());
    EXPECT_TRUE(client->heard.empty());
    X_EXPECT_FATAL(gt->Pause(), "!Paused\\(\\)");

    // The kernel clock moves 30 s while paused; Unpause measures afresh, so only the following
    // 0.02 s frame counts.
    Step(30.0);
    gt->Unpause();
    Frame(0.02);
    EXPECT_NEAR(clock + 0.02, gt->GetSystemTime(), 1e-9);
    EXPECT_TRUE(client->heard.empty());
    X_EXPECT_FATAL(gt->Unpause(), "Paused\\(\\)");
}

TEST_F(GameTimeTest, DateText)
{
    // The stamp's arguments are time, year, month and day; its day is counted from 0, so day 0
    // prints as 1.
    EXPECT_STREQ("1 Februar 3", GameTime::TimeStampToString(GameTimeStamp(0.0, 3, 2, 0)).Get());
    EXPECT_STREQ("28 M\xE4rz 12", GameTime::TimeStampToString(GameTimeStamp(0.0, 12, 3, 27)).Get());
    // A default stamp has month 0: the name is left out and the game goes
    // on.
    log.text.clear();
    // A month of 0 logs an error and leaves the name empty instead of stopping the game.
    EXPECT_STREQ("1  0", GameTime::TimeStampToString(GameTimeStamp()).Get());
    EXPECT_TRUE(log.Has("invalid month 0")) << log.text;
}

TEST_F(GameTimeTest, CommandsRefuseWhatWouldEndTheGame)
{
    std::string error;
    EXPECT_TRUE(Command(gt, "setdayinreal", {0.5f}));
    EXPECT_DOUBLE_EQ(0.5, gt->GetDayInReal());
    // 0.01 s is the shortest day accepted; the shorter values below are refused and leave it at
    // 0.01.
    EXPECT_TRUE(Command(gt, "setdayinreal", {0.01f}));
    for (float tooShort : {0.0099f, 0.0f, -1.0f}) {
        EXPECT_FALSE(Command(gt, "setdayinreal", {tooShort}, &error)) << tooShort;
        EXPECT_NE(std::string::npos, error.find("at least 0.01 seconds")) << error;
    }
    EXPECT_FLOAT_EQ(0.01f, (float)gt->GetDayInReal());

    xArg result;
    // Unpausing a running clock and pausing a paused one are refused with an error instead of the
    // fatal assertion.
    EXPECT_FALSE(Command(gt, "unpause", {}, &error));
    EXPECT_EQ("the game time is not paused", error);
    EXPECT_TRUE(Command(gt, "pause"));
    EXPECT_FALSE(Command(gt, "pause", {}, &error));
    // The paused command returns its answer through result as a boolean.
    EXPECT_TRUE(Command(gt, "paused", {}, nullptr, &result));
    EXPECT_TRUE(result.GetB());
    EXPECT_TRUE(Command(gt, "unpause"));
    EXPECT_FALSE(gt->Paused());
    EXPECT_TRUE(Command(gt, "asstring", {}, nullptr, &result));
    EXPECT_STREQ(gt->AsString().Get(), result.GetS());
}

TEST_F(GameTimeTest, ObserverKeepsRegistrationOrder)
{
    gt->SetDayInReal(0.05f);
    RecordingClient* second = NewClient("/game/second");
    NewClient("/game/third");
    second->Unregister();
    // Registering again puts the client at the end, so the order becomes client, third, second.
    second->Register();
    EXPECT_EQ(3, observer->GetNumClients());

    // Each client hears in turn; the one registered last hears last.
    Heard journal;
    RecordingClient::journal = &journal;
    Frame(0.06);
    RecordingClient::journal = nullptr;
    EXPECT_EQ((Heard{"client: day 2", "third: day 2", "second: day 2"}), journal);
    observer->RemoveClient(second);
    // The second removal finds nothing to remove; the count stays at 2.
    observer->RemoveClient(second);
    EXPECT_EQ(2, observer->GetNumClients());

    // Registering twice and releasing a registered client are both fatal assertions.
    X_EXPECT_FATAL(client->Register(), "!this->isRegistered");
    X_EXPECT_FATAL(client->Release(), "!this->IsRegistered\\(\\)");
    observer->Close();
    // Closing the observer drops every client.
    EXPECT_EQ(0, observer->GetNumClients());
    X_EXPECT_FATAL(observer->NotifyNewDay(3), "this->IsOpen\\(\\)");
    // The observer is opened again so it is left open for TearDown.
    observer->Open();
}
