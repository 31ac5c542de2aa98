#include "model/script_arabic.h"

#include <algorithm>

#include "model/kdw_text.h"
#include "script_ranges.h"

const uint16_t fennik_arabic_codes[kArabicLetterCount][4] = {
    {0x0000, 0x0000, 0x0000, 0xFE80},  // U+0621
    {0xFE82, 0x0000, 0x0000, 0xFE81},  // U+0622
    {0xFE84, 0x0000, 0x0000, 0xFE83},  // U+0623
    {0xFE86, 0x0000, 0x0000, 0xFE85},  // U+0624
    {0xFE88, 0x0000, 0x0000, 0xFE87},  // U+0625
    {0xFE8A, 0xFE8C, 0xFE8B, 0xFE89},  // U+0626
    {0xFE8E, 0x0000, 0x0000, 0xFE8D},  // U+0627
    {0xFE90, 0xFE92, 0xFE91, 0xFE8F},  // U+0628
    {0xFE94, 0x0000, 0x0000, 0xFE93},  // U+0629
    {0xFE96, 0xFE98, 0xFE97, 0xFE95},  // U+062A
    {0xFE9A, 0xFE9C, 0xFE9B, 0xFE99},  // U+062B
    {0xFE9E, 0xFEA0, 0xFE9F, 0xFE9D},  // U+062C
    {0xFEA2, 0xFEA4, 0xFEA3, 0xFEA1},  // U+062D
    {0xFEA6, 0xFEA8, 0xFEA7, 0xFEA5},  // U+062E
    {0xFEAA, 0x0000, 0x0000, 0xFEA9},  // U+062F
    {0xFEAC, 0x0000, 0x0000, 0xFEAB},  // U+0630
    {0xFEAE, 0x0000, 0x0000, 0xFEAD},  // U+0631
    {0xFEB0, 0x0000, 0x0000, 0xFEAF},  // U+0632
    {0xFEB2, 0xFEB4, 0xFEB3, 0xFEB1},  // U+0633
    {0xFEB6, 0xFEB8, 0xFEB7, 0xFEB5},  // U+0634
    {0xFEBA, 0xFEBC, 0xFEBB, 0xFEB9},  // U+0635
    {0xFEBE, 0xFEC0, 0xFEBF, 0xFEBD},  // U+0636
    {0xFEC2, 0xFEC4, 0xFEC3, 0xFEC1},  // U+0637
    {0xFEC6, 0xFEC8, 0xFEC7, 0xFEC5},  // U+0638
    {0xFECA, 0xFECC, 0xFECB, 0xFEC9},  // U+0639
    {0xFECE, 0xFED0, 0xFECF, 0xFECD},  // U+063A
    {0xFED2, 0xFED4, 0xFED3, 0xFED1},  // U+0641
    {0xFED6, 0xFED8, 0xFED7, 0xFED5},  // U+0642
    {0xFEDA, 0xFEDC, 0xFEDB, 0xFED9},  // U+0643
    {0xFEDE, 0xFEE0, 0xFEDF, 0xFEDD},  // U+0644
    {0xFEE2, 0xFEE4, 0xFEE3, 0xFEE1},  // U+0645
    {0xFEE6, 0xFEE8, 0xFEE7, 0xFEE5},  // U+0646
    {0xFEEA, 0xFEEC, 0xFEEB, 0xFEE9},  // U+0647
    {0xFEEE, 0x0000, 0x0000, 0xFEED},  // U+0648
    {0xFEF0, 0xFBE9, 0xFBE8, 0xFEEF},  // U+0649
    {0xFEF2, 0xFEF4, 0xFEF3, 0xFEF1},  // U+064A
    {0xFB67, 0xFB69, 0xFB68, 0xFB66},  // U+0679
    {0xFB57, 0xFB59, 0xFB58, 0xFB56},  // U+067E
    {0xFB7B, 0xFB7D, 0xFB7C, 0xFB7A},  // U+0686
    {0xFB89, 0x0000, 0x0000, 0xFB88},  // U+0688
    {0xFB8D, 0x0000, 0x0000, 0xFB8C},  // U+0691
    {0xFB8B, 0x0000, 0x0000, 0xFB8A},  // U+0698
    {0xFB8F, 0xFB91, 0xFB90, 0xFB8E},  // U+06A9
    {0xFB93, 0xFB95, 0xFB94, 0xFB92},  // U+06AF
    {0xFB9F, 0x0000, 0x0000, 0xFB9E},  // U+06BA
    {0xFBAB, 0xFBAD, 0xFBAC, 0xFBAA},  // U+06BE
    {0xFBA5, 0x0000, 0x0000, 0xFBA4},  // U+06C0
    {0xFBA7, 0xFBA9, 0xFBA8, 0xFBA6},  // U+06C1
    {0x0000, 0x0000, 0x0000, 0x06C2},  // U+06C2: no presentation forms
    {0x0000, 0x0000, 0x0000, 0x06C3},  // U+06C3: no presentation forms
    {0xFBFD, 0xFBFF, 0xFBFE, 0xFBFC},  // U+06CC
    {0xFBAF, 0x0000, 0x0000, 0xFBAE},  // U+06D2
    {0xFBB1, 0x0000, 0x0000, 0xFBB0},  // U+06D3
};

