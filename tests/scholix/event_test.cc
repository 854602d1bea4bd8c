//------------------------------------------------------------------------------
//  The event record: defaults, bounds, key texts and the grammar of the
//  precondition and action cells of the event table.
//------------------------------------------------------------------------------
#include "scholix/flow/event.h"
#include "support/xtestsupport.h"
#include <gtest/gtest.h>

namespace {

// P and A shorten the nested record types so each case of the table below fits on one line.
typedef Event::Precondition P;
typedef Event::Action A;

// One expected record, written the same way for preconditions and actions.
struct Expected {
    // Holds either a Precondition or an Action enumerator as a plain int, so one table serves both
    // grammars; GrammarCase::precondition decides which enum it is compared against.
    int type;
    const char* argument;
    // The number read from the argument, as the cases show: " 250" gives 250, "1 Wasser" gives 1
    // and "x" gives 0; for actions it is the signed amount.
    int value;
    int extra;  // comparison of a precondition, token of an action
};

// A cell is parsed as preconditions when precondition is true, otherwise as positive actions.
struct GrammarCase {
    bool precondition;
    const char* cell;
    // Room for three records, though no case uses more than two; aggregate initialisation zeroes
    // the unused ones, and only the first numRecords are compared.
    Expected records[3];
    // Checked with ASSERT_EQ before the loop, so a wrong count ends the test before got[i] can
    // index past the parsed list.
    int numRecords;
};

} // namespace

TEST(Event, CellsParseIntoTheirRecords)
{
    // For tokened actions such as knowledge, price, production and demand, the argument is the
    // text before the sign, with blanks trimmed, and the value is the signed number after it; a
    // trailing minus negates like a leading one, so 500- gives -500.
    const GrammarCase cases[] = {
        // Empty spreadsheet cells arrive as "<invalid>".
        {true, "<invalid>", {}, 0},
        {false, "<invalid>", {}, 0},
        {false, "", {}, 0},
        {true, "money<100", {{P::Money, "100", 100, P::Less}}, 1},
        {true, "money=100", {{P::Money, "100", 100, P::Equal}}, 1},
        {true, "money>100", {{P::Money, "100", 100, P::Greater}}, 1},
        {true, "buildingidle", {{P::BuildingIdle, "", 0, P::Equal}}, 1},
        // The quoted argument keeps its blanks; the keyword is trimmed.
        {true, " building = \" Gaertnerei\"", {{P::Building, " ", 0, P::Equal}}, 1},
        {true, "building=\"Gaertnerei\"", {{P::Building, "Gaertnerei", 0, P::Equal}}, 1},
        {true, "wage> 250", {{P::Wage, " 250", 250, P::Greater}}, 1},
        {true, "contermination<x", {{P::Contermination, "x", 0, P::Less}}, 1},
        // Escaped line breaks separate nothing; trailing ones go. Every
        // argument gives a value, even the name of an event.
        {true,
         "eventright=\"1 Wasser\";&#10;rena>5&#10;&#10;",
         {{P::EventRight, "1 Wasser", 1, P::Equal}, {P::Rena, "5", 5, P::Greater}},
         2},
        {true, "communication=\"Brief\";<invalid>", {{P::Communication, "Brief", 0, P::Equal}}, 1},
        {false, "playermoney=-500", {{A::PlayerMoney, "", -500, 0}}, 1},
        {false, "playermoney=500-", {{A::PlayerMoney, "", -500, 0}}, 1},
        {false, "playermoney=+500", {{A::PlayerMoney, "", 500, 0}}, 1},
        {false, "enablelevel=2", {{A::EnableLevel, "", 2, 0}}, 1},
        {false, "knowledge=Genetik+3", {{A::Knowledge, "Genetik", 3, 4}}, 1},
        {false, "price=Brot-2", {{A::Price, "Brot", -2, 15}}, 1},
        {false, "production= Getreide +20", {{A::Production, "Getreide", 20, 11}}, 1},
        {false, "demand=K\xe4se+1", {{A::Demand, "K\xe4se", 1, 16}}, 1},
        {false, "endgame", {{A::EndGame, "", 0, 0}}, 1},
        {false, "endgame=1", {{A::EndGame, "", 0, 0}}, 1},
        {false, "leveloverlay;endlevel=\"x\"", {{A::LevelOverlay, "", 0, 0}, {A::EndLevel, "", 0, 0}}, 2},
        // Without quotes the text keeps its leading blank.
        {false, "ticker = Hallo Welt", {{A::Ticker, " Hallo Welt", 0, 0}}, 1},
        // Text data takes the token of its text too.
        {false, "fire=Brot", {{A::Fire, "Brot", 0, 15}}, 1},
        {false, "picture=\"Prof\"", {{A::Picture, "Prof", 0, 0}}, 1},
        // Line breaks are blanks: only ';' separates statements.
        {false,
         "text=Guten\nTag;\t ;\naudio=intro\n",
         {{A::Text, "Guten Tag", 0, 0}, {A::Audio, "intro", 0, 0}},
         2},
        {false, "<invalid>;showkovalpage=7", {{A::ShowKovalPage, "", 7, 0}}, 1},
    };
    for (const GrammarCase& c : cases) {
        // A fresh Event for each case, so records from an earlier cell cannot leak into the next
        // one's lists.
        Event e;
        if (c.precondition) {
            // Well-formed cells must report success; malformed ones do not return false but abort,
            // as BrokenCellsAreFatal checks.
            EXPECT_TRUE(e.ParsePreconditions(xString(c.cell)));
            const xArray<P>& got = e.GetPreconditions();
            ASSERT_EQ(c.numRecords, got.Size()) << c.cell;
            for (int i = 0; i < c.numRecords; i++) {
                EXPECT_EQ(c.records[i].type, got[i].type) << c.cell;
                EXPECT_STREQ(c.records[i].argument, got[i].argument.Get()) << c.cell;
                EXPECT_EQ(c.records[i].value, got[i].value) << c.cell;
                // For preconditions, extra is the comparison; keyword-only and quoted conditions
                // store Equal.
                EXPECT_EQ(c.records[i].extra, got[i].comparison) << c.cell;
            }
        } else {
            EXPECT_TRUE(e.ParsePositiveActions(xString(c.cell)));
            // Parsing positive actions must leave the pre-action list empty: each list is filled
            // only by its own parse call.
            EXPECT_TRUE(e.GetPreActions().IsEmpty());
            const xArray<A>& got = e.GetPositiveActions();
            ASSERT_EQ(c.numRecords, got.Size()) << c.cell;
            for (int i = 0; i < c.numRecords; i++) {
                EXPECT_EQ(c.records[i].type, got[i].type) << c.cell;
                EXPECT_STREQ(c.records[i].argument, got[i].argument.Get()) << c.cell;
                EXPECT_EQ(c.records[i].value, got[i].value) << c.cell;
                // For actions, extra is the token; actions without a token expect 0.
                EXPECT_EQ(c.records[i].extra, got[i].token) << c.cell;
            }
        }
    }
}

