// Face names to width families, and the family slots' character sets.
#pragma once

#include <cstdint>

struct FontFlagContext {
    uint16_t family;              // the current width family, kept when nothing matches
    const char* currentFaceName;  // the family name of the current face, or null
};

// The width family of a UTF-16 name of `length` characters.
int32_t FontFamilyOfName(const uint16_t* name, int32_t length, const FontFlagContext& context);
// Characters 1 to n of `name`, lower-cased, equal the n-character UTF-8 `pattern`'s.
bool NameMatchesPattern(const uint16_t* name, const char* pattern, int n);

// Whether the width family's names are measured and drawn by the face the host gives them
// when that face is metric-compatible with the named one (Times New Roman, Arial, Calibri and
// Cambria): the faces' own advances, summed unrounded, set lines where other readers of the
// document set them, which the row's 1/200 em, cut glyph by glyph, does not.
bool DrawnByHostFace(int32_t family);
// The embedded family slot of a width family, or -1.
int EmbeddedSlotOfFamily(int32_t family);
// Whether the family slot's face serves character c (-1: no slot, no character).
bool CodeInFamilySet(int slot, uint32_t c);

// "ＭＳ Ｐゴシック" in the system code page (15 bytes).
const char* MsPGothicCodePage();

// The one Korean device face whose code-page name and family name differ, and the two names
// of width family 35: settings of this build.
extern const char* const kDeviceFaceCodePageName;
extern const char* const kDeviceFaceFamilyName;
