// What the number-format code shares: the layouts the format dialog offers and the
// sections of a format text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "sheetmodel/xls_u16_text.h"

// The date and time layouts the format dialog offers, by kind.
inline constexpr std::array<const char16_t*, 8> kFormatDateTexts = {
    u"mm/dd/yyyy", u"mm/dd", u"dd-mmm-yy", u"dd-mmm", u"mmm-yy", u"mmmm-yy", u"mmmm dd, yyyy", u"dd mmmm yyyy"};
inline constexpr std::array<const char16_t*, 4> kFormatTimeTexts = {u"h:mm", u"h:mm:ss", u"h:mm AM/PM",
                                                                    u"h:mm:ss AM/PM"};

// The sections of a format text split at each ";" outside quotes and brackets (at most four).
inline std::vector<std::u16string> SplitFormatSections(const std::u16string& text)
{
    std::vector<std::u16string> sections(1);
    bool quoted = false;
    bool bracketed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!quoted && !bracketed && c == u'\\' && i + 1 < text.size()) {
            sections.back() += c;
            sections.back() += text[++i];
            continue;
        }
        if (c == u'"' && !bracketed) {
            quoted = !quoted;
        } else if (c == u'[' && !quoted) {
            bracketed = true;
        } else if (c == u']' && !quoted) {
            bracketed = false;
        } else if (c == u';' && !quoted && !bracketed) {
            if (sections.size() == 4) {
                break;
            }
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}