// X_EXPECT_FATAL matches the message as a regular expression, which is why the parentheses in the
// expected texts are escaped.
TEST(Event, BrokenCellsAreFatal)
{
    Event e;
    // The first statement parses and the second fails, because keywords are case sensitive.
    X_EXPECT_FATAL(e.ParsePreconditions(xString("money>5;Money>5")),
                   "Event::Precondition::StringToType\\(\\): Invalid precondition type 'Money'!");
    // Refused because the accepted keyword is spelled contermination, as the grammar test shows.
    X_EXPECT_FATAL(e.ParsePreconditions(xString("contamination>5")), "Invalid precondition type 'contamination'");
    X_EXPECT_FATAL(e.ParsePreActions(xString("Ticker=x")),
                   "Event::Action::StringToType\\(\\): Invalid event action 'Ticker'!");
    // The blanks around '=' make three pieces of a quoted text.
    X_EXPECT_FATAL(e.ParsePreActions(xString("text=a;ticker = \"Hallo\"")),
                   "Event::ParseAction\\(\\): syntax error in 'text=a;ticker = \"Hallo\"': statement "
                   "'ticker = \"Hallo\"' needs a data field!");
    // An action that needs a value is refused when its keyword stands alone.
    X_EXPECT_FATAL(e.ParseNegativeActions(xString("playermoney")), "statement 'playermoney' needs a data field!");
    // Token names are matched exactly: Genetik is accepted in the grammar test, genetik is not.
    X_EXPECT_FATAL(e.ParseNegativeActions(xString("knowledge=genetik+3")),
                   "Event::ParseActions\\(\\): invalid token string: 'genetik'");
    // With nothing before the sign, the text after it is taken as the token and fails the lookup.
    X_EXPECT_FATAL(e.ParseNegativeActions(xString("price=+2")), "invalid token string: '2'");
    X_EXPECT_FATAL(e.ParseNegativeActions(xString("production=Getreide")), "needs a number after its token");
}

