#pragma once

#include "kwd/base/string.h"

namespace Vexel {

// The letter a name is listed under in the friends form: A to Z, the initial consonant of a
// Hangul syllable (U+1100 on, double initials folded) under the Korean locale, else "#".
void GetLocalizedFirstChar(const Kwd::Base::String& name, bool koreanLocale, wchar_t& letter);
// The initial consonant of a Hangul syllable; "#" for any other character.
void GetKorChoSungLetter(wchar_t syllable, wchar_t& letter);
// A conjoining initial consonant (U+1100 to U+115F): the Korean groups of the index.
bool IsKoreanIndexLetter(wchar_t letter);

}  // namespace Vexel
