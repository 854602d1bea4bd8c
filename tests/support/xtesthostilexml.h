#ifndef X_TESTHOSTILEXML_H
#define X_TESTHOSTILEXML_H
//------------------------------------------------------------------------------
//  Pieces of XML that press on the table readers' bounds of nesting and
//  attributes, for the tests and the table benchmark.
//------------------------------------------------------------------------------
#include <string>

namespace xtest {

// `levels` elements "<a>" nested in one another around `inside`, and
// closed again.
inline std::string NestedElements(int levels, const std::string& inside = "")
{
    std::string text;
    for (int i = 0; i < levels; i++) text += "<a>";
    text += inside;
    for (int i = 0; i < levels; i++) text += "</a>";
    return text;
}

// An empty element "<a a0='' a1='' .../>" of n attributes.
inline std::string ElementWithAttributes(int n)
{
    std::string text = "<a";
    for (int i = 0; i < n; i++) text += " a" + std::to_string(i) + "=''";
    return text + "/>";
}

} // namespace xtest

#endif
