//------------------------------------------------------------------------------
//  xtablebench [SHAPE ...]: the peak memory and the time of a level's start
//  over event tables of hostile shapes (a benchmark, not a test: it prints
//  figures and never fails on them).
//
//  Each table is written as the level's event table into a data folder
//  that is the shipped one but for its event table and task sets (see
//  tests/support/xtesteventtables.h; links, removed at the end), and the
//  level "testlevel_0" is started headless in a process of its own, as
//  econsim starts it. The program prints whether the level started or the
//  start ended (a refused table ends it through the fatal path), the
//  process's peak resident memory, and its processor and wall time. The
//  shipped table is measured first in every run, and each other shape's
//  peak is set against it and against the 1 GB a start may take.
//
//  Shapes (all of them when none is named):
//    shipped      a plain table of 100 events
//    after-end    100 events, then 5,000,000 "<Row/>"
//    after-empty  the title row, one "<Row/>", then 1,000,000 events
//    old-cap      174,762 rows in all (the old cap of 4,194,304 cells)
//    cap          the rows of the cap in all (xXmlSpreadSheet::MaxCells)
//    after-empty-150k  the same with 150,000 events (under the bound of bytes)
//    big-cell     100 events, one with a ticker text of 100,000,000 bytes
//    cell-30mb    the same with a text of 30,000,000 bytes
//    worst        the most the bounds let a table hold: the rows of the
//                 cap, six long texts of their own in each, and nodes
//                 beside the table up to the bound, near the bound of bytes
//    empty-tag    "<>" after the Workbook's start tag, then 100 events and
//                 1,000,000 "<Row/>" (the parser took "<>" for a node and
//                 read on, the count of cells stopped at it)
//    digit-tag    "<1>" there, then 100 events and 300,000 rows of a cell
//    deep         elements nested to the bound of depth beside the table,
//                 again and again up to the bound of nodes
//    deep-50k     50,000 elements nested beside the table (the parser
//                 recursed once a level and ended the program)
//    attributes   elements of the most attributes beside the table, up to
//                 the bound of nodes
//    attributes-100k  one element of 100,000 attributes (the parser
//                 compared each with those before it)
//------------------------------------------------------------------------------
#include "benchgame.h"
#include "base/xloghandler.h"
#include "kernel/xkernelserver.h"
#include "kernel/xtimeserver.h"
#include "scholix/flow/eventmanager.h"
#include "shell/scholixserver.h"
#include "support/xtesteventtables.h"
#include "support/xtesthostilexml.h"
#include "xml/xxmldocument.h"
#include "xml/xxmlspreadsheet.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef X_HOME_DIR
#error "X_HOME_DIR names the game's home folder"
#endif

