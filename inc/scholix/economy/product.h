#ifndef SCHOLIX_PRODUCT_H
#define SCHOLIX_PRODUCT_H
//------------------------------------------------------------------------------
//  Product: one product record of the economy: type, quantity, the highest
//  quantity it ever held, price per unit and a money value attached to the
//  quantity.
//
//  Types 0..12 have German keys ("Arbeiter", "Strom", ...) used by
//  templates, tables and saved games, matched case-sensitively; 0 workers,
//  1 power, 2 water, 3 renaturation points, 4..12 goods. The invalid type
//  is 14: 13 is no type at all.
//------------------------------------------------------------------------------
#include "util/xstring.h"

class Product {
public:
    enum {
        NumProducts = 13,
        InvalidType = 14,
        // "ReNa": the renaturation points renaturation producers make.
        ReNa = 3,
        // The most a building's or a market's stock holds, and the most a
        // saved game's stock lines accept.
        MaxStock = 1073741823,
    };

    // The invalid product.
    Product();
    explicit Product(int newType);
    explicit Product(const xString& key);

    // The type of a key, or InvalidType.
    static int StringToType(const char* n);
    // The key of types 0..12, else "InvalidType".
    static const char* TypeToString(int type);
    // The display name of types 0..12, else "InvalidType" (not looked up).
    static const char* TypeToLocalizedName(int type);
    // The locale identifier of a type's display name; null for other values.
    static const char* TypeToLocaleId(int type);

    int GetType() const { return this->type; }
    xString GetTypeName() const;
    xString GetDisplayName() const;

    void SetQuantity(int v)
    {
        x_assert(v >= 0);
        this->quantity = v;
        if (v > this->peakQuantity) this->peakQuantity = v;
    }
    // Only SetQuantity writes a quantity and the peak, and it refuses a
    // quantity below 0: the getters, read in the economy's innermost
    // loops, need not check again.
    int GetQuantity() const { return this->quantity; }
    int GetPeakQuantity() const { return this->peakQuantity; }
    void SetPrice(int v);
    int GetPrice() const;
    void SetValue(int v);
    int GetValue() const;

    // Whether markets sell the type (asks the game master's price table).
    bool IsMarketable() const;

private:
    int type;
    int quantity;
    int peakQuantity;
    int price;
    int value;
};

#endif