const uint16_t fennik_arabic_ligature[4][6] = {
    {0xFEF6, 0, 0, 0xFEF5, 0x0622, kArabicLam},
    {0xFEF8, 0, 0, 0xFEF7, 0x0623, kArabicLam},
    {0xFEFA, 0, 0, 0xFEF9, 0x0625, kArabicLam},
    {0xFEFC, 0, 0, 0xFEFB, 0x0627, kArabicLam},
};

namespace {

constexpr uint16_t kExtendedLetters[] = {0x0679, 0x067E, 0x0686, 0x0688, 0x0691, 0x0698, 0x06A9, 0x06AF, 0x06BA,
                                         0x06BE, 0x06C0, 0x06C1, 0x06C2, 0x06C3, 0x06CC, 0x06D2, 0x06D3};
constexpr int kFirstExtendedIndex = 36;

bool IsAsciiDigit(int c) { return InRange(c, '0', '9'); }
bool IsArabicIndicDigit(int c) { return InRange(c, 0x0660, 0x066D); }
bool IsHebrewOrArabic(int c) { return InRange(c, 0x0590, 0x06FF); }
bool IsAsciiLetter(int c) { return InRange(c, 'a', 'z') || InRange(c, 'A', 'Z'); }

uint16_t Form(int index, int column)
{
    uint16_t form = fennik_arabic_codes[index][column];
    return form != 0 ? form : fennik_arabic_codes[index][kArabicIsolated];
}

// Whether a letter accepts a join from the letter before it (it has a final form). Hamza
// and the letters without presentation forms join to nothing, so the letter before them
// must not take a form that reaches out to them.
bool JoinsToPrevious(int index) { return index >= 0 && fennik_arabic_codes[index][kArabicFinal] != 0; }

}  // namespace

int GetCharIndex(uint16_t ch)
{
    if (ch < 0x0621 || ch > 0x06D3) {
        return -1;
    }
    if (InRange(ch, 0x0621, 0x063A)) {
        return ch - 0x0621;
    }
    if (InRange(ch, 0x0641, 0x064A)) {
        return ch - 0x0641 + 26;
    }
    for (int i = 0; i < static_cast<int>(sizeof kExtendedLetters / sizeof kExtendedLetters[0]); ++i) {
        if (kExtendedLetters[i] == ch) {
            return kFirstExtendedIndex + i;
        }
    }
    return -1;
}

int IsBindingLetter(uint16_t ch)
{
    int index = GetCharIndex(ch);
    return index >= 0 && fennik_arabic_codes[index][kArabicMedial] != 0 ? 1 : 0;
}