namespace {

const char* const kLevel = "testlevel_0";
const int kColumns = 24;

// Only the fatal message is shown: it says why a table was refused.
class ErrorLog : public xLogHandler {
public:
    void Print(const char*, va_list) override {}
    void Message(const char*, va_list) override {}
    void Error(const char* fmt, va_list args) override
    {
        fputs("    ", stderr);
        vfprintf(stderr, fmt, args);
    }
};

// Starts the level over the data folder in this process; the exit code
// says whether it started.
int StartLevel(const std::string& dataFolder)
{
    ErrorLog log;
    xKernelServer* ks = new xKernelServer;
    ks->SetLogHandler(&log);
    ScholixServer* app = BenchStartApp(ks, dataFolder);
    if (!app->LevelLoad(kLevel)) return 1;
    fprintf(stderr, "    %d events\n", EventManager::Instance()->GetNumEvents());
    return 0;
}

// The event table of a shape, written to the file piece by piece (the
// largest are hundreds of megabytes).
bool WriteShape(const std::string& shape, const std::string& path, std::string& error)
{
    // A plain table of `events` events, cut before its "</Table>".
    auto head = [](int events) {
        std::string t = xtest::LongEventTable(events, false);
        return t.substr(0, t.rfind("  </Table>"));
    };
    const std::string tail = "  </Table>\n </Worksheet>\n</Workbook>\n";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    bool known = true;
    auto put = [f](const std::string& s) { fwrite(s.data(), 1, s.size(), f); };
    auto events = [&put](int from, int to) {
        std::string chunk;
        for (int i = from; i <= to; i++) {
            chunk += "   <Row><Cell><Data ss:Type=\"String\">" + xtest::EventRowName(i) +
                     "</Data></Cell><Cell><Data ss:Type=\"String\">Direkt</Data></Cell><Cell><Data "
                     "ss:Type=\"String\">money&gt;2000000000</Data></Cell></Row>\n";
            if (chunk.size() > (1 << 20)) {
                put(chunk);
                chunk.clear();
            }
        }
        put(chunk);
    };
    if ("shipped" == shape) {
        put(xtest::LongEventTable(100, false));
    } else if ("after-end" == shape) {
        put(head(100));
        const std::string rows = [] {
            std::string s;
            for (int i = 0; i < 100000; i++) s += "<Row/>";
            return s + "\n";
        }();
        for (int i = 0; i < 50; i++) put(rows);
        put(tail);
    } else if ("after-empty" == shape) {
        const std::string title = head(0);
        // The title row alone: the head of a table without events ends
        // with the title row; "Ende" follows the empty row, as the last.
        put(title.substr(0, title.find("   <Row><Cell><Data ss:Type=\"String\">Ende")));
        put("   <Row/>\n");
        events(1, 1000000);
        put(tail);
    } else if (("old-cap" == shape) || ("cap" == shape)) {
        const int cells = ("cap" == shape) ? xXmlSpreadSheet::MaxCells : (1 << 22);
        // The title row and the end are rows of the table too.
        put(xtest::LongEventTable(cells / kColumns - 2, false));
    } else if ("after-empty-150k" == shape) {
        const std::string title = head(0);
        put(title.substr(0, title.find("   <Row><Cell><Data ss:Type=\"String\">Ende")));
        put("   <Row/>\n");
        events(1, 150000);
        put(tail);
    } else if ("cell-30mb" == shape) {
        const std::string t = head(100);
        const size_t at = t.find("</Row>", t.find(xtest::EventRowName(1)));
        put(t.substr(0, at));
        put("<Cell ss:Index=\"14\"><Data ss:Type=\"String\">");
        const std::string block(1000000, 'a');
        for (int i = 0; i < 30; i++) put(block);
        put("</Data></Cell>");
        put(t.substr(at));
        put(tail);
    } else if ("worst" == shape) {
        // The rows of the cap, each with a text of its own in the six text
        // columns, and elements beside the table up to the bound of nodes,
        // near the bound of bytes.
        const int rows = xXmlSpreadSheet::MaxCells / kColumns - 2;
        const std::string title = head(0);
        put(title.substr(0, title.find("   <Row><Cell><Data ss:Type=\"String\">Ende")));
        const int textColumns[] = {14, 15, 18, 19, 22, 23};
        const int64_t nodesPerRow = 1 + 3 * 4 + 6 * 5;
        const int64_t padding = (xXmlMaxNodes - nodesPerRow * (rows + 2) - 2000) / 2;
        const int64_t rowBytes = 300 + 6 * 50;
        const int64_t textBytes = (xXmlMaxBytes - 5 * padding - rowBytes * (rows + 2) - 10000) / (6 * (rows + 1));
        std::string chunk;
        for (int i = 1; i <= rows + 1; i++) {
            const std::string name = (i <= rows) ? xtest::EventRowName(i) : std::string("Ende");
            chunk += "   <Row><Cell><Data ss:Type=\"String\">" + name +
                     "</Data></Cell><Cell><Data ss:Type=\"String\">Direkt</Data></Cell><Cell><Data "
                     "ss:Type=\"String\">money&gt;2000000000</Data></Cell>";
            if (i > rows) chunk += "<Cell><Data ss:Type=\"String\">endlevel</Data></Cell>";
            for (int k : textColumns) {
                std::string text = "Text " + std::to_string(i) + " " + std::to_string(k) + " ";
                text.resize((size_t)textBytes, 'x');
                chunk += "<Cell ss:Index=\"" + std::to_string(k) + "\"><Data ss:Type=\"String\">" + text +
                         "</Data></Cell>";
            }
            chunk += "</Row>\n";
            if (chunk.size() > (1 << 20)) {
                put(chunk);
                chunk.clear();
            }
        }
        put(chunk);
        put("  </Table>\n");
        std::string pad;
        for (int64_t i = 0; i < padding; i++) pad += "<a/>x";
        put(pad);
        put(" </Worksheet>\n</Workbook>\n");
    } else if (("empty-tag" == shape) || ("digit-tag" == shape)) {
        const bool empty = ("empty-tag" == shape);
        std::string t = head(100);
        t.insert(t.find('>', t.find("<Workbook")) + 1, empty ? "<>" : "<1>");
        put(t);
        const std::string row = empty ? "<Row/>" : "<Row><Cell><Data>x</Data></Cell></Row>\n";
        std::string chunk;
        for (int i = 0; i < (empty ? 1000000 : 300000); i++) {
            chunk += row;
            if (chunk.size() > (1 << 20)) {
                put(chunk);
                chunk.clear();
            }
        }
        put(chunk);
        put(tail);
    } else if (("deep" == shape) || ("deep-50k" == shape) || ("attributes" == shape) ||
               ("attributes-100k" == shape)) {
        // Beside the table, inside the worksheet (the second level).
        const std::string t = head(100);
        put(t);
        put("  </Table>\n");
        std::string block;
        int64_t blocks = 1;
        if ("deep" == shape) {
            block = xtest::NestedElements(xXmlMaxDepth - 2);
        } else if ("deep-50k" == shape) {
            block = xtest::NestedElements(50000);
        } else {
            block = xtest::ElementWithAttributes(("attributes" == shape) ? xXmlMaxAttributes : 100000);
        }
        if (("deep" == shape) || ("attributes" == shape)) {
            const int64_t room = xXmlMaxNodes - xXmlCountNodes(t.data(), t.size()) - 1000;
            blocks = room / xXmlCountNodes(block.data(), block.size());
        }
        std::string chunk;
        for (int64_t i = 0; i < blocks; i++) {
            chunk += block;
            if (chunk.size() > (1 << 20)) {
                put(chunk);
                chunk.clear();
            }
        }
        put(chunk);
        put(" </Worksheet>\n</Workbook>\n");
    } else if ("big-cell" == shape) {
        // The first event's row gets a ticker text in its 14th column.
        const std::string t = head(100);
        const size_t at = t.find("</Row>", t.find(xtest::EventRowName(1)));
        put(t.substr(0, at));
        put("<Cell ss:Index=\"14\"><Data ss:Type=\"String\">");
        const std::string block(1000000, 'a');
        for (int i = 0; i < 100; i++) put(block);
        put("</Data></Cell>");
        put(t.substr(at));
        put(tail);
    } else {
        known = false;
        error = "unknown shape '" + shape + "'";
    }
    const bool ok = (0 == ferror(f)) && (0 == fclose(f));
    if (known && !ok) error = "cannot write " + path;
    return known && ok;
}

// The peak resident memory of the start in MB, or -1 when it was not
// measured; `baseline` (when above 0) is the shipped table's, which the
// figure is set against.
double Measure(const std::string& folder, const std::string& shape, double baseline)
{
    const std::string data = folder + "/" + shape;
    std::string error;
    if (!xtest::MakeEventDataFolder(data, X_HOME_DIR "/data", xtest::LongEventTable(10, false), error) ||
        !WriteShape(shape, data + "/tables/events.xml", error)) {
        fprintf(stderr, "xtablebench: %s\n", error.c_str());
        return -1.0;
    }
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(data + "/tables/events.xml", ec);
    printf("%-16s %12ju bytes\n", shape.c_str(), ec ? 0 : bytes);
    fflush(stdout);
    fflush(stderr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        perror("xtablebench: fork");
        return -1.0;
    }
    if (0 == pid) {
        // A refused table aborts the start: no core file for it.
        rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
        _exit(StartLevel(data));
    }
    int status = 0;
    rusage usage;
    memset(&usage, 0, sizeof(usage));
    wait4(pid, &status, 0, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    const char* outcome = (WIFEXITED(status) && 0 == WEXITSTATUS(status)) ? "started" : "ended";
    const double peak = double(usage.ru_maxrss) / 1024.0;
    printf("                 %-7s peak %8.1f MB   processor %8.2f s   wall %8.2f s", outcome, peak, cpu, wall);
    if (baseline > 0.0) printf("   peak/shipped %6.2f", peak / baseline);
    printf("   peak/1 GB %5.3f\n", peak / 1024.0);
    fflush(stdout);
    std::filesystem::remove_all(data, ec);
    return peak;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> shapes;
    for (int i = 1; i < argc; i++) shapes.push_back(argv[i]);
    if (shapes.empty()) {
        shapes = {"shipped",   "after-end", "after-empty", "after-empty-150k", "old-cap",
                  "cap",       "big-cell",  "cell-30mb",   "worst",            "empty-tag",
                  "digit-tag", "deep",      "deep-50k",    "attributes",       "attributes-100k"};
    }
    const char* tmp = getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/xtablebench.XXXXXX";
    if (!mkdtemp(&tmpl[0])) {
        perror("xtablebench: mkdtemp");
        return 1;
    }
    printf("xtablebench: level %s, peak resident memory of the start (megabytes of 1024 KiB)\n", kLevel);
    // The shipped table first, in the same run: the figure the others are
    // set against.
    const double baseline = Measure(tmpl, "shipped", 0.0);
    for (const std::string& shape : shapes) {
        if (shape != "shipped") Measure(tmpl, shape, baseline);
    }
    // Links only: the shipped folders stay.
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}
