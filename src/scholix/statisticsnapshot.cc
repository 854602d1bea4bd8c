//------------------------------------------------------------------------------
//  StatisticSnapshot
//------------------------------------------------------------------------------
#include "scholix/statisticsnapshot.h"
#include <cstdlib>

// Holds the figures of one statistics period: a fixed array of NumAttrs integer attributes, the
// produced and sold products keyed by product type, and a date. Products of the same type are
// merged into one entry by summing quantity and value, both when added during play and when read
// back from text. ToString and FromString turn the whole snapshot into and out of one line of the
// form attributes(a|b|...)produced(type:quantity:value|...)sold(...)date(dayCount). A table
// without entries is written as "empty".
StatisticSnapshot::StatisticSnapshot() : attributes(NumAttrs), produced(0, 16), sold(0, 16)
{
    this->attributes.Fill(0);
}

StatisticSnapshot::StatisticSnapshot(const xString& text) : attributes(NumAttrs), produced(0, 16), sold(0, 16)
{
    this->attributes.Fill(0);
    this->FromString(text);
}

void StatisticSnapshot::Clear()
{
    this->date.SetYear(0);
    this->date.SetMonth(0);
    this->date.SetDay(0);
    this->attributes.Fill(0);
    this->produced.Clear();
    this->sold.Clear();
}

void StatisticSnapshot::AddProduct(xKeyArray<Product>& table, const Product& p)
{
    int type = p.GetType();
    // FindIndex is only called on a non-empty table, and a type not found yet gets a new entry
    // holding p. Example of a merge: an entry of type 3 with quantity 5 and value 20, plus a
    // product of type 3 with quantity 2 and value 8, becomes quantity 7 and value 28.
    int i = (table.Size() > 0) ? table.FindIndex(type) : -1;
    if (i < 0) {
        table.Add(type, p);
        return;
    }
    Product& entry = table.GetElementAt(i);
    x_assert(p.GetQuantity() >= 0);
    x_assert(p.GetValue() >= 0);
    entry.SetQuantity(entry.GetQuantity() + p.GetQuantity());
    entry.SetValue(entry.GetValue() + p.GetValue());
}

void StatisticSnapshot::AddProducedProduct(const Product& p)
{
    AddProduct(this->produced, p);
}

void StatisticSnapshot::AddSoldProduct(const Product& p)
{
    AddProduct(this->sold, p);
}

bool StatisticSnapshot::HasProductBeenProduced(int productType) const
{
    return (this->produced.Size() > 0) && (this->produced.FindIndex(productType) >= 0);
}

bool StatisticSnapshot::HasProductBeenSold(int productType) const
{
    if (0 == this->sold.Size()) {
        return false;
    }
    int i = this->sold.FindIndex(productType);
    // Unlike HasProductBeenProduced, an entry alone is not enough here: its quantity must also be
    // above zero.
    return (i >= 0) && (this->sold.GetElementAt(i).GetQuantity() > 0);
}

const Product& StatisticSnapshot::GetProducedProduct(int productType) const
{
    x_assert(this->HasProductBeenProduced(productType));
    return this->produced.GetElementAt(this->produced.FindIndex(productType));
}

const Product& StatisticSnapshot::GetSoldProduct(int productType) const
{
    x_assert(this->HasProductBeenSold(productType));
    return this->sold.GetElementAt(this->sold.FindIndex(productType));
}

int StatisticSnapshot::GetProfit() const
{
    const xFixedArray<int>& a = this->attributes;
    // Example: revenue 100, wages 30, maintenance 20, lanes 10 and construction 15 give a profit
    // of 25. GetOperatingResult gives 50 for the same figures, because it leaves out lane and
    // construction costs.
    return a[SalesRevenue] - a[Wages] - a[MaintenanceCosts] - a[LaneCosts] - a[ConstructionCosts];
}

int StatisticSnapshot::GetOperatingResult() const
{
    const xFixedArray<int>& a = this->attributes;
    return a[SalesRevenue] - a[MaintenanceCosts] - a[Wages];
}

//------------------------------------------------------------------------------
//  text form

void StatisticSnapshot::TableToString(const xKeyArray<Product>& table, xString& out)
{
    if (0 == table.Size()) {
        // Writing "empty" means the parentheses are never left empty, and TableFromString
        // recognises exactly this word.
        out.Append("empty");
        return;
    }
    for (int i = 0; i < table.Size(); i++) {
        const Product& p = table.GetElementAt(i);
        xString entry;
        entry.Format("%s%d:%d:%d", (i > 0) ? "|" : "", p.GetType(), p.GetQuantity(), p.GetValue());
        out.Append(entry);
    }
}

xString StatisticSnapshot::ToString() const
{
    xString s("attributes(");
    for (int i = 0; i < NumAttrs; i++) {
        xString value;
        value.Format("%s%d", (i > 0) ? "|" : "", this->attributes[i]);
        s.Append(value);
    }
    s.Append(")produced(");
    TableToString(this->produced, s);
    s.Append(")sold(");
    TableToString(this->sold, s);
    s.Append(")date(");
    // The date is stored as one day count and is restored through SetDayCount.
    s.AppendInt(this->date.GetDayCount());
    s.Append(")");
    return s;
}

void StatisticSnapshot::TableFromString(const xString& value, xKeyArray<Product>& table)
{
    if (value == "empty") {
        return;
    }
    xArray<xString> entries(0, 16);
    value.Tokenize("|", entries);
    for (int i = 0; i < entries.Size(); i++) {
        xArray<xString> pValues(0, 4);
        entries[i].Tokenize(":", pValues);
        x_assert(pValues.Size() == 3);
        int productType = atoi(pValues[0].Get());
        int productQuantity = atoi(pValues[1].Get());
        int productValue = atoi(pValues[2].Get());
        x_assert(productType >= 0 && productType < Product::NumProducts);
        x_assert(productQuantity >= 0);
        x_assert(productValue >= 0);
        Product p(productType);
        p.SetQuantity(productQuantity);
        p.SetValue(productValue);
        // Going through AddProduct instead of a plain add merges any repeated types in the text
        // into one entry.
        AddProduct(table, p);
    }
}

void StatisticSnapshot::FromString(const xString& text)
{
    this->Clear();
    xArray<xString> tokens(0, 8);
    text.Tokenize("()", tokens);
    // Splitting on both parentheses gives keyword and value in turn, so even indices are keywords
    // and the token after each is its value. An unknown keyword is reported through x_error.
    for (int t = 0; t < tokens.Size(); t += 2) {
        const xString& keyword = tokens[t];
        if ((keyword != "attributes") && (keyword != "produced") && (keyword != "sold") && (keyword != "date")) {
            x_error("StatisticSnapshot::FromString(): Unkown keyword '%s'!", keyword.Get());
        }
        x_assert(t + 1 < tokens.Size());
        const xString& value = tokens[t + 1];
        if (keyword == "attributes") {
            xArray<xString> attributes(0, NumAttrs);
            value.Tokenize("|", attributes);
            x_assert(NumAttrs == attributes.Size());
            for (int i = 0; i < NumAttrs; i++) {
                this->attributes[i] = atoi(attributes[i].Get());
            }
        } else if (keyword == "produced") {
            TableFromString(value, this->produced);
        } else if (keyword == "sold") {
            TableFromString(value, this->sold);
        } else {
            int dayCount = atoi(value.Get());
            x_assert(dayCount >= 0);
            this->date.SetDayCount(dayCount);
        }
    }
}
