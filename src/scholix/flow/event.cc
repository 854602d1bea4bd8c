//------------------------------------------------------------------------------
//  Event: the record, its key texts and the grammar of its table cells.
//------------------------------------------------------------------------------
#include "scholix/flow/event.h"
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The type keys of the event table, indexed by type.
const char* const TypeKeys[] = {
    0, "Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik", "HumanFlorantis", "TaskableDirect", "Direkt",
};

// Indexed by the Result value, from InvalidResult to Negative.
const char* const ResultTexts[] = {"InvalidResult", "Positive", "Negative"};

// Entry 0 is null, so that type 0 stands for no precondition; the position of each keyword is its
// type.
const char* const PreconditionKeys[] = {
    0,          "building", "buildingexists", "eventright", "eventwrong",     "eventany",
    "buildingidle", "nobuilding", "money",     "wage",       "rena", "contermination", "communication",
};

// Entry 0 is null as well; each keyword's position is its action type.
const char* const ActionKeys[] = {
    0,          "ticker",   "picture",  "text",     "audio",     "production",   "residence", "demand",
    "price",    "playermoney", "knowledge", "video",  "fire",      "strike",       "blackout",  "guiblink",
    "deliver",  "leveloverlay", "showkovalpage", "endgame", "endlevel", "enablelevel",
};

// Windows-1252 texts: the umlauts are one byte each.
const char* const TokenTexts[] = {
    0,          "Renaturierung", "Landwirtschaft", "Mikroflorantis", "Genetik",    "HumanFlorantis",
    "Arbeiter", "Strom",         "Wasser",         "ReNa",           "Gem\xfcse",  "Getreide",
    "Milchk\xfche", "Schweine", "Kr\xe4uter", "Brot", "K\xe4se", "Fleisch",
    "Medikamente",
};

// The counts are taken from the tables themselves; the static_asserts below tie them to the enums.
const int NumTypeKeys = int(sizeof(TypeKeys) / sizeof(TypeKeys[0]));
const int NumPreconditionKeys = int(sizeof(PreconditionKeys) / sizeof(PreconditionKeys[0]));
const int NumActionKeys = int(sizeof(ActionKeys) / sizeof(ActionKeys[0]));
const int NumTokenTexts = int(sizeof(TokenTexts) / sizeof(TokenTexts[0]));

// The index of a text in a table whose entry 0 is unused, or 0.
int FindKey(const char* const* keys, int num, const xString& text)
{
    // The search starts at 1 because entry 0 is null; a text found nowhere gives 0.
    for (int i = 1; i < num; i++) {
        if (text == keys[i]) return i;
    }
    return 0;
}

// The text at an index of a table whose entry 0 is unused, or null.
const char* KeyAt(const char* const* keys, int num, int index)
{
    // Indexes outside 1..num-1 give null instead of reading past the table.
    return ((index >= 1) && (index < num)) ? keys[index] : 0;
}

// These actions are complete without an '=' and a data field.
bool TakesNoData(int type)
{
    return (Event::Action::LevelOverlay == type) || (Event::Action::EndGame == type) ||
           (Event::Action::EndLevel == type);
}

// These actions read a single signed number.
bool TakesNumber(int type)
{
    return (Event::Action::Residence == type) || (Event::Action::PlayerMoney == type) ||
           (Event::Action::ShowKovalPage == type) || (Event::Action::EnableLevel == type);
}

// These actions read a token text, then a number after a '+' or '-'.
bool TakesTokenAndNumber(int type)
{
    return (Event::Action::Production == type) || (Event::Action::Demand == type) ||
           (Event::Action::Price == type) || (Event::Action::Knowledge == type);
}

// A '-' anywhere after the first character makes a number negative, so
// that "-500" and "500-" both read as -500.
int Signed(const xString& statement, int value)
{
    // The search starts at index 1, but it covers the whole statement, keyword included.
    return (statement.FindChar('-', 1) >= 0) ? -value : value;
}

} // namespace