TEST(Event, TypeKeysAndResultTextsAreExact)
{
    const char* keys[] = {"Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik",
                          "HumanFlorantis", "TaskableDirect", "Direkt"};
    // Event types are numbered from 1 in the order of keys, and both directions must agree for
    // each of the seven.
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(i + 1, Event::StringToType(xString(keys[i])));
        EXPECT_STREQ(keys[i], Event::TypeToString(i + 1));
    }
    // Unlike ResultToString, TypeToString answers a code outside 1..7 with null instead of
    // aborting.
    EXPECT_EQ(nullptr, Event::TypeToString(0));
    EXPECT_EQ(nullptr, Event::TypeToString(8));
    // Type keys get no case folding and no trimming; a trailing blank already makes the key
    // unknown.
    X_EXPECT_FATAL(Event::StringToType(xString("direkt")), "Event::StringToType\\(\\) Invalid event type 'direkt'!");
    X_EXPECT_FATAL(Event::StringToType(xString("Direkt ")), "Invalid event type 'Direkt '!");

    const char* results[] = {"InvalidResult", "Positive", "Negative"};
    // Results are numbered from 0, with InvalidResult at 0.
    for (int i = 0; i < 3; i++) {
        EXPECT_STREQ(results[i], Event::ResultToString(i));
        EXPECT_EQ(i, Event::StringToResult(xString(results[i])));
    }
    X_EXPECT_FATAL(Event::StringToResult(xString("positive")), "Event::StringToResult: invalid Result string: positive!");
    X_EXPECT_FATAL(Event::ResultToString(3), "Event::ResultToString: invalid Result code!");

    EXPECT_EQ(P::Contermination, P::StringToType(xString("contermination")));
    EXPECT_EQ(A::EnableLevel, A::StringToType(xString("enablelevel")));
    EXPECT_STREQ("contermination", P::TypeToString(P::Contermination));
    EXPECT_STREQ("enablelevel", A::TypeToString(A::EnableLevel));
    // The nested TypeToString functions also return null outside their ranges: 13 for
    // preconditions, 0 for actions.
    EXPECT_EQ(nullptr, P::TypeToString(13));
    EXPECT_EQ(nullptr, A::TypeToString(0));
    EXPECT_EQ(10, A::StringToToken(xString("Gem\xfcse")));
    EXPECT_EQ(12, A::StringToToken(xString("Milchk\xfche")));
    EXPECT_EQ(18, A::StringToToken(xString("Medikamente")));
    // StringToToken returns 0 for an unknown name instead of aborting; an ASCII spelling or a
    // lowercase name does not match.
    EXPECT_EQ(0, A::StringToToken(xString("Kaese")));
    EXPECT_EQ(0, A::StringToToken(xString("brot")));
}

TEST(Event, DefaultsAndSetterBounds)
{
    Event e;
    EXPECT_EQ(Event::InvalidType, e.GetType());
    EXPECT_EQ(-1, e.GetNumber());
    EXPECT_EQ(0, e.GetKovalPage());
    EXPECT_EQ(Event::Inactive, e.GetState());
    EXPECT_EQ(Event::InvalidResult, e.GetResult());
    EXPECT_EQ(0, e.GetMaxLoopCount());
    EXPECT_EQ(0, e.GetLoopCount());
    EXPECT_EQ(0, e.GetDate().GetYear());
    // A default-constructed event already counts as a task event, even though its type is
    // InvalidType.
    EXPECT_TRUE(e.IsTaskEvent());

    // The maximum is raised first because SetLoopCount checks against the current maximum; the
    // other order would abort.
    e.SetMaxLoopCount(3);
    e.SetLoopCount(3);
    // The assertion texts give the bounds: 0 <= loop count <= max loop count, and the maximum
    // cannot drop below the current count.
    X_EXPECT_FATAL(e.SetLoopCount(4), "n <= this->maxLoopCount");
    X_EXPECT_FATAL(e.SetLoopCount(-1), "n >= 0");
    X_EXPECT_FATAL(e.SetMaxLoopCount(2), "this->loopCount <= n");
    X_EXPECT_FATAL(e.SetMaxLoopCount(-1), "n >= 0");
    X_EXPECT_FATAL(e.SetLoopDelay(-1), "days >= 0");
    X_EXPECT_FATAL(e.SetNumber(0), "-1 == n");

    // Copies are deep: the copy's lists are its own.
    e.ParsePreActions(xString("playermoney=5"));
    // Copying duplicates the action lists: adding to the copy leaves the original at one
    // pre-action, while the loop count of 3 carries over.
    Event copy = e;
    copy.ParsePreActions(xString("endlevel"));
    EXPECT_EQ(1, e.GetPreActions().Size());
    EXPECT_EQ(2, copy.GetPreActions().Size());
    EXPECT_EQ(3, copy.GetLoopCount());
}

TEST(Event, SetActionReplacesTheFirstOfItsTypeOrAppends)
{
    Event e;
    // Two tickers of the same type let the test show that only the first one is replaced.
    e.ParsePreActions(xString("ticker=a;ticker=b;text=c"));
    // The new argument is also looked up as a token, so Brot gets 15, the same as in the grammar
    // test.
    e.SetPreAction(A::Ticker, xString("Brot"));
    // The <invalid> text of an empty cell leaves the existing text action as it is, which is why
    // got[2] still holds c.
    e.SetPreAction(A::Text, xString("<invalid>"));
    // No Audio action exists yet, so it is appended after the three parsed ones.
    e.SetPreAction(A::Audio, xString("intro"));
    const xArray<A>& got = e.GetPreActions();
    ASSERT_EQ(4, got.Size());
    EXPECT_STREQ("Brot", got[0].argument.Get());
    EXPECT_EQ(15, got[0].token);
    EXPECT_STREQ("b", got[1].argument.Get());
    EXPECT_STREQ("c", got[2].argument.Get());
    EXPECT_EQ(A::Audio, got[3].type);
    EXPECT_STREQ("intro", got[3].argument.Get());

    // On an empty list, an <invalid> argument appends nothing.
    e.SetNegativeAction(A::Ticker, xString("<invalid>"));
    EXPECT_TRUE(e.GetNegativeActions().IsEmpty());
    e.SetPositiveAction(A::Picture, xString("Prof"));
    EXPECT_EQ(1, e.GetPositiveActions().Size());
}
