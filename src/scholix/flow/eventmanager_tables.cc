//------------------------------------------------------------------------------
//  EventManager: reading the event table, checking it, and applying the
//  task sets of a level.
//
//  Faults that would otherwise surface only when an event starts, fires or
//  plays (a product where a knowledge area belongs, an unknown building
//  kind, a communication nobody defined, a name the saved game cannot
//  carry) are looked for here, once, right after the rows are read: a
//  pupil should never lose a game half-way because of the data.
//------------------------------------------------------------------------------
#include "scholix/flow/eventmanager.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/buildings/structure.h"
#include "scholix/network/structurefactory.h"
#include "scholix/buildings/structurespecialization.h"
#include "scholix/flow/gamehost.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "locale/xlocaleserver.h"
#include "xml/xxmlspreadsheet.h"
#include "scholix/economy/shippedtables.h"
#include "kernel/xref.h"
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {
const char* const kTaskSets = "data:tables/tasksets.xml";
// The empty cell of a spreadsheet.
const char* const kNoText = "<invalid>";
// The levels a game has; enablelevel names one of them.
const int kNumLevels = 5;
// Voice-over files used to be named in a buffer of this size; a longer
// name never named the file the table meant.
const int kMaxVoiceOverPath = 511;

// Ends the program: a fault of the event table, in the named event.
[[noreturn]] void TableFault(const Event& e, const char* fmt, ...) X_PRINTF(2, 3);
void TableFault(const Event& e, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    xString reason;
    reason.FormatV(fmt, args);
    va_end(args);
    x_error("EventManager::ParseEventTable(): in event '%s': %s!\n", e.GetName().Get(), reason.Get());
}

// A locale identifier's text; an empty cell stays empty, so that no action
// is set from it.
xString LocaleText(const xString& id)
{
    if (id == kNoText) return id;
    return xString(xLocaleServer::Instance()->GetLocaleText(id.Get()));
}

// The integer value of the first word of a name (atoi, clamped), 0 when
// the name has no word.
bool IsEventReference(int preconditionType)
{
    return (Event::Precondition::EventRight == preconditionType) ||
           (Event::Precondition::EventWrong == preconditionType) || (Event::Precondition::EventAny == preconditionType);
}

// The building kind a precondition or action names, checked to exist.
void CheckSpecialization(const Event& e, const char* keyword, const xString& key)
{
    if (StructureSpecialization::Find(key) < 0) TableFault(e, "%s names the unknown building kind '%s'", keyword, key.Get());
}

void CheckActions(const Event& e, const xArray<Event::Action>& actions)
{
    typedef Event::Action A;
    for (int i = 0; i < actions.Size(); i++) {
        const A& a = actions[i];
        switch (a.type) {
        case A::Knowledge:
            if ((a.token < A::FirstKnowledgeToken) || (a.token > A::LastKnowledgeToken)) {
                TableFault(e, "knowledge takes a knowledge area, not '%s'", a.argument.Get());
            }
            break;
        case A::Production:
        case A::Demand:
        case A::Price:
            if ((a.token < A::FirstProductToken) || (a.token > A::LastProductToken)) {
                TableFault(e, "production, demand and price take a product, not '%s'", a.argument.Get());
            }
            break;
        case A::GuiBlink: {
            xArray<xString> parts;
            if (2 != a.argument.Tokenize("/", parts)) {
                TableFault(e, "guiblink takes 'window class/widget name', not '%s'", a.argument.Get());
            }
            break;
        }
        case A::EnableLevel:
            if ((a.value < 0) || (a.value >= kNumLevels)) {
                TableFault(e, "enablelevel takes a level 0..%d, not %d", kNumLevels - 1, a.value);
            }
            break;
        case A::Fire: CheckSpecialization(e, "fire", a.argument); break;
        case A::Strike: CheckSpecialization(e, "strike", a.argument); break;
        case A::Blackout: CheckSpecialization(e, "blackout", a.argument); break;
        case A::Deliver:
            if (!GameMaster::Instance()->HasCommunication(a.argument)) {
                TableFault(e, "deliver names the communication '%s', which communication.xml does not define",
                           a.argument.Get());
            }
            break;
        default: break;
        }
    }
}

void CheckPreconditions(const Event& e, StructureFactory* factory)
{
    typedef Event::Precondition P;
    const xArray<P>& pre = e.GetPreconditions();
    for (int i = 0; i < pre.Size(); i++) {
        const P& p = pre[i];
        switch (p.type) {
        case P::Building: {
            CheckSpecialization(e, "building", p.argument);
            int spec = StructureSpecialization::Find(p.argument);
            if (!factory->FindTemplateBySpecialization(spec)) {
                TableFault(e, "building names '%s', which has no template", p.argument.Get());
            }
            break;
        }
        case P::BuildingExists: CheckSpecialization(e, "buildingexists", p.argument); break;
        case P::NoBuilding: CheckSpecialization(e, "nobuilding", p.argument); break;
        default: break;
        }
    }
}

// The building that takes a task of the event's type must be buildable.
void CheckTaskBuilding(const Event& e)
{
    if (!e.IsBuildingTask()) return;
    if (EventManager::FindTaskTemplate(e)) return;
    if (Event::Renaturierung == e.GetType()) {
        TableFault(e, "its task needs a Gaertnerei, which has no template");
    } else {
        // Task types 2..5 go to the research labs of knowledge areas 1..4.
        TableFault(e, "its task needs the research lab of knowledge area %d, which has no template",
                   e.GetType() - Event::Landwirtschaft + 1);
    }
}

// The first worksheet of a shipped table. The game cannot run without its
// tables, so a broken one stops it, with a message that says whether the
// file is missing or what is wrong with the file that is there.
const xXmlTable* OpenShippedTable(std::shared_ptr<const xXmlSpreadSheet>& spreadSheet, const char* caller,
                                  const char* filename)
{
    xString error;
    spreadSheet = ShippedWorkbook(filename, error);
    if (!spreadSheet) {
        if (!xFileServer2::Instance()->FileExists(filename)) {
            x_error("EventManager::%s(): File `%s' could not be found.\n", caller, filename);
        }
        x_error("EventManager::%s(): File `%s' is no readable workbook: %s.\n", caller, filename,
                error.Get());
    }
    if (spreadSheet->NumTables() <= 0) {
        x_error("EventManager::%s(): File `%s' holds no worksheet.\n", caller, filename);
    }
    return spreadSheet->GetTable(0);
}
}