// Figures beyond the int range are clamped rather than wrapped.
int Event::LeadingInt(const xString& s)
{
    // strtol reads only the leading figure: "12abc" gives 12, and text without digits gives 0.
    long v = strtol(s.Get(), 0, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return int(v);
}

// A new enum value without a matching table entry, or a table entry without one, stops the build.
static_assert(sizeof(TypeKeys) / sizeof(TypeKeys[0]) == Event::Direkt + 1, "one key per event type");
static_assert(sizeof(PreconditionKeys) / sizeof(PreconditionKeys[0]) == Event::Precondition::Communication + 1,
              "one keyword per precondition type");
static_assert(sizeof(ActionKeys) / sizeof(ActionKeys[0]) == Event::Action::EnableLevel + 1,
              "one keyword per action type");
static_assert(sizeof(TokenTexts) / sizeof(TokenTexts[0]) == Event::Action::LastProductToken + 1,
              "one text per token");

//------------------------------------------------------------------------------
int Event::Precondition::StringToType(const xString& keyword)
{
    // An unknown keyword is reported through x_error.
    int type = FindKey(PreconditionKeys, NumPreconditionKeys, keyword);
    if (0 == type) x_error("Event::Precondition::StringToType(): Invalid precondition type '%s'!\n", keyword.Get());
    return type;
}

const char* Event::Precondition::TypeToString(int type)
{
    return KeyAt(PreconditionKeys, NumPreconditionKeys, type);
}

const char* Event::Action::TypeToString(int type)
{
    return KeyAt(ActionKeys, NumActionKeys, type);
}

int Event::Action::StringToType(const xString& keyword)
{
    int type = FindKey(ActionKeys, NumActionKeys, keyword);
    if (0 == type) x_error("Event::Action::StringToType(): Invalid event action '%s'!\n", keyword.Get());
    return type;
}

int Event::Action::StringToToken(const xString& text)
{
    // An unknown text gives NoToken (0) without an error; callers decide whether that matters.
    return FindKey(TokenTexts, NumTokenTexts, text);
}

void Event::Action::SetArgument(const xString& text)
{
    // The raw text is always kept, and the token is set when the text matches a token text.
    this->argument = text;
    this->token = StringToToken(text);
}

//------------------------------------------------------------------------------
Event::Event()
    : type(InvalidType), number(-1), kovalPage(0), attempts(0), retries(0), state(Inactive), delay(0.0),
      fireTime(0.0), result(InvalidResult), maxLoopCount(0), loopCount(0), loopDelay(0)
{
}

Event::Type Event::StringToType(const xString& key)
{
    int type = FindKey(TypeKeys, NumTypeKeys, key);
    if (0 == type) x_error("Event::StringToType() Invalid event type '%s'!\n", key.Get());
    return Type(type);
}

const char* Event::TypeToString(int type)
{
    return KeyAt(TypeKeys, NumTypeKeys, type);
}

Event::Result Event::StringToResult(const xString& text)
{
    // "InvalidResult" is accepted as well, as Result 0.
    for (int i = 0; i < 3; i++) {
        if (text == ResultTexts[i]) return Result(i);
    }
    x_error("Event::StringToResult: invalid Result string: %s!", text.Get());
}

const char* Event::ResultToString(int result)
{
    // Codes outside InvalidResult..Negative are reported before the table is read.
    if ((result < InvalidResult) || (result > Negative)) x_error("Event::ResultToString: invalid Result code!");
    return ResultTexts[result];
}

bool Event::EndsLevel() const
{
    // Only the positive actions are checked; an EndLevel among the negative ones does not count.
    for (int i = 0; i < this->positiveActions.Size(); i++) {
        if (Action::EndLevel == this->positiveActions[i].type) return true;
    }
    return false;
}

void Event::SetType(Type t)
{
    x_assert((t >= InvalidType) && (t <= Direkt));
    this->type = t;
}

void Event::SetNumber(int n)
{
    // A number is either -1 or 1 and up; 0 is rejected.
    x_assert((-1 == n) || (n >= 1));
    this->number = n;
}

void Event::SetAttempts(int n)
{
    x_assert(n >= 0);
    this->attempts = n;
}

void Event::SetRetries(int n)
{
    x_assert(n >= 0);
    this->retries = n;
}

void Event::SetState(State s)
{
    x_assert((s >= Inactive) && (s <= Fired));
    this->state = s;
}

void Event::SetResult(Result r)
{
    x_assert((r >= InvalidResult) && (r <= Negative));
    this->result = r;
}

void Event::SetMaxLoopCount(int n)
{
    // The maximum can never drop below the current loop count, so lower the count first when
    // shrinking both.
    x_assert((n >= 0) && (this->loopCount <= n));
    this->maxLoopCount = n;
}

void Event::SetLoopCount(int n)
{
    // The loop count must stay within 0..maxLoopCount, so raise the maximum first when growing
    // both.
    x_assert((n >= 0) && (n <= this->maxLoopCount));
    this->loopCount = n;
}

void Event::SetLoopDelay(int days)
{
    x_assert(days >= 0);
    this->loopDelay = days;
}

//------------------------------------------------------------------------------
//  Precondition statements are separated by ';' and read as keyword, sign
//  and number (money>5000) or keyword, '=' and a quoted argument
//  (building="Gaertnerei"). The argument keeps blanks around '=' and inside
//  the quotes.
//------------------------------------------------------------------------------
bool Event::ParsePreconditions(const xString& cell)
{
    // Encoded line feeds "&#10;" become real ones, and trailing line feeds are removed before
    // splitting.
    xString text = cell.ReplaceAll("&#10;", "\n").TrimRight("\n");
    xArray<xString> statements;
    text.Tokenize(";", statements);
    for (int i = 0; i < statements.Size(); i++) {
        const xString& statement = statements[i];
        // A statement that is exactly "<invalid>" is skipped.
        if (statement == "<invalid>") continue;
        xArray<xString> pieces;
        // Splitting on '=', '<', '>' and '"' leaves the keyword first and the argument second:
        // "money>5000" gives "money" and "5000", value 5000 and comparison Greater.
        statement.Tokenize("=<>\"", pieces);
        xString keyword = pieces.IsEmpty() ? xString() : pieces[0].Trim(" \n\r");
        Precondition p;
        p.type = Precondition::StringToType(keyword);
        if (pieces.Size() >= 2) {
            p.argument = pieces[1];
            // A text argument also gets a value, which is 0 when it does not start with a number.
            p.value = Event::LeadingInt(pieces[1]);
            // Without '>' or '<', the comparison keeps its default.
            if (statement.FindChar('>') >= 0) p.comparison = Precondition::Greater;
            else if (statement.FindChar('<') >= 0) p.comparison = Precondition::Less;
        }
        this->preconditions.Append(p);
    }
    // Always returns true; bad keywords are reported through x_error in StringToType.
    return true;
}

//------------------------------------------------------------------------------
//  Action statements are separated by ';' only; line breaks inside a cell
//  count as blanks.
//------------------------------------------------------------------------------
bool Event::ParseActions(const xString& cell, xArray<Action>& list)
{
    // Line feeds become blanks, so a statement may span lines of a cell.
    xString text = cell.ReplaceAll("\n", " ");
    xArray<xString> statements;
    text.Tokenize(";", statements);
    for (int i = 0; i < statements.Size(); i++) {
        xString statement = statements[i].Trim(" \t");
        if (statement.IsEmpty()) continue;
        xArray<xString> pieces;
        statement.Tokenize("=\"", pieces);
        xString keyword = pieces.IsEmpty() ? xString() : pieces[0].Trim(" \n\r");
        // Statements whose keyword is "<invalid>" are skipped.
        if (keyword == "<invalid>") continue;
        Action a;
        a.type = Action::StringToType(keyword);
        if (!TakesNoData(a.type)) {
            // Any action that takes data needs exactly one '=' field: a missing field, or one
            // split again by a quote, is reported.
            if (2 != pieces.Size()) {
                x_error("Event::ParseAction(): syntax error in '%s': statement '%s' needs a data field!", cell.Get(),
                        statements[i].Get());
            }
            const xString& data = pieces[1];
            if (TakesNumber(a.type)) {
                xArray<xString> parts;
                data.Tokenize("+-", parts);
                // "playermoney=500-" gives the data "500-" and the part "500"; the '-' after the
                // first character then makes the value -500.
                a.value = Signed(statement, parts.IsEmpty() ? 0 : Event::LeadingInt(parts[0]));
            } else if (TakesTokenAndNumber(a.type)) {
                xArray<xString> parts;
                data.Tokenize("+-", parts);
                xString tokenText = parts.IsEmpty() ? xString() : parts[0].Trim(" \r\n\t");
                a.argument = tokenText;
                // "price=Brot+20" gives the token for "Brot" and the value 20; a token text that
                // matches nothing is reported.
                a.token = Action::StringToToken(tokenText);
                if (Action::NoToken == a.token) x_error("Event::ParseActions(): invalid token string: '%s'", tokenText.Get());
                // The table is shipped data: a missing figure is a table
                // fault with a message, not a programming error.
                if (parts.Size() < 2) {
                    x_error("Event::ParseActions(): statement '%s' needs a number after its token!",
                            statements[i].Get());
                }
                a.value = Signed(statement, Event::LeadingInt(parts[1]));
            } else {
                // Any other action keeps its data as the argument, with a token when the text
                // matches one.
                a.SetArgument(data);
            }
        }
        list.Append(a);
    }
    return true;
}

void Event::SetAction(xArray<Action>& list, int actionType, const xString& text)
{
    // The "<invalid>" marker leaves the list unchanged.
    if (text == "<invalid>") return;
    for (int i = 0; i < list.Size(); i++) {
        // Only the first action of this type gets the new text; when there is none, a new action
        // of the type is appended.
        if (actionType == list[i].type) {
            list[i].SetArgument(text);
            return;
        }
    }
    Action a(actionType, 0);
    a.SetArgument(text);
    list.Append(a);
}
