// BString's searches and comparisons.
#include <algorithm>
#include <iterator>

#include "ebase/bstring.h"

namespace {

uint16_t Folded(BChar c, bool cs) { return cs ? c.unicode : c.lower().unicode; }

// The search window's sum of low bytes: only where it matches are units compared.
uint32_t LowBytes(const BChar* units, uint32_t n, bool cs)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        sum += Folded(units[i], cs) & 0xFF;
    }
    return sum;
}

bool SameUnits(const BChar* a, const BChar* b, uint32_t n, bool cs)
{
    return (cs ? ucstrncmp(a, b, static_cast<int>(n)) : ucstrnicmp(a, b, static_cast<int>(n))) == 0;
}

bool IsSeparator(BChar c)
{
    return std::find(std::begin(BString::BSEPARATOR), std::end(BString::BSEPARATOR), c) !=
           std::end(BString::BSEPARATOR);
}

}  // namespace

// Unit searches forwards (step 1) or backwards (step -1) from index.
int BString::FindUnit(BChar c, int index, bool cs, int step) const
{
    int n = static_cast<int>(length());
    if (index < 0) {
        index += n;
    }
    if (index < 0 || index >= n) {
        return -1;
    }
    uint16_t wanted = Folded(c, cs);
    for (int i = index; i >= 0 && i < n; i += step) {
        if (Folded(data()->unicode[i], cs) == wanted) {
            return i;
        }
    }
    return -1;
}

int BString::find(BChar c, int index, bool cs) const { return FindUnit(c, index, cs, 1); }

int BString::findRev(BChar c, int index, bool cs) const { return FindUnit(c, index, cs, -1); }

int BString::FindFrom(const BString& s, int index, bool cs, bool backwards) const
{
    int n = static_cast<int>(length());
    int m = static_cast<int>(s.length());
    if (index < 0) {
        index += n;
    }
    if (index < 0 || index > n || m > n) {
        return -1;
    }
    if (m == 0) {
        return index;
    }
    const BChar* units = data()->unicode;
    const BChar* wanted = s.unicode();
    uint32_t target = LowBytes(wanted, static_cast<uint32_t>(m), cs);
    if (!backwards) {
        if (index > n - m) {
            return -1;
        }
        uint32_t window = LowBytes(units + index, static_cast<uint32_t>(m), cs);
        for (int i = index;; ++i) {
            if (window == target && SameUnits(units + i, wanted, static_cast<uint32_t>(m), cs)) {
                return i;
            }
            if (i + m >= n) {
                return -1;
            }
            window += (Folded(units[i + m], cs) & 0xFF) - (Folded(units[i], cs) & 0xFF);
        }
    }
    int start = std::min(index, n - m);
    uint32_t window = LowBytes(units + start, static_cast<uint32_t>(m), cs);
    for (int i = start;; --i) {
        if (window == target && SameUnits(units + i, wanted, static_cast<uint32_t>(m), cs)) {
            return i;
        }
        if (i == 0) {
            return -1;
        }
        window += (Folded(units[i - 1], cs) & 0xFF) - (Folded(units[i + m - 1], cs) & 0xFF);
    }
}

int BString::find(const BString& s, int index, bool cs) const { return FindFrom(s, index, cs, false); }

int BString::findRev(const BString& s, int index, bool cs) const { return FindFrom(s, index, cs, true); }

bool BString::IsWordAt(int position, uint32_t n) const
{
    if (position < 0) {
        return false;
    }
    uint32_t at = static_cast<uint32_t>(position);
    bool before = at == 0 || IsSeparator(data()->unicode[at - 1]);
    bool after = at + n == length() || IsSeparator(data()->unicode[at + n]);
    return before && after;
}

int BString::findWord(const BString& s, int index, bool cs) const
{
    int position = find(s, index, cs);
    return IsWordAt(position, s.length()) ? position : -1;
}

int BString::findRevWord(const BString& s, int index, bool cs) const
{
    int position = findRev(s, index, cs);
    return IsWordAt(position, s.length()) ? position : -1;
}

int BString::contains(BChar c, bool cs) const
{
    uint16_t wanted = Folded(c, cs);
    int found = 0;
    for (uint32_t i = 0; i < length(); ++i) {
        found += Folded(data()->unicode[i], cs) == wanted ? 1 : 0;
    }
    return found;
}

int BString::contains(const BString& s, bool cs) const
{
    uint32_t n = length();
    uint32_t m = s.length();
    if (m > n) {
        return 0;
    }
    int found = 0;
    for (uint32_t i = 0; i + m <= n; ++i) {
        found += m == 0 || SameUnits(data()->unicode + i, s.unicode(), m, cs) ? 1 : 0;
    }
    return found;
}

bool BString::startsWith(const BString& s) const
{
    return s.length() <= length() && (s.isEmpty() || SameUnits(unicode(), s.unicode(), s.length(), true));
}

int BString::compare(const BString& other) const { return ucstrcmp(*this, other); }

bool operator==(const BString& a, const BString& b)
{
    if (a.length() != b.length() || a.isNull() != b.isNull()) {
        return false;
    }
    return a.isEmpty() || ucstrncmp(a.unicode(), b.unicode(), static_cast<int>(a.length())) == 0;
}

int ucstrcmp(const BString& a, const BString& b)
{
    const BChar* x = a.unicode();
    const BChar* y = b.unicode();
    if (x == y) {
        return 0;
    }
    if (x == nullptr) {
        return 1;
    }
    if (y == nullptr) {
        return -1;
    }
    uint32_t shorter = std::min(a.length(), b.length());
    for (uint32_t i = 0; i < shorter; ++i) {
        if (x[i] != y[i]) {
            return x[i].unicode - y[i].unicode;
        }
    }
    if (a.length() < b.length()) {
        return -y[shorter].unicode;
    }
    if (b.length() < a.length()) {
        return x[shorter].unicode;
    }
    return 0;
}

int ucstrncmp(const BChar* a, const BChar* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return a[i].unicode - b[i].unicode;
        }
    }
    return 0;
}

int ucstrnicmp(const BChar* a, const BChar* b, int n)
{
    for (int i = 0; i < n; ++i) {
        BChar x = a[i].lower();
        BChar y = b[i].lower();
        if (x != y) {
            return x.unicode - y.unicode;
        }
    }
    return 0;
}
