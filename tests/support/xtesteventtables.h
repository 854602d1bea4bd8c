#ifndef X_TESTEVENTTABLES_H
#define X_TESTEVENTTABLES_H
//------------------------------------------------------------------------------
//  Event tables of many rows, and a data folder that is the shipped one
//  but for its event table and task sets, for the tests and benchmarks of
//  long tables.
//
//  Every event is Direkt and never starts: the first waits for more money
//  than a town can hold. In a chain each further event waits for the one
//  before to have gone right; in a plain table each waits for the money
//  itself. Both end with the event "Ende", which ends the level and waits
//  for the last row before it (chained) or for the money (plain).
//------------------------------------------------------------------------------
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace xtest {

// The name of row i (from 1) of a chain or plain table.
inline std::string EventRowName(int i)
{
    return "Glied " + std::to_string(i);
}

// The event table of `rows` rows and the end, chained or plain, as the
// spreadsheet holds it.
inline std::string LongEventTable(int rows, bool chained)
{
    // The columns the rows fill come first; the others stay empty.
    static const char* const titles[] = {
        "Event Name",         "Event Type",         "Preconditions",
        "Positive Effects",   "Year",               "Delay",
        "Loopcount",          "Loopdelay",          "KOVAL",
        "Preactions",         "Negative Effects",   "Retries",
        "Vorher Wer",         "Vorher Ticker",      "Vorher Sprache",
        "Vorher Voiceover",   "Danach Positiv Wer", "Danach Positiv Ticker",
        "Danach Positiv Sprache", "Danach Positiv Voiceover", "Danach Negativ Wer",
        "Danach Negativ Ticker",  "Danach Negativ Sprache",   "Danach Negativ Voiceover",
    };
    const char* const never = "money&gt;2000000000";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      " <Worksheet ss:Name=\"events\">\n  <Table>\n   <Row>";
    for (const char* t : titles) xml += std::string("<Cell><Data ss:Type=\"String\">") + t + "</Data></Cell>";
    xml += "</Row>\n";
    auto row = [&xml](const std::string& name, const std::string& pre, const char* positive) {
        xml += "   <Row><Cell><Data ss:Type=\"String\">" + name +
               "</Data></Cell><Cell><Data ss:Type=\"String\">Direkt</Data></Cell><Cell><Data ss:Type=\"String\">" +
               pre + "</Data></Cell>";
        if (*positive) xml += std::string("<Cell><Data ss:Type=\"String\">") + positive + "</Data></Cell>";
        xml += "</Row>\n";
    };
    for (int i = 1; i <= rows; i++) {
        row(EventRowName(i), (chained && i > 1) ? "eventright=\"" + EventRowName(i - 1) + "\"" : never, "");
    }
    row("Ende", chained ? "eventright=\"" + EventRowName(rows) + "\"" : never, "endlevel");
    xml += "  </Table>\n </Worksheet>\n</Workbook>\n";
    return xml;
}

// Makes `folder` (empty or new) a data folder whose entries are links to
// those of `shipped`, but for "tables": a folder of links to the shipped
// tables but the event tables and the task sets. The event table is
// written there (as `eventTable` holds it), and task sets that draw no
// event. False, with the reason, when a file or link cannot be made.
inline bool MakeEventDataFolder(const std::string& folder, const std::string& shipped, const std::string& eventTable,
                                std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path to(folder), from(shipped);
    fs::create_directories(to / "tables", ec);
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
        if ("tables" == e.path().filename()) continue;
        fs::create_directory_symlink(fs::absolute(e.path()), to / e.path().filename(), ec);
        if (ec) break;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(from / "tables", ec)) {
        const std::string name = e.path().filename().string();
        if ("eventsdata.xml" == name || "eventslocale.xml" == name || "events.xml" == name || "tasksets.xml" == name) {
            continue;
        }
        fs::create_symlink(fs::absolute(e.path()), to / "tables" / name, ec);
        if (ec) break;
    }
    if (ec) {
        error = "cannot make the links of " + folder + ": " + ec.message();
        return false;
    }
    auto write = [&error](const fs::path& path, const std::string& bytes) {
        FILE* f = fopen(path.c_str(), "wb");
        bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (f && 0 != fclose(f)) ok = false;
        if (!ok) error = "cannot write " + path.string();
        return ok;
    };
    return write(to / "tables" / "events.xml", eventTable) &&
           write(to / "tables" / "tasksets.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                 " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                 " <Worksheet ss:Name=\"sets\"><Table><Row><Cell><Data ss:Type=\"String\">Set 1</Data></Cell></Row>"
                 "</Table></Worksheet>\n</Workbook>\n");
}

}  // namespace xtest

#endif