//------------------------------------------------------------------------------
namespace {
// The event table's columns, found once a table instead of once a cell.
const char* const kEventColumns[] = {
    "Year",
    "Delay",
    "Loopcount",
    "Loopdelay",
    "Event Type",
    "KOVAL",
    "Preconditions",
    "Preactions",
    "Positive Effects",
    "Negative Effects",
    "Retries",
    "Vorher Wer",
    "Vorher Ticker",
    "Vorher Sprache",
    "Vorher Voiceover",
    "Danach Positiv Wer",
    "Danach Positiv Ticker",
    "Danach Positiv Sprache",
    "Danach Positiv Voiceover",
    "Danach Negativ Wer",
    "Danach Negativ Ticker",
    "Danach Negativ Sprache",
    "Danach Negativ Voiceover",
    "Event Name",
};
enum EventColumn {
    ColYear,
    ColDelay,
    ColLoopcount,
    ColLoopdelay,
    ColEventType,
    ColKoval,
    ColPreconditions,
    ColPreactions,
    ColPositiveEffects,
    ColNegativeEffects,
    ColRetries,
    ColBeforeWho,
    ColBeforeTicker,
    ColBeforeText,
    ColBeforeVoice,
    ColPositiveWho,
    ColPositiveTicker,
    ColPositiveText,
    ColPositiveVoice,
    ColNegativeWho,
    ColNegativeTicker,
    ColNegativeText,
    ColNegativeVoice,
    ColEventName,
    kNumEventColumns
};
static_assert(sizeof(kEventColumns) / sizeof(kEventColumns[0]) == kNumEventColumns, "a title for every column");

// The cell of the row in the column found before; a column the table lacks
// fails as the look-up by title does.
const xXmlTableCell& Cell(const xXmlTable* table, const int* columns, int row, EventColumn k)
{
    if (columns[k] < 0) x_error("xXmlTable::Cell: invalid column title '%s'!", kEventColumns[k]);
    return table->CellAt(row, columns[k]);
}
} // namespace

