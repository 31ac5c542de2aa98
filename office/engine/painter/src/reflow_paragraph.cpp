#include "painter/reflow_paragraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kMergedCharLimit = 65535;

bool IsReflowSpace(char16_t c) { return c == u' '; }

}  // namespace

ReflowParagraphInfo NormalizedParagraph(const ReflowParagraphInfo* record)
{
    ReflowParagraphInfo p = record != nullptr ? *record : ReflowParagraphInfo{};
    const int32_t f = p.firstIndent;
    if (f < 0) {
        const int32_t l = p.leftIndent;
        if (l >= 1) {
            p.leftIndent = l - f;
        } else {
            p.leftIndent = 2 * l - f;
            p.firstIndent = -(2 * l - f);
        }
    }
    return p;
}

int32_t ReflowRowHeight(const ReflowParagraphInfo* paragraph, int32_t tallest)
{
    if (paragraph == nullptr) {
        return tallest;
    }
    switch (paragraph->lineSpacingKind) {
        case kLineSpacingAtLeast: return std::max(tallest, paragraph->lineSpacing);
        case kLineSpacingMultiple:
            return static_cast<int32_t>(std::trunc(static_cast<double>(tallest) * paragraph->lineSpacing / 100.0));
        case kLineSpacingExactly: return paragraph->lineSpacing;
        default: return tallest;
    }
}

int32_t ReflowRowOffset(int8_t alignment, int32_t available, int32_t used)
{
    switch (alignment) {
        case kReflowAlignRight: return std::max(0, available - used);
        case kReflowAlignCentre: return std::max(0, (available - used) / 2);
        default: return 0;
    }
}

int32_t ReflowJustifyExtra(const char16_t* text, int32_t count, int32_t used, int32_t available, int32_t spaceWidth,
                           int rowKind)
{
    if (available == 0 || used == 0 || count == 0) {
        return 0;
    }
    int32_t spaces = 0;
    for (int32_t i = 0; i < count; ++i) {
        spaces += IsReflowSpace(text[i]) ? 1 : 0;
    }
    int32_t leading = 0;
    while (leading < count && IsReflowSpace(text[leading])) {
        ++leading;
    }
    int32_t trailing = 0;
    if (spaces >= 2) {
        for (int32_t i = count - 1; i >= leading && IsReflowSpace(text[i]); --i) {
            ++trailing;
            used -= spaceWidth;
        }
    }
    const int32_t spare = std::abs(available - used);
    const int32_t inner = spaces - leading - trailing;
    // A row of nothing but leading and trailing spaces has none to widen.
    if (count < 2 || spare < 2 || rowKind == kRowEndingLine || spaces == 0 || inner <= 0) {
        return 0;
    }
    return spare / inner;
}

int32_t ReflowMergeEnd(const int32_t* charCounts, int32_t first, int32_t last)
{
    int64_t total = 0;
    for (int32_t i = first; i <= last; ++i) {
        total += std::max(0, charCounts[i]);
        if (total >= kMergedCharLimit) {
            return std::max(first, i - 1);
        }
    }
    return last;
}
