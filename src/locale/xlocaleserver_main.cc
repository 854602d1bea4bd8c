//------------------------------------------------------------------------------
//  xLocaleServer
//------------------------------------------------------------------------------
#include "locale/xlocaleserver.h"
#include "kernel/xkernelserver.h"
#include "xml/xxmlspreadsheet.h"

X_IMPLEMENT_SINGLETON_CLASS_NOCMDS(xLocaleServer, "xroot");

xLocaleServer* xLocaleServer::Singleton = 0;

// Only one locale server may exist; the constructor publishes it as Singleton.
xLocaleServer::xLocaleServer() : isOpen(false), textArray(0, 16), tableFiles(0, 16), placeholders(0, 16)
{
    x_assert(0 == Singleton);
    Singleton = this;
}

xLocaleServer::~xLocaleServer()
{
    // An open server is closed first; after that, both text arrays and the strings they own are
    // deleted.
    if (this->IsOpen()) {
        this->Close();
    }
    x_assert(this == Singleton);
    Singleton = 0;
    FreeTexts(this->textArray);
    FreeTexts(this->placeholders);
}

xLocaleServer* xLocaleServer::Instance()
{
    x_assert(Singleton);
    return Singleton;
}

bool xLocaleServer::Open()
{
    // Open and Close only switch the flag; tables are added after Open with AddLocaleTable.
    x_assert(!this->IsOpen());
    this->isOpen = true;
    return true;
}

void xLocaleServer::Close()
{
    x_assert(this->IsOpen());
    this->isOpen = false;
}

void xLocaleServer::SetText(xArray<xString*>& array, int key, const char* text)
{
    // Grows the array with empty strings up to the key: key 5 on an empty array appends six
    // strings, and only slot 5 gets the text. The array owns the strings until FreeTexts.
    while (array.Size() < key + 1) {
        array.Append(new xString);
    }
    *array[key] = text;
}

void xLocaleServer::FreeTexts(xArray<xString*>& array)
{
    for (int i = 0; i < array.Size(); i++) {
        delete array[i];
    }
    array.Clear();
}

// Backslash-t becomes a tab, backslash-n a newline.
static xString Unescape(const xString& text)
{
    xString result;
    const char* s = text.Get();
    int start = 0;
    int i = 0;
    for (; s[i]; i++) {
        // Any other backslash pair, and a backslash at the very end, is copied unchanged. Example:
        // a\nb\q becomes a, newline, b, backslash, q.
        if (('\\' == s[i]) && (('t' == s[i + 1]) || ('n' == s[i + 1]))) {
            result.AppendRange(s + start, (uint)(i - start));
            result.Append(('t' == s[i + 1]) ? "\t" : "\n");
            i++;
            // start moves past the two-character escape, so the next copied range begins after it.
            start = i + 1;
        }
    }
    result.AppendRange(s + start, (uint)(i - start));
    return result;
}

void xLocaleServer::AddLocaleTable(const char* filename)
{
    x_assert(this->IsOpen());
    x_assert(filename);

    // A file name that was already added is skipped with a message and not read again.
    for (int i = 0; i < this->tableFiles.Size(); i++) {
        if (this->tableFiles[i] == filename) {
            x_printf("xLocaleServer::AddLocaleTable(): file '%s' already added skip it now.\n", filename);
            return;
        }
    }

    xXmlSpreadSheet xmlSpreadSheet;
    xmlSpreadSheet.SetFilename(filename);
    if (!xmlSpreadSheet.Open()) {
        x_error("xLocaleServer::AddLocaleTable(): could not read the locale table '%s'!\n", filename);
    }
    if (0 == xmlSpreadSheet.NumTables()) {
        x_error("xLocaleServer::Open(): File '%s' don't contain tables.\n", filename);
    }
    if (xmlSpreadSheet.NumTables() > 1) {
        x_message("xLocaleServer::Open(): Warning: File '%s' contain more than one table, reading only the first one.\n",
                  filename);
    }
    const xXmlTable* table = xmlSpreadSheet.GetTable(0);
    if (0 == table->NumRows()) {
        x_error("xLocaleServer::Open(): File '%s' table 1 don't contain data!\n", filename);
    }

    // Row 0 is skipped; the columns are looked up by the names ID and Text.
    for (int row = 1; row < table->NumRows(); row++) {
        const xString& id = table->Cell(row, "ID").GetText();
        // An ID that is already known, from this table or an earlier one, is an error.
        if (this->idMap.Exists(id.Get())) {
            x_error("xLocaleServer::Open(): ID '%s' is not unique!\n", id.Get());
        }
        // idMap gives the ID its key, and the text goes into that slot of textArray.
        int key = this->idMap.GetIndex(id.Get());
        SetText(this->textArray, key, Unescape(table->Cell(row, "Text").GetText()).Get());
    }

    xmlSpreadSheet.Close();
    this->tableFiles.Append(xString(filename));
}

const char* xLocaleServer::GetLocaleText(const char* id)
{
    x_assert(this->IsOpen());
    x_assert(id);
    // A known ID returns its stored text; the pointer stays valid while that string in textArray
    // is unchanged.
    if (this->idMap.Exists(id)) {
        int key = this->idMap.GetIndex(id);
        x_assert(key >= 0 && key < this->textArray.Size());
        return this->textArray[key]->Get();
    }

    x_printf("WARNING: xLocaleServer: Not found ID '%s'!\n", id);
    // A missing ID gets the placeholder "Localize: <id>" once, kept in placeholders, so every
    // later call returns the same string; the warning is printed on each call.
    if (!this->missingMap.Exists(id)) {
        xString text("Localize: ");
        text.Append(id);
        SetText(this->placeholders, this->missingMap.GetIndex(id), text.Get());
    }
    return this->placeholders[this->missingMap.GetIndex(id)]->Get();
}
