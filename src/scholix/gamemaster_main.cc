//------------------------------------------------------------------------------
//  GameMaster: construction, global and level settings, wages paid, the
//  display calendar and the cheated mark.
//------------------------------------------------------------------------------
#include "scholix/gamemaster.h"
#include "scholix/gametime.h"
#include "scholix/population.h"
#include "scholix/product.h"
#include "scholix/knowledge.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "xml/xxmlspreadsheet.h"
#include <cmath>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(GameMaster, "xroot");

GameMaster* GameMaster::Singleton = 0;
// The checksum list is static and shared. SetDataFileList must run before a GameMaster is
// constructed for its list to be checked; without one, a default-built table is checked.
const CrcTableEntry* GameMaster::dataFileList = 0;
int GameMaster::numDataFiles = 0;

// These defaults, such as both wages at 25, hold until ParseGlobalSettings or the setters replace
// them. The per-product, per-knowledge and export arrays are sized by their counts and filled
// below.
GameMaster::GameMaster()
    : productVisualizationsLoaded(false), productVisualizations(Product::NumProducts), currentWage(25),
      lastPayedWage(25), exportTransports(NumExportTransports), productionFactor(0.1f), maintenanceDays(30),
      wageDays(30), statisticSnapshotDays(120), residenceQuality(0), residenceUpgradeFactor(0.0f),
      residenceDowngradeFactor(0.0f), administrationUpgradeFactor(0.0f), eventFireIntervall(1),
      badSnapshotsPerWarning(0), cheated(false), dataModified(false), knowledge(Knowledge::NumKnowledgeTypes),
      productionChange(Product::NumProducts), demandChange(Product::NumProducts), priceChange(Product::NumProducts),
      availableCommunicationsByCategorie(NumCommunicationCategories), unreadByCategorie(NumCommunicationCategories),
      unreadGlobal(0, 16), communications(0, 16), communicationsLoaded(false), pricesLoaded(false),
      productDescs(0, 16), wages(0, 16), levelSettingsLoaded(false), currentLevel(0), levels(0, 1),
      startYear(GameTime::InternalGameStartYear)
{
    // Only one GameMaster may exist; Instance asserts that it has been created.
    x_assert(0 == Singleton);
    Singleton = this;

    this->exportTransports.Fill(false);
    this->knowledge.Fill(0);
    this->productionChange.Fill(0);
    this->demandChange.Fill(0);
    this->priceChange.Fill(0);

    // The data files are checked before any table is loaded.
    CrcTable crcTable = dataFileList ? CrcTable(dataFileList, numDataFiles) : CrcTable();
    crcTable.Check(xFileServer2::Instance());
    // dataModified records whether the check found a listed file changed; it is set only here, at
    // construction.
    this->dataModified = crcTable.IsModified();
}

GameMaster::~GameMaster()
{
    x_assert(Singleton);
    Singleton = 0;
}

GameMaster* GameMaster::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

void GameMaster::SetDataFileList(const CrcTableEntry* entries, int num)
{
    // A null list is allowed only with a count of 0.
    x_assert((num >= 0) && (entries || (0 == num)));
    dataFileList = entries;
    numDataFiles = num;
}

//------------------------------------------------------------------------------
//  global settings

void GameMaster::LoadGlobalSettings(const xString& filename)
{
    x_assert(!filename.IsEmpty());
    // A second load first unloads the previous table, so the settings are replaced, not merged; a
    // failed load is reported through x_error.
    if (this->globalSettings.IsLoaded()) {
        this->globalSettings.Unload();
    }
    if (!this->globalSettings.Load(filename)) {
        x_error("GameMaster::LoadGlobalSettings(): File `%s' could not be loaded.\n", filename.Get());
    }
}

void GameMaster::SetProductionFactor(float f)
{
    // The setters reject out-of-range values by assertion: the factor and the day counts must be
    // positive, and warnings per snapshot and event intervals must be at least 1.
    x_assert(f > 0.0f);
    this->productionFactor = f;
}

void GameMaster::SetMaintenanceDays(int v)
{
    x_assert(v > 0);
    this->maintenanceDays = v;
}

void GameMaster::SetWageDays(int v)
{
    x_assert(v > 0);
    this->wageDays = v;
}

void GameMaster::SetStatisticSnapshotDays(int d)
{
    x_assert(d > 0);
    this->statisticSnapshotDays = d;
}

void GameMaster::SetBadSnapshotsPerWarning(int v)
{
    x_assert(v >= 1);
    this->badSnapshotsPerWarning = v;
}

void GameMaster::SetEventFireIntervall(int v)
{
    x_assert(v >= 1);
    this->eventFireIntervall = v;
}

