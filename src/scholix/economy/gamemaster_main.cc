//------------------------------------------------------------------------------
//  GameMaster: construction, global and level settings, wages paid, the
//  display calendar, the cheated mark, prices and wages, export flags,
//  communications, product visualisations and the state text.
//------------------------------------------------------------------------------
#include "scholix/economy/saturate.h"
#include "scholix/economy/gamemaster.h"
#include "scholix/economy/statistichistory.h"
#include "scholix/economy/gametime.h"
#include "scholix/economy/populationrules.h"
#include "scholix/economy/product.h"
#include "scholix/economy/knowledge.h"
#include "scholix/economy/ticker.h"
#include "gameutil/audioplayer.h"
#include "koval/xkovalserver.h"
#include "locale/xlocaleserver.h"
#include "kernel/xkernelserver.h"
#include "kernel/xfileserver2.h"
#include "xml/xxmlspreadsheet.h"
#include "scholix/economy/shippedtables.h"
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(GameMaster, "xroot");

GameMaster* GameMaster::Singleton = 0;
const CrcTableEntry* GameMaster::dataFileList = 0;
int GameMaster::numDataFiles = 0;

// Per-product changes, knowledge and the export flags all start at 0 or false, and the wages start
// at 25. Before any table is read, the data files are checked against their checksums. The list
// set by SetDataFileList is used, or the shipped entries when none was set, and the result is kept
// in dataModified.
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
    x_assert(0 == Singleton);
    Singleton = this;

    this->exportTransports.Fill(false);
    this->knowledge.Fill(0);
    this->productionChange.Fill(0);
    this->demandChange.Fill(0);
    this->priceChange.Fill(0);

    // The data files are checked before any table is loaded.
    CrcTable crcTable = dataFileList ? CrcTable(dataFileList, numDataFiles) : CrcTable();
    // A file that is missing or whose checksum differs marks the table modified.
    crcTable.Check(xFileServer2::Instance());
    this->dataModified = crcTable.IsModified();
}

GameMaster::~GameMaster()
{
    x_assert(Singleton);
    Singleton = 0;
}

// Only GameMasters constructed after this call read the list. The pointer is stored without
// copying, so the entries must outlive that construction.
void GameMaster::SetDataFileList(const CrcTableEntry* entries, int num)
{
    x_assert((num >= 0) && (entries || (0 == num)));
    dataFileList = entries;
    numDataFiles = num;
}

//------------------------------------------------------------------------------
//  global settings

void GameMaster::LoadGlobalSettings(const xString& filename)
{
    x_assert(!filename.IsEmpty());
    // Loading again replaces the settings loaded before. A failed load is fatal and reports the
    // table's own error text.
    if (this->globalSettings.IsLoaded()) {
        this->globalSettings.Unload();
    }
    if (!this->globalSettings.Load(filename)) {
        x_error("GameMaster::LoadGlobalSettings(): File `%s' could not be loaded: %s.\n", filename.Get(),
                this->globalSettings.GetError().Get());
    }
}

