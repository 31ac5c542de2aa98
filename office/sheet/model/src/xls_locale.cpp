// The fixed locale. Its built-in formats are kept as the fixed locale expands them: with one
// locale for the life of the process the placeholder templates would only ever give these.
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

// Null where the index takes the format it maps to.
const char* const kBuiltInFormatTexts[xlsLocalInfo::kBuiltInFormats] = {
    "General",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    "\"$\"#,##0;\\-\"$\"#,##0",
    "\"$\"#,##0;[Red]\\-\"$\"#,##0",
    "\"$\"#,##0.00;\\-\"$\"#,##0.00",
    "\"$\"#,##0.00;[Red]\\-\"$\"#,##0.00",
    "0%",
    "0.00%",
    "0.00E+00",
    "#\\ ?/?",
    "#\\ ?\?/??",
    "yyyy/mm/dd",
    "d/mmm/yyyy",
    "d/mmm",
    "mmm/yyyy",
    "AM/PM\\ h:mm",
    "AM/PM\\ h:mm:ss",
    "h:mm",
    "h:mm:ss",
    "yyyy/mm/dd\\ h:mm",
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
    "#,##0;\\-#,##0",
    "#,##0;[Red]\\-#,##0",
    "#,##0.00;\\-#,##0.00",
    "#,##0.00;[Red]\\-#,##0.00",
    "_-* #,##0_-;_-* \\-#,##0_-;_-* \"-\"_-;_-* @_-",
    "_-\"$\"* #,##0_-;_-\"$\"* \\-#,##0_-;_-\"$\"* \"-\"_-;_-* @_-",
    "_-* #,##0.00_-;_-* \\-#,##0.00_-;_-* \"-\"_-;_-* @_-",
    "_-\"$\"* #,##0.00_-;_-\"$\"* \\-#,##0.00_-;_-\"$\"* \"-\"_-;_-* @_-",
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
        return getRawFormatString(5) == BString("\"$\"#,##0_);\\(\"$\"#,##0\\)");
    }
    if (index == 25 || index == 26) {
        return getRawFormatString(7) == BString("\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)");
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
    static xlsLocalSort* sort = new xlsLocalSort;  // lives with the process
    return sort;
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
