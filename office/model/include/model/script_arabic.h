// Arabic and Hebrew character rules: the letter table with its presentation forms, the
// lam-alef ligatures, contextual forms, mirrored brackets, the reordering classes and the
// right-to-left tests of strings and text lines.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

struct BIDIInfo;

constexpr int kArabicLetterCount = 53;
// Columns of the letter table; 0 where the letter has no such form.
enum ArabicFormColumn { kArabicFinal = 0, kArabicMedial = 1, kArabicInitial = 2, kArabicIsolated = 3 };
extern const uint16_t fennik_arabic_codes[kArabicLetterCount][4];
// Rows: final form, 0, 0, isolated form, alef, lam.
extern const uint16_t fennik_arabic_ligature[4][6];

// The form a letter took in its context: 1 medial, 2 initial, 0 final, 3 isolated.
enum ArabicFormKind : int8_t {
    kFormFinal = 0,
    kFormMedial = 1,
    kFormInitial = 2,
    kFormIsolated = 3,
    kFormNone = -1,
};

// Reordering classes; 0 is what the reordering gives text outside right-to-left ranges.
enum BidiClass : uint32_t { kBidiOutside = 0, kBidiRtl = 1, kBidiNumber = 2, kBidiLatin = 3, kBidiOtherLtr = 4 };

constexpr uint16_t kArabicLam = 0x0644;

// The letter's row in the table, or -1 for anything that is not an Arabic letter.
int GetCharIndex(uint16_t ch);
// 1 when the letter joins on both sides (it has a medial form).
int IsBindingLetter(uint16_t ch);
// The ligature of lam and this alef: its final form after a medial lam, its isolated form
// after an initial lam; 0 when ch is no alef of the table or the lam took another form.
uint16_t GetLigature(uint16_t alef, int lamKind);
// The display form of ch between previous and next (logical order), or ch itself when it
// is not an Arabic letter; *kind, when given, receives the form chosen.
uint16_t GetArabicCodeToDisplay(uint16_t ch, uint16_t previous, uint16_t next, int* kind = nullptr);
// The harakat U+064B–U+0655, which sit on a letter without breaking its joins.
bool IsArabicHarakat(uint16_t ch);
// Swaps paired brackets for right-to-left display.
void ChangeSpecialSymbolForArabic(uint16_t& ch);

// The reordering class of ch (BidiClass 1 to 4); previous and next -1 when absent.
int GetBIDICodeType(int ch, int previous, int next);
// 1 when positions start to min(length, start + n) - 1 hold a Hebrew or Arabic character.
int IsRTLText(const BString& text, int start, int n);
// 1 for the direction marks and embeddings, which arranged text leaves out.
int IsRTLSpecialCode(uint16_t ch);
// 1 when the first range holding the position is right-to-left (a level or a language).
int IsBIDIBlock(const BArray<BIDIInfo*>& runs, int position);
