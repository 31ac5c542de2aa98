#include "buddies/buddy_index.h"

namespace Vexel {

namespace {

constexpr wchar_t kFirstSyllable = 0xAC00;
constexpr wchar_t kLastSyllable = 0xD7A3;
constexpr int kSyllablesPerInitial = 588;  // 21 vowels x 28 finals

}  // namespace

void GetKorChoSungLetter(wchar_t syllable, wchar_t& letter)
{
    if (syllable < kFirstSyllable || syllable > kLastSyllable) {
        letter = L'#';
        return;
    }
    int initial = (syllable - kFirstSyllable) / kSyllablesPerInitial;
    // The double initials (kk, tt, pp, ss, jj) are listed under their plain forms.
    switch (initial) {
        case 1: initial = 0; break;
        case 4: initial = 3; break;
        case 8: initial = 7; break;
        case 10: initial = 9; break;
        case 13: initial = 12; break;
        default: break;
    }
    letter = static_cast<wchar_t>(0x1100 + initial);
}

void GetLocalizedFirstChar(const Kwd::Base::String& name, bool koreanLocale, wchar_t& letter)
{
    letter = L'#';
    Kwd::Base::String upper;
    name.ToUpper(upper);
    upper.Trim();
    if (upper.IsEmpty()) {
        return;
    }
    const wchar_t first = upper[0];
    if (first >= L'A' && first <= L'Z') {
        letter = first;
    } else if (koreanLocale && first >= kFirstSyllable && first <= kLastSyllable) {
        GetKorChoSungLetter(first, letter);
    }
}

bool IsKoreanIndexLetter(wchar_t letter) { return letter >= 0x1100 && letter <= 0x115F; }

}  // namespace Vexel
