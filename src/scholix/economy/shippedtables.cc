//------------------------------------------------------------------------------
//  ShippedWorkbook
//------------------------------------------------------------------------------
#include "scholix/economy/shippedtables.h"
#include "kernel/xfileserver2.h"
#include "xml/xxmldocument.h"
#include <map>
#include <mutex>
#include <string>

namespace {
struct Entry {
    std::string bytes;
    std::shared_ptr<const xXmlSpreadSheet> book;
};

std::mutex cacheMutex;
int parses = 0;

std::map<std::string, Entry>& Cache()
{
    // Never destroyed: workbooks handed out may outlive static destruction.
    static std::map<std::string, Entry>* cache = new std::map<std::string, Entry>;
    return *cache;
}
} // namespace

std::shared_ptr<const xXmlSpreadSheet> ShippedWorkbook(const char* filename, xString& error)
{
    x_assert(filename);
    error = "";
    // The file as the assigns resolve it now: the same name may stand for
    // another file after an assign has moved.
    const xString mangled = xFileServer2::Instance()->ManglePath(filename);
    std::string data;
    if (!xXmlReadFile(filename, data, error)) {
        x_printf("xXmlSpreadSheet failed to open file '%s'!", mangled.Get());
        x_printf(" (%s)\n", error.Get());
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(cacheMutex);
    Entry& entry = Cache()[mangled.Get()];
    if (entry.book && (entry.bytes == data)) return entry.book;

    auto book = std::make_shared<xXmlSpreadSheet>();
    // Messages name the file as xXmlSpreadSheet::Open does.
    book->SetFilename(mangled.Get());
    parses++;
    if (!book->OpenFromMemory(data.data(), (int)data.size())) {
        error = book->GetError();
        Cache().erase(mangled.Get());
        return nullptr;
    }
    book->SetFilename(filename);
    entry.bytes.swap(data);
    entry.book = book;
    return entry.book;
}

int ShippedWorkbookParses()
{
    std::lock_guard<std::mutex> lock(cacheMutex);
    return parses;
}
