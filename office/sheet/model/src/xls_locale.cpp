// The fixed locale: its tables, built-in format templates and text order.
#include "sheetmodel/xls_locale.h"

#include <algorithm>

namespace {

const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kErrorTexts[9] = {"#ERROR!", "#NULL!", "#DIV/0!", "#VALUE!",  "#REF!",
                                    "#NAME?",  "#NUM!",  "#N/A",    "#FORMULA!"};

// The built-in templates; null where the index takes the format it maps to. Characters 1
// to 27 are placeholders the locale expands (getBuiltInFormat).
const char* const kBuiltInFormatTexts[xlsLocalInfo::kBuiltInFormats] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\x02#,##0\x03;\x04#,##0\x05",
    "\x02#,##0\x03;[Red]\x04#,##0\x05",
    "\x02#,##0\x01\x03;\x04#,##0\x01\x05",
    "\x02#,##0\x01\x03;[Red]\x04#,##0\x01\x05",
    "0%",
    "0.00%",
    "0.00E+00",
    "#\\ ?/?",
    "#\\ ?\?/??",
    "\x15/\x16/\x17",
    "d\x1Bmmm\x1B\x14",
    "d\x1Bmmm",
    "mmm\x1B\x14",
    "\x18\x19:mm\x1A",
    "\x18\x19:mm:ss\x1A",
    "\x19:mm",
    "\x19:mm:ss",
    "\x15/\x16/\x17\\ \x19:mm",
    "\\$#,##0_);\\(\\$#,##0\\)",
    "\\$#,##0_);[Red]\\(\\$#,##0\\)",
    "\\$#,##0.00_);\\(\\$#,##0.00\\)",
    "\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)",
    nullptr,
    nullptr,
    nullptr,
    "m\\/d\\/yy",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "\x06#,##0\x07;\x08#,##0\x09",
    "\x06#,##0\x07;[Red]\x08#,##0\x09",
    "\x06#,##0\x01\x07;\x08#,##0\x01\x09",
    "\x06#,##0\x01\x07;[Red]\x08#,##0\x01\x09",
    "\x0E#,##0\x0F;\x10#,##0\x11;\x0E\"-\"\x0F;\x12@\x13",
    "\x0A#,##0\x0B;\x0C#,##0\x0D;\x0A\"-\"\x0B;\x12@\x13",
    "\x0E#,##0\x01\x0F;\x10#,##0\x01\x11;\x0E\"-\"\x0F;\x12@\x13",
    "\x0A#,##0\x01\x0B;\x0C#,##0\x01\x0D;\x0A\"-\"\x0B;\x12@\x13",
    "mm:ss",
    "[h]:mm:ss",
    "mm:ss.0",
    "##0.0E+0",
    "@",
};

const int kFormatsToWrite[] = {5, 6, 7, 8, 42, 41, 44, 43, 23, 24, 25, 26};

struct Country {
    int code;
    const char* language;
    const char* country;
};
const Country s_CountryNames[] = {
    {1, "en", "US"}, {82, "ko", "KR"}, {81, "ja", "JP"}, {86, "zh", "CN"}, {886, "zh", "TW"}};

const Country* CountryOf(int code)
{
    const auto* found = std::find_if(std::begin(s_CountryNames), std::end(s_CountryNames),
                                     [code](const Country& c) { return c.code == code; });
    return found != std::end(s_CountryNames) ? found : nullptr;
}

BString Named(const char* const* names, int count, int index)
{
    return index >= 0 && index < count ? BString(names[index]) : BString();
}

}  // namespace

xlsLocal* xlsLocalInfo::getLocalInfo()
{
    static xlsLocal* locale = new xlsLocal;  // lives with the process
    return locale;
}

BString xlsLocalInfo::getCountryName(int code)
{
    const Country* c = CountryOf(code);
    return c != nullptr ? BString(c->country) : BString("US");
}

BString xlsLocalInfo::getLangName(int code)
{
    const Country* c = CountryOf(code);
    return c != nullptr ? BString(c->language) : BString("en");
}

BString xlsLocalInfo::getLocaleName(int code)
{
    BString name = getLangName(code);
    name += '-';
    name += getCountryName(code);
    return name;
}

int xlsLocalInfo::LangName2Country(const BString& name)
{
    for (const Country& c : s_CountryNames) {
        BString language(c.language);
        if (!name.isEmpty() && name.startsWith(language) && name.at(language.length()) == BChar('-') &&
            name.mid(language.length() + 1) == BString(c.country)) {
            return c.code;
        }
    }
    return 1;
}

BString xlsLocal::getLongDayName(int day) const { return Named(kLongDays, 7, day); }

BString xlsLocal::getShortDayName(int day) const { return Named(kShortDays, 7, day); }

BString xlsLocal::getLongMonthName(int month) const { return Named(kLongMonths, 12, month - 1); }

BString xlsLocal::getShortMonthName(int month) const { return Named(kShortMonths, 12, month - 1); }

BString xlsLocal::getValueErrorText(int code) const { return BString(kErrorTexts[code >= 1 && code <= 8 ? code : 0]); }

BString xlsLocal::getRawFormatString(int index) const
{
    if (index < 0 || index >= kBuiltInFormats) {
        return BString();
    }
    const char* format = kBuiltInFormatTexts[index];
    return BString(format != nullptr ? format : kBuiltInFormatTexts[getFormatMapping(index)]);
}

int xlsLocal::getFormatMapping(int index) const
{
    if ((index >= 27 && index <= 29) || (index >= 34 && index <= 36) || (index >= 50 && index <= 54) ||
        (index >= 59 && index <= 63)) {
        return 0;
    }
    if (index == 31 || (index >= 55 && index <= 58)) {
        return 14;
    }
    if (index == 32) {
        return m_twelveHour ? 18 : 20;
    }
    if (index == 33) {
        return m_twelveHour ? 19 : 21;
    }
    return index;
}

bool xlsLocal::getBuiltInFormatHidden(int index) const
{
    if (index == 23 || index == 24) {
        return getBuiltInFormat(5) == BString("\"$\"#,##0_);\\(\"$\"#,##0\\)");
    }
    if (index == 25 || index == 26) {
        return getBuiltInFormat(7) == BString("\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)");
    }
    if (index == 30) {
        return m_dateOrder == kMonthDayYear;
    }
    return (index >= 27 && index <= 36) || (index >= 50 && index <= 63);
}

bool xlsLocal::isBuiltInCurrencyFormat(int index) const
{
    return (index >= 3 && index <= 8) || (index >= 23 && index <= 26) || (index >= 37 && index <= 44);
}

const int* xlsLocal::getFormatsToWrite(int* count) const
{
    *count = static_cast<int>(std::size(kFormatsToWrite));
    return kFormatsToWrite;
}

xlsLocalSort* xlsLocalSort::getLocalSort()
{
    static xlsLocalSort* sort = new xlsDefaultSort;  // lives with the process
    return sort;
}

void xlsDefaultSort::initCachedInfo()
{
    m_passes = 4;
    m_contracting = false;
    m_contractFirst = 0;
    m_contractLast = 0;
}

int xlsLocalSort::compare(const BChar* a, int na, const BChar* b, int nb, bool ignoreCase) const
{
    for (int i = 0; i < na && i < nb; ++i) {
        BChar x = ignoreCase ? a[i].lower() : a[i];
        BChar y = ignoreCase ? b[i].lower() : b[i];
        if (x != y) {
            return x.unicode - y.unicode;
        }
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}