namespace {
// The events of the table as its rows read, before any game changed them.
// Every game reads the same table, and turning its rows into events was
// the largest fixed cost of opening a game. The rows are read again when
// the workbook is another (its bytes changed) or the texts may be others:
// another locale server, or one that has learned identifiers since (a
// text missing before may be found now).
struct ParsedEvents {
    std::string filename;
    std::shared_ptr<const xXmlSpreadSheet> book;
    xRef<xLocaleServer> locale;
    int numTexts = -1;
    xArray<Event> events;
};

std::mutex parsedMutex;
int tableReads = 0;

ParsedEvents& Parsed()
{
    // Never destroyed: its reference may outlive the kernel at exit.
    static ParsedEvents* parsed = new ParsedEvents;
    return *parsed;
}

bool IsParsed(const ParsedEvents& p, const char* filename, const xXmlSpreadSheet* book)
{
    xLocaleServer* locale = xLocaleServer::Instance();
    return p.book.get() == book && p.filename == filename && p.locale.isvalid() &&
           p.locale.get_unsafe() == locale && p.numTexts == locale->NumTexts();
}
} // namespace

int EventManager::NumTableReads()
{
    std::lock_guard<std::mutex> lock(parsedMutex);
    return tableReads;
}

void EventManager::ParseEventTable(const char* filename)
{
    x_assert(filename);
    std::shared_ptr<const xXmlSpreadSheet> spreadSheet;
    const xXmlTable* table = OpenShippedTable(spreadSheet, "ParseEventTable", filename);

    {
        std::lock_guard<std::mutex> lock(parsedMutex);
        ParsedEvents& parsed = Parsed();
        if (IsParsed(parsed, filename, spreadSheet.get())) {
            this->events = parsed.events;
            this->IndexEvents();
        } else {
            const int numTexts = xLocaleServer::Instance()->NumTexts();
            tableReads++;
            int columns[kNumEventColumns];
            for (int k = 0; k < kNumEventColumns; k++) columns[k] = table->FindColumn(kEventColumns[k]);
            this->events.Reinit(X_MAX(table->NumRows(), 1), 16);
            this->ClearNameIndex();
            this->ReserveNames(table->NumRows());
            TaskNumbers numbers;
            for (int row = 1; row < table->NumRows(); row++) {
                Event e;
                this->ReadEventRow(table, columns, row, e);
                this->CheckNameAndNumber(e, row, filename, numbers);
                this->events.Append(e);
                this->IndexEvent(this->events.Size() - 1);
                if (e.IsTaskEvent()) numbers.emplace(e.GetNumber(), this->events.Size() - 1);
            }
            // Only a table read to its end is kept (a fault ends the
            // program), with the texts it was read with.
            parsed.filename = filename;
            parsed.book = spreadSheet;
            parsed.locale = xLocaleServer::Instance();
            parsed.numTexts = numTexts;
            parsed.events = this->events;
        }
    }

    this->events.SetFlags(xArray<Event>::DoubleGrowSize);
    StructureFactory* factory = StructureFactory::Instance();
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        const xArray<Event::Precondition>& pre = e.GetPreconditions();
        for (int p = 0; p < pre.Size(); p++) {
            if (IsEventReference(pre[p].type) && !this->FindEvent(pre[p].argument)) {
                x_error("EventManager::ParseEventTabel(): in event '%s': unknown precondition event '%s'\n",
                        e.GetName().Get(), pre[p].argument.Get());
            }
        }
        this->CheckVoiceOverFiles(e, e.GetPreActions());
        this->CheckVoiceOverFiles(e, e.GetPositiveActions());
        this->CheckVoiceOverFiles(e, e.GetNegativeActions());
        CheckPreconditions(e, factory);
        CheckActions(e, e.GetPreActions());
        CheckActions(e, e.GetPositiveActions());
        CheckActions(e, e.GetNegativeActions());
        CheckTaskBuilding(e);
    }
    spreadSheet.reset();
}

