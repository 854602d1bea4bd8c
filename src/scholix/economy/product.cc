//------------------------------------------------------------------------------
//  Product
//------------------------------------------------------------------------------
#include "scholix/economy/product.h"
#include "scholix/economy/gamemaster.h"
#include "locale/xlocaleserver.h"
#include <cstring>

namespace {
struct ProductName {
    const char* key;
    const char* localeId;
};

// Indexed by product type: key is the name used in text and data, localeId the id passed to the
// locale server.
const ProductName kProductNames[Product::NumProducts] = {
    {"Arbeiter", "worker"},    {"Strom", "power"},      {"Wasser", "water"},       {"ReNa", "ReNa"},
    {"Gemuese", "vegetable"},  {"Getreide", "grain"},   {"Milchkuehe", "milker"},  {"Schweine", "swine"},
    {"Kraeuter", "herb"},      {"Brot", "bread"},       {"Kaese", "cheese"},       {"Fleisch", "meat"},
    {"Medikamente", "drug"},
};

bool ValidType(int type)
{
    return (type >= 0) && (type < Product::NumProducts);
}
}

// A default product has InvalidType and zero quantity, peak quantity, price and value.
Product::Product() : type(InvalidType), quantity(0), peakQuantity(0), price(0), value(0)
{
}

Product::Product(int newType) : type(newType), quantity(0), peakQuantity(0), price(0), value(0)
{
    x_assert(newType >= 0 && newType < Product::NumProducts);
}

Product::Product(const xString& key) : quantity(0), peakQuantity(0), price(0), value(0)
{
    // The key must match an entry exactly, e.g. Strom gives the type at index 1; an unknown key
    // leaves InvalidType and trips the assert.
    this->type = StringToType(key.Get());
    x_assert(InvalidType != this->type);
}

int Product::StringToType(const char* n)
{
    x_assert(n);
    for (int i = 0; i < NumProducts; i++) {
        if (0 == strcmp(n, kProductNames[i].key)) {
            return i;
        }
    }
    // Unknown names are not an error here; callers must check for InvalidType.
    return InvalidType;
}

const char* Product::TypeToString(int type)
{
    // Invalid types give the literal InvalidType rather than failing, so GetTypeName also works on
    // a default product.
    return ValidType(type) ? kProductNames[type].key : "InvalidType";
}

const char* Product::TypeToLocaleId(int type)
{
    // Null for invalid types, unlike the other two lookups.
    return ValidType(type) ? kProductNames[type].localeId : 0;
}

const char* Product::TypeToLocalizedName(int type)
{
    if (!ValidType(type)) {
        return "InvalidType";
    }
    return xLocaleServer::Instance()->GetLocaleText(kProductNames[type].localeId);
}

xString Product::GetTypeName() const
{
    return xString(TypeToString(this->type));
}

xString Product::GetDisplayName() const
{
    return xString(TypeToLocalizedName(this->type));
}

void Product::SetPrice(int v)
{
    x_assert(v >= 0);
    this->price = v;
}

int Product::GetPrice() const
{
    x_assert(price >= 0);
    return this->price;
}

void Product::SetValue(int v)
{
    x_assert(v >= 0);
    this->value = v;
}

int Product::GetValue() const
{
    x_assert(value >= 0);
    return this->value;
}

bool Product::IsMarketable() const
{
    // Whether a type can be traded is decided by GameMaster from the type, not stored on the
    // product.
    return GameMaster::Instance()->IsMarketable(this->type);
}