// The setters below assert their lower bounds, so a value below the bound in the settings table
// fails that assertion while it is parsed.
void GameMaster::SetProductionFactor(float f)
{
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
// The order must match kGlobalSettingNames, because ParseGlobalSettings uses a name's position in
// that table as a case of this enum. NumGlobalSettings also stands for "no name matched".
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

// The population keeps the two rules of its growth.
static PopulationRules* ThePopulationRules()
{
    // Population settings go to the current PopulationRules object, which has to exist before the
    // settings table is parsed.
    PopulationRules* rules = PopulationRules::Current();
    x_assert(rules);
    return rules;
}

// Each row after the header names a setting in its first cell and holds the value in its second.
// The value is read as a float or an int, depending on the setting. Rows are applied in table
// order, so a name given twice keeps its last value.
void GameMaster::ParseGlobalSettings()
{
    x_assert(this->GlobalSettingsLoaded());
    const XmlTable& table = this->globalSettings;
    const char* filename = table.GetFilename().Get();
    // Every row needs a name and a value cell.
    if (table.Width() < 2) {
        x_error("GameMaster::ParseGlobalSettings(): the table '%s' has %d column(s); it needs a name and a value "
                "column!\n",
                filename, table.Width());
    }
    // Row 0 holds the column titles.
    for (int i = 1; i < table.Height(); i++) {
        const xString& name = table.GetString(i, 0);
        int setting = 0;
        // A name found nowhere leaves setting at NumGlobalSettings, which lands in the default
        // case.
        while ((setting < NumGlobalSettings) && (name != kGlobalSettingNames[setting])) {
            setting++;
        }
        switch (setting) {
        case ProductionFactor: this->SetProductionFactor(table.GetFloat(i, 1)); break;
        case DayTimeInSeconds: {
            // The negated comparison below also rejects NaN, which would fail any plain "less
            // than" test.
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
        case PopulationUpdateDays: ThePopulationRules()->SetUpdateDays(table.GetInt(i, 1)); break;
        case PopulationMaxChange: ThePopulationRules()->SetMaxChange(table.GetFloat(i, 1)); break;
        case MaintenanceDays: this->SetMaintenanceDays(table.GetInt(i, 1)); break;
        case WageDays: this->SetWageDays(table.GetInt(i, 1)); break;
        case StatisticSnapshotDays: this->SetStatisticSnapshotDays(table.GetInt(i, 1)); break;
        case ResidenceUpgradeFactor: this->SetResidenceUpgradeFactor(table.GetFloat(i, 1)); break;
        case ResidenceDowngradeFactor: this->SetResidenceDowngradeFactor(table.GetFloat(i, 1)); break;
        case AdministrationUpgradeFactor: this->SetAdministrationUpgradeFactor(table.GetFloat(i, 1)); break;
        case BadSnapshotsPerWarning: this->SetBadSnapshotsPerWarning(table.GetInt(i, 1)); break;
        case EventFireIntervall: this->SetEventFireIntervall(table.GetInt(i, 1)); break;
        // An unknown name is fatal; the message names the file and the name.
        default: x_error("Unknown attribute name in '%s': %s!", filename, name.Get());
        }
    }
}

namespace {
// The first table of a shipped workbook; a workbook that cannot be read
// ends the program with a message naming the loader and the file, and
// saying whether the file is missing or what is wrong with it.
const xXmlTable* OpenFirstTable(std::shared_ptr<const xXmlSpreadSheet>& xmlSpreadSheet, const xString& filename,
                                const char* loader)
{
    xString error;
    // The workbook comes back through xmlSpreadSheet, so the caller keeps it while reading the
    // table this returns.
    xmlSpreadSheet = ShippedWorkbook(filename.Get(), error);
    if (!xmlSpreadSheet) {
        // Whether the file exists is checked only after a failure, to tell a missing file apart
        // from one that cannot be read.
        if (!xFileServer2::Instance()->FileExists(filename.Get())) {
            x_error("GameMaster::%s(): File `%s' could not be found.\n", loader, filename.Get());
        }
        x_error("GameMaster::%s(): File `%s' is no readable workbook: %s.\n", loader, filename.Get(), error.Get());
    }
    if (xmlSpreadSheet->NumTables() <= 0) {
        x_error("GameMaster::%s(): File `%s' holds no worksheet.\n", loader, filename.Get());
    }
    return xmlSpreadSheet->GetTable(0);
}
}

//------------------------------------------------------------------------------
//  level settings

bool GameMaster::LoadLevelSettings(const xString& filename)
{
    x_assert(!filename.IsEmpty());
    // Loading again drops the earlier levels and resets the current level to 0.
    if (this->levelSettingsLoaded) {
        this->levels.Clear();
        this->currentLevel = 0;
        this->levelSettingsLoaded = false;
    }

    std::shared_ptr<const xXmlSpreadSheet> xmlSpreadSheet;
    const xXmlTable* table = OpenFirstTable(xmlSpreadSheet, filename, "LoadLevelSettings");

    // Each row after the header becomes one level. Levels are numbered by their row order, not by
    // the Level cell.
    for (int row = 1; row < table->NumRows(); row++) {
        LevelSettings settings;
        settings.level = table->Cell(row, "Level").GetInt();
        settings.levelTaskset = table->Cell(row, "LevelTaskset").GetInt();
        // The numbered columns end at the first missing number.
        for (int n = 1;; n++) {
            xString title;
            // For example, columns SelectTaskset1, SelectTaskset2 and SelectTaskset4 give two
            // entries, because the search ends at the missing 3.
            title.Format("SelectTaskset%d", n);
            int column = table->FindColumn(title.Get());
            if (column < 0) {
                break;
            }
            settings.selectTasksets.Append(table->CellAt(row, column).GetInt());
        }
        // The spreadsheet marks an empty cell "<invalid>": a level without
        // an area or a limit keeps an empty name.
        const xString& area = table->Cell(row, "ReNaFlaeche").GetText();
        if (area != "<invalid>") {
            settings.reNaFlaeche = area;
        }
        const xString& limit = table->Cell(row, "TecTreeLimit").GetText();
        if (limit != "<invalid>") {
            settings.tecTreeLimit = limit;
        }
        this->levels.Append(settings);
    }

    this->levelSettingsLoaded = true;
    // The workbook is let go once every row has been copied into levels.
    xmlSpreadSheet.reset();
    // Every failure inside is fatal, so when this returns, it returns true.
    return true;
}

void GameMaster::SetCurrentLevel(int level)
{
    // The level is an index into the loaded rows, so level settings must be loaded first.
    x_assert(level >= 0 && level < this->GetNumLevels());
    this->currentLevel = level;
}

const GameMaster::LevelSettings& GameMaster::CurrentLevelSettings() const
{
    // Every accessor for the current level goes through this, so each of them needs loaded level
    // settings.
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
    x_assert(startYear >= 0);
    this->startYear = startYear;
}

// Moves the year so the internal start year becomes 0, then divides the day count by 12, rounding
// to the nearest whole day. For example, 30 days give floor(2.5 + 0.5) = 3. The year that this day
// count yields is then moved by startYear.
GameTimeStamp GameMaster::InternalToDisplayDate(const GameTimeStamp& intern) const
{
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
    display.SetYear(display.GetYear() + this->startYear);
    return display;
}

//------------------------------------------------------------------------------
//  prices, wages and export flags

void GameMaster::LoadPrices(const xString& filename)
{
    // The table has a Year column and, for each priced product, a column titled with the product's
    // name that holds the price. The quantity column comes right after it, and its row-0 cell 'JA'
    // marks the product as marketable. A product with no column gets no description.
    x_assert(!this->pricesLoaded);
    x_assert(!filename.IsEmpty());
    std::shared_ptr<const xXmlSpreadSheet> xmlSpreadSheet;
    const xXmlTable* table = OpenFirstTable(xmlSpreadSheet, filename, "LoadPrices");
    int numCols = table->NumColumns();
    int numRows = table->NumRows();

    int yearColIndex = table->FindColumn("Year");
    x_assert2(yearColIndex >= 0, "The format of the price table defines that there must be a ('Year') column!");

    for (int type = 0; type < Product::NumProducts; type++) {
        int productPriceCol = table->FindColumn(Product::TypeToString(type));
        if (productPriceCol < 0) {
            continue;
        }
        // The quantity column has to exist to the right of the price column.
        x_assert(productPriceCol + 1 < numCols);
        PriceDescription pDesc;
        pDesc.marketable = (table->CellAt(0, productPriceCol + 1).GetText() == "JA");
        for (int row = 1; row < numRows; row++) {
            ProductPrice price;
            price.price = table->CellAt(row, productPriceCol).GetInt();
            price.quantity = table->CellAt(row, productPriceCol + 1).GetInt();
            // Each row keys its price and quantity by the year in the same row.
            pDesc.productPrice.Add(table->CellAt(row, yearColIndex).GetInt(), price);
        }
        x_assert(pDesc.productPrice.Size() > 0);
        this->productDescs.Add(type, pDesc);
    }
    x_assert(this->productDescs.Size() > 0);

    int wageColIndex = table->FindColumn("Lohn");
    x_assert2(wageColIndex >= 0, "The format of the price table defines that there must be a wage ('Lohn') column!");
    // The cached wage of GetStandardWage is dropped, since it came from the wage table being
    // loaded here.
    this->wageKnown = false;
    for (int row = 1; row < numRows; row++) {
        this->wages.Add(table->CellAt(row, yearColIndex).GetInt(), table->CellAt(row, wageColIndex).GetInt());
    }
    x_assert(this->wages.Size() > 0);

    this->pricesLoaded = true;
    xmlSpreadSheet.reset();
}

bool GameMaster::HasPriceFor(int type) const
{
    x_assert(this->PricesLoaded());
    return this->productDescs.FindIndex(type) >= 0;
}

bool GameMaster::IsMarketable(int type) const
{
    x_assert(this->PricesLoaded());
    int i = this->productDescs.FindIndex(type);
    // A product with no price description counts as not marketable, rather than being an error.
    return (i >= 0) && this->productDescs.GetElementAt(i).marketable;
}

const GameMaster::PriceDescription& GameMaster::PriceDesc(int type) const
{
    // PriceDesc asserts that the product has a price description, so callers check HasPriceFor
    // first.
    int i = this->productDescs.FindIndex(type);
    bool success = (i >= 0);
    x_assert(success);
    return this->productDescs.GetElementAt(i);
}

const GameMaster::ProductPrice& GameMaster::PriceInYear(int type, int year) const
{
    const xKeyArray<ProductPrice>& prices = this->PriceDesc(type).productPrice;
    // FindIndex matches only an exact year. Any year the table does not list, including a gap or a
    // year past the end, gets the last element.
    int i = prices.FindIndex(year);
    // Years before the first listed year also take the highest year's
    // values.
    if (i < 0) {
        i = prices.Size() - 1;
    }
    return prices.GetElementAt(i);
}

int GameMaster::GetPrice(int type, int year) const
{
    return this->PriceInYear(type, year).price;
}

// Each export transport that is switched on adds 25 percent of the table quantity, rounded to the
// nearest whole number. demandChange from the state text is added last. For example, two flags and
// a quantity of 10 give a rise of 5, so the demand is 15 plus demandChange.
int GameMaster::GetDemand(int type, int year) const
{
    x_assert(this->PricesLoaded());
    x_assert(HasPriceFor(type));
    int percent = 0;
    for (int i = 0; i < NumExportTransports; i++) {
        if (this->exportTransports[i]) {
            percent += 25;
        }
    }
    int q = this->PriceInYear(type, year).quantity;
    // The hundredth is the single-precision constant, widened: with one
    // flag and a quantity of 2 the rise stays just below 1 and rounds to
    // 0, where a product formed in single precision would give 1.
    const float hundredth = 0.01f;
    int rise = (int)floor((double)percent * (double)hundredth * (double)q + 0.5);
    return x_satadd(x_satadd(q, rise), this->demandChange[type]);
}

int GameMaster::GetCurrentPrice(int type) const
{
    x_assert(this->PricesLoaded());
    x_assert(HasPriceFor(type));
    return this->GetPrice(type, GameTime::Instance()->GetYear());
}

int GameMaster::GetCurrentDemand(int type) const
{
    return this->GetDemand(type, GameTime::Instance()->GetYear());
}

// A product that sold more in the newest snapshot than is demanded now
// earns 0.9 times the share of the demand in the sales, at least 1.
int GameMaster::GetSellingPrice(int type) const
{
    x_assert(this->PricesLoaded());
    x_assert(HasPriceFor(type));
    // The base is the current year's table price plus priceChange from the state text.
    int p = x_satadd(this->GetCurrentPrice(type), this->priceChange[type]);
    int d = this->GetCurrentDemand(type);
    // A demand of 0 or less counts as 1. Any sale then exceeds the demand, and the price drops in
    // proportion.
    if (d <= 0) d = 1;
    const StatisticHistory* history = StatisticHistory::Current();
    // With no history, or no snapshot yet, the adjusted table price is returned unchanged.
    if (!history || (0 == history->GetNumSnapshots())) return p;
    const StatisticSnapshot& newest = history->GetLastSnapshot();
    int s = newest.HasProductBeenSold(type) ? newest.GetSoldProduct(type).GetQuantity() : 0;
    // For example, price 100, demand 10 and sales 20 give 10 / 20 * 0.9 * 100 = 45.
    if (s > d) {
        // The single-precision factor, widened, as the price was always made.
        const float factor = 0.9f;
        p = (int)((double)d / (double)s * (double)factor * (double)p);
        if (0 == p) p = 1;
    }
    return p;
}

int GameMaster::GetStandardWage() const
{
    x_assert(this->PricesLoaded());
    const int year = GameTime::Instance()->GetYear();
    // The wage is cached per game year in fields changed by this const method, so the table is
    // only searched when the year changes. A year missing from the table takes the last entry.
    if (this->wageKnown && (year == this->wageYear)) return this->wageOfYear;
    int i = this->wages.FindIndex(year);
    if (i < 0) {
        i = this->wages.Size() - 1;
    }
    this->wageYear = year;
    this->wageOfYear = this->wages.GetElementAt(i);
    this->wageKnown = true;
    return this->wageOfYear;
}

void GameMaster::SetExportTransport(int type, bool on)
{
    // The flags set here decide how much GetDemand adds to each product's demand.
    x_assert(type >= 0 && type < NumExportTransports);
    this->exportTransports[type] = on;
}

bool GameMaster::GetExportTransport(int type) const
{
    x_assert(type >= 0 && type < NumExportTransports);
    return this->exportTransports[type];
}

//------------------------------------------------------------------------------
//  communications

namespace {
// A category's number is its position here. It is stored in Communication::categorie and indexes
// the lists of available and unread communications.
const char* const kCategorieKeys[GameMaster::NumCommunicationCategories] = {
    "UN", "Landwirtschaft", "Mikroflorantis", "Genetik", "HumanFlorantis",
};

// The state text splits at these.
const char* const kStateSeparators = "_(,)";

// Removes the first occurrence; false when there is none.
bool RemoveFirst(xArray<int>& list, int value)
{
    for (int i = 0; i < list.Size(); i++) {
        if (list[i] == value) {
            list.Erase(i);
            return true;
        }
    }
    return false;
}

bool Contains(const xArray<int>& list, int value)
{
    return 0 != list.Find(value);
}
}

// A communication's index is its position in communications, with row 2 being index 0. The
// available and unread lists hold these indices, while the state text names the communications.
bool GameMaster::LoadCommunications(const xString& filename)
{
    x_assert(!filename.IsEmpty());
    x_assert(!this->CommunicationsLoaded());
    std::shared_ptr<const xXmlSpreadSheet> xmlSpreadSheet;
    const xXmlTable* table = OpenFirstTable(xmlSpreadSheet, filename, "LoadCommunications");
    xLocaleServer* locale = xLocaleServer::Instance();

    // Row 1 describes the columns.
    for (int row = 2; row < table->NumRows(); row++) {
        Communication c;
        c.index = this->communications.Size();
        c.name = table->Cell(row, "Name").GetText();
        // A saved game naming such a communication could never be read
        // back.
        if (strpbrk(c.name.Get(), kStateSeparators)) {
            x_error("GameMaster::LoadCommunications(): the name '%s' in row %d of `%s' holds one of '_', '(', ',' "
                    "or ')'; saved games cannot name it!\n",
                    c.name.Get(), row, filename.Get());
        }
        // The Tooltip cell holds a locale key, and the translated text is what gets stored.
        c.tooltip = locale->GetLocaleText(table->Cell(row, "Tooltip").GetText().Get());
        c.kovalPage = table->Cell(row, "kovalPage").GetInt();
        c.iconBrush = table->Cell(row, "IconBrush").GetText();
        // An unknown category is fatal, because CommunicationCategorieStringToType fails on it.
        c.categorie = CommunicationCategorieStringToType(table->Cell(row, "Kategorie").GetText());
        c.row = table->Cell(row, "Zeile").GetInt();
        c.column = table->Cell(row, "Spalte").GetInt();
        this->communications.Append(c);
    }

    this->communicationsLoaded = true;
    xmlSpreadSheet.reset();
    return true;
}

int GameMaster::CommunicationCategorieStringToType(const xString& key)
{
    for (int i = 0; i < NumCommunicationCategories; i++) {
        if (key == kCategorieKeys[i]) {
            return i;
        }
    }
    x_error("GameMaster::CommunicationCategorieStringToType() Unknown categorie: '%s'", key.Get());
}

// Searches by name in table order, so if names repeat, the first one wins. When nothing matches,
// index is left unchanged.
bool GameMaster::FindCommunication(const xString& name, int& index) const
{
    x_assert(this->CommunicationsLoaded());
    for (int i = 0; i < this->communications.Size(); i++) {
        if (this->communications[i].name == name) {
            index = i;
            return true;
        }
    }
    return false;
}

bool GameMaster::HasCommunication(const xString& name) const
{
    int index;
    return this->FindCommunication(name, index);
}

const GameMaster::Communication& GameMaster::GetCommunication(int index) const
{
    x_assert(this->CommunicationsLoaded());
    x_assert(index >= 0 && index < this->communications.Size());
    return this->communications[index];
}

// Unlike HasCommunication, an unknown name is fatal here.
bool GameMaster::IsCommunicationAvailable(const xString& name) const
{
    int index;
    if (!this->FindCommunication(name, index)) {
        x_error("GameMaster::IsCommunicationAvailable() Unknown communication '%s'!", name.Get());
    }
    return Contains(this->availableCommunicationsByCategorie[this->communications[index].categorie], index);
}

void GameMaster::ActivateCommunication(const xString& name)
{
    x_assert(this->CommunicationsLoaded());
    int index;
    if (!this->FindCommunication(name, index)) {
        x_error("GameMaster::ActivateCommunication() Unknown communication '%s'!", name.Get());
    }
    const Communication& c = this->communications[index];
    // A communication that is already available returns early. Activating it again therefore never
    // adds duplicate list entries and never repeats the announcement.
    if (Contains(this->availableCommunicationsByCategorie[c.categorie], index)) {
        return;
    }
    this->availableCommunicationsByCategorie[c.categorie].Append(index);
    this->unreadByCategorie[c.categorie].Append(index);
    this->unreadGlobal.Append(index);

    // Unlock its content page unless it is unlocked already.
    xString varName;
    varName.Format("nArchive%d", c.kovalPage);
    xKovalServer* koval = xKovalServer::Instance();
    int value = 0;
    // An archive variable that already holds 1 or more is left alone. Only a missing or smaller
    // value is set to 1.
    if (!koval->GetVariable(varName.Get(), value) || (value < 1)) {
        koval->SetVariable(varName.Get(), 1);
    }

    xString message(xLocaleServer::Instance()->GetLocaleText("new communication available"));
    message.Append(": '");
    message.Append(c.tooltip);
    message.Append("'");
    Ticker::Instance()->AddMessage(message, 0);
    AudioPlayer::Instance()->StartSound("Mail");
}

// Every index in unreadGlobal must also be in its category's unread list. A mismatch is fatal, and
// the message names the calling method.
void GameMaster::RemoveFromCategorieUnread(int index, const char* caller)
{
    int categorie = this->communications[index].categorie;
    if (!RemoveFirst(this->unreadByCategorie[categorie], index)) {
        x_error("GameMaster::%s() found communication index '%i' in the global unread messages, but not in the "
                "categorie '%i'!",
                caller, index, categorie);
    }
}

// Takes the back of unreadGlobal, which is the communication activated most recently, so repeated
// calls give the newest first. It also removes that index from its category's unread list.
bool GameMaster::PopUnreadCommunication(int& index)
{
    x_assert(this->CommunicationsLoaded());
    if (this->unreadGlobal.IsEmpty()) {
        return false;
    }
    int newest = this->unreadGlobal.Back();
    this->unreadGlobal.Erase(this->unreadGlobal.Size() - 1);
    this->RemoveFromCategorieUnread(newest, "PopUnreadCommunication");
    index = newest;
    return true;
}

void GameMaster::NotifyReadCommunication(int index)
{
    x_assert(this->CommunicationsLoaded());
    // A communication that is not unread is ignored.
    if (RemoveFirst(this->unreadGlobal, index)) {
        this->RemoveFromCategorieUnread(index, "NotifyReadCommunication");
    }
}

void GameMaster::NotifyReadCommunicationByPage(int page)
{
    x_assert(this->CommunicationsLoaded());
    for (int i = 0; i < this->communications.Size(); i++) {
        // Only the first communication on the page is marked as read.
        if (this->communications[i].kovalPage == page) {
            this->NotifyReadCommunication(i);
            return;
        }
    }
}

bool GameMaster::IsCommunicationUnread(int index) const
{
    x_assert(this->CommunicationsLoaded());
    return Contains(this->unreadGlobal, index);
}

void GameMaster::CheckCategorie(int categorie) const
{
    x_assert(this->CommunicationsLoaded());
    // Every per-category accessor below runs this check before it indexes its list.
    x_assert(categorie >= 0 && categorie < NumCommunicationCategories);
}

int GameMaster::GetNumAvailableCommunications(int categorie) const
{
    this->CheckCategorie(categorie);
    return this->availableCommunicationsByCategorie[categorie].Size();
}

bool GameMaster::HasUnreadCommunications(int categorie) const
{
    this->CheckCategorie(categorie);
    return !this->unreadByCategorie[categorie].IsEmpty();
}

const GameMaster::Communication& GameMaster::GetAvailableCommunication(int categorie, int i) const
{
    this->CheckCategorie(categorie);
    x_assert(i >= 0 && i < this->availableCommunicationsByCategorie[categorie].Size());
    // The list holds indices into communications, not the communications themselves.
    int commIndex = this->availableCommunicationsByCategorie[categorie][i];
    x_assert(commIndex >= 0 && commIndex < this->communications.Size());
    return this->communications[commIndex];
}

//------------------------------------------------------------------------------
//  product visualisations

void GameMaster::LoadProductVisualizations(const xString& filename)
{
    x_assert(!this->productVisualizationsLoaded);
    x_assert(!filename.IsEmpty());
    xString error;
    std::shared_ptr<const xXmlSpreadSheet> xmlSpreadSheet = ShippedWorkbook(filename.Get(), error);
    if (!xmlSpreadSheet) {
        x_error("Can't load product visualizations spread sheet '%s'!", filename.Get());
    }
    if (0 == xmlSpreadSheet->NumTables()) {
        x_error("Can't load product visualizations, spread sheet '%s' don't contain a table!", filename.Get());
    }
    // Unlike the other loaders, this one needs exactly one worksheet rather than reading the first
    // of several.
    if (xmlSpreadSheet->NumTables() > 1) {
        x_error("Can't load product visualizations, spread sheet '%s' contains more then one table!", filename.Get());
    }
    const xXmlTable* table = xmlSpreadSheet->GetTable(0);
    // The reader turns the title into Latin-1 bytes: o with diaeresis is
    // 0xf6.
    const char* const neededTitle = "Ben" "\xf6" "tigt";

    // Row 1 describes the columns.
    for (int row = 2; row < table->NumRows(); row++) {
        const xString& productName = table->Cell(row, "Produkt").GetText();
        // An unknown product name is fatal, and the message names the row.
        int type = Product::StringToType(productName.Get());
        if (Product::InvalidType == type) {
            x_error("GameMaster::LoadProductVisualizations(): Invalid ProductType:'%s' row:'%i'!", productName.Get(),
                    row);
        }
        ProductVisualizationDescription desc;
        desc.SetResourceName(table->Cell(row, "ResourceName").GetText());
        desc.SetDriveWayType(table->Cell(row, "Fahrbahn").GetText());
        desc.SetDistance(table->Cell(row, "Abstand").GetFloat());
        desc.SetSpeed(table->Cell(row, "Geschwindigkeit").GetFloat());
        // A step takes its length over the speed: without a speed above 0
        // a vehicle would never arrive, or run backwards.
        if (!(desc.GetSpeed() > 0.0f)) {
            x_error("GameMaster::LoadProductVisualizations(): Invalid Geschwindigkeit:'%s' row:'%i'!",
                    table->Cell(row, "Geschwindigkeit").GetText().Get(), row);
        }
        // The spreadsheet marks an empty cell "<invalid>"; these four may
        // be empty.
        const xXmlTableCell& needed = table->Cell(row, neededTitle);
        if (needed.GetText() != "<invalid>") {
            desc.SetNeededProduct(needed.GetText());
        }
        const xXmlTableCell& rena = table->Cell(row, "ReNa Prozent");
        if (rena.GetText() != "<invalid>") {
            desc.SetRenaPercent(rena.GetInt());
        }
        const xXmlTableCell& level = table->Cell(row, "Level");
        if (level.GetText() != "<invalid>") {
            desc.SetLevel(level.GetInt());
        }
        const xXmlTableCell& sound = table->Cell(row, "Sound");
        if (sound.GetText() != "<invalid>") {
            desc.SetSound(sound.GetText());
        }
        // A product may have several rows, and they are kept in table order.
        this->productVisualizations[type].Append(desc);
    }

    this->productVisualizationsLoaded = true;
    xmlSpreadSheet.reset();
}

const xArray<ProductVisualizationDescription>& GameMaster::GetProductVisualizationDescription(int productType) const
{
    x_assert(this->productVisualizationsLoaded);
    x_assert(productType >= 0 && productType < Product::NumProducts);
    // A product with no rows gives an empty array.
    return this->productVisualizations[productType];
}

//------------------------------------------------------------------------------
//  state text

namespace {
// Appends keyword(arg)_. For example, keyword 'know' with key X and value 3, through the overload
// below, gives know(X,3)_.
void AppendToken(std::string& s, const char* keyword, const char* arg)
{
    s += keyword;
    s += "(";
    s += arg;
    s += ")_";
}

void AppendToken(std::string& s, const char* keyword, const char* key, int value)
{
    std::string arg(key);
    arg += ",";
    arg += std::to_string(value);
    AppendToken(s, keyword, arg.c_str());
}

// The fields of one entry; false when one is longer than an engine string
// holds (no name of the tables is).
bool StateFields(const std::string& entry, xArray<xString>& fields)
{
    for (const std::string& f : xSplitPieces(entry.c_str(), "(,)")) {
        // A field longer than xString::MaxLength fails the whole entry rather than being cut
        // short.
        if (f.size() > xString::MaxLength) return false;
        fields.Append(xString(f.c_str()));
    }
    return true;
}
}

// Writes the residence quality, then one entry for every product under each of prod, demand and
// price, and one for every knowledge area, so zero values appear too. Communications are written
// by name and looked up by name when read back. Reordering the communications table therefore does
// not change what a saved text refers to.
std::string GameMaster::StateToString() const
{
    // With every communication of a long table on it, the text is longer
    // than an engine string holds.
    std::string s;
    AppendToken(s, "residence", std::to_string(this->residenceQuality).c_str());
    const struct {
        const char* keyword;
        const xFixedArray<int>* values;
    } changes[] = {
        {"prod", &this->productionChange},
        {"demand", &this->demandChange},
        {"price", &this->priceChange},
    };
    for (const auto& change : changes) {
        for (int type = 0; type < Product::NumProducts; type++) {
            AppendToken(s, change.keyword, Product::TypeToString(type), (*change.values)[type]);
        }
    }
    for (int area = 0; area < Knowledge::NumKnowledgeTypes; area++) {
        AppendToken(s, "know", Knowledge::TypeToString(area), this->knowledge[area]);
    }
    for (int categorie = 0; categorie < NumCommunicationCategories; categorie++) {
        const xArray<int>& available = this->availableCommunicationsByCategorie[categorie];
        for (int i = 0; i < available.Size(); i++) {
            AppendToken(s, "available", this->communications[available[i]].name.Get());
        }
        const xArray<int>& unread = this->unreadByCategorie[categorie];
        for (int i = 0; i < unread.Size(); i++) {
            AppendToken(s, "unreadByCat", this->communications[unread[i]].name.Get());
        }
    }
    for (int i = 0; i < this->unreadGlobal.Size(); i++) {
        AppendToken(s, "unreadGlobal", this->communications[this->unreadGlobal[i]].name.Get());
    }
    return s;
}

// A decimal number within the range of state values at the start of the
// text (what follows it is ignored, as the game has always read these
// texts).
static bool StateInt(const xString& text)
{
    const char* s = text.Get();
    char* end = nullptr;
    // errno is cleared first, because strtol only sets it on overflow and otherwise leaves any
    // earlier value in place.
    errno = 0;
    long v = strtol(s, &end, 10);
    // end != s rejects text with no leading digits. The value must lie within plus or minus
    // MaxStateValue.
    return end != s && errno == 0 && v >= -GameMaster::MaxStateValue && v <= GameMaster::MaxStateValue;
}

// Checks every entry without changing any state, and reports the reason for the first bad entry.
// This lets ParseState refuse a text before StringToState clears the current values.
bool GameMaster::CheckState(const char* text, xString& reason) const
{
    const std::vector<std::string> tokens = xSplitPieces(text, "_");
    for (size_t t = 0; t < tokens.size(); t++) {
        xArray<xString> parts(0, 4);
        if (!StateFields(tokens[t], parts)) {
            reason.Format("entry '%.64s...' has a field longer than any name", tokens[t].c_str());
            return false;
        }
        const xString keyword = parts.Size() > 0 ? parts[0] : xString();
        bool ok = false;
        if (keyword == "residence") {
            ok = parts.Size() == 2 && StateInt(parts[1]);
        } else if (keyword == "prod" || keyword == "demand" || keyword == "price") {
            ok = parts.Size() == 3 && Product::InvalidType != Product::StringToType(parts[1].Get()) &&
                 StateInt(parts[2]);
        } else if (keyword == "know") {
            bool known = false;
            // For a know entry with a field count other than three, the loop never runs and the
            // entry is refused.
            for (int area = 0; parts.Size() == 3 && area < Knowledge::NumKnowledgeTypes; area++) {
                if (parts[1] == Knowledge::TypeToString(area)) known = true;
            }
            ok = known && StateInt(parts[2]);
        } else if ((keyword == "available") || (keyword == "unreadByCat") || (keyword == "unreadGlobal")) {
            int index;
            // A communication entry has to name a communication in the loaded table.
            if (parts.Size() == 2 && !this->FindCommunication(parts[1], index)) {
                reason.Format("Can't find communication '%s'", parts[1].Get());
                return false;
            }
            ok = parts.Size() == 2;
        } else {
            reason.Format("invalid keyword '%s'", keyword.Get());
            return false;
        }
        if (!ok) {
            reason.Format("bad entry '%s'", tokens[t].c_str());
            return false;
        }
    }
    return true;
}

bool GameMaster::ParseState(const char* text, xString& reason)
{
    // The check has to come first, because StringToState clears everything and treats any bad
    // entry as fatal.
    if (!this->CheckState(text, reason)) return false;
    this->StringToState(text);
    return true;
}

// Clears the changes, the knowledge and all communication lists, then applies the entries in
// order, so anything the text leaves out stays 0 or empty. residenceQuality is not reset, so a
// text with no residence entry keeps the current quality. The text must be one that CheckState
// accepted, since that check ensures the field counts and names used here.
void GameMaster::StringToState(const char* text)
{
    this->productionChange.Fill(0);
    this->demandChange.Fill(0);
    this->priceChange.Fill(0);
    this->knowledge.Fill(0);
    for (int categorie = 0; categorie < NumCommunicationCategories; categorie++) {
        this->availableCommunicationsByCategorie[categorie].Clear();
        this->unreadByCategorie[categorie].Clear();
    }
    this->unreadGlobal.Clear();

    const std::vector<std::string> tokens = xSplitPieces(text, "_");
    for (size_t t = 0; t < tokens.size(); t++) {
        xArray<xString> parts(0, 4);
        if (!StateFields(tokens[t], parts) || (0 == parts.Size())) {
            x_error("GameMaster::StringToState(): bad entry '%.64s'!", tokens[t].c_str());
        }
        const xString& keyword = parts[0];
        xFixedArray<int>* change = 0;
        if (keyword == "prod") change = &this->productionChange;
        else if (keyword == "demand") change = &this->demandChange;
        else if (keyword == "price") change = &this->priceChange;

        if (keyword == "residence") {
            // atoi reads the same leading digits that StateInt checked.
            this->residenceQuality = atoi(parts[1].Get());
        } else if (change) {
            int type = Product::StringToType(parts[1].Get());
            (*change)[type] = atoi(parts[2].Get());
        } else if (keyword == "know") {
            int area = Knowledge::StringToType(parts[1].Get());
            this->knowledge[area] = atoi(parts[2].Get());
        } else if ((keyword == "available") || (keyword == "unreadByCat") || (keyword == "unreadGlobal")) {
            int index;
            if (!this->FindCommunication(parts[1], index)) {
                x_error("GameMaster::StringToState(): Can't find communication '%s'!", parts[1].Get());
            }
            int categorie = this->communications[index].categorie;
            // Entries are appended in the order of the text, which restores the list order
            // StateToString wrote. That includes the newest-last order that PopUnreadCommunication
            // relies on.
            if (keyword == "available") this->availableCommunicationsByCategorie[categorie].Append(index);
            else if (keyword == "unreadByCat") this->unreadByCategorie[categorie].Append(index);
            else this->unreadGlobal.Append(index);
        } else {
            x_error("GameMaster::StringToState(): invalid keyword '%s'!", keyword.Get());
        }
    }
}
