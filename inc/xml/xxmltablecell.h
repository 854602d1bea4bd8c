#ifndef X_XMLTABLECELL_H
#define X_XMLTABLECELL_H
//------------------------------------------------------------------------------
//  xXmlTableCell: one cell of a spreadsheet table, with its text and the
//  text read as an integer (atoi), a number (atof), a boolean word and a
//  vector of up to four numbers.
//
//  A cell the file leaves empty reads "<invalid>", 0, 0, false and a zero
//  vector.
//
//  Boolean words, in any case: "ja", "yes", "ein", "on", "wahr", "true" are
//  true; "nein", "no", "aus", "off", "falsch", "false" and every other text
//  are false.
//------------------------------------------------------------------------------
#include "base/xtypes.h"
#include "util/xstring.h"
#include "mathlib/vector.h"

class xXmlTableCell {
public:
    xXmlTableCell();

    // Takes a UTF-8 text: the text is kept in Windows-1252 (the engine's
    // code page), the values are read from it.
    void Set(const char* str);

    const xString& GetText() const { return this->text; }
    int GetInt() const { return this->intValue; }
    float GetFloat() const { return this->floatValue; }
    bool GetBool() const { return this->boolValue; }
    const vector4& GetVector4() const { return this->vectorValue; }

    // The boolean word list; a text that is none of them gives -1, a true
    // word 1, a false word 0.
    static int BoolWord(const char* str);
    // Copies at most xString::MaxLength bytes of the UTF-8 text into the
    // string as Windows-1252.
    static void SetCp1252(xString& dest, const char* utf8);

private:
    xString text;
    int intValue;
    float floatValue;
    bool boolValue;
    vector4 vectorValue;
};

#endif
