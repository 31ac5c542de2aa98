#include "model/script_vietnamese.h"

#include <algorithm>
#include <iterator>

#include "model/kdw_text.h"

namespace {

constexpr uint16_t kCombiningFirst = 0x0300;
constexpr uint16_t kCombiningLast = 0x036F;

bool IsCombiningMark(uint16_t c) { return c >= kCombiningFirst && c <= kCombiningLast; }

// The marks in the order of the table's columns.
constexpr uint16_t kMarks[8] = {0x0300, 0x0301, 0x0303, 0x0309, 0x0323, 0x0302, 0x0306, 0x031B};

struct VietRow {
    uint16_t base;
    uint16_t composed[8];
};

// Canonical compositions of each base with each mark; 0 where the pair composes to
// nothing, and where a composition exists in Unicode but is not a Vietnamese letter
// (E and O with breve, I with circumflex or breve, U with circumflex or breve, Y with
// circumflex), so that such text keeps the mark as it was typed.
constexpr VietRow kVietTable[] = {
    {0x0041, {0x00C0, 0x00C1, 0x00C3, 0x1EA2, 0x1EA0, 0x00C2, 0x0102, 0}},
    {0x00C2, {0x1EA6, 0x1EA4, 0x1EAA, 0x1EA8, 0x1EAC, 0, 0, 0}},
    {0x0102, {0x1EB0, 0x1EAE, 0x1EB4, 0x1EB2, 0x1EB6, 0, 0, 0}},
    {0x0045, {0x00C8, 0x00C9, 0x1EBC, 0x1EBA, 0x1EB8, 0x00CA, 0, 0}},
    {0x00CA, {0x1EC0, 0x1EBE, 0x1EC4, 0x1EC2, 0x1EC6, 0, 0, 0}},
    {0x0049, {0x00CC, 0x00CD, 0x0128, 0x1EC8, 0x1ECA, 0, 0, 0}},
    {0x004F, {0x00D2, 0x00D3, 0x00D5, 0x1ECE, 0x1ECC, 0x00D4, 0, 0x01A0}},
    {0x00D4, {0x1ED2, 0x1ED0, 0x1ED6, 0x1ED4, 0x1ED8, 0, 0, 0}},
    {0x01A0, {0x1EDC, 0x1EDA, 0x1EE0, 0x1EDE, 0x1EE2, 0, 0, 0}},
    {0x0055, {0x00D9, 0x00DA, 0x0168, 0x1EE6, 0x1EE4, 0, 0, 0x01AF}},
    {0x01AF, {0x1EEA, 0x1EE8, 0x1EEE, 0x1EEC, 0x1EF0, 0, 0, 0}},
    {0x0059, {0x1EF2, 0x00DD, 0x1EF8, 0x1EF6, 0x1EF4, 0, 0, 0}},
    {0x0061, {0x00E0, 0x00E1, 0x00E3, 0x1EA3, 0x1EA1, 0x00E2, 0x0103, 0}},
    {0x00E2, {0x1EA7, 0x1EA5, 0x1EAB, 0x1EA9, 0x1EAD, 0, 0, 0}},
    {0x0103, {0x1EB1, 0x1EAF, 0x1EB5, 0x1EB3, 0x1EB7, 0, 0, 0}},
    {0x0065, {0x00E8, 0x00E9, 0x1EBD, 0x1EBB, 0x1EB9, 0x00EA, 0, 0}},
    {0x00EA, {0x1EC1, 0x1EBF, 0x1EC5, 0x1EC3, 0x1EC7, 0, 0, 0}},
    {0x0069, {0x00EC, 0x00ED, 0x0129, 0x1EC9, 0x1ECB, 0, 0, 0}},
    {0x006F, {0x00F2, 0x00F3, 0x00F5, 0x1ECF, 0x1ECD, 0x00F4, 0, 0x01A1}},
    {0x00F4, {0x1ED3, 0x1ED1, 0x1ED7, 0x1ED5, 0x1ED9, 0, 0, 0}},
    {0x01A1, {0x1EDD, 0x1EDB, 0x1EE1, 0x1EDF, 0x1EE3, 0, 0, 0}},
    {0x0075, {0x00F9, 0x00FA, 0x0169, 0x1EE7, 0x1EE5, 0, 0, 0x01B0}},
    {0x01B0, {0x1EEB, 0x1EE9, 0x1EEF, 0x1EED, 0x1EF1, 0, 0, 0}},
    {0x0079, {0x1EF3, 0x00FD, 0x1EF9, 0x1EF7, 0x1EF5, 0, 0, 0}},
};

// The old tone-mark code points U+0340 and U+0341 stand for the grave and acute accents.
uint16_t CanonicalMark(uint16_t mark)
{
    if (mark == 0x0340) {
        return 0x0300;
    }
    if (mark == 0x0341) {
        return 0x0301;
    }
    return mark;
}

bool HoldsCombiningMark(const uint16_t* s, uint32_t n) { return std::any_of(s, s + n, IsCombiningMark); }

// Folds s[0..n) in place; marks and sources, when given, move with their characters (a
// composed letter takes its combining mark's entries). The count written.
template <class Mark>
uint32_t FoldInPlace(uint16_t* s, uint32_t n, Mark* marks, int32_t* sources = nullptr)
{
    uint32_t written = 0;
    for (uint32_t j = 0; j < n; ++j) {
        uint16_t previous = j > 0 ? s[j - 1] : 0;
        uint16_t next = j + 1 < n ? s[j + 1] : 0;
        uint16_t composed = getCodeWithCombiningMark(s[j], previous, next);
        if (composed != 0) {
            ++j;  // the mark is part of the letter now
        } else {
            composed = s[j];
        }
        s[written] = composed;
        if (marks != nullptr) {
            marks[written] = marks[j];
        }
        if (sources != nullptr) {
            sources[written] = sources[j];
        }
        ++written;
    }
    return written;
}

}  // namespace

