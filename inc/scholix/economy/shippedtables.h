#ifndef SCHOLIX_SHIPPEDTABLES_H
#define SCHOLIX_SHIPPEDTABLES_H
//------------------------------------------------------------------------------
//  ShippedWorkbook: the game's data tables, parsed once per process.
//
//  Every game that opens or loads reads the same workbooks (structures,
//  prices, levels, events...); parsing them took most of a small town's
//  load. The file is still read on every call and parsed again only when
//  its bytes differ from those parsed before, so a table edited while the
//  program runs takes effect at the next load, as it did without the cache.
//  A file that cannot be read or parsed is not kept: the call fails with
//  the reason in `error`, as xXmlSpreadSheet::Open does.
//
//  The workbook stays alive while the caller holds it, even when a later
//  call for a changed file replaces it in the cache. For the loading
//  thread; calls from several threads are serialised.
//------------------------------------------------------------------------------
#include "util/xstring.h"
#include "xml/xxmlspreadsheet.h"
#include <memory>

std::shared_ptr<const xXmlSpreadSheet> ShippedWorkbook(const char* filename, xString& error);

// How many workbooks were parsed so far (not found in the cache); for tests.
int ShippedWorkbookParses();

#endif