namespace {
enum GlobalSetting {
    ProductionFactor,
    DayTimeInSeconds,
    PopulationUpdateDays,
    PopulationMaxChange,
    MaintenanceDays,
    WageDays,
    StatisticSnapshotDays,
    ResidenceUpgradeFactor,
    ResidenceDowngradeFactor,
    AdministrationUpgradeFactor,
    BadSnapshotsPerWarning,
    EventFireIntervall,
    NumGlobalSettings
};

// In table order: the first name that matches applies.
const char* const kGlobalSettingNames[NumGlobalSettings] = {
    "ProductionFactor",       "DayTimeInSeconds",         "PopulationUpdateDays",        "PopulationMaxChange",
    "MaintenanceDays",        "WageDays",                 "StatisticSnapshotDays",       "ResidenceUpgradeFactor",
    "ResidenceDowngradeFactor", "AdministrationUpgradeFactor", "BadSnapshotsPerWarning", "EventFireIntervall",
};
}

void GameMaster::ParseGlobalSettings()
{
    // Requires LoadGlobalSettings first, and the game time and population instances must exist,
    // because some settings go to them.
    x_assert(this->GlobalSettingsLoaded());
    const XmlTable& table = this->globalSettings;
    const char* filename = table.GetFilename().Get();
    // Every row needs a name and a value cell.
    if (table.Width() < 2) {
        x_error("GameMaster::ParseGlobalSettings(): the table '%s' has %d column(s); it needs a name and a value "
                "column!\n",
                filename, table.Width());
    }
    // Row 0 is skipped as the header; column 0 holds the setting name and column 1 its value.
    for (int i = 1; i < table.Height(); i++) {
        const xString& name = table.GetString(i, 0);
        int setting = 0;
        // A linear search through the names: "WageDays" stops at index 5 and calls SetWageDays. A
        // name matching none leaves setting at NumGlobalSettings and reaches the default error. A
        // name given twice is applied twice, and the later row wins.
        while ((setting < NumGlobalSettings) && (name != kGlobalSettingNames[setting])) {
            setting++;
        }
        switch (setting) {
        case ProductionFactor: this->SetProductionFactor(table.GetFloat(i, 1)); break;
        case DayTimeInSeconds: {
            float v = table.GetFloat(i, 1);
            // A tiny day makes one frame run thousands of days: the game
            // would seem to hang.
            if (!(v >= GameTime::MinDayInReal)) {
                x_error("GameMaster::ParseGlobalSettings(): DayTimeInSeconds in '%s' is %g; a game day lasts at "
                        "least %g seconds!\n",
                        filename, v, GameTime::MinDayInReal);
            }
            GameTime::Instance()->SetDayInReal(v);
            break;
        }
        case PopulationUpdateDays: Population::Instance()->SetUpdateDays(table.GetInt(i, 1)); break;
        case PopulationMaxChange: Population::Instance()->SetMaxChange(table.GetFloat(i, 1)); break;
        case MaintenanceDays: this->SetMaintenanceDays(table.GetInt(i, 1)); break;
        case WageDays: this->SetWageDays(table.GetInt(i, 1)); break;
        case StatisticSnapshotDays: this->SetStatisticSnapshotDays(table.GetInt(i, 1)); break;
        case ResidenceUpgradeFactor: this->SetResidenceUpgradeFactor(table.GetFloat(i, 1)); break;
        case ResidenceDowngradeFactor: this->SetResidenceDowngradeFactor(table.GetFloat(i, 1)); break;
        case AdministrationUpgradeFactor: this->SetAdministrationUpgradeFactor(table.GetFloat(i, 1)); break;
        case BadSnapshotsPerWarning: this->SetBadSnapshotsPerWarning(table.GetInt(i, 1)); break;
        case EventFireIntervall: this->SetEventFireIntervall(table.GetInt(i, 1)); break;
        default: x_error("Unknown attribute name in '%s': %s!", filename, name.Get());
        }
    }
}

//------------------------------------------------------------------------------
//  level settings

