//------------------------------------------------------------------------------
//  StatisticSnapshot
//------------------------------------------------------------------------------
#include "scholix/economy/statisticsnapshot.h"
#include <cerrno>
#include <cstdint>
#include <cstdlib>

// Every attribute starts at 0 and both product tables start empty, growing in steps of 16.
StatisticSnapshot::StatisticSnapshot() : attributes(NumAttrs), produced(0, 16), sold(0, 16)
{
    this->attributes.Fill(0);
}

StatisticSnapshot::StatisticSnapshot(const xString& text) : attributes(NumAttrs), produced(0, 16), sold(0, 16)
{
    this->attributes.Fill(0);
    // A text that does not parse goes to x_error through FromString.
    this->FromString(text);
}

void StatisticSnapshot::Clear()
{
    // The date becomes year, month and day 0; GetDayCount treats month 0 like month 1, so its day
    // count is 0.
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
    // The first entry for a type is stored as a copy of p; later ones only add their quantity and
    // value to it, so their other fields are dropped. Example: 5 units worth 20, then 3 worth 12,
    // give 8 units worth 32.
    int i = (table.Size() > 0) ? table.FindIndex(type) : -1;
    if (i < 0) {
        table.Add(type, p);
        return;
    }
    Product& entry = table.GetElementAt(i);
    x_assert(p.GetQuantity() >= 0);
    x_assert(p.GetValue() >= 0);
    // A saved game may bring an entry at the largest figure; the day's
    // units and revenue stop there.
    entry.SetQuantity(x_satadd(entry.GetQuantity(), p.GetQuantity()));
    entry.SetValue(x_satadd(entry.GetValue(), p.GetValue()));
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
    // A sold entry with quantity 0 counts as not sold, while any produced entry counts as produced
    // whatever its quantity.
    return (i >= 0) && (this->sold.GetElementAt(i).GetQuantity() > 0);
}

const Product& StatisticSnapshot::GetProducedProduct(int productType) const
{
    // Callers must check HasProductBeenProduced first; the same holds for GetSoldProduct with
    // HasProductBeenSold.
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
    // Summed in 64 bits and clamped into int: revenue 1000 with wages 300, maintenance 100, lanes
    // 50 and construction 800 gives -250.
    return x_satclamp((int64_t)a[SalesRevenue] - a[Wages] - a[MaintenanceCosts] - a[LaneCosts] - a[ConstructionCosts]);
}

int StatisticSnapshot::GetOperatingResult() const
{
    const xFixedArray<int>& a = this->attributes;
    // Leaves out lane and construction costs, so the same figures give 600.
    return x_satclamp((int64_t)a[SalesRevenue] - a[MaintenanceCosts] - a[Wages]);
}

//------------------------------------------------------------------------------
//  text form

void StatisticSnapshot::TableToString(const xKeyArray<Product>& table, xString& out)
{
    // An empty table is written as empty, which TableFromString reads back as no entries.
    if (0 == table.Size()) {
        out.Append("empty");
        return;
    }
    for (int i = 0; i < table.Size(); i++) {
        const Product& p = table.GetElementAt(i);
        xString entry;
        // Entries read type:quantity:value and are joined by a bar, e.g. 3:10:50|5:2:8; price and
        // peak quantity are not written.
        entry.Format("%s%d:%d:%d", (i > 0) ? "|" : "", p.GetType(), p.GetQuantity(), p.GetValue());
        out.Append(entry);
    }
}

xString StatisticSnapshot::ToString() const
{
    // The full text has the form attributes(a|b|...)produced(...)sold(...)date(n), with all
    // NumAttrs attributes in index order.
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
    // Only the day count is written, so the clock time inside the date is lost on a round trip.
    s.AppendInt(this->date.GetDayCount());
    s.Append(")");
    return s;
}

// A decimal number within [lo, hi] at the start of the text; what follows
// it is ignored, as the game has always read these texts.
static bool ParseInt(const xString& text, long lo, long hi, int& out)
{
    const char* s = text.Get();
    char* end = nullptr;
    errno = 0;
    // strtol skips leading white space and sets errno to ERANGE on overflow; a text that starts
    // with no digit fails because end stays at s.
    long v = strtol(s, &end, 10);
    if (end == s || errno != 0 || v < lo || v > hi) return false;
    out = (int)v;
    return true;
}

