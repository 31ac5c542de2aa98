// Dates and times of date fields: a pattern of the language filled from the clock.
#include <string>

#include "ebase/tq_file.h"
#include "wordproc/util.h"

namespace {

struct DateLanguage {
    const char16_t* const* patterns;
    int count;
    const char16_t* weekdays[7];
    const char16_t* weekdaySuffix;
    const char16_t* morning;
    const char16_t* afternoon;
};

const char16_t* const kKoreanPatterns[] = {
    u"yyyy-MM-dd",
    u"yyyy년 M월 d일 EEEE",
    u"yyyy년 M월 d일 (EEE)",
    u"yyyy년 M월 d일",
    u"서기 yyyy년 M월 d일",
    u"yyyy/M/d",
    u"yyyy/MM/dd",
    u"yyMMdd",
    u"yyyy년 M월",
    u"yyyy년 M월 d일 a h시 m분",
    u"yyyy년 M월 d일 a h시 m분 s초",
    u"a h시 m분",
    u"a h시 m분 s초",
    u"hh시 mm분",
    u"hh시 mm분 ss초",
};
const char16_t* const kEnglishPatterns[] = {
    u"M/d/yyyy",
    u"EEEE, MMMM d, yyyy",
    u"EEEE, MMMM d, yyyy AD",
    u"MMMM d, yyyy",
    u"M/d/yy",
    u"yyyy-MM-dd",
    u"d-MMM-yy",
    u"d.M.yyyy",
    u"MMM. d, yy",
    u"d MMMM yyyy",
    u"MMMM yy",
    u"MMM-yy",
    u"M/d/yyyy h:m a",
    u"M/d/yyyy h:m:s a",
    u"h:m a",
    u"h:m:s a",
    u"hh:mm",
    u"hh:mm:ss",
};
const char16_t* const kHanjaPatterns[] = {
    u"yyyy-MM-dd",
    u"yyyy年 M月 d日 EEEE",
    u"yyyy年 M月 d日 (EEE)",
    u"yyyy年 M月 d日",
    u"西紀 yyyy年 M月 d日",
    u"yyyy/M/d",
    u"yyyy/MM/dd",
    u"yyMMdd",
    u"yyyy年 M月",
    u"yyyy年 M月 d日 a h時 m分",
    u"yyyy年 M月 d日 a h時 m分 s秒",
    u"a h時 m分",
    u"a h時 m分 s秒",
    u"hh時 mm分",
    u"hh時 mm分 ss秒",
};
const DateLanguage kLanguages[] = {
    {kKoreanPatterns, 15, {u"일", u"월", u"화", u"수", u"목", u"금", u"토"}, u"요일", u"오전", u"오후"},
    {kEnglishPatterns,
     18,
     {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"},
     u"",
     u"AM",
     u"PM"},
    {kHanjaPatterns, 15, {u"日", u"月", u"火", u"水", u"木", u"金", u"土"}, u"曜日", u"午前", u"午後"},
};
const char16_t* const kMonths[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                   u"July",    u"August",   u"September", u"October", u"November", u"December"};

std::u16string Number(int value, bool twoDigits)
{
    std::string digits = std::to_string(value);
    if (twoDigits && value < 10) {
        digits.insert(0, 1, '0');
    }
    return std::u16string(digits.begin(), digits.end());
}

// One run of a pattern letter.
std::u16string Field(char16_t letter, int run, const DateLanguage& language, const CUtil::DateTime& when)
{
    switch (letter) {
        case u'E':
            return std::u16string(language.weekdays[when.weekday % 7]) + (run == 4 ? language.weekdaySuffix : u"");
        case u'M':
            if (run <= 2) {
                return Number(when.month, run == 2);
            }
            return run == 3   ? std::u16string(kMonths[(when.month + 11) % 12], 3)
                   : run == 4 ? std::u16string(kMonths[(when.month + 11) % 12])
                              : std::u16string();
        case u'd': return run <= 2 ? Number(when.day, run == 2) : std::u16string();
        case u'y': return run == 4 ? Number(when.year, false) : run == 2 ? Number(when.year % 100, true) : u"";
        case u'h':
            return run == 1 ? Number(when.hour > 12 ? when.hour - 12 : when.hour, false) : Number(when.hour, true);
        case u'm': return Number(when.minute, run == 2);
        case u's': return Number(when.second, run == 2);
        case u'a': return when.hour < 12 ? language.morning : language.afternoon;
        default: return std::u16string(static_cast<size_t>(run), letter);
    }
}

bool IsPatternLetter(char16_t c)
{
    return c == u'E' || c == u'M' || c == u'd' || c == u'y' || c == u'h' || c == u'm' || c == u's' || c == u'a';
}

}  // namespace

BString CUtil::getSimpleDateFormat(int index, int language, const DateTime& when)
{
    if (language < 0 || language > 2 || index < 0) {
        return BString();
    }
    const DateLanguage& lang = kLanguages[language];
    const std::u16string pattern = lang.patterns[index < lang.count ? index : lang.count - 1];
    std::u16string out;
    for (size_t i = 0; i < pattern.size();) {
        const char16_t c = pattern[i];
        if (!IsPatternLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) {
            ++run;
        }
        out += Field(c, static_cast<int>(run), lang, when);
        i += run;
    }
    BString text;
    text.setUnicodeCodes(reinterpret_cast<const uint16_t*>(out.data()), static_cast<uint32_t>(out.size()));
    return text;
}

BString CUtil::getSimpleDateFormat(int index, int language)
{
    DateTime now{};
    TqGetSystemTime(&now.year, &now.month, &now.day, &now.weekday, &now.hour, &now.minute, &now.second);
    return getSimpleDateFormat(index, language, now);
}