// The columns are read in this order on purpose: the column actions
// (picture, ticker, text, audio) override what the effect columns set.
void EventManager::ReadEventRow(const xXmlTable* table, const int* columns, int row, Event& e)
{
    typedef Event::Action A;
    e.SetDate(GameTimeStamp(0.0, Cell(table, columns, row, ColYear).GetInt(), 0, 0));
    e.SetDelay(Cell(table, columns, row, ColDelay).GetFloat());
    int loopCount = Cell(table, columns, row, ColLoopcount).GetInt();
    x_assert(loopCount >= 0);
    e.SetMaxLoopCount(loopCount);
    e.SetLoopCount(loopCount);
    int loopDelay = Cell(table, columns, row, ColLoopdelay).GetInt();
    x_assert(loopDelay >= 0);
    e.SetLoopDelay(loopDelay);
    e.SetType(Event::StringToType(Cell(table, columns, row, ColEventType).GetText()));
    e.SetKovalPage(Cell(table, columns, row, ColKoval).GetInt());
    e.ParsePreconditions(Cell(table, columns, row, ColPreconditions).GetText());
    e.ParsePreActions(Cell(table, columns, row, ColPreactions).GetText());
    e.ParsePositiveActions(Cell(table, columns, row, ColPositiveEffects).GetText());
    e.ParseNegativeActions(Cell(table, columns, row, ColNegativeEffects).GetText());
    e.SetRetries(Cell(table, columns, row, ColRetries).GetInt());
    e.SetPreAction(A::Picture, Cell(table, columns, row, ColBeforeWho).GetText());
    e.SetPreAction(A::Ticker, LocaleText(Cell(table, columns, row, ColBeforeTicker).GetText()));
    e.SetPreAction(A::Text, LocaleText(Cell(table, columns, row, ColBeforeText).GetText()));
    e.SetPreAction(A::Audio, Cell(table, columns, row, ColBeforeVoice).GetText());
    e.SetPositiveAction(A::Picture, Cell(table, columns, row, ColPositiveWho).GetText());
    e.SetPositiveAction(A::Ticker, LocaleText(Cell(table, columns, row, ColPositiveTicker).GetText()));
    e.SetPositiveAction(A::Text, LocaleText(Cell(table, columns, row, ColPositiveText).GetText()));
    e.SetPositiveAction(A::Audio, Cell(table, columns, row, ColPositiveVoice).GetText());
    e.SetNegativeAction(A::Picture, Cell(table, columns, row, ColNegativeWho).GetText());
    e.SetNegativeAction(A::Ticker, LocaleText(Cell(table, columns, row, ColNegativeTicker).GetText()));
    e.SetNegativeAction(A::Text, LocaleText(Cell(table, columns, row, ColNegativeText).GetText()));
    e.SetNegativeAction(A::Audio, Cell(table, columns, row, ColNegativeVoice).GetText());
    // The state string of saved games separates with ',' and '_'.
    e.SetName(Cell(table, columns, row, ColEventName).GetText().ReplaceAll(",", ";").ReplaceAll("_", ";"));

    if (Event::Direkt == e.GetType()) {
        e.SetState(Event::Waiting);
    } else {
        int number = Event::LeadingInt(e.GetName());
        if (number < 1) {
            x_error("EventManager::ParseEventTable(): Invalid task name: '%s' (missing task number)!",
                    e.GetName().Get());
        }
        e.SetNumber(number);
    }
}