bool GameMaster::LoadLevelSettings(const xString& filename)
{
    x_assert(!filename.IsEmpty());
    // Reloading discards the earlier levels and resets the current level to 0.
    if (this->levelSettingsLoaded) {
        this->levels.Clear();
        this->currentLevel = 0;
        this->levelSettingsLoaded = false;
    }

    xXmlSpreadSheet xmlSpreadSheet;
    xmlSpreadSheet.SetFilename(filename.Get());
    // A missing file is reported through x_error; only the spreadsheet's first table is read.
    if (!xmlSpreadSheet.Open()) {
        x_error("GameMaster::LoadLevelSettings(): File `%s' could not be found.\n", filename.Get());
    }
    x_assert(xmlSpreadSheet.NumTables() > 0);
    const xXmlTable* table = xmlSpreadSheet.GetTable(0);

    // Row 0 is the header. Each further row becomes one level, in row order, so a level's index is
    // its row number minus one.
    for (int row = 1; row < table->NumRows(); row++) {
        LevelSettings settings;
        settings.level = table->Cell(row, "Level").GetInt();
        settings.levelTaskset = table->Cell(row, "LevelTaskset").GetInt();
        // The numbered columns end at the first missing number.
        for (int n = 1;; n++) {
            xString title;
            title.Format("SelectTaskset%d", n);
            int column = table->FindColumn(title.Get());
            if (column < 0) {
                break;
            }
            settings.selectTasksets.Append(table->CellAt(row, column).GetInt());
        }
        settings.reNaFlaeche = table->Cell(row, "ReNaFlaeche").GetText();
        const xString& limit = table->Cell(row, "TecTreeLimit").GetText();
        // The spreadsheet marks an empty cell so.
        if (limit != "<invalid>") {
            settings.tecTreeLimit = limit;
        }
        this->levels.Append(settings);
    }

    this->levelSettingsLoaded = true;
    xmlSpreadSheet.Close();
    // Errors go through x_error, so every return here gives true.
    return true;
}

void GameMaster::SetCurrentLevel(int level)
{
    // The current level must index a loaded level; LoadLevelSettings resets it to 0.
    x_assert(level >= 0 && level < this->GetNumLevels());
    this->currentLevel = level;
}

// Every level getter below reads the entry chosen by SetCurrentLevel, so the level settings must
// be loaded first.
const GameMaster::LevelSettings& GameMaster::CurrentLevelSettings() const
{
    x_assert(this->currentLevel >= 0 && this->currentLevel < this->GetNumLevels());
    return this->levels[this->currentLevel];
}

int GameMaster::GetLevelTaskset() const
{
    return this->CurrentLevelSettings().levelTaskset;
}

int GameMaster::GetNumSelectTaskSets() const
{
    return this->CurrentLevelSettings().selectTasksets.Size();
}

int GameMaster::GetSelectTaskSet(int i) const
{
    x_assert(i >= 0 && i < this->GetNumSelectTaskSets());
    return this->CurrentLevelSettings().selectTasksets[i];
}

const xString& GameMaster::GetReNaAreaName() const
{
    return this->CurrentLevelSettings().reNaFlaeche;
}

const xString& GameMaster::GetTechTreeLimit() const
{
    return this->CurrentLevelSettings().tecTreeLimit;
}

//------------------------------------------------------------------------------
//  wages paid

void GameMaster::SetCurrentWage(int v)
{
    // Wages are never negative; both the setters and the getters assert it.
    x_assert(v >= 0);
    this->currentWage = v;
}

int GameMaster::GetCurrentWage() const
{
    x_assert(currentWage >= 0);
    return this->currentWage;
}

void GameMaster::SetLastPayedWage(int v)
{
    x_assert(v >= 0);
    this->lastPayedWage = v;
}

int GameMaster::GetLastPayedWage() const
{
    x_assert(lastPayedWage >= 0);
    return this->lastPayedWage;
}

//------------------------------------------------------------------------------
//  display calendar

void GameMaster::SetStartYear(int startYear)
{
    // Game::TryLoad sets this on each load; it is the year the display calendar begins with.
    x_assert(startYear >= 0);
    this->startYear = startYear;
}

GameTimeStamp GameMaster::InternalToDisplayDate(const GameTimeStamp& intern) const
{
    // The internal start year becomes year 0. The day count is then divided by 12 and rounded to
    // nearest, halves up: 30 days give 2.5 + 0.5 = 3, and 29 days give about 2.42 + 0.5, floored
    // to 2.
    GameTimeStamp date(intern);
    x_assert(intern.GetYear() >= GameTime::InternalGameStartYear);
    date.SetYear(date.GetYear() - GameTime::InternalGameStartYear);
    // The twelfth is a single-precision constant and the rounded result is
    // stored as a float before it is truncated.
    const float twelfth = 1.0f / 12.0f;
    float rounded = (float)floor(date.GetDayCount() * twelfth + 0.5);
    int dayCount = (int)rounded;

    GameTimeStamp display;
    display.SetDayCount(dayCount);
    // SetDayCount lays out the rounded count from a default stamp, and startYear is then added to
    // the year it produces.
    display.SetYear(display.GetYear() + this->startYear);
    return display;
}

//------------------------------------------------------------------------------
//  prices and export flags

bool GameMaster::IsMarketable(int type) const
{
    x_assert(this->PricesLoaded());
    PriceDescription desc;
    // A product type with no price entry counts as not marketable.
    if (!this->productDescs.Find(type, desc)) {
        return false;
    }
    return desc.marketable;
}

bool GameMaster::GetExportTransport(int type) const
{
    // Export flags exist for transport indices 0 to NumExportTransports - 1, and each is false
    // until set.
    x_assert(type >= 0 && type < NumExportTransports);
    return this->exportTransports[type];
}
