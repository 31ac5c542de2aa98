#include "kwd/locales/number_formatter.h"

#include <string>

namespace Kwd::Locales {

namespace {

struct Grouping {
    const char* language;
    const wchar_t* separator;
};

// The grouping marks of the languages the phone ships with.
const Grouping kGroupings[] = {
    {"de", L"."},      {"es", L"."},      {"it", L"."},      {"nl", L"."},      {"pt", L"."},
    {"tr", L"."},      {"id", L"."},      {"da", L"."},      {"el", L"."},      {"fr", L"\u00A0"},
    {"ru", L"\u00A0"}, {"uk", L"\u00A0"}, {"pl", L"\u00A0"}, {"cs", L"\u00A0"}, {"sv", L"\u00A0"},
    {"fi", L"\u00A0"}, {"nb", L"\u00A0"}, {"fa", L"\u066C"}, {"ar", L"\u066C"},
};

}  // namespace

result NumberFormatter::Construct(const Locale& locale)
{
    const std::string language = locale.GetLanguageCodeString().ToUtf8();
    separator_ = Base::String(L",");
    for (const Grouping& grouping : kGroupings) {
        if (language == grouping.language) {
            separator_ = Base::String(grouping.separator);
        }
    }
    constructed_ = true;
    return E_SUCCESS;
}

result NumberFormatter::Format(long long value, Base::String& out) const
{
    if (!constructed_) {
        return E_INVALID_STATE;
    }
    // Digits of the magnitude, built as unsigned so that the smallest value has one too.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    const std::string digits = std::to_string(magnitude);
    Base::String text(value < 0 ? L"-" : L"");
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            text += separator_;
        }
        text += static_cast<wchar_t>(digits[i]);
    }
    out = text;
    return E_SUCCESS;
}

}  // namespace Kwd::Locales
