//------------------------------------------------------------------------------
//  Fuzz target: the text of a table. What the tag reader takes, the parser
//  must build alike (the same elements in the same order, at the same
//  depth, with the same attributes and values; the process aborts with
//  both readings otherwise); then the text is opened as a workbook and as
//  the settings table, which must refuse it or read it without harm.
//------------------------------------------------------------------------------
#include "base/xloghandler.h"
#include "xml/xmlparsercompare.h"
#include "xml/xmltable.h"
#include "xml/xxmlspreadsheet.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// The readers' messages for every refused input would drown the run.
class QuietLog : public xLogHandler {
public:
    void Print(const char*, va_list) override {}
    void Message(const char*, va_list) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietLog quiet;
    if (x_getloghandler() != &quiet) x_setloghandler(&quiet);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string difference = xtest::CompareWithParser(text);
    if (!difference.empty()) {
        fprintf(stderr, "the reader and the parser differ\n%s", difference.c_str());
        abort();
    }
    xXmlSpreadSheet sheet;
    sheet.OpenFromMemory(text.data(), (int)text.size());
    XmlTable table;
    table.LoadFromMemory("fuzz", text.data(), (int)text.size());
    return 0;
}