// Saved games find events by name and task sets by number: a name they
// cannot carry, or one a second event shares, would leave an event out of
// reach.
void EventManager::CheckNameAndNumber(const Event& e, int row, const char* filename, const TaskNumbers& numbers)
{
    const char* name = e.GetName().Get();
    if (e.GetName().IsEmpty() || (e.GetName() == kNoText)) {
        x_error("EventManager::ParseEventTable(): `%s' row %d: the event has no name!\n", filename, row);
    }
    if ((e.GetName().FindChar('(') >= 0) || (e.GetName().FindChar(')') >= 0)) {
        x_error("EventManager::ParseEventTable(): `%s' row %d: the name of event '%s' holds '(' or ')', which saved "
                "games cannot carry!\n",
                filename, row, name);
    }
    if (this->FindEvent(e.GetName())) {
        x_error("EventManager::ParseEventTable(): `%s' row %d: the name '%s' is taken by an earlier event!\n",
                filename, row, name);
    }
    if (e.IsTaskEvent()) {
        const auto found = numbers.find(e.GetNumber());
        if (found != numbers.end()) {
            const Event* other = &this->events[found->second];
            x_error("EventManager::ParseEventTable(): `%s' row %d: event '%s' has the task number %d of event '%s'!\n",
                    filename, row, name, e.GetNumber(), other->GetName().Get());
        }
    }
}

void EventManager::CheckVoiceOverFiles(const Event& e, const xArray<Event::Action>& actions)
{
    xFileServer2* fs = xFileServer2::Instance();
    for (int i = 0; i < actions.Size(); i++) {
        if (Event::Action::Audio != actions[i].type) continue;
        xString file("sound:");
        file += actions[i].argument;
        file += ".wav";
        if (file.Length() > kMaxVoiceOverPath) {
            TableFault(e, "the voice-over file name '%s' is longer than %d characters", file.Get(), kMaxVoiceOverPath);
        }
        if (!fs->FileExists(file.Get())) {
            x_error("Invalid voice over file '%s' in event '%s'!", file.Get(), e.GetName().Get());
        }
    }
}

//------------------------------------------------------------------------------
//  task sets

bool EventManager::LoadTaskSets()
{
    if (this->taskSetsLoaded) return true;
    this->LoadLevelTaskSet();
    this->LoadSelectTaskSet();
    this->CheckEventIntegrity();
    this->ComputeKnowledgeTotals();
    this->taskSetsLoaded = true;
    return true;
}

void EventManager::LoadTaskSet(const char* caller, int setNumber)
{
    xString title;
    title.Format("Set %d", setNumber);
    std::shared_ptr<const xXmlSpreadSheet> spreadSheet;
    const xXmlTable* table = OpenShippedTable(spreadSheet, caller, kTaskSets);
    // The first task event of each number, found once for the whole set.
    TaskNumbers numbers;
    for (int i = 0; i < this->events.Size(); i++) {
        if (this->events[i].IsTaskEvent()) numbers.emplace(this->events[i].GetNumber(), i);
    }
    for (int row = 1; row < table->NumRows(); row++) {
        int number = table->Cell(row, title.Get()).GetInt();
        if (0 == number) continue;
        const auto found = numbers.find(number);
        Event* e = (found != numbers.end()) ? &this->events[found->second] : nullptr;
        if (!e) {
            x_error("EventManager::%s(): File '%s', set '%s':\nevent with number '%d' not defined in main event table!",
                    caller, kTaskSets, title.Get(), number);
        }
        e->SetState(Event::Waiting);
    }
    spreadSheet.reset();
}