uint16_t getCodeWithCombiningMark(uint16_t base, uint16_t /*previous*/, uint16_t mark)
{
    mark = CanonicalMark(mark);
    const uint16_t* column = std::find(std::begin(kMarks), std::end(kMarks), mark);
    if (column == std::end(kMarks)) {
        return 0;
    }
    for (const VietRow& row : kVietTable) {
        if (row.base == base) {
            return row.composed[column - std::begin(kMarks)];
        }
    }
    return 0;
}

uint32_t convertCombiningMarkToChar(BString& text)
{
    uint32_t n = text.length();
    if (n == 0 || !HoldsCombiningMark(reinterpret_cast<const uint16_t*>(text.unicode()), n) || !text.real_detach()) {
        return n;
    }
    auto* units = reinterpret_cast<uint16_t*>(&text.ref(0));
    uint32_t written = FoldInPlace<int8_t>(units, n, nullptr);
    text.truncate(written);
    return written;
}

void convertCombiningMarkToChar(BFont* /*font*/, KDWTextLine* line, BArray<int32_t>* sources)
{
    if (line == nullptr) {
        return;
    }
    // The sources follow only when they are one per character, as the arrangement gives them.
    uint32_t total = 0;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        total += line->runs[r] != nullptr ? line->runs[r]->chars.count() : 0;
    }
    int32_t* places =
        sources != nullptr && sources->count() == total && sources->detach() != 0 ? sources->at(0) : nullptr;
    uint32_t read = 0;
    uint32_t kept = 0;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        KDWText* run = line->runs[r];
        const uint32_t n = run != nullptr ? run->chars.count() : 0;
        uint32_t written = n;
        if (n > 0 && HoldsCombiningMark(run->chars.at(0), n) && run->chars.detach() != 0) {
            run->ResizeMark();
            bool marksInStep = run->marks.count() == n && run->marks.detach() != 0;
            written = FoldInPlace(run->chars.at(0), n, marksInStep ? run->marks.at(0) : nullptr,
                                  places != nullptr ? places + read : nullptr);
            run->chars.resize(written);
            run->ResizeMark();
        }
        if (places != nullptr) {
            std::copy(places + read, places + read + written, places + kept);
        }
        read += n;
        kept += written;
    }
    if (places != nullptr) {
        sources->resize(kept);
    }
}
