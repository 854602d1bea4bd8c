/*
 * Builds the text of a one-sheet spreadsheet XML workbook from rows of strings, with each
 * non-empty cell written as escaped string data.
 */
#include "scholix/economyfixture.h"

// Replaces only &, < and >; quotes pass through, since cell text is only ever element content
// here.
static std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if ('&' == c) out += "&amp;";
        else if ('<' == c) out += "&lt;";
        else if ('>' == c) out += "&gt;";
        else out += c;
    }
    return out;
}

std::string Workbook(const std::vector<std::vector<std::string>>& rows)
{
    // Starts at 1, so no rows, or only empty rows, still declare one column; rows of sizes 2 and 3
    // give 3.
    size_t width = 1;
    for (const auto& r : rows) width = std::max(width, r.size());
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        " <Worksheet ss:Name=\"t\">\n";
    xml += "  <Table ss:ExpandedColumnCount=\"" + std::to_string(width) + "\" ss:ExpandedRowCount=\"" +
           std::to_string(std::max<size_t>(rows.size(), 1)) + "\">\n";
    for (const auto& r : rows) {
        xml += "   <Row>";
        for (const auto& c : r) {
            // An empty string becomes a bare cell with no Data element, not an empty string cell.
            if (c.empty()) xml += "<Cell/>";
            else xml += "<Cell><Data ss:Type=\"String\">" + Escape(c) + "</Data></Cell>";
        }
        xml += "</Row>\n";
    }
    xml += "  </Table>\n </Worksheet>\n</Workbook>\n";
    return xml;
}