bool EventManager::LevelHasEvents()
{
    // A Direkt event that waits for no other event is on in every level.
    for (int i = 0; i < this->events.Size(); i++) {
        const Event& e = this->events[i];
        if (e.IsTaskEvent()) continue;
        bool waitsForEvent = false;
        const xArray<Event::Precondition>& pre = e.GetPreconditions();
        for (int p = 0; p < pre.Size(); p++) waitsForEvent = waitsForEvent || IsEventReference(pre[p].type);
        if (!waitsForEvent) return true;
    }
    // The level's own task set is played whatever select task set is drawn.
    if (!GameMaster::HasInstance()) return false;
    xString title;
    title.Format("Set %d", GameMaster::Instance()->GetLevelTaskset());
    std::shared_ptr<const xXmlSpreadSheet> spreadSheet;
    const xXmlTable* table = OpenShippedTable(spreadSheet, "LevelHasEvents", kTaskSets);
    const int column = table->FindColumn(title.Get());
    if (column < 0) return false;
    for (int row = 1; row < table->NumRows(); row++) {
        const int number = table->CellAt(row, column).GetInt();
        if ((0 != number) && this->FindEventByNumber(number)) return true;
    }
    return false;
}

bool EventManager::LoadLevelTaskSet()
{
    this->LoadTaskSet("LoadLevelTaskSet", GameMaster::Instance()->GetLevelTaskset());
    return true;
}

int EventManager::ChooseSelectTaskSet()
{
    GameMaster* gm = GameMaster::Instance();
    const int forced = this->host ? this->host->GetForcedSelectTaskSet() : -1;
    const int count = gm->GetNumSelectTaskSets();
    if (forced < 1) {
        // Nothing to draw from: the level plays its level task set alone.
        if (0 == count) {
            x_printf("EventManager::LoadSelectTaskSet(): level #%d has no select task set; none is loaded\n",
                     gm->GetCurrentLevel());
            return -1;
        }
        x_srand(seedClock());
        return x_rand() % count;
    }
    if (forced > count) {
        x_error("EventManager: select taskset #'%i' does not exist for current level #'%i', level only has '%i' "
                "select tasksets.\n",
                forced, gm->GetCurrentLevel(), count);
    }
    return forced - 1;
}

bool EventManager::LoadSelectTaskSet()
{
    int index = this->ChooseSelectTaskSet();
    if (index >= 0) this->LoadTaskSet("LoadSelectTaskSet", GameMaster::Instance()->GetSelectTaskSet(index));
    return true;
}

bool EventManager::CheckEventIntegrity()
{
    GameMaster* gm = GameMaster::Instance();
    for (int i = 0; i < this->events.Size(); i++) {
        Event& e = this->events[i];
        if (Event::Inactive == e.GetState()) continue;
        const xArray<Event::Precondition>& pre = e.GetPreconditions();
        for (int p = 0; p < pre.Size(); p++) {
            const Event::Precondition& c = pre[p];
            if (IsEventReference(c.type)) {
                const Event* other = this->FindEvent(c.argument);
                x_assert(other);
                if (Event::Inactive != other->GetState()) continue;
                // A Direkt event belongs to every level; one that waits for
                // an event this level did not draw simply stays off.
                if (!e.IsTaskEvent()) {
                    e.SetState(Event::Inactive);
                } else {
                    x_error("EventManager::CheckEventIntegrity(): event '%s' depends on event '%s' which is not defined "
                            "in current loaded sets!\n",
                            e.GetName().Get(), c.argument.Get());
                }
            } else if (Event::Precondition::Communication == c.type) {
                if (!gm->HasCommunication(c.argument)) {
                    x_error("EventManager::CheckEventIntegrity(): event '%s' requires communication '%s' which does not "
                            "exists in communication.xml!",
                            e.GetName().Get(), c.argument.Get());
                }
            }
        }
    }
    return true;
}