uint16_t GetLigature(uint16_t alef, int lamKind)
{
    if (lamKind != kFormMedial && lamKind != kFormInitial) {
        return 0;
    }
    for (const auto& row : fennik_arabic_ligature) {
        if (row[4] == alef) {
            return lamKind == kFormMedial ? row[0] : row[3];
        }
    }
    return 0;
}

uint16_t GetArabicCodeToDisplay(uint16_t ch, uint16_t previous, uint16_t next, int* kind)
{
    int index = GetCharIndex(ch);
    if (kind != nullptr) {
        *kind = kFormNone;
    }
    if (index < 0) {
        return ch;
    }
    bool dual = IsBindingLetter(ch) != 0;
    bool joinedFromPrevious = GetCharIndex(previous) >= 0 && IsBindingLetter(previous) != 0;
    bool joinsNext = JoinsToPrevious(GetCharIndex(next));
    int form = kFormIsolated;
    if (joinedFromPrevious && joinsNext && dual) {
        form = kFormMedial;
    } else if (joinedFromPrevious) {
        form = kFormFinal;
    } else if (joinsNext && dual) {
        form = kFormInitial;
    }
    if (kind != nullptr) {
        *kind = form;
    }
    switch (form) {
        case kFormMedial: return Form(index, kArabicMedial);
        case kFormInitial: return Form(index, kArabicInitial);
        case kFormFinal: return Form(index, kArabicFinal);
        default: return Form(index, kArabicIsolated);
    }
}

bool IsArabicHarakat(uint16_t ch) { return InRange(ch, 0x064B, 0x0655); }

void ChangeSpecialSymbolForArabic(uint16_t& ch)
{
    switch (ch) {
        case '(': ch = ')'; break;
        case ')': ch = '('; break;
        case '[': ch = ']'; break;
        case ']': ch = '['; break;
        case '{': ch = '}'; break;
        case '}': ch = '{'; break;
        case '<': ch = '>'; break;
        case '>': ch = '<'; break;
        case 0x2039: ch = '>'; break;
        case 0x203A: ch = '<'; break;
        default: break;
    }
}

int GetBIDICodeType(int ch, int previous, int next)
{
    if (IsAsciiDigit(ch) || IsArabicIndicDigit(ch)) {
        return kBidiNumber;
    }
    if (ch == '-' && IsAsciiDigit(next)) {
        return kBidiNumber;
    }
    if ((ch == ':' || ch == ',' || ch == '.' || ch == 0x060C) &&
        (IsAsciiDigit(next) || (IsArabicIndicDigit(previous) && IsArabicIndicDigit(next)))) {
        return kBidiNumber;
    }
    if (IsAsciiLetter(ch)) {
        return kBidiLatin;
    }
    if (ch < 0x0100 || IsHebrewOrArabic(ch) || InRange(ch, 0x2013, 0x266D)) {
        return kBidiRtl;
    }
    return kBidiOtherLtr;
}

int IsRTLText(const BString& text, int start, int n)
{
    if (start < 0 || n <= 0) {
        return 0;
    }
    int64_t end = std::min<int64_t>(text.length(), static_cast<int64_t>(start) + n);
    for (int64_t i = start; i < end; ++i) {
        if (IsHebrewOrArabic(text.at(static_cast<uint32_t>(i)).unicode)) {
            return 1;
        }
    }
    return 0;
}

int IsRTLSpecialCode(uint16_t ch) { return InRange(ch, 0x200C, 0x200F) || InRange(ch, 0x202A, 0x202E) ? 1 : 0; }

int IsBIDIBlock(const BArray<BIDIInfo*>& runs, int position)
{
    for (uint32_t i = 0; i < runs.count(); ++i) {
        const BIDIInfo* info = runs[i];
        if (info != nullptr && position >= info->start && position <= info->end) {
            return info->level != 0 || IsArabicCodepage(info->langId) != 0 ? 1 : 0;
        }
    }
    return 0;
}