bool StatisticSnapshot::TableFromString(const xString& value, xKeyArray<Product>& table, xString& reason)
{
    if (value == "empty") {
        return true;
    }
    xArray<xString> entries(0, 16);
    value.Tokenize("|", entries);
    for (int i = 0; i < entries.Size(); i++) {
        xArray<xString> pValues(0, 4);
        entries[i].Tokenize(":", pValues);
        int productType = 0, productQuantity = 0, productValue = 0;
        // Each entry needs exactly three fields: a type within the product range, then a quantity
        // and a value from 0 to INT32_MAX.
        if (pValues.Size() != 3 || !ParseInt(pValues[0], 0, Product::NumProducts - 1, productType) ||
            !ParseInt(pValues[1], 0, INT32_MAX, productQuantity) || !ParseInt(pValues[2], 0, INT32_MAX, productValue)) {
            reason.Format("bad product entry '%s'", entries[i].Get());
            return false;
        }
        // The game writes each product once; a text that lists one twice
        // is read as their sum, which must still be a figure.
        const int at = (table.Size() > 0) ? table.FindIndex(productType) : -1;
        // Checked here so that a repeated type whose sum would overflow is refused with a reason
        // instead of being saturated by AddProduct.
        if (at >= 0 && ((int64_t)table.GetElementAt(at).GetQuantity() + productQuantity > INT32_MAX ||
                        (int64_t)table.GetElementAt(at).GetValue() + productValue > INT32_MAX)) {
            reason.Format("product %d listed again: its entries add up past %d", productType, INT32_MAX);
            return false;
        }
        Product p(productType);
        p.SetQuantity(productQuantity);
        p.SetValue(productValue);
        AddProduct(table, p);
    }
    return true;
}

void StatisticSnapshot::FromString(const xString& text)
{
    xString reason;
    if (!this->Parse(text, reason)) {
        x_error("StatisticSnapshot::FromString(): %s!", reason.Get());
    }
}

bool StatisticSnapshot::Parse(const xString& text, xString& reason)
{
    // Read into a copy: a text that fails leaves this snapshot as it was.
    StatisticSnapshot result;
    result.Clear();
    xArray<xString> tokens(0, 8);
    // Splitting on both brackets makes the tokens alternate keyword, value, keyword, value;
    // keywords may come in any order and any may be left out, keeping what Clear set.
    text.Tokenize("()", tokens);
    if (0 == tokens.Size()) {
        reason = "empty text";
        return false;
    }
    for (int t = 0; t < tokens.Size(); t += 2) {
        const xString& keyword = tokens[t];
        if ((keyword != "attributes") && (keyword != "produced") && (keyword != "sold") && (keyword != "date")) {
            reason.Format("Unkown keyword '%s'", keyword.Get());
            return false;
        }
        if (t + 1 >= tokens.Size()) {
            reason.Format("no value for '%s'", keyword.Get());
            return false;
        }
        const xString& value = tokens[t + 1];
        if (keyword == "attributes") {
            xArray<xString> attributes(0, NumAttrs);
            value.Tokenize("|", attributes);
            // The count must match exactly, and each attribute may be any int, negative ones
            // included.
            if (NumAttrs != attributes.Size()) {
                reason.Format("%d attributes instead of %d", attributes.Size(), (int)NumAttrs);
                return false;
            }
            for (int i = 0; i < NumAttrs; i++) {
                if (!ParseInt(attributes[i], INT32_MIN, INT32_MAX, result.attributes[i])) {
                    reason.Format("bad attribute '%s'", attributes[i].Get());
                    return false;
                }
            }
        } else if (keyword == "produced" || keyword == "sold") {
            // If a table keyword appears twice, the second list is merged into the first through
            // AddProduct.
            xKeyArray<Product>& table = (keyword == "produced") ? result.produced : result.sold;
            if (!TableFromString(value, table, reason)) return false;
        } else {
            int dayCount = 0;
            if (!ParseInt(value, 0, INT32_MAX, dayCount)) {
                reason.Format("bad date '%s'", value.Get());
                return false;
            }
            // The date is rebuilt from its day count, with the clock time at 0.
            result.date.SetDayCount(dayCount);
        }
    }
    *this = result;
    return true;
}
